#pragma once
// Runs a task to its end in a nested event loop and returns its value or
// rethrows its exception. (QCoro::waitFor of QCoro 0.8 never returns when
// the awaited task throws, so tests must not use it for tasks that may fail.)
#include <QCoroTask>
#include <QEventLoop>

#include <exception>
#include <optional>

namespace await_detail {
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
} // namespace await_detail

template <class T>
T awaitTask(QCoro::Task<T> task)
{
    QEventLoop loop;
    std::optional<T> result;
    std::exception_ptr error;
    bool done = false;
    auto driver = await_detail::drive(std::move(task), &result, &error, &done, &loop);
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
    auto driver = await_detail::drive(std::move(task), &error, &done, &loop);
    if (!done)
        loop.exec();
    if (error)
        std::rethrow_exception(error);
}

// Waits for a task and hands back its value or rethrows its failure; the
// short name the feature tests' helper namespaces share.
template <class T>
T await(QCoro::Task<T> task)
{
    return awaitTask(std::move(task));
}

inline void await(QCoro::Task<void> task) { awaitTask(std::move(task)); }
