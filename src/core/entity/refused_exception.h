#pragma once

#include "core/utils/app_exception.h"

// The server answered and would not do it (a record still in use, say); the
// message is the server's own when it gave one. Nothing was changed.
class RefusedException : public AppException
{
public:
    using AppException::AppException;
};
