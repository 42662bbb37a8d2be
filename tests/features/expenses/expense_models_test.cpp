// The expense and category models' JSON and the category tree built from rows.
#include "features/expenses/database/expense_category_dao.h"
#include "core/json/json_readers.h"
#include "features/expenses/models/expense.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

// Leaving out the parent makes a root. A parent is named by its server id, or by its negated local
// id when it has none: -5 means the row with local id 5.
ExpenseCategoryDbEntity row(qint64 localId, std::optional<qint64> serverId, const char* name, std::optional<qint64> parent = {})
{
    ExpenseCategoryDbEntity r;
    r.localId = localId;
    r.serverId = serverId;
    r.name = QString::fromUtf8(name);
    r.parentId = parent;
    return r;
}

// Lists one level only; the children need a call of their own.
QStringList names(const QList<ExpenseCategory>& list)
{
    QStringList out;
    for (const ExpenseCategory& c : list)
        out << c.name;
    return out;
}

TEST(ExpenseModels, ReadingIsStrictAndUtcIsWrittenWithZ)
{
    const QJsonObject minimal{{QStringLiteral("id"), 3}, {QStringLiteral("finalTotal"), 12}};
    const Expense e = Expense::fromJson(minimal);
    EXPECT_EQ(e.id, 3);
    EXPECT_DOUBLE_EQ(e.finalTotal, 12.0);
    // QJsonObject sorts its keys, so the order here is alphabetical. Fields without a value are
    // left out, except isRecurring and paymentLines, which are written even when nothing was read
    // for them.
    EXPECT_EQ(e.toJson().keys(), (QStringList{QStringLiteral("finalTotal"), QStringLiteral("id"), QStringLiteral("isRecurring"),
                                              QStringLiteral("paymentLines")}));

    struct Bad {
        const char* name;
        QJsonObject json;
        // False for a fault that only the full Expense is expected to refuse, as with the payment
        // lines below.
        bool listItemToo = true;
    };
    for (const Bad& b : {Bad{"id as text", {{QStringLiteral("id"), QStringLiteral("3")}, {QStringLiteral("finalTotal"), 1}}},
                         Bad{"no total", {{QStringLiteral("id"), 3}}},
                         Bad{"recurring as bool", {{QStringLiteral("id"), 3}, {QStringLiteral("finalTotal"), 1}, {QStringLiteral("isRecurring"), true}}},
                         Bad{"lines not a list", {{QStringLiteral("id"), 3}, {QStringLiteral("finalTotal"), 1}, {QStringLiteral("paymentLines"), 4}}, false}}) {
        SCOPED_TRACE(b.name);
        EXPECT_THROW(Expense::fromJson(b.json), JsonReadError);
        if (b.listItemToo) {
            EXPECT_THROW(ExpenseListItem::fromJson(b.json), JsonReadError);
        }
    }

    QJsonObject dated = minimal;
    dated.insert(QStringLiteral("transactionDate"), QStringLiteral("2024-05-01T10:30:00Z"));
    // A time in UTC keeps its Z and gains milliseconds. The one below has no zone and must be
    // written without one, as a Z would move it to another moment.
    EXPECT_EQ(Expense::fromJson(dated).toJson().value(QStringLiteral("transactionDate")).toString(),
              QStringLiteral("2024-05-01T10:30:00.000Z"));
    dated.insert(QStringLiteral("transactionDate"), QStringLiteral("2024-05-01T10:30:00"));
    EXPECT_EQ(Expense::fromJson(dated).toJson().value(QStringLiteral("transactionDate")).toString(),
              QStringLiteral("2024-05-01T10:30:00.000"));
    dated.insert(QStringLiteral("recurStoppedOn"), QStringLiteral("2024-06-01"));
    // This date stays the text that was sent, with no time added to it.
    EXPECT_EQ(ExpenseListItem::fromJson(dated).recurStoppedOn, QStringLiteral("2024-06-01"));
}

