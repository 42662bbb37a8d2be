#pragma once

#include "core/http/base_service.h"
#include "core/session/user.h"

#include <QCoroTask>
#include <QList>

// The server's list of the business's users.
class UserService : public BaseService
{
public:
    static constexpr int kPageSize = 100;

    using BaseService::BaseService;
    virtual ~UserService() = default;

    // One page (from 1) of 100 users. Throws AppException with the server's
    // message, or with the reason an answer could not be read.
    virtual QCoro::Task<QList<User>> listUsers(int page);
};
