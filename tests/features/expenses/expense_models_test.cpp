// The expense and category models' JSON and the category tree built from rows.
#include "features/expenses/database/expense_category_dao.h"
#include "core/json/json_readers.h"
#include "features/expenses/models/expense.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

ExpenseCategoryDbEntity row(qint64 localId, std::optional<qint64> serverId, const char* name, std::optional<qint64> parent = {})
{
    ExpenseCategoryDbEntity r;
    r.localId = localId;
    r.serverId = serverId;
    r.name = QString::fromUtf8(name);
    r.parentId = parent;
    return r;
}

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
    EXPECT_EQ(e.toJson().keys(), (QStringList{QStringLiteral("finalTotal"), QStringLiteral("id"), QStringLiteral("isRecurring"),
                                              QStringLiteral("paymentLines")}));

    struct Bad {
        const char* name;
        QJsonObject json;
        bool listItemToo = true;
    };
    for (const Bad& b : {Bad{"id as text", {{QStringLiteral("id"), QStringLiteral("3")}, {QStringLiteral("finalTotal"), 1}}},
                         Bad{"no total", {{QStringLiteral("id"), 3}}},
                         Bad{"recurring as bool", {{QStringLiteral("id"), 3}, {QStringLiteral("finalTotal"), 1}, {QStringLiteral("isRecurring"), true}}},
                         Bad{"lines not a list", {{QStringLiteral("id"), 3}, {QStringLiteral("finalTotal"), 1}, {QStringLiteral("paymentLines"), 4}}, false}}) {
        SCOPED_TRACE(b.name);
        EXPECT_THROW(Expense::fromJson(b.json), JsonReadError);
        if (b.listItemToo)
            EXPECT_THROW(ExpenseListItem::fromJson(b.json), JsonReadError);
    }

    QJsonObject dated = minimal;
    dated.insert(QStringLiteral("transactionDate"), QStringLiteral("2024-05-01T10:30:00Z"));
    EXPECT_EQ(Expense::fromJson(dated).toJson().value(QStringLiteral("transactionDate")).toString(),
              QStringLiteral("2024-05-01T10:30:00.000Z"));
    dated.insert(QStringLiteral("transactionDate"), QStringLiteral("2024-05-01T10:30:00"));
    EXPECT_EQ(Expense::fromJson(dated).toJson().value(QStringLiteral("transactionDate")).toString(),
              QStringLiteral("2024-05-01T10:30:00.000"));
    dated.insert(QStringLiteral("recurStoppedOn"), QStringLiteral("2024-06-01"));
    EXPECT_EQ(ExpenseListItem::fromJson(dated).recurStoppedOn, QStringLiteral("2024-06-01"));
}

TEST(ExpenseCategoryTree, SortsByCodeUnitsAndLeavesOutOrphansAndLoops)
{
    const QList<ExpenseCategoryDbEntity> rows{
        row(1, 10, "b"),      row(2, 11, "B"),      row(3, 12, "a"),
        row(4, std::nullopt, "z child of local", -5), row(5, std::nullopt, "local root"),
        row(6, 13, "orphan", 99), row(7, 14, "under orphan", 13),
        row(8, 15, "loop one", 16), row(9, 16, "loop two", 15),
        row(10, 17, "Y", 10), row(11, 18, "X", 10),
    };
    const QList<ExpenseCategory> tree = ExpenseCategoryDao::treeOf(rows);
    EXPECT_EQ(names(tree), (QStringList{QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("local root")}));
    EXPECT_EQ(names(tree[2].subCategories), (QStringList{QStringLiteral("X"), QStringLiteral("Y")}));
    ASSERT_EQ(tree[3].subCategories.size(), 1);
    EXPECT_EQ(tree[3].id, -5);
}

} // namespace
