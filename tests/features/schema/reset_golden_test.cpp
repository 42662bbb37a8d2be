// What a sign-out or a change of business removes from the local store, run
// on the application's schema: every statement of the reset, in order, with
// its conditions, pinned in a golden file (MORQUENT_UPDATE_GOLDEN=1 rewrites
// it after a change that is meant).

#include "features/auth/repositories/business_data_reset.h"
#include "features/schema/app_schema.h"

#include "core/database/app_database.h"
#include "core/database/connection.h"
// The sign-in's providers read the keyring's; their reads are made here.
#include "core/providers/provider_container.h"
#include "core/secrets/secret_providers.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Makes the keyring provider's read, which the sign-in library leaves to its users.
[[maybe_unused]] SecureStoreBackend& keyring(Ref& ref) { return ref.read(secureStoreBackendProvider); }

int traceStatement(unsigned type, void* context, void* statement, void* text)
{
    if (type != SQLITE_TRACE_STMT)
        return 0;
    const char* sql = static_cast<const char*>(text);
    if (qstrncmp(sql, "--", 2) == 0) // a trigger's program, part of the statement above
        return 0;
    char* expanded = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(statement));
    static_cast<QStringList*>(context)->append(QString::fromUtf8(expanded ? expanded : sql));
    sqlite3_free(expanded);
    return 0;
}

TEST(BusinessDataResetGolden, TheResetRunsTheSameStatementsInTheSameOrder)
{
    QTemporaryDir dir;
    auto db = app_schema::createDatabase(dir.filePath(QStringLiteral("client.sqlite")));
    const QStringList statements = db->runBlocking([](Connection& c) {
        QStringList out;
        sqlite3_trace_v2(c.handle(), SQLITE_TRACE_STMT, &traceStatement, &out);
        c.transaction([&] { clearBusinessTables(c); });
        sqlite3_trace_v2(c.handle(), 0, nullptr, nullptr);
        return out;
    });
    const QString text = statements.join(QLatin1Char('\n')) + QLatin1Char('\n');

    QFile file(QStringLiteral(GOLDEN_DIR "/business_data_reset.txt"));
    if (qEnvironmentVariableIsSet("MORQUENT_UPDATE_GOLDEN")) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        return;
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList golden = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    const QStringList now = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < std::max(golden.size(), now.size()); ++i)
        ASSERT_EQ(now.value(i, QStringLiteral("<end>")), golden.value(i, QStringLiteral("<end>"))) << "statement " << (i + 1);
}

// A sale made here and not sent yet survives a change of business with its
// lines; a sale the server has goes with its lines.
TEST(BusinessDataResetGolden, UnsentSalesKeepTheirLines)
{
    QTemporaryDir dir;
    auto db = app_schema::createDatabase(dir.filePath(QStringLiteral("client.sqlite")));
    const auto left = db->runBlocking([](Connection& c) {
        c.execute(QStringLiteral("INSERT INTO sells_table (local_id, invoice_no, contact_local_id, location_id, transaction_date, "
                                 "status, final_total, needs_sync) VALUES (1, 'OFF-1', 0, 1, 0, 'final', 1, 1), "
                                 "(2, 'SRV-2', 0, 1, 0, 'final', 1, 0)"));
        c.execute(QStringLiteral("INSERT INTO sell_lines_table (local_sell_id, product_local_id, variation_server_id, quantity) "
                                 "VALUES (1, 0, 0, 1), (1, 0, 0, 2), (2, 0, 0, 5)"));
        c.transaction([&] { clearBusinessTables(c); });
        return std::pair{c.select(QStringLiteral("SELECT invoice_no FROM sells_table")),
                         c.select(QStringLiteral("SELECT local_sell_id, quantity FROM sell_lines_table ORDER BY quantity"))};
    });
    ASSERT_EQ(left.first.size(), 1);
    EXPECT_EQ(left.first.at(0).at(0).toString(), QStringLiteral("OFF-1"));
    ASSERT_EQ(left.second.size(), 2);
    for (const SqlRow& line : left.second)
        EXPECT_EQ(line.at(0).toInt64(), 1);
}

// Stock moves go with the business too: those the server has, with their
// lines; those made here and not sent yet stay, with theirs.
TEST(BusinessDataResetGolden, UnsentStockMovesKeepTheirLines)
{
    QTemporaryDir dir;
    auto db = app_schema::createDatabase(dir.filePath(QStringLiteral("client.sqlite")));
    const auto left = db->runBlocking([](Connection& c) {
        c.execute(QStringLiteral("INSERT INTO stock_transfers_table (local_id, ref_no, from_location_id, to_location_id, status, "
                                 "transaction_date, final_total, created_by, is_synced, needs_sync) "
                                 "VALUES (1, 'OFF-T', 1, 2, 'pending', 0, 1, 1, 0, 1), (2, 'SRV-T', 1, 2, 'pending', 0, 1, 1, 1, 0)"));
        c.execute(QStringLiteral("INSERT INTO stock_transfer_lines_table (local_stock_transfer_id, product_id, variation_id, "
                                 "quantity, unit_price) VALUES (1, 1, 1, 1, 1), (1, 1, 1, 2, 1), (2, 1, 1, 5, 1)"));
        c.execute(QStringLiteral("INSERT INTO stock_adjustments_table (local_id, ref_no, transaction_date, location_id, "
                                 "adjustment_type, final_total, is_synced, needs_sync) "
                                 "VALUES (1, 'OFF-A', 0, 1, 'normal', 1, 0, 1), (2, 'SRV-A', 0, 1, 'normal', 1, 1, 0)"));
        c.execute(QStringLiteral("INSERT INTO stock_adjustment_lines_table (local_adjustment_id, product_id, variation_id, "
                                 "quantity, unit_price, product_name, variation_name) "
                                 "VALUES (1, 1, 1, 3, 1, 'p', 'v'), (2, 1, 1, 6, 1, 'p', 'v')"));
        c.transaction([&] { clearBusinessTables(c); });
        return QList<QList<SqlRow>>{
            c.select(QStringLiteral("SELECT ref_no FROM stock_transfers_table")),
            c.select(QStringLiteral("SELECT local_stock_transfer_id FROM stock_transfer_lines_table")),
            c.select(QStringLiteral("SELECT ref_no FROM stock_adjustments_table")),
            c.select(QStringLiteral("SELECT local_adjustment_id FROM stock_adjustment_lines_table"))};
    });
    const QStringList kept{QStringLiteral("OFF-T"), QStringLiteral("1,1"), QStringLiteral("OFF-A"), QStringLiteral("1")};
    for (qsizetype i = 0; i < kept.size(); ++i) {
        QStringList values;
        for (const SqlRow& row : left.at(i))
            values << row.at(0).toString();
        EXPECT_EQ(values.join(QLatin1Char(',')), kept.at(i)) << "table " << i;
    }
}

} // namespace
