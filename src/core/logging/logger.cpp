/*
 * Frames each message as a box of text lines and passes it to the outputs in the order they were
 * given. Formatting happens in the calling thread, and delivery happens under a mutex so that
 * messages do not mix.
 */
#include "core/logging/logger.h"

#include "core/logging/logging_service.h"

#include <QDateTime>
#include <QStringList>

namespace {
constexpr int kLineWidth = 120;

QString frameLine(QChar corner, QChar fill) { return QString(corner) + QString(kLineWidth - 1, fill); }
} // namespace

// No entry may be null, as log calls each unchecked; a null from FileLogOutput::create has to be
// left out.
Logger::Logger(std::vector<std::shared_ptr<LogOutput>> outputs) : outputs_(std::move(outputs)) {}

QString Logger::levelName(Level level)
{
    switch (level) {
    case Level::Debug: return QStringLiteral("DEBUG");
    case Level::Info: return QStringLiteral("INFO");
    case Level::Warning: return QStringLiteral("WARNING");
    case Level::Error: return QStringLiteral("ERROR");
    case Level::Fatal: return QStringLiteral("FATAL");
    }
    return {};
}

QStringList Logger::format(Level level, const QString& message, const QString& error, const QString& time)
{
    const QString top = frameLine(QChar(0x250C), QChar(0x2500));
    const QString separator = frameLine(QChar(0x251C), QChar(0x2504));
    const QString bottom = frameLine(QChar(0x2514), QChar(0x2500));
    const QString side = QStringLiteral("\u2502 ");

    // The frame has no right edge, so long lines run past its width unwrapped. An empty message
    // still gives one line, making five in all without an error.
    QStringList lines{top, side + levelName(level) + QLatin1Char(' ') + time, separator};
    for (const QString& line : message.split(QLatin1Char('\n')))
        lines << side + line;
    if (!error.isEmpty()) {
        lines << separator;
        for (const QString& line : error.split(QLatin1Char('\n')))
            lines << side + line;
    }
    lines << bottom;
    return lines;
}

void Logger::log(Level level, const QString& message, const QString& error)
{
    const QString time = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    const QStringList lines = format(level, message, error, time);
    // The mutex is not recursive, so an output must not log to the same Logger from its write.
    std::lock_guard lock(mutex_);
    for (const auto& output : outputs_)
        output->write(lines);
}

Logger& logger() { return LoggingService::logger(); }
