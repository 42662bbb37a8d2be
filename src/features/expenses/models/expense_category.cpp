#include "features/expenses/models/expense_category.h"

#include "core/json/json_fields.h"

#include <QJsonArray>

using namespace jsonfields;

ExpenseCategory ExpenseCategory::fromJson(const QJsonObject& o)
{
    ExpenseCategory c;
    c.id = requiredInt64(o, QStringLiteral("id"));
    c.businessId = optionalInt64(o, QStringLiteral("businessId"));
    c.name = requiredString(o, QStringLiteral("name"));
    c.code = optionalString(o, QStringLiteral("code"));
    c.parentId = optionalInt64(o, QStringLiteral("parentId"));
    c.createdAt = optionalString(o, QStringLiteral("createdAt"));
    c.updatedAt = optionalString(o, QStringLiteral("updatedAt"));
    const QJsonValue subs = o.value(QStringLiteral("subCategories"));
    if (!isAbsent(subs)) {
        if (!subs.isArray())
            fail(QStringLiteral("subCategories"), QStringLiteral("a list"), subs);
        for (const QJsonValue& v : subs.toArray()) {
            if (!v.isObject())
                fail(QStringLiteral("subCategories"), QStringLiteral("a list of objects"), v);
            c.subCategories.append(fromJson(v.toObject()));
        }
    }
    return c;
}

QJsonObject ExpenseCategory::toJson() const
{
    QJsonArray subs;
    for (const ExpenseCategory& s : subCategories)
        subs.append(s.toJson());
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("businessId"), orNull(businessId)},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("code"), orNull(code)},
                       {QStringLiteral("parentId"), orNull(parentId)},
                       {QStringLiteral("createdAt"), orNull(createdAt)},
                       {QStringLiteral("updatedAt"), orNull(updatedAt)},
                       {QStringLiteral("subCategories"), subs}};
}

bool ExpenseCategory::operator==(const ExpenseCategory& o) const
{
    return id == o.id && businessId == o.businessId && name == o.name && code == o.code && parentId == o.parentId
           && createdAt == o.createdAt && updatedAt == o.updatedAt && subCategories == o.subCategories;
}

namespace {
void walk(const QList<ExpenseCategory>& level, const QString& prefix, std::optional<qint64> parentId, QList<ExpenseCategory>& out)
{
    for (const ExpenseCategory& c : level) {
        ExpenseCategory entry = c;
        entry.name = prefix + c.name;
        if (!entry.parentId)
            entry.parentId = parentId;
        out.append(entry);
        walk(c.subCategories, prefix + QStringLiteral("-- "), c.id, out);
    }
}
} // namespace

QList<ExpenseCategory> flattenExpenseCategories(const QList<ExpenseCategory>& tree)
{
    QList<ExpenseCategory> out;
    walk(tree, QString(), std::nullopt, out);
    return out;
}

void insertExpenseCategoryKeys(QJsonObject& payload, std::optional<qint64> categoryId, std::optional<qint64> subCategoryId)
{
    if (!categoryId)
        return;
    payload.insert(QStringLiteral("expense_category_id"), double(*categoryId));
    if (subCategoryId)
        payload.insert(QStringLiteral("expense_sub_category_id"), double(*subCategoryId));
}

void insertExpenseCategoryKeys(QJsonObject& payload, const ExpenseCategory& chosen)
{
    if (chosen.parentId)
        insertExpenseCategoryKeys(payload, chosen.parentId, chosen.id);
    else
        insertExpenseCategoryKeys(payload, chosen.id, std::nullopt);
}
