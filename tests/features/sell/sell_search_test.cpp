// The searched sales list goes through the invoice index or the customers'
// sales when few sales match and reads the list in order when many do: either
// way it must answer exactly what the plain LIKE over every row answers.

#include "sell_db_fixture.h"

#include "features/sell/database/sell_search_index.h"

namespace {

// Compares the ids and their order from two routes, a full scan in SQL and the DAO's pages, so a
// wrong, missing, doubled or misplaced row shows up.
class SellSearchTest : public SellDbTest
{
protected:
    // What the search means, written as plainly as it can be: every row, LIKE.
    QList<qint64> plainSearch(const QString& text, std::optional<qint64> location)
    {
        auto work = [](Connection& c, const QString& t, const std::optional<qint64>& loc) {
            // The text is not escaped, so its own % and _ stay wildcards: Sm_th finds Smith. It is
            // bound as a value, so quotes in it cannot change the statement.
            const QString pattern = QLatin1Char('%') + t + QLatin1Char('%');
            QList<qint64> out;
            // The location is bound twice: a null turns the filter off, a number has to equal
            // location_id. The order has no second key, so sales of equal date could come in
            // either order.
            for (const SqlRow& r : c.select(
                     QStringLiteral("SELECT local_id FROM sells_table WHERE is_deleted_locally = 0 AND type = 'sell' "
                                    "AND (? IS NULL OR location_id = ?) AND (invoice_no LIKE ? OR contact_local_id IN "
                                    "(SELECT local_id FROM customers_table WHERE name LIKE ?)) "
                                    "ORDER BY transaction_date DESC"),
                     {loc ? SqlValue(*loc) : SqlValue(), loc ? SqlValue(*loc) : SqlValue(), SqlValue(pattern),
                      SqlValue(pattern)}))
                out.append(r.at(0).toInt64());
            return out;
        };
        return awaitTask(db_->run(work, text, location));
    }

    // Every page of the DAO's list, one after the other.
    QList<qint64> pagedSearch(const QString& text, std::optional<qint64> location)
    {
        QList<qint64> out;
        // A page shorter than kPageSize is the last one. When the matches fill their pages
        // exactly, one more empty page is read before the loop ends.
        for (int offset = 0;; offset += SellDao::kPageSize) {
            const QList<SellDbEntity> page = awaitTask(dao_->getSells(location, offset, text, QStringLiteral("sell")));
            for (const SellDbEntity& row : page)
                out.append(row.localId);
            if (page.size() < SellDao::kPageSize)
                return out;
        }
    }

    void expectSameAsPlainLike(const QStringList& terms)
    {
        for (const QString& term : terms) {
            for (const std::optional<qint64> location : {std::optional<qint64>(), std::optional<qint64>(2)}) {
                SCOPED_TRACE(term.toStdString() + (location ? " at location 2" : " anywhere"));
                const QList<qint64> expected = plainSearch(term, location);
                EXPECT_EQ(pagedSearch(term, location), expected);
                // The count is a separate query of the DAO, so it is held against the same
                // expected list.
                EXPECT_EQ(awaitTask(dao_->countSells(location, term, QStringLiteral("sell"))), expected.size());
            }
        }
    }

