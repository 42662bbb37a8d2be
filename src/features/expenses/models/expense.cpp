#include "features/expenses/models/expense.h"

#include "core/json/json_fields.h"

#include <QJsonArray>

using namespace jsonfields;

namespace {
std::optional<ExpenseCategory> optionalCategory(const QJsonObject& o, const QString& key)
{
    const std::optional<QJsonObject> nested = optionalObject(o, key);
    if (!nested)
        return std::nullopt;
    return ExpenseCategory::fromJson(*nested);
}
std::optional<qint64> nestedId(const QJsonObject& o, const QString& key)
{
    const std::optional<QJsonObject> nested = optionalObject(o, key);
    if (!nested)
        return std::nullopt;
    return requiredInt64(*nested, QStringLiteral("id"));
}

QList<ExpensePaymentLine> paymentLinesOf(const QJsonObject& o)
{
    const QJsonValue v = o.value(QStringLiteral("paymentLines"));
    QList<ExpensePaymentLine> lines;
    if (isAbsent(v))
        return lines;
    if (!v.isArray())
        throw JsonReadError(QStringLiteral("paymentLines"), QStringLiteral("not a list"));
    for (const QJsonValue& line : v.toArray()) {
        if (!line.isObject())
            throw JsonReadError(QStringLiteral("paymentLines"), QStringLiteral("an element is not a map"));
        lines.append(ExpensePaymentLine::fromJson(line.toObject()));
    }
    return lines;
}
} // namespace

ExpensePaymentLine ExpensePaymentLine::fromJson(const QJsonObject& o)
{
    ExpensePaymentLine line;
    line.method = optionalString(o, QStringLiteral("method")).value_or(QString());
    line.amount = optionalDouble(o, QStringLiteral("amount")).value_or(0);
    return line;
}

QJsonObject ExpensePaymentLine::toJson() const
{
    return QJsonObject{{QStringLiteral("method"), method}, {QStringLiteral("amount"), amount}};
}

Expense Expense::fromJson(const QJsonObject& o)
{
    Expense e;
    e.id = requiredInt64(o, QStringLiteral("id"));
    e.businessId = optionalInt64(o, QStringLiteral("businessId"));
    e.locationId = optionalInt64(o, QStringLiteral("locationId"));
    e.paymentStatus = optionalString(o, QStringLiteral("paymentStatus"));
    e.refNo = optionalString(o, QStringLiteral("refNo"));
    e.transactionDate = optionalDate(o, QStringLiteral("transactionDate"));
    e.totalBeforeTax = optionalDouble(o, QStringLiteral("totalBeforeTax"));
    e.taxId = optionalInt64(o, QStringLiteral("taxId"));
    e.taxAmount = optionalDouble(o, QStringLiteral("taxAmount"));
    e.finalTotal = requiredDouble(o, QStringLiteral("finalTotal"));
    e.expenseCategoryId = optionalInt64(o, QStringLiteral("expenseCategoryId"));
    e.expenseSubCategoryId = optionalInt64(o, QStringLiteral("expenseSubCategoryId"));
    e.contactId = optionalInt64(o, QStringLiteral("contactId"));
    e.type = optionalString(o, QStringLiteral("type"));
    e.document = optionalString(o, QStringLiteral("document"));
    e.createdBy = optionalInt64(o, QStringLiteral("createdBy"));
    e.additionalNotes = optionalString(o, QStringLiteral("additionalNotes"));
    e.isRecurring = optionalInt64(o, QStringLiteral("isRecurring")).value_or(0);
    e.recurInterval = optionalInt64(o, QStringLiteral("recurInterval"));
    e.recurIntervalType = optionalString(o, QStringLiteral("recurIntervalType"));
    e.recurRepetitions = optionalInt64(o, QStringLiteral("recurRepetitions"));
    e.subscriptionRepeatOn = optionalInt64(o, QStringLiteral("subscriptionRepeatOn"));
    e.recurStoppedOn = optionalDate(o, QStringLiteral("recurStoppedOn"));
    e.recurParentId = optionalInt64(o, QStringLiteral("recurParentId"));
    e.createdAt = optionalDate(o, QStringLiteral("createdAt"));
    e.updatedAt = optionalDate(o, QStringLiteral("updatedAt"));
    e.category = optionalCategory(o, QStringLiteral("category"));
    e.subCategory = optionalCategory(o, QStringLiteral("subCategory"));
    e.expenseForId = nestedId(o, QStringLiteral("expenseFor"));
    e.paymentLines = paymentLinesOf(o);
    return e;
}

