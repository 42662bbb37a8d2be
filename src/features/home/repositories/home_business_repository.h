#pragma once

#include "core/providers/provider.h"

#include <QCoroTask>
#include <QString>

class BusinessDetailsDao;

// The local copy of the business details, as the main window reads it
// while the business profile loads or could not be had.
class HomeBusinessRepository
{
public:
    explicit HomeBusinessRepository(BusinessDetailsDao& dao) : dao_(dao) {}

    // The stored business name; empty when no copy is kept yet.
    QCoro::Task<QString> storedBusinessName();

private:
    BusinessDetailsDao& dao_;
};

extern const Provider<HomeBusinessRepository> homeBusinessRepositoryProvider;
