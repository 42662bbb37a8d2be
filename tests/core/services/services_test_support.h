#pragma once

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

namespace test_detail {
template <class T>
QCoro::Task<void> drive(QCoro::Task<T> task, std::optional<T>* result, std::exception_ptr* error, bool* done,
                        QEventLoop* loop)
{
    try {
        result->emplace(co_await std::move(task));
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
    loop->quit();
}

inline QCoro::Task<void> drive(QCoro::Task<void> task, std::exception_ptr* error, bool* done, QEventLoop* loop)
{
    try {
        co_await std::move(task);
    } catch (...) {
        *error = std::current_exception();
    }
    *done = true;
    loop->quit();
}
} // namespace test_detail

// Runs a task to its end in a nested event loop and returns its value or
// rethrows its exception (QCoro::waitFor of QCoro 0.8 never returns when the
// task throws).
template <class T>
T awaitTask(QCoro::Task<T> task)
{
    QEventLoop loop;
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    test_detail::drive(std::move(task), &result, &error, &done, &loop);
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
    return std::move(*result);
}

inline void awaitTask(QCoro::Task<void> task)
{
    QEventLoop loop;
    std::exception_ptr error;
    bool done = false;
    test_detail::drive(std::move(task), &error, &done, &loop);
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
}