QJsonObject Expense::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), id);
    putIfSet(o, QStringLiteral("businessId"), businessId);
    putIfSet(o, QStringLiteral("locationId"), locationId);
    putIfSet(o, QStringLiteral("paymentStatus"), paymentStatus);
    putIfSet(o, QStringLiteral("refNo"), refNo);
    putIfSet(o, QStringLiteral("transactionDate"), transactionDate);
    putIfSet(o, QStringLiteral("totalBeforeTax"), totalBeforeTax);
    putIfSet(o, QStringLiteral("taxId"), taxId);
    putIfSet(o, QStringLiteral("taxAmount"), taxAmount);
    o.insert(QStringLiteral("finalTotal"), finalTotal);
    putIfSet(o, QStringLiteral("expenseCategoryId"), expenseCategoryId);
    putIfSet(o, QStringLiteral("expenseSubCategoryId"), expenseSubCategoryId);
    putIfSet(o, QStringLiteral("contactId"), contactId);
    putIfSet(o, QStringLiteral("type"), type);
    putIfSet(o, QStringLiteral("document"), document);
    putIfSet(o, QStringLiteral("createdBy"), createdBy);
    putIfSet(o, QStringLiteral("additionalNotes"), additionalNotes);
    o.insert(QStringLiteral("isRecurring"), isRecurring);
    putIfSet(o, QStringLiteral("recurInterval"), recurInterval);
    putIfSet(o, QStringLiteral("recurIntervalType"), recurIntervalType);
    putIfSet(o, QStringLiteral("recurRepetitions"), recurRepetitions);
    putIfSet(o, QStringLiteral("subscriptionRepeatOn"), subscriptionRepeatOn);
    putIfSet(o, QStringLiteral("recurStoppedOn"), recurStoppedOn);
    putIfSet(o, QStringLiteral("recurParentId"), recurParentId);
    putIfSet(o, QStringLiteral("createdAt"), createdAt);
    putIfSet(o, QStringLiteral("updatedAt"), updatedAt);
    if (category)
        o.insert(QStringLiteral("category"), category->toJson());
    if (subCategory)
        o.insert(QStringLiteral("subCategory"), subCategory->toJson());
    if (expenseForId)
        o.insert(QStringLiteral("expenseFor"), QJsonObject{{QStringLiteral("id"), *expenseForId}});
    QJsonArray lines;
    for (const ExpensePaymentLine& line : paymentLines)
        lines.append(line.toJson());
    o.insert(QStringLiteral("paymentLines"), lines);
    return o;
}

