#pragma once

#include "core/utils/app_exception.h"

// A failure reported by the database engine (constraint, lock, I/O, SQL
// error) or by the table layer when a row cannot be read or written. The
// message is the engine's own text, so callers can look for
// "database is locked" or a unique-constraint failure.
class DatabaseException : public AppException
{
public:
    explicit DatabaseException(const QString& message, int code = -1, int extendedCode = -1)
        : AppException(message), code_(code), extendedCode_(extendedCode)
    {
    }

    // The engine's primary and extended result codes; -1 when the failure
    // came from the table layer itself.
    int code() const { return code_; }
    int extendedCode() const { return extendedCode_; }

    bool isConstraintViolation() const { return code_ == 19; } // SQLITE_CONSTRAINT
    bool isBusy() const { return code_ == 5 || code_ == 6; }   // SQLITE_BUSY, SQLITE_LOCKED

private:
    int code_;
    int extendedCode_;
};

// A row or companion that does not fit its table: a missing value for a
// NOT NULL column, a null in one. Nothing has been written.
class DataException : public DatabaseException
{
public:
    explicit DataException(const QString& message) : DatabaseException(message) {}
};
