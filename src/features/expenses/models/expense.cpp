/*
 * Turns expenses and expense list rows into JSON and back. Both types first run the shared
 * readFields or writeFields and then handle the keys that only they have, so a shared field needs
 * a change in that one pair only. Nested objects go through small helpers that treat a missing one
 * as unset and leave the parsing to the nested type. Reading fills a local object and returns it
 * at the end, so a read error leaves the caller without a half-filled expense.
 */
#include "features/expenses/models/expense.h"

#include "core/json/json_fields.h"

#include <QJsonArray>

using namespace jsonfields;

namespace {
// Used for both the category and the sub-category. A missing object gives nullopt, while an object
// that is there has to parse: its errors are not turned into nullopt.
std::optional<ExpenseCategory> optionalCategory(const QJsonObject& o, const QString& key)
{
    const std::optional<QJsonObject> nested = optionalObject(o, key);
    if (!nested)
        return std::nullopt;
    return ExpenseCategory::fromJson(*nested);
}
std::optional<User> optionalUser(const QJsonObject& o, const QString& key)
{
    const std::optional<QJsonObject> nested = optionalObject(o, key);
    if (!nested)
        return std::nullopt;
    // User reports bad data with an exception of its own, but readers of an expense are promised
    // JsonReadError. The error is rethrown as that type with the key, so the message names the
    // field, here "expenseFor".
    try {
        return User::fromJson(*nested);
    } catch (const UserFormatError& e) {
        throw JsonReadError(key, QString::fromUtf8(e.what()));
    }
}
std::optional<Contact> optionalContact(const QJsonObject& o, const QString& key)
{
    const std::optional<QJsonObject> nested = optionalObject(o, key);
    if (!nested)
        return std::nullopt;
    return Contact::fromJson(*nested);
}

// A missing list gives an empty one. Anything else has to be an array of objects: a single wrong
// element fails the whole expense, so payments are never dropped silently.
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

// Replaces the whole user, even when the id stays the same: setting 5 on an expense that held the
// full user 5 leaves a User with only its id filled in. expenseForId answers 5 in both cases, but
// the two expenses may no longer compare equal.
void ExpenseFields::setExpenseForId(std::optional<qint64> id)
{
    if (!id) {
        expenseFor.reset();
        return;
    }
    User user;
    user.id = *id;
    expenseFor = user;
}

// Assigns member by member, so an exception partway, for example at a missing "finalTotal", leaves
// the object partly filled. Call it on a fresh object that is thrown away on failure, as both
// fromJson functions do.
void ExpenseFields::readFields(const QJsonObject& o)
{
    id = requiredInt64(o, QStringLiteral("id"));
    businessId = optionalInt64(o, QStringLiteral("businessId"));
    locationId = optionalInt64(o, QStringLiteral("locationId"));
    paymentStatus = optionalString(o, QStringLiteral("paymentStatus"));
    refNo = optionalString(o, QStringLiteral("refNo"));
    transactionDate = optionalDate(o, QStringLiteral("transactionDate"));
    totalBeforeTax = optionalDouble(o, QStringLiteral("totalBeforeTax"));
    taxId = optionalInt64(o, QStringLiteral("taxId"));
    taxAmount = optionalDouble(o, QStringLiteral("taxAmount"));
    finalTotal = requiredDouble(o, QStringLiteral("finalTotal"));
    expenseCategoryId = optionalInt64(o, QStringLiteral("expenseCategoryId"));
    expenseSubCategoryId = optionalInt64(o, QStringLiteral("expenseSubCategoryId"));
    contactId = optionalInt64(o, QStringLiteral("contactId"));
    type = optionalString(o, QStringLiteral("type"));
    document = optionalString(o, QStringLiteral("document"));
    createdBy = optionalInt64(o, QStringLiteral("createdBy"));
    expenseFor = optionalUser(o, QStringLiteral("expenseFor"));
    // A missing flag reads as 0, so after this "not sent" and "not recurring" can no longer be
    // told apart.
    isRecurring = optionalInt64(o, QStringLiteral("isRecurring")).value_or(0);
    recurInterval = optionalInt64(o, QStringLiteral("recurInterval"));
    recurIntervalType = optionalString(o, QStringLiteral("recurIntervalType"));
    recurRepetitions = optionalInt64(o, QStringLiteral("recurRepetitions"));
    subscriptionRepeatOn = optionalInt64(o, QStringLiteral("subscriptionRepeatOn"));
    recurParentId = optionalInt64(o, QStringLiteral("recurParentId"));
}

// The counterpart of readFields, with the same keys; a field added to just one of them is lost on
// a round trip. Unset members leave no key behind, so a null that was read comes back as a missing
// key.
void ExpenseFields::writeFields(QJsonObject& o) const
{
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
    // An expense rebuilt from a local row nests a user that has only its id set, so the receiver
    // must not take the other user fields as known.
    if (expenseFor)
        o.insert(QStringLiteral("expenseFor"), expenseFor->toJson());
    o.insert(QStringLiteral("isRecurring"), isRecurring);
    putIfSet(o, QStringLiteral("recurInterval"), recurInterval);
    putIfSet(o, QStringLiteral("recurIntervalType"), recurIntervalType);
    putIfSet(o, QStringLiteral("recurRepetitions"), recurRepetitions);
    putIfSet(o, QStringLiteral("subscriptionRepeatOn"), subscriptionRepeatOn);
    putIfSet(o, QStringLiteral("recurParentId"), recurParentId);
}

// pendingSync is not touched and stays false; code that builds an expense from a local row with
// unsent changes has to set it afterwards.
Expense Expense::fromJson(const QJsonObject& o)
{
    Expense e;
    e.readFields(o);
    e.additionalNotes = optionalString(o, QStringLiteral("additionalNotes"));
    e.recurStoppedOn = optionalDate(o, QStringLiteral("recurStoppedOn"));
    e.createdAt = optionalDate(o, QStringLiteral("createdAt"));
    e.updatedAt = optionalDate(o, QStringLiteral("updatedAt"));
    e.category = optionalCategory(o, QStringLiteral("category"));
    e.subCategory = optionalCategory(o, QStringLiteral("subCategory"));
    e.contact = optionalContact(o, QStringLiteral("contact"));
    e.paymentLines = paymentLinesOf(o);
    return e;
}

QJsonObject Expense::toJson() const
{
    QJsonObject o;
    writeFields(o);
    putIfSet(o, QStringLiteral("additionalNotes"), additionalNotes);
    putIfSet(o, QStringLiteral("recurStoppedOn"), recurStoppedOn);
    putIfSet(o, QStringLiteral("createdAt"), createdAt);
    putIfSet(o, QStringLiteral("updatedAt"), updatedAt);
    if (category)
        o.insert(QStringLiteral("category"), category->toJson());
    if (subCategory)
        o.insert(QStringLiteral("subCategory"), subCategory->toJson());
    if (contact)
        o.insert(QStringLiteral("contact"), contact->toJson());
    QJsonArray lines;
    for (const ExpensePaymentLine& line : paymentLines)
        lines.append(line.toJson());
    // Written even when empty, so an expense read without "paymentLines" is written with an empty
    // array.
    o.insert(QStringLiteral("paymentLines"), lines);
    return o;
}

// A list row carries category and contact as plain names where Expense nests objects; their ids
// are still in the shared fields. The note's key is "notes" here but "additionalNotes" in Expense,
// and "recurStoppedOn" stays text, so a date that would not parse does not fail the row.
ExpenseListItem ExpenseListItem::fromJson(const QJsonObject& o)
{
    ExpenseListItem e;
    e.readFields(o);
    e.recurStoppedOn = optionalString(o, QStringLiteral("recurStoppedOn"));
    e.addedBy = optionalString(o, QStringLiteral("addedBy"));
    e.notes = optionalString(o, QStringLiteral("notes"));
    e.categoryName = optionalString(o, QStringLiteral("categoryName"));
    e.subCategoryName = optionalString(o, QStringLiteral("subCategoryName"));
    e.contactName = optionalString(o, QStringLiteral("contactName"));
    return e;
}

// Every key that fromJson reads is written again, so a row survives being stored as JSON and read
// back.
QJsonObject ExpenseListItem::toJson() const
{
    QJsonObject o;
    writeFields(o);
    putIfSet(o, QStringLiteral("recurStoppedOn"), recurStoppedOn);
    putIfSet(o, QStringLiteral("addedBy"), addedBy);
    putIfSet(o, QStringLiteral("notes"), notes);
    putIfSet(o, QStringLiteral("categoryName"), categoryName);
    putIfSet(o, QStringLiteral("subCategoryName"), subCategoryName);
    putIfSet(o, QStringLiteral("contactName"), contactName);
    return o;
}
