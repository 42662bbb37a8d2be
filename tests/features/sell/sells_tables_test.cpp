/*
 * Checks the rules of the sale, line and payment tables: defaults, required and nullable columns,
 * unique server ids, local ids that are not reused, dates cut to seconds, and the tables and
 * indexes an older file receives. Rows are written as companions, whose fields can be absent, null
 * or set, and many tests turn on that difference. Most writes go through the DAOs; where a table's
 * own behaviour matters, a test works on it directly inside run.
 */
#include "sell_db_fixture.h"

namespace {

using SellsTablesTest = SellDbTest;

// Gives the message of a DataException, or an empty string when the write is accepted, so
// isEmpty() means no refusal. Other exceptions pass through and fail the test.
QString refusal(const std::function<void()>& write)
{
    try {
        write();
    } catch (const DataException& e) {
        return e.message();
    }
    return {};
}

TEST_F(SellsTablesTest, InsertWithoutFlagsTakesTheSqlDefaults)
{
    const qint64 customer = addCustomer(QStringLiteral("Ann"));
    // The flags stay absent instead of being set to false, so the values read back below come from
    // the column defaults. A row written this way starts as unsynced and waiting to be sent.
    SellsTableCompanion s;
    s.contactLocalId = customer;
    s.locationId = 2;
    s.transactionDate = at("2024-03-05T10:15:30");
    s.status = QStringLiteral("final");
    s.finalTotal = 5.0;
    const qint64 id = insert(s);
    const auto row = awaitTask(dao_->getSellByLocalId(id));
    ASSERT_TRUE(row);
    EXPECT_FALSE(row->isQuotation);
    EXPECT_FALSE(row->isSynced);
    EXPECT_TRUE(row->needsSync);
    EXPECT_FALSE(row->isDeletedLocally);
    EXPECT_FALSE(row->serverId);
}

TEST_F(SellsTablesTest, IntegrityCheckNamesEveryFailureInColumnOrder)
{
    // Status and finalTotal are left out on purpose, so that one refusal has two failures to name.
    SellsTableCompanion s;
    s.contactLocalId = 1;
    s.locationId = 1;
    s.transactionDate = QDateTime::currentDateTime();
    // The second argument is true for an insert, which demands the required columns, and false for
    // an update.
    const QString text = refusal([&] { validateIntegrity(s, true); });
    EXPECT_TRUE(text.startsWith(QStringLiteral("Sorry, SellsTableCompanion(localId: Value.absent(), ")));
    EXPECT_TRUE(text.contains(QStringLiteral(" cannot be used for that because: \n")));
    const qsizetype status = text.indexOf(QStringLiteral("\u2022 status: This value was required, but isn't present\n"));
    const qsizetype total = text.indexOf(QStringLiteral("\u2022 finalTotal: This value was required, but isn't present\n"));
    EXPECT_GE(status, 0) << qPrintable(text);
    // indexOf gives -1 for a missing text, so being greater than status also proves that the
    // finalTotal line is there.
    EXPECT_GT(total, status);

    // A present null in a NOT NULL column is refused on insert and update;
    // an update may leave required columns out.
    SellsTableCompanion nullStatus;
    // A null QString makes the field present and null, which is not the same as leaving it absent.
    nullStatus.status = QString();
    EXPECT_TRUE(refusal([&] { validateIntegrity(nullStatus, false); })
                    .contains(QStringLiteral("status: This column is not nullable and doesn't have a default value. "
                                             "Null fields thus can't be inserted.")));
    SellsTableCompanion partial;
    // Also a present null, but paymentStatus is nullable, so the update is accepted although every
    // other field is absent.
    partial.paymentStatus = std::optional<QString>();
    EXPECT_TRUE(refusal([&] { validateIntegrity(partial, false); }).isEmpty());

    // The DAO refuses before writing anything.
    EXPECT_THROW(insert(s), DataException);
    EXPECT_EQ(awaitTask(dao_->countSells(std::nullopt, std::nullopt, QStringLiteral("sell"))), 0);
}

TEST_F(SellsTablesTest, ServerIdsAreUniqueAndLocalIdsNeverReused)
{
    const qint64 c = addCustomer(QStringLiteral("Ann"));
    const qint64 a = insert(sale(c, at("2024-01-01T10:00:00")));
    // A unique column in SQLite may hold several nulls, so sales not yet known to the server do
    // not collide.
    insert(sale(c, at("2024-01-01T10:00:00"))); // two rows without a server id
    // Both inserts carry server id 7. The companion itself is valid, so it is the database that
    // refuses the second one, hence DatabaseException and not DataException below.
    auto plainInsert = [c](Connection& conn) {
        SellsTableCompanion s = sale(c, at("2024-01-01T10:00:00"), QStringLiteral("final"), 7);
        sellsTable.insert(conn, s);
        sellsTable.insert(conn, s);
    };
    EXPECT_THROW(run(plainInsert), DatabaseException);
    const qint64 b = insert(sale(c, at("2024-01-02T10:00:00")));
    // Removes the row with the highest local id. A plain SQLite integer key would give that number
    // out again to the next row; here the next id has to be higher.
    run([b](Connection& conn) { return sellsTable.deleteWhere(conn, sellsTable.col(&SellDbEntity::localId) == b); });
    const qint64 next = insert(sale(c, at("2024-01-02T10:00:00")));
    EXPECT_GT(next, b);
    EXPECT_GT(b, a);
}

TEST_F(SellsTablesTest, DateTimesLoseFractionsAndJsonHoldsEveryKey)
{
    const qint64 c = addCustomer(QStringLiteral("Ann"));
    QDateTime when = at("2024-03-05T10:15:30");
    // 750 ms would round up to 10:15:31, so reading back 10:15:30 shows that the fraction is cut
    // off.
    when = when.addMSecs(750);
    const qint64 id = insert(sale(c, when));
    const auto row = *awaitTask(dao_->getSellByLocalId(id));
    EXPECT_EQ(row.transactionDate, at("2024-03-05T10:15:30"));
    const QJsonObject json = row.toJson();
    // Null fields keep their key, as serverId does below. A column added to or removed from the
    // JSON changes this number.
    EXPECT_EQ(json.size(), 33);
    EXPECT_TRUE(json.value(QStringLiteral("serverId")).isNull());
    // The date is written as a number of milliseconds, and no remainder by 1000 means it holds
    // whole seconds.
    EXPECT_EQ(qint64(json.value(QStringLiteral("transactionDate")).toDouble()) % 1000, 0);
    EXPECT_TRUE(row.toString().startsWith(QStringLiteral("SellDbEntity(localId: ")));

    SellDbEntity other = row;
    // Changes one bookkeeping field only, to show that equality takes it into account.
    other.lastModifiedOffline = QDateTime::currentDateTime();
    EXPECT_NE(row, other);
    EXPECT_EQ(qHash(row), qHash(SellDbEntity(row)));
}

TEST_F(SellsTablesTest, CompanionOfARowLeavesNullFieldsAbsent)
{
    const qint64 c = addCustomer(QStringLiteral("Ann"));
    const qint64 id = insert(sale(c, at("2024-03-05T10:15:30")));
    const auto row = *awaitTask(dao_->getSellByLocalId(id));
    // The case needs a null at the time of reading, since that is what the companion has to leave
    // out.
    ASSERT_FALSE(row.paymentStatus);
    const SellsTableCompanion comp = row.toCompanion();
    EXPECT_FALSE(comp.paymentStatus.present());
    EXPECT_TRUE(comp.status.present());

    // Someone else sets the payment status; writing the companion keeps it.
    run([id](Connection& conn) {
        SellsTableCompanion ps;
        ps.paymentStatus = std::optional<QString>(QStringLiteral("paid"));
        return sellsTable.update(conn, ps, sellsTable.col(&SellDbEntity::localId) == id);
    });
    // The companion is older than the status just written. Were its null payment status present
    // rather than absent, this update would wipe out "paid".
    run([id, comp](Connection& conn) { return sellsTable.update(conn, comp, sellsTable.col(&SellDbEntity::localId) == id); });
    EXPECT_EQ(awaitTask(dao_->getSellByLocalId(id))->paymentStatus, QStringLiteral("paid"));
}

TEST_F(SellsTablesTest, LineAndPaymentRowsCheckTheirRequiredColumns)
{
    SellLinesTableCompanion minimal;
    minimal.localSellId = 1;
    minimal.productLocalId = 1;
    minimal.variationServerId = 3;
    EXPECT_TRUE(refusal([&] { validateIntegrity(minimal, true); }).contains(QStringLiteral("quantity: This value was required")));
    // The same companion without a quantity passes as an update, which may leave required columns
    // out.
    EXPECT_TRUE(refusal([&] { validateIntegrity(minimal, false); }).isEmpty());

    SellPaymentLinesTableCompanion pay;
    pay.localSellId = 1;
    pay.amount = 1.0;
    pay.method = QStringLiteral("cash");
    EXPECT_TRUE(refusal([&] { validateIntegrity(pay, true); }).contains(QStringLiteral("paidOn: This value was required")));
    // An invalid QDateTime counts as a present null, so it is refused even for an update, where a
    // missing paidOn would be accepted.
    pay.paidOn = QDateTime();
    EXPECT_TRUE(refusal([&] { validateIntegrity(pay, false); }).contains(QStringLiteral("paidOn: This column is not nullable")));

    // A batch in which one line lacks its product stores nothing of the sale.
    const qint64 c = addCustomer(QStringLiteral("Ann"));
    SellLinesTableCompanion broken = line(1, 1);
    // An empty Value makes the field absent again after the helper has filled it.
    broken.productLocalId = Value<qint64>();
    EXPECT_THROW(insert(sale(c, at("2024-03-05T10:15:30")), {line(1, 1), broken}), DataException);
    EXPECT_EQ(awaitTask(dao_->countSells(std::nullopt, std::nullopt, QStringLiteral("sell"))), 0);
    // The first line was valid, so an empty table shows that it was not kept on its own.
    EXPECT_TRUE(run([](Connection& conn) { return sellLinesTable.select(conn); }).isEmpty());
}

TEST_F(SellsTablesTest, PaymentWithAStoredServerIdReplacesTheOldRow)
{
    const qint64 c = addCustomer(QStringLiteral("Ann"));
    const qint64 sellId = insert(sale(c, at("2024-03-05T10:15:30")));
    // The two payments share server id 900 and differ in amount, 5 and 6, which tells below which
    // one survived.
    auto p1 = payment(5, 900);
    p1.localSellId = sellId;
    auto p2 = payment(6, 900);
    p2.localSellId = sellId;
    auto offline1 = payment(1);
    offline1.localSellId = sellId;
    // An exact copy without a server id: both copies have to stay, since only a stored server id
    // identifies a payment as the same.
    auto offline2 = offline1;
    awaitTask(payments_->batchInsert({p1, offline1, offline2}));
    const qint64 firstLocal = awaitTask(payments_->getPaymentsForSell(sellId)).first().localId;
    awaitTask(payments_->batchInsert({p2}));
    const auto rows = awaitTask(payments_->getPaymentsForSell(sellId));
    // Four payments went in and one was replaced: two without a server id and one with 900 remain.
    ASSERT_EQ(rows.size(), 3);
    int withServerId = 0;
    for (const auto& r : rows) {
        EXPECT_TRUE(r.isSynced);
        if (r.serverId == 900) {
            ++withServerId;
            EXPECT_EQ(r.amount, 6.0);
            // A higher local id means that the old row was removed and a new one inserted, so a
            // local id remembered from before no longer leads to this payment.
            EXPECT_GT(r.localId, firstLocal);
        }
    }
    EXPECT_EQ(withServerId, 1);
}

TEST_F(SellsTablesTest, UpgradedFilesGetTheTablesAndNamedIndexes)
{
    // A file written at this version before the sales tables existed.
    const QString path = dir_.filePath(QStringLiteral("old.sqlite"));
    {
        // The old file carries the current version number, so the missing tables cannot be noticed
        // by comparing versions.
        auto old = std::make_shared<Schema>(app_schema::kSchemaVersion);
        for (const TableBase* t : app_schema::schema()->tables())
            if (!t->name().startsWith(QLatin1String("sell")))
                old->table(*t);
        AppDatabase oldDb(DatabaseOptions{path, old});
        // Waits for one query, so the old database has been in use before the block ends and
        // closes it.
        awaitTask(oldDb.run([](Connection& c) { return c.userVersion(); }));
    }
    auto upgraded = app_schema::createDatabase(path);
    auto check = [](Connection& c) {
        // Names are collected instead of stopping at the first gap, so a failure lists everything
        // that is missing.
        QStringList missing;
        for (const char* t : {"sells_table", "sell_lines_table", "sell_payment_lines_table"})
            if (!c.tableExists(QLatin1String(t)))
                missing << QLatin1String(t);
        for (const auto& [name, sql] : kSellIndexes)
            if (!c.indexExists(name))
                missing << name;
        return missing;
    };
    EXPECT_EQ(awaitTask(upgraded->run(check)), QStringList());
}

} // namespace