    // Each sale in a test needs a minute of its own, because lists are compared in date order and
    // equal dates have no fixed order. Minute 1499 falls on 2 January at 08:59.
    qint64 addSale(qint64 customer, int minute, const QString& invoice, qint64 location = 1)
    {
        SellsTableCompanion s = sale(customer, QDateTime(QDate(2024, 1, 1), QTime(8, 0)).addSecs(qint64(minute) * 60));
        s.invoiceNo = std::optional<QString>(invoice);
        s.locationId = location;
        return insert(s);
    }
};

TEST_F(SellSearchTest, FindsWhatThePlainLikeFindsForFewAndForManyMatches)
{
    const QList<qint64> customers = {
        addCustomer(QStringLiteral("محمد العلي")),        addCustomer(QStringLiteral("فاطمة الزهراء")),
        addCustomer(QStringLiteral("Jamie Rivera")),      addCustomer(QStringLiteral("Ann Smith")),
        addCustomer(QStringLiteral("Émile Zoë Dupont")), addCustomer(QStringLiteral("Rivera Logistics GmbH")),
    };
    // 1,500 sales: Rivera's customers carry a third of them (the list is read
    // in order), the others few enough for the index.
    for (int i = 0; i < 1500; ++i) {
        // The index is 2 for an even i and 5 for an odd one. It stands only when i is a multiple
        // of 3; the branches below replace it for the other two thirds, leaving 500 sales to the
        // two Riveras.
        qint64 customer = customers[2 + (i % 2) * 3]; // the two Riveras
        if (i % 3 == 1)
            customer = customers[(i / 3) % 2 ? 0 : 1];
        else if (i % 3 == 2)
            customer = customers[(i / 3) % 2 ? 3 : 4];
        // Padded to four digits, so i = 123 becomes INV-0123. Multiples of 97 and 101 get other
        // numbers instead: 97 an Arabic one, 101 OFFLINE-ÄÖ-101.
        QString invoice = QStringLiteral("INV-%1").arg(i, 4, 10, QLatin1Char('0'));
        if (i % 97 == 0)
            invoice = QStringLiteral("فاتورة-%1").arg(i);
        else if (i % 101 == 0)
            invoice = QStringLiteral("OFFLINE-ÄÖ-%1").arg(i);
        // Odd i go to location 2. Since the customer also depends on i, each customer's sales from
        // this loop share one location: Jamie Rivera's are all at location 1, so that name finds
        // nothing at location 2.
        addSale(customer, i, invoice, 1 + i % 2);
    }
    addSale(customers[3], 2000, QStringLiteral("Smith_Ann%1")); // wildcards of the user's text act as in LIKE

    // The terms mix both scripts, other letter cases, matches on name and on number, texts too
    // short for the index (9, %), wildcards inside a word, and texts that match nothing.
    expectSameAsPlainLike({
        QStringLiteral("محمد"), QStringLiteral("محمد العلي"), QStringLiteral("فاطمة الز"), QStringLiteral("فاتورة"),
        QStringLiteral("Rivera"), QStringLiteral("jamie rivera"), QStringLiteral("Ann Smith"), QStringLiteral("ann smi"),
        QStringLiteral("Émile"), QStringLiteral("émile"), QStringLiteral("Zoë Dup"), QStringLiteral("ÄÖ"),
        QStringLiteral("äö-2"), QStringLiteral("INV-01"), QStringLiteral("inv-0123"), QStringLiteral("INV-"),
        QStringLiteral("9"), QStringLiteral("Sm_th"), QStringLiteral("Smith%Ann"), QStringLiteral("%"),
        QStringLiteral("no such name"), QStringLiteral("' OR 1=1 --"),
    });
}

TEST_F(SellSearchTest, TheIndexFollowsEveryWriteOfTheSaleRows)
{
    const qint64 ann = addCustomer(QStringLiteral("Ann Smith"));
    const qint64 offline = addSale(ann, 1, QStringLiteral("OFFLINE-1700000000"));
    const qint64 other = addSale(ann, 2, QStringLiteral("INV-0042"));
    const auto count = [this](const char* text) {
        return awaitTask(dao_->countSells(std::nullopt, QString::fromUtf8(text), QStringLiteral("sell")));
    };
    // Without this match beforehand, the zero expected after the update would prove nothing.
    ASSERT_EQ(count("OFFLINE-17"), 1);

    // The server's number replaces the offline one.
    run([offline](Connection& c) {
        c.execute(QStringLiteral("UPDATE sells_table SET invoice_no = 'INV-0099' WHERE local_id = ?"), {offline});
    });
    EXPECT_EQ(count("OFFLINE-17"), 0);
    EXPECT_EQ(count("INV-0099"), 1);
    // A row written over in place (INSERT OR REPLACE) is indexed once, by its new number.
    SellsTableCompanion replaced = sale(ann, QDateTime(QDate(2024, 1, 1), QTime(9, 0)));
    // Taking over an existing local id causes the key conflict that makes the insert replace that
    // row.
    replaced.localId = other;
    replaced.invoiceNo = std::optional<QString>(QStringLiteral("INV-7777"));
    run([replaced](Connection& c) { sellsTable.insert(c, replaced, InsertMode::InsertOrReplace); });
    // SQLite fires delete triggers for a replaced row only when recursive_triggers is on, so the
    // old number's removal from the index needs its own check.
    EXPECT_EQ(count("INV-0042"), 0);
    EXPECT_EQ(count("INV-7777"), 1);
    EXPECT_EQ(run([](Connection& c) {
                  // A command to the full-text table, not a row: it makes the index check itself
                  // and raises an error on a mismatch, so true is returned only if the check
                  // passed.
                  c.execute(QStringLiteral("INSERT INTO sells_search_fts (sells_search_fts) VALUES ('integrity-check')"));
                  return true;
              }),
              true);
    run([offline](Connection& c) { c.execute(QStringLiteral("DELETE FROM sells_table WHERE local_id = ?"), {offline}); });
    EXPECT_EQ(count("INV-0099"), 0);

    // A file made before the index gets it, filled, when it is opened.
    db_.reset();
    {
        // Opened in a block of its own so that the file is closed again before createDatabase
        // opens it.
        Connection c(dir_.filePath(QStringLiteral("sell.sqlite")));
        c.executeScript(QStringLiteral("DROP TRIGGER sells_search_ai; DROP TRIGGER sells_search_au; DROP TRIGGER sells_search_ad; "
                                       "DROP TABLE sells_search_fts; DROP TABLE sells_search_docs;"));
    }
    db_ = app_schema::createDatabase(dir_.filePath(QStringLiteral("sell.sqlite")));
    // The old DAO was built on the database just closed. The count lambda reads dao_ at each call,
    // so it uses the new one from here on.
    dao_ = std::make_unique<SellDao>(*db_);
    EXPECT_EQ(count("INV-7777"), 1);
    addSale(ann, 3, QStringLiteral("INV-8888"));
    EXPECT_EQ(count("INV-8888"), 1) << "and its triggers";
}

TEST(SellSearchIndex, AnswersOnlyTextsWithThreeCharactersInARow)
{
    // A % or _ breaks a run: ab_cde passes through cde, ab_cd has only two pairs. A space counts
    // as a character, and letters are counted rather than bytes: مح takes four bytes in UTF-8 but
    // is refused.
    const struct {
        const char* text;
        bool indexed;
    } cases[] = {{"ab", false}, {"abc", true}, {"a%bc", false}, {"ab_cd", false}, {"ab_cde", true},
                 {"محم", true}, {"مح", false}, {"a b", true}};
    for (const auto& c : cases)
        EXPECT_EQ(sell_search::indexCanAnswer(QString::fromUtf8(c.text)), c.indexed) << c.text;
}

} // namespace
