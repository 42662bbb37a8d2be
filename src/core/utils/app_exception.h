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

// The server answered that the record is not there (status 404), with the
// message a screen shows. A delete that meets it has nothing left to do.
class NotFoundException : public AppException
{
public:
    using AppException::AppException;
};

// The call stack at this point, one frame a line (best effort).
QString currentStackTrace(int skipFrames = 1);

// The stack of an exception when it recorded one.
QString stackTraceOf(const std::exception& e);

// The message a screen shows for a failure: an AppException's own message,
// else what() of any other exception.
QString exceptionMessage(const std::exception& e);

// what() of a caught failure for the log; "unknown failure" for one that is
// no std::exception.
QString exceptionText(std::exception_ptr error);

// A message with the first "Exception: " a layer below put in front of it
// taken out, as shown to the user.
QString withoutExceptionPrefix(QString text);
