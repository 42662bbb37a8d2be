#include <QtGlobal>

#ifndef Q_OS_WIN

#include "core/keyboard/virtual_keyboard_backend.h"

#include "core/logging/logger.h"

#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <stdexcept>

namespace {
// Linux has no touch keyboard service to talk to: the nearest real thing is an
// on-screen keyboard program, started by us and closed by us. Without one
// installed both operations only log.
class LinuxVirtualKeyboardBackend : public VirtualKeyboardBackend
{
public:
    ~LinuxVirtualKeyboardBackend() override
    {
        if (process_)
            process_->deleteLater();
    }

    void activateKeyboardLayout(std::uint32_t) override {}

    LayoutWrite writeLayoutPreference(std::uint32_t) override { return LayoutWrite::Unsupported; }

    void launchKeyboard() override
    {
        if (process_ && process_->state() != QProcess::NotRunning)
            return; // already open
        const QString program = findProgram();
        if (program.isEmpty()) {
            logger().info(QStringLiteral("[VirtualKeyboard] No on-screen keyboard program installed; nothing to open."));
            return;
        }
        if (!process_)
            process_ = new QProcess();
        process_->setProgram(program);
        process_->setArguments({});
        process_->setStandardOutputFile(QProcess::nullDevice());
        process_->setStandardErrorFile(QProcess::nullDevice());
        process_->start();
        if (!process_->waitForStarted(3000))
            throw std::runtime_error(("could not start " + program + ": " + process_->errorString()).toStdString());
    }

    std::optional<std::uintptr_t> findWindow(const QString&, const QString&) override
    {
        // Only the keyboard we started is ours to close; it answers to every name.
        if (process_ && process_->state() != QProcess::NotRunning)
            return reinterpret_cast<std::uintptr_t>(process_.data());
        return std::nullopt;
    }

    void sendCloseCommand(std::uintptr_t) override
    {
        if (!process_)
            return;
        process_->terminate();
        if (!process_->waitForFinished(1000))
            process_->kill();
    }

    QCoro::Task<void> runMinimizeScript() override
    {
        logger().debug(QStringLiteral("[VirtualKeyboard] No on-screen keyboard of ours is open."));
        co_return;
    }

private:
    static QString findProgram()
    {
        for (const char* name : {"onboard", "florence", "matchbox-keyboard", "squeekboard"}) {
            const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
            if (!path.isEmpty())
                return path;
        }
        return {};
    }

    QPointer<QProcess> process_;
};
} // namespace

std::unique_ptr<VirtualKeyboardBackend> createPlatformVirtualKeyboardBackend()
{
    return std::make_unique<LinuxVirtualKeyboardBackend>();
}

#endif
