#include "core/utils/app_exception.h"

#include <QStringList>

#if defined(__GLIBC__)
#include <cxxabi.h>
#include <execinfo.h>
#include <cstdlib>
#endif

AppException::AppException(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message), stackTrace_(currentStackTrace(2))
{
}

AppException::AppException(const QString& message, const QString& englishText)
    : std::runtime_error(message.toStdString()), message_(message), englishText_(englishText),
      stackTrace_(currentStackTrace(2))
{
}

QString currentStackTrace(int skipFrames)
{
#if defined(__GLIBC__)
    void* frames[48];
    const int count = backtrace(frames, 48);
    char** symbols = backtrace_symbols(frames, count);
    if (!symbols)
        return {};
    QStringList lines;
    for (int i = skipFrames; i < count; ++i) {
        QString line = QString::fromLocal8Bit(symbols[i]);
        // "binary(mangled+0x12) [0x...]": show the demangled name when we can.
        const int open = line.indexOf(QLatin1Char('('));
        const int plus = line.indexOf(QLatin1Char('+'), open);
        if (open >= 0 && plus > open + 1) {
            const QByteArray mangled = line.mid(open + 1, plus - open - 1).toLatin1();
            int status = 0;
            char* demangled = abi::__cxa_demangle(mangled.constData(), nullptr, nullptr, &status);
            if (status == 0 && demangled)
                line = QStringLiteral("#%1 %2").arg(i - skipFrames).arg(QString::fromUtf8(demangled));
            std::free(demangled);
        }
        lines << line;
    }
    std::free(symbols);
    return lines.join(QLatin1Char('\n'));
#else
    Q_UNUSED(skipFrames);
    return {};
#endif
}

QString stackTraceOf(const std::exception& e)
{
    if (const auto* app = dynamic_cast<const AppException*>(&e))
        return app->stackTrace();
    return QStringLiteral("(no stack trace recorded)");
}

QString exceptionMessage(const std::exception& e)
{
    if (const auto* app = dynamic_cast<const AppException*>(&e))
        return app->message();
    return QString::fromUtf8(e.what());
}

QString exceptionText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const AppException& e) {
        return e.englishText();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

QString withoutExceptionPrefix(QString text)
{
    static const QLatin1String prefix("Exception: ");
    const int at = text.indexOf(prefix);
    if (at >= 0)
        text.remove(at, prefix.size());
    return text;
}