// An expense as the server nests it: the user it is for whole, the contact
// read with its own key rules, every field of each payment line; what it
// writes gives back what the server sent.
TEST(ExpenseModels, TheNestedUserContactAndPaymentLinesAreReadWhole)
{
    const QJsonObject user{{"id", 4}, {"firstName", "Nia"}, {"username", "nia.okafor"}, {"email", "nia@example.com"}};
    // The amount is text here and a number in the card line; each must be written back in the form
    // it came in.
    const QJsonObject cash{{"id", 701}, {"transactionId", 7}, {"businessId", 1}, {"isReturn", false}, {"amount", "30.0000"},
                           {"method", "cash"}, {"paidOn", "2024-05-01 10:30:00"}, {"note", "first"}, {"paymentRefNo", "SP2024/0001"}};
    const QJsonObject card{{"id", 702}, {"transactionId", 7}, {"businessId", 1}, {"isReturn", false}, {"amount", 20},
                           {"method", "card"}, {"cardType", "visa"}, {"cardHolderName", "N. Okafor"}, {"paidOn", "2024-05-01 10:31:00"}};
    const QJsonObject server{{"id", 7},
                             {"finalTotal", 50},
                             {"expenseFor", user},
                             {"contact", QJsonObject{{"id", 9}, {"first_name", "Sam"}, {"business_id", "12"}, {"type", "supplier"}}},
                             {"paymentLines", QJsonArray{cash, card}}};
    const Expense e = Expense::fromJson(server);
    ASSERT_TRUE(e.expenseFor);
    EXPECT_EQ(e.expenseFor->firstName, "Nia");
    // Taken from the nested user, as the sample holds no separate id for it.
    EXPECT_EQ(e.expenseForId(), 4);
    ASSERT_TRUE(e.contact);
    EXPECT_EQ(e.contact->firstName, "Sam");
    // Sent as the text "12" under business_id and read as a number: the contact's reader is more
    // lenient than the expense's own, which refuses an id as text.
    EXPECT_EQ(e.contact->businessId, 12);
    ASSERT_EQ(e.paymentLines.size(), 2);
    EXPECT_EQ(e.paymentLines[0].paymentRefNo, "SP2024/0001");
    EXPECT_EQ(e.paymentLines[1].cardHolderName, "N. Okafor");

    const QJsonObject written = e.toJson();
    // Checks one direction: every key sent must come back with an equal value, while further keys
    // in the output are allowed. The contact cannot be checked this way, because it is written
    // under other keys, firstName for first_name.
    const auto holds = [](const QJsonObject& out, const QJsonObject& in) {
        for (auto it = in.begin(); it != in.end(); ++it)
            EXPECT_EQ(out.value(it.key()), it.value()) << it.key().toStdString();
    };
    holds(written.value("expenseFor").toObject(), user);
    const QJsonArray lines = written.value("paymentLines").toArray();
    ASSERT_EQ(lines.size(), 2);
    holds(lines[0].toObject(), cash);
    holds(lines[1].toObject(), card);
    EXPECT_EQ(written.value("contact").toObject().value("firstName"), "Sam");
    EXPECT_EQ(written.value("contact").toObject().value("businessId"), 12);
    // The reader must also accept the keys that toJson writes for the contact, or this round trip
    // would lose its name.
    EXPECT_EQ(Expense::fromJson(written), e);

    QJsonObject swapped = server;
    // Same two lines in the other order: equality must depend on the order and not just on the
    // content.
    swapped.insert("paymentLines", QJsonArray{card, cash});
    EXPECT_NE(Expense::fromJson(swapped), e) << "the lines keep the server's order";

    struct Bad {
        const char* name;
        const char* key;
        QJsonValue value;
    };
    for (const Bad& b : {Bad{"the user not a map", "expenseFor", 4}, Bad{"the user's id as text", "expenseFor", QJsonObject{{"id", "4"}}},
                         Bad{"the contact without an id", "contact", QJsonObject{{"first_name", "Sam"}}},
                         Bad{"a line without a method", "paymentLines", QJsonArray{QJsonObject{{"amount", 5}, {"paidOn", "2024-05-01"}}}}}) {
        SCOPED_TRACE(b.name);
        // Starts from the valid expense and replaces one key, so the error can come only from that
        // key.
        QJsonObject bad = server;
        bad.insert(QString::fromLatin1(b.key), b.value);
        EXPECT_THROW(Expense::fromJson(bad), JsonReadError);
    }
}

TEST(ExpenseCategoryTree, SortsByCodeUnitsAndLeavesOutOrphansAndLoops)
{
    // Row 6 names a parent, 99, that no row has, and row 7 hangs below it; rows 8 and 9 are each
    // other's parent. None of the four can be reached from a root. Row 4 belongs to row 5, which
    // has no server id.
    const QList<ExpenseCategoryDbEntity> rows{
        row(1, 10, "b"),      row(2, 11, "B"),      row(3, 12, "a"),
        row(4, std::nullopt, "z child of local", -5), row(5, std::nullopt, "local root"),
        row(6, 13, "orphan", 99), row(7, 14, "under orphan", 13),
        row(8, 15, "loop one", 16), row(9, 16, "loop two", 15),
        row(10, 17, "Y", 10), row(11, 18, "X", 10),
    };
    const QList<ExpenseCategory> tree = ExpenseCategoryDao::treeOf(rows);
    // Capitals come before small letters by code unit: B is 66, a is 97, b is 98. A sort by
    // language rules would put a first.
    EXPECT_EQ(names(tree), (QStringList{QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("local root")}));
    // Children are sorted too: Y was given before X.
    EXPECT_EQ(names(tree[2].subCategories), (QStringList{QStringLiteral("X"), QStringLiteral("Y")}));
    ASSERT_EQ(tree[3].subCategories.size(), 1);
    // Without a server id the category takes its negated local id, which is what its child refers
    // to as parent.
    EXPECT_EQ(tree[3].id, -5);
}

} // namespace
