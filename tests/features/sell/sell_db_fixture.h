/*
 * Gives each test a fresh database file and the two DAOs on top of it. The static builders only
 * fill companions in memory, while the other helpers write or read through db_ or a DAO and wait
 * for the task, so a test can use a result on the next line.
 */
#pragma once

// A local database with the application's full schema in a temporary folder,
// and helpers that write sales, lines, payments and customers directly.

#include "core/database/app_database.h"
#include "core/database/connection.h"
#include "core/database/queued_operation.h"
#include "features/contacts/database/customers_table.h"
#include "features/schema/app_schema.h"
#include "features/sell/database/sell_dao.h"
#include "features/sell/database/sell_payment_line_dao.h"
#include "test_support/await_task.h"
#include "test_support/logging.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// SetUp builds the members in dependency order: the folder must be valid before the file is
// created, and the DAOs need the open database.
class SellDbTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ensureLogging();
        ASSERT_TRUE(dir_.isValid());
        db_ = app_schema::createDatabase(dir_.filePath(QStringLiteral("sell.sqlite")));
        dao_ = std::make_unique<SellDao>(*db_);
        payments_ = std::make_unique<SellPaymentLineDao>(*db_);
    }

    static SellsTableCompanion sale(qint64 contactLocalId, const QDateTime& when, const QString& status = QStringLiteral("final"),
                                    std::optional<qint64> serverId = std::nullopt)
    {
        SellsTableCompanion s;
        s.contactLocalId = contactLocalId;
        s.locationId = 1;
        s.transactionDate = when;
        s.status = status;
        s.type = std::optional<QString>(QStringLiteral("sell"));
        s.finalTotal = 10.0;
        s.serverId = serverId;
        // A server id stands for a sale that came from the server, so it is marked as synced with
        // nothing to send. Without one, both flags stay unset in the companion.
        if (serverId) {
            s.isSynced = true;
            s.needsSync = false;
        }
        return s;
    }

    // The sale's id is left unset, since it is not known before the sale is inserted. The
    // variation id is derived from the product: product 2 gets 102.
    static SellLinesTableCompanion line(qint64 productLocalId, double quantity, std::optional<QString> note = std::nullopt)
    {
        SellLinesTableCompanion l;
        l.productLocalId = productLocalId;
        l.variationServerId = 100 + productLocalId;
        l.quantity = quantity;
        l.sellLineNote = note;
        return l;
    }

    // localSellId stays unset here too. A test that stores a payment without its sale must set it.
    static SellPaymentLinesTableCompanion payment(double amount, std::optional<qint64> serverId = std::nullopt)
    {
        SellPaymentLinesTableCompanion p;
        p.amount = amount;
        p.method = QStringLiteral("cash");
        p.paidOn = QDateTime::currentDateTime();
        p.serverId = serverId;
        return p;
    }

    qint64 addCustomer(const QString& name, std::optional<qint64> serverId = std::nullopt)
    {
        auto work = [](Connection& c, const QString& n, const std::optional<qint64>& id) {
            CustomersTableCompanion comp;
            comp.name = n;
            comp.serverId = id;
            return customersTable.insert(c, comp);
        };
        return awaitTask(db_->run(work, name, serverId));
    }

    qint64 insert(const SellsTableCompanion& s, const QList<SellLinesTableCompanion>& lines = {})
    {
        return awaitTask(dao_->insertSellWithLines(s, lines));
    }

    QList<SellLineDbEntity> linesOf(qint64 localSellId)
    {
        auto work = [localSellId](Connection& c) {
            return sellLinesTable.select(c, Query(sellLinesTable.col(&SellLineDbEntity::localSellId) == localSellId));
        };
        return awaitTask(db_->run(work));
    }

    // Runs work on the database's connection and hands back whatever it returns, for access that
    // the DAOs do not offer.
    template <class F>
    auto run(F work)
    {
        return awaitTask(db_->run(work));
    }

    // Members are destroyed in reverse order: first the DAOs, then the database they refer to, and
    // last the folder with its file. Moving dir_ below db_ would remove the folder while the
    // database is still open.
    QTemporaryDir dir_;
    std::unique_ptr<AppDatabase> db_;
    std::unique_ptr<SellDao> dao_;
    std::unique_ptr<SellPaymentLineDao> payments_;
};

// Text without a zone suffix is read as local time. Text that is not an ISO date gives an invalid
// QDateTime, not an error.
inline QDateTime at(const char* text) { return QDateTime::fromString(QLatin1String(text), Qt::ISODate); }
