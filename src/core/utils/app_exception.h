#pragma once

#include <QString>

#include <stdexcept>

// A failure whose message a screen shows as it stands. It remembers where it
// was thrown, for the start-up error screen and the log.
class AppException : public std::runtime_error
{
public:
    explicit AppException(const QString& message);

    QString message() const { return message_; }
    const QString& stackTrace() const { return stackTrace_; }

private:
    QString message_;
    QString stackTrace_;
};

// The call stack at this point, one frame a line (best effort).
QString currentStackTrace(int skipFrames = 1);

// The stack of an exception when it recorded one.
QString stackTraceOf(const std::exception& e);