ExpenseListItem ExpenseListItem::fromJson(const QJsonObject& o)
{
    ExpenseListItem e;
    e.id = requiredInt64(o, QStringLiteral("id"));
    e.businessId = optionalInt64(o, QStringLiteral("businessId"));
    e.locationId = optionalInt64(o, QStringLiteral("locationId"));
    e.paymentStatus = optionalString(o, QStringLiteral("paymentStatus"));
    e.refNo = optionalString(o, QStringLiteral("refNo"));
    e.transactionDate = optionalDate(o, QStringLiteral("transactionDate"));
    e.totalBeforeTax = optionalDouble(o, QStringLiteral("totalBeforeTax"));
    e.taxId = optionalInt64(o, QStringLiteral("taxId"));
    e.taxAmount = optionalDouble(o, QStringLiteral("taxAmount"));
    e.finalTotal = requiredDouble(o, QStringLiteral("finalTotal"));
    e.expenseCategoryId = optionalInt64(o, QStringLiteral("expenseCategoryId"));
    e.expenseSubCategoryId = optionalInt64(o, QStringLiteral("expenseSubCategoryId"));
    e.contactId = optionalInt64(o, QStringLiteral("contactId"));
    e.type = optionalString(o, QStringLiteral("type"));
    e.document = optionalString(o, QStringLiteral("document"));
    e.createdBy = optionalInt64(o, QStringLiteral("createdBy"));
    e.expenseForId = nestedId(o, QStringLiteral("expenseFor"));
    e.isRecurring = optionalInt64(o, QStringLiteral("isRecurring")).value_or(0);
    e.recurInterval = optionalInt64(o, QStringLiteral("recurInterval"));
    e.recurIntervalType = optionalString(o, QStringLiteral("recurIntervalType"));
    e.recurRepetitions = optionalInt64(o, QStringLiteral("recurRepetitions"));
    e.subscriptionRepeatOn = optionalInt64(o, QStringLiteral("subscriptionRepeatOn"));
    e.recurStoppedOn = optionalString(o, QStringLiteral("recurStoppedOn"));
    e.recurParentId = optionalInt64(o, QStringLiteral("recurParentId"));
    e.addedBy = optionalString(o, QStringLiteral("addedBy"));
    e.notes = optionalString(o, QStringLiteral("notes"));
    e.categoryName = optionalString(o, QStringLiteral("categoryName"));
    e.subCategoryName = optionalString(o, QStringLiteral("subCategoryName"));
    e.contactName = optionalString(o, QStringLiteral("contactName"));
    return e;
}

QJsonObject ExpenseListItem::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), id);
    putIfSet(o, QStringLiteral("businessId"), businessId);
    putIfSet(o, QStringLiteral("locationId"), locationId);
    putIfSet(o, QStringLiteral("paymentStatus"), paymentStatus);
    putIfSet(o, QStringLiteral("refNo"), refNo);
    putIfSet(o, QStringLiteral("transactionDate"), transactionDate);
    putIfSet(o, QStringLiteral("totalBeforeTax"), totalBeforeTax);
    putIfSet(o, QStringLiteral("taxId"), taxId);
    putIfSet(o, QStringLiteral("taxAmount"), taxAmount);
    o.insert(QStringLiteral("finalTotal"), finalTotal);
    putIfSet(o, QStringLiteral("expenseCategoryId"), expenseCategoryId);
    putIfSet(o, QStringLiteral("expenseSubCategoryId"), expenseSubCategoryId);
    putIfSet(o, QStringLiteral("contactId"), contactId);
    putIfSet(o, QStringLiteral("type"), type);
    putIfSet(o, QStringLiteral("document"), document);
    putIfSet(o, QStringLiteral("createdBy"), createdBy);
    if (expenseForId)
        o.insert(QStringLiteral("expenseFor"), QJsonObject{{QStringLiteral("id"), *expenseForId}});
    o.insert(QStringLiteral("isRecurring"), isRecurring);
    putIfSet(o, QStringLiteral("recurInterval"), recurInterval);
    putIfSet(o, QStringLiteral("recurIntervalType"), recurIntervalType);
    putIfSet(o, QStringLiteral("recurRepetitions"), recurRepetitions);
    putIfSet(o, QStringLiteral("subscriptionRepeatOn"), subscriptionRepeatOn);
    putIfSet(o, QStringLiteral("recurStoppedOn"), recurStoppedOn);
    putIfSet(o, QStringLiteral("recurParentId"), recurParentId);
    putIfSet(o, QStringLiteral("addedBy"), addedBy);
    putIfSet(o, QStringLiteral("notes"), notes);
    putIfSet(o, QStringLiteral("categoryName"), categoryName);
    putIfSet(o, QStringLiteral("subCategoryName"), subCategoryName);
    putIfSet(o, QStringLiteral("contactName"), contactName);
    return o;
}
