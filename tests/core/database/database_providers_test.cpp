// The database providers: one database per container, DAO members shared,
// the database closed once when the container goes.

#include "db_test_support.h"

#include "core/database/database_providers.h"

#include <QFileInfo>

namespace {

using DatabaseProvidersTest = DatabaseTest;

TEST_F(DatabaseProvidersTest, DaoProvidersHandOutTheDatabasesOwnMembers)
{
    ProviderContainer container;
    container.overrideWithBuild(localDatabaseProvider, [this](Ref&) { return makeDatabase(); });
    AppDatabase& db = container.read(localDatabaseProvider);
    EXPECT_EQ(&container.read(appDatabaseProvider), &db);
    EXPECT_EQ(&container.read(queuedOperationDaoProvider), &db.queuedOperationDao());
    EXPECT_EQ(&container.read(queuedOperationDaoProvider), &container.read(queuedOperationDaoProvider));
    EXPECT_EQ(&container.read(appSettingsDaoProvider), &db.appSettingsDao());
    EXPECT_EQ(&container.read(appSettingsDaoProvider).database(), &db);
}

TEST_F(DatabaseProvidersTest, TheRealProviderBuildsALazyDatabaseAndClosesItOnceWithTheContainer)
{
    AppDatabase* db = nullptr;
    {
        ProviderContainer container;
        db = &container.read(localDatabaseProvider);
        EXPECT_FALSE(db->isClosed());
        EXPECT_TRUE(db->path().endsWith(QStringLiteral("/morquent_offline_db_v1.sqlite")));
        EXPECT_FALSE(QFileInfo::exists(db->path())); // nothing touched the disk
        capturedLog().take();
    }
    EXPECT_EQ(capturedLog().take().filter(QStringLiteral("[DB Provider]")).size(), 1);
}

} // namespace
