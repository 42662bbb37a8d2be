/*
 * Builds the database object and ties its closing to the provider's disposal; the callback holds a
 * raw pointer, so it must run while the object still exists.
 */
#include "core/database/database_providers.h"

#include "core/database/database_log.h"

std::unique_ptr<AppDatabase> buildLocalDatabase(Ref& ref)
{
    auto db = std::make_unique<AppDatabase>();
    AppDatabase* raw = db.get();
    ref.onDispose([raw] {
        database_log::info(QStringLiteral("[DB Provider] Disposing the local database; closing its connection."));
        raw->close();
    });
    return db;
}

const Provider<AppDatabase> localDatabaseProvider{QStringLiteral("localDatabase"), &buildLocalDatabase};
