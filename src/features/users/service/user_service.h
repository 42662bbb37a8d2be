#pragma once

#include "core/http/base_service.h"
#include "core/session/user.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>

#include <optional>

// A failure of a user write, with the one message the queue and the screens
// show. `transient` marks a failure to reach the server (no answer, a
// time-out, a rate limit, the server's gateway failing): the write may be
// tried again without counting it.
class UserServiceError : public AppException
{
public:
    UserServiceError(const QString& message, bool transient, std::optional<int> status = std::nullopt)
        : AppException(message), transient_(transient), status_(status)
    {
    }
    // A message in the user's language with its English words for the log.
    UserServiceError(const QString& message, const QString& englishText, bool transient)
        : AppException(message, englishText), transient_(transient)
    {
    }
    bool isTransient() const { return transient_; }
    // The answer's status when the server refused the call.
    std::optional<int> status() const { return status_; }

private:
    bool transient_;
    std::optional<int> status_;
};

// The server's users: the paged list and the writes of the replayed user
// operations.
class UserService : public BaseService
{
public:
    static constexpr int kPageSize = 100;

    using BaseService::BaseService;
    virtual ~UserService() = default;

    // One page (from 1) of 100 users. Throws AppException with the server's
    // message, or with the reason an answer could not be read.
    virtual QCoro::Task<QList<User>> listUsers(int page);

    // POST "/user-registration" with the payload; the created user.
    virtual QCoro::Task<User> registerUser(QJsonObject payload);
    // PUT "/users/{id}"; the updated user.
    virtual QCoro::Task<User> updateUser(qint64 id, QJsonObject payload);
    // DELETE "/users/{id}".
    virtual QCoro::Task<void> deleteUser(qint64 id);
    // The user the server holds under this username (else this e-mail), or
    // none when a readable answer lists none. A failed call throws.
    virtual QCoro::Task<std::optional<User>> findUser(std::optional<QString> username, std::optional<QString> email);
};
