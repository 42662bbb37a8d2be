#pragma once

#include <exception>

// Whether a failed print request means the server could not be reached: a
// transport failure without an answer or with status 500 or more, or an
// error whose text names a socket, a time-out or the connection.
bool isPrintNetworkError(const std::exception& error);
