#pragma once

#include <QString>

#include <stdexcept>

// A failure whose message a screen shows as it stands. It remembers where it
// was thrown, for the start-up error screen and the log.
class AppException : public std::runtime_error
{
public:
    explicit AppException(const QString& message);
    // A message in the user's language, with the same words in English for
    // the log (l10n::failure makes both from one catalogue message).
    AppException(const QString& message, const QString& englishText);

    QString message() const { return message_; }
    // The message in English: the log's words for it.
    QString englishText() const { return englishText_.isNull() ? message_ : englishText_; }
    const QString& stackTrace() const { return stackTrace_; }
    // For a failure made from one catalogue message, that message as its key
    // and arguments (the catalogue's key form, S::keyForm), so that what is
    // kept of it can be worded again later in another language; empty for
    // any other failure.
    const QString& keyForm() const { return keyForm_; }
    void setKeyForm(const QString& form) { keyForm_ = form; }

private:
    QString message_;
    QString englishText_;
    QString keyForm_;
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

// A caught failure for the log: an AppException's English words, what() of
// any other exception, "unknown failure" for one that is no std::exception.
QString exceptionText(std::exception_ptr error);

// A message with the first "Exception: " a layer below put in front of it
// taken out, as shown to the user.
QString withoutExceptionPrefix(QString text);
