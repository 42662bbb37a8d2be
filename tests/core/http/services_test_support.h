#pragma once

#include "test_support/await_task.h"

#include "core/logging/logging_service.h"

#include <QCoroTask>
#include <QEventLoop>
#include <QTemporaryDir>

#include <exception>
#include <optional>

#include <memory>
#include <mutex>

// The services log through the process logger; tests give it a throw-away folder.
inline void ensureTestLogging()
{
    static std::once_flag once;
    static std::unique_ptr<QTemporaryDir> dir;
    std::call_once(once, [] {
        dir = std::make_unique<QTemporaryDir>();
        LoggingService::init(dir->path());
    });
}

// Every line logged while it lives.
class LogCapture : public LogOutput
{
public:
    void write(const QStringList& lines) override
    {
        std::lock_guard lock(mutex_);
        lines_ += lines;
    }
    QString text() const
    {
        std::lock_guard lock(mutex_);
        return lines_.join(QLatin1Char('\n'));
    }
    void clear()
    {
        std::lock_guard lock(mutex_);
        lines_.clear();
    }

private:
    mutable std::mutex mutex_;
    QStringList lines_;
};

// One capture for the whole test binary (outputs cannot be removed again).
inline LogCapture& testLog()
{
    static std::shared_ptr<LogCapture> capture = [] {
        ensureTestLogging();
        auto c = std::make_shared<LogCapture>();
        LoggingService::addOutputForTesting(c);
        return c;
    }();
    return *capture;
}

