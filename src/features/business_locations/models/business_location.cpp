/*
 * Converts a business location and its payment settings between JSON and value types, and gives
 * them a text form and a hash. BusinessLocation::fromJson reads the plain fields itself and passes
 * the nested accounts and methods to file-local helpers; static methods offer those same helpers
 * to other code, so both ways share one format. The hashes are built on toJson, so a new field
 * belongs in fromJson, toJson and toString together, and what toJson writes also decides the hash.
 */
#include "features/business_locations/models/business_location.h"

#include "core/logging/logger.h"
#include "core/json/json_fields.h"
#include "core/json/json_hash.h"

#include <QHash>
#include <QJsonArray>

using namespace jsonfields;

// --- PaymentMethod ------------------------------------------------------------

PaymentMethod PaymentMethod::fromJson(const QJsonObject& json)
{
    // No field is required here, so an empty object gives a method with nothing set.
    PaymentMethod m;
    m.name = optionalString(json, QStringLiteral("name"));
    m.label = optionalString(json, QStringLiteral("label"));
    m.accountId = optionalString(json, QStringLiteral("accountId"));
    return m;
}

QJsonObject PaymentMethod::toJson() const
{
    // The three keys are written even when unset, as null: a method with only the name "cash"
    // gives {"name": "cash", "label": null, "accountId": null}. BusinessLocation::toJson differs
    // and leaves unset optional fields out.
    return {{QStringLiteral("name"), orNull(name)},
            {QStringLiteral("label"), orNull(label)},
            {QStringLiteral("accountId"), orNull(accountId)}};
}

QString PaymentMethod::toString() const
{
    // The three texts go into one arg call, which fills the places in a single pass; with chained
    // calls, a name containing "%2" would be taken for a place to fill.
    return QStringLiteral("PaymentMethod(name: %1, label: %2, accountId: %3)")
        .arg(text(name), text(label), text(accountId));
}

// --- DefaultPaymentAccount ------------------------------------------------------

DefaultPaymentAccount DefaultPaymentAccount::fromJson(const QJsonObject& json)
{
    DefaultPaymentAccount a;
    // A missing flag means disabled, the opposite of the flags of BusinessLocation, which default
    // to true.
    a.isEnabled = boolOr(json, QStringLiteral("isEnabled"), false);
    a.account = optionalString(json, QStringLiteral("account"));
    return a;
}

QJsonObject DefaultPaymentAccount::toJson() const
{
    return {{QStringLiteral("isEnabled"), isEnabled}, {QStringLiteral("account"), orNull(account)}};
}

QString DefaultPaymentAccount::toString() const
{
    return QStringLiteral("DefaultPaymentAccount(isEnabled: %1, account: %2)").arg(text(isEnabled), text(account));
}

// --- BusinessLocation -----------------------------------------------------------

namespace {

// `key` is the name of the JSON field being read and serves the error report only; the keys of the
// result come from the map's own entries.
QMap<QString, DefaultPaymentAccount> readAccounts(const QJsonObject& map, const QString& key)
{
    QMap<QString, DefaultPaymentAccount> out;
    for (auto it = map.begin(); it != map.end(); ++it) {
        // One bad entry fails the whole map instead of being skipped. In {"cash": {"isEnabled":
        // true}, "card": 5} the value 5 is what gets reported.
        if (!it.value().isObject())
            fail(key, QStringLiteral("a map of maps"), it.value());
        out.insert(it.key(), DefaultPaymentAccount::fromJson(it.value().toObject()));
    }
    return out;
}

// Keeps the order of the list. A null element is no object either, so it is reported like any
// other wrong type.
QList<PaymentMethod> readMethods(const QJsonArray& list, const QString& key)
{
    QList<PaymentMethod> out;
    for (const QJsonValue& v : list) {
        if (!v.isObject())
            fail(key, QStringLiteral("a list of maps"), v);
        out.append(PaymentMethod::fromJson(v.toObject()));
    }
    return out;
}

// Inverse of readAccounts; an empty map gives an empty object, not null.
QJsonObject accountsJson(const QMap<QString, DefaultPaymentAccount>& accounts)
{
    QJsonObject out;
    for (auto it = accounts.begin(); it != accounts.end(); ++it)
        out.insert(it.key(), it.value().toJson());
    return out;
}

// Inverse of readMethods, in the same order, so a list written here reads back equal.
QJsonArray methodsJson(const QList<PaymentMethod>& methods)
{
    QJsonArray out;
    for (const PaymentMethod& m : methods)
        out.append(m.toJson());
    return out;
}

} // namespace

// Lets code that holds the accounts as a separate JSON object decode them by the rules of
// fromJson; the caller passes the field name it wants to see in an error.
QMap<QString, DefaultPaymentAccount> BusinessLocation::paymentAccountsFromJson(const QJsonObject& map, const QString& key)
{
    return readAccounts(map, key);
}

// As above for the methods: the caller has already made sure that it holds an array, a check
// fromJson does for itself.
QList<PaymentMethod> BusinessLocation::paymentMethodsFromJson(const QJsonArray& list, const QString& key)
{
    return readMethods(list, key);
}

// The form written is the one paymentAccountsFromJson reads, so the two have to change together.
QJsonObject BusinessLocation::paymentAccountsToJson(const QMap<QString, DefaultPaymentAccount>& accounts)
{
    return accountsJson(accounts);
}

QJsonArray BusinessLocation::paymentMethodsToJson(const QList<PaymentMethod>& methods) { return methodsJson(methods); }

// Only the id is required. Other missing fields stay unset, apart from the two flags and the
// featured products, which get a default. {"id": 7} is thus a complete input and gives an active
// location that prints receipts.
BusinessLocation BusinessLocation::fromJson(const QJsonObject& json)
{
    BusinessLocation l;
    l.id = requiredInt(json, QStringLiteral("id"));
    l.businessId = optionalInt(json, QStringLiteral("businessId"));
    l.locationId = optionalString(json, QStringLiteral("locationId"));
    l.name = optionalString(json, QStringLiteral("name"));
    l.landmark = optionalString(json, QStringLiteral("landmark"));
    l.country = optionalString(json, QStringLiteral("country"));
    l.state = optionalString(json, QStringLiteral("state"));
    l.city = optionalString(json, QStringLiteral("city"));
    l.zipCode = optionalString(json, QStringLiteral("zipCode"));
    l.invoiceSchemeId = optionalInt(json, QStringLiteral("invoiceSchemeId"));
    l.invoiceLayoutId = optionalInt(json, QStringLiteral("invoiceLayoutId"));
    l.sellingPriceGroupId = optionalInt(json, QStringLiteral("sellingPriceGroupId"));
    l.printReceiptOnInvoice = boolOr(json, QStringLiteral("printReceiptOnInvoice"), true);
    l.receiptPrinterType = optionalString(json, QStringLiteral("receiptPrinterType"));
    l.printerId = optionalInt(json, QStringLiteral("printerId"));
    l.mobile = optionalString(json, QStringLiteral("mobile"));
    l.alternateNumber = optionalString(json, QStringLiteral("alternateNumber"));
    l.email = optionalString(json, QStringLiteral("email"));
    l.website = optionalString(json, QStringLiteral("website"));
    // A missing list becomes an empty one that is set, so after reading JSON this optional has a
    // value. The hash below tells the two states apart.
    l.featuredProducts = optionalStringList(json, QStringLiteral("featuredProducts")).value_or(QStringList());
    // The default agrees with that of the is_active column: a location counts as active unless
    // told otherwise.
    l.isActive = boolOr(json, QStringLiteral("isActive"), true);
    // Without the field the optional stays unset, while {} gives a map that is set and empty;
    // toJson keeps this difference.
    if (const auto accounts = optionalObject(json, QStringLiteral("defaultPaymentAccounts")))
        l.defaultPaymentAccounts = readAccounts(*accounts, QStringLiteral("defaultPaymentAccounts"));
    const QJsonValue methods = json.value(QStringLiteral("paymentMethods"));
    // Absent is a valid state and leaves the list unset. Anything else has to be an array: []
    // gives a set, empty list, and a plain text such as "cash" is reported under the field name.
    if (!isAbsent(methods)) {
        if (!methods.isArray())
            fail(QStringLiteral("paymentMethods"), QStringLiteral("a list"), methods);
        l.paymentMethods = readMethods(methods.toArray(), QStringLiteral("paymentMethods"));
    }
    l.customField1 = optionalString(json, QStringLiteral("customField1"));
    l.customField2 = optionalString(json, QStringLiteral("customField2"));
    l.customField3 = optionalString(json, QStringLiteral("customField3"));
    l.customField4 = optionalString(json, QStringLiteral("customField4"));
    // The three times are kept as the text received, without parsing, so they are written back
    // unchanged.
    l.deletedAt = optionalString(json, QStringLiteral("deletedAt"));
    l.createdAt = optionalString(json, QStringLiteral("createdAt"));
    l.updatedAt = optionalString(json, QStringLiteral("updatedAt"));
    return l;
}

// Writes the id and the two flags in all cases, the other fields only when set. A location read
// from {"id": 7} therefore writes both flags as true although its source had neither, and reading
// that output again gives the same flags.
QJsonObject BusinessLocation::toJson() const
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), id);
    putIfSet(o, QStringLiteral("businessId"), businessId);
    putIfSet(o, QStringLiteral("locationId"), locationId);
    putIfSet(o, QStringLiteral("name"), name);
    putIfSet(o, QStringLiteral("landmark"), landmark);
    putIfSet(o, QStringLiteral("country"), country);
    putIfSet(o, QStringLiteral("state"), state);
    putIfSet(o, QStringLiteral("city"), city);
    putIfSet(o, QStringLiteral("zipCode"), zipCode);
    putIfSet(o, QStringLiteral("invoiceSchemeId"), invoiceSchemeId);
    putIfSet(o, QStringLiteral("invoiceLayoutId"), invoiceLayoutId);
    putIfSet(o, QStringLiteral("sellingPriceGroupId"), sellingPriceGroupId);
    o.insert(QStringLiteral("printReceiptOnInvoice"), printReceiptOnInvoice);
    putIfSet(o, QStringLiteral("receiptPrinterType"), receiptPrinterType);
    putIfSet(o, QStringLiteral("printerId"), printerId);
    putIfSet(o, QStringLiteral("mobile"), mobile);
    putIfSet(o, QStringLiteral("alternateNumber"), alternateNumber);
    putIfSet(o, QStringLiteral("email"), email);
    putIfSet(o, QStringLiteral("website"), website);
    putIfSet(o, QStringLiteral("featuredProducts"), featuredProducts);
    o.insert(QStringLiteral("isActive"), isActive);
    // Tests whether the map is set, not whether it has entries: an empty one is written as {} and
    // reads back as set and empty.
    if (defaultPaymentAccounts)
        o.insert(QStringLiteral("defaultPaymentAccounts"), accountsJson(*defaultPaymentAccounts));
    // Same rule as for the accounts: an empty list is written as [], an unset one leaves the key
    // out.
    if (paymentMethods)
        o.insert(QStringLiteral("paymentMethods"), methodsJson(*paymentMethods));
    putIfSet(o, QStringLiteral("customField1"), customField1);
    putIfSet(o, QStringLiteral("customField2"), customField2);
    putIfSet(o, QStringLiteral("customField3"), customField3);
    putIfSet(o, QStringLiteral("customField4"), customField4);
    putIfSet(o, QStringLiteral("deletedAt"), deletedAt);
    putIfSet(o, QStringLiteral("createdAt"), createdAt);
    putIfSet(o, QStringLiteral("updatedAt"), updatedAt);
    return o;
}

// Lists the fields in a fixed order as "name: value". The nested values are turned into text
// first, because their optionals need a "null" of their own.
QString BusinessLocation::toString() const
{
    // Filled in the key order of the QMap, so equal maps give equal text. The list is empty both
    // for an unset and for an empty map; the choice between "null" and "{}" is made further down
    // from the optional itself.
    QStringList accounts;
    if (defaultPaymentAccounts)
        for (auto it = defaultPaymentAccounts->begin(); it != defaultPaymentAccounts->end(); ++it)
            accounts << it.key() + QStringLiteral(": ") + it.value().toString();
    // Collected the same way, in list order; below, an unset list shows as "null" and an empty one
    // as "[]".
    QStringList methods;
    if (paymentMethods)
        for (const PaymentMethod& m : *paymentMethods)
            methods << m.toString();
    const QStringList parts{
        QStringLiteral("id: ") + QString::number(id),
        QStringLiteral("businessId: ") + text(businessId),
        QStringLiteral("locationId: ") + text(locationId),
        QStringLiteral("name: ") + text(name),
        QStringLiteral("landmark: ") + text(landmark),
        QStringLiteral("country: ") + text(country),
        QStringLiteral("state: ") + text(state),
        QStringLiteral("city: ") + text(city),
        QStringLiteral("zipCode: ") + text(zipCode),
        QStringLiteral("invoiceSchemeId: ") + text(invoiceSchemeId),
        QStringLiteral("invoiceLayoutId: ") + text(invoiceLayoutId),
        QStringLiteral("sellingPriceGroupId: ") + text(sellingPriceGroupId),
        QStringLiteral("printReceiptOnInvoice: ") + text(printReceiptOnInvoice),
        QStringLiteral("receiptPrinterType: ") + text(receiptPrinterType),
        QStringLiteral("printerId: ") + text(printerId),
        QStringLiteral("mobile: ") + text(mobile),
        QStringLiteral("alternateNumber: ") + text(alternateNumber),
        QStringLiteral("email: ") + text(email),
        QStringLiteral("website: ") + text(website),
        QStringLiteral("featuredProducts: ") + text(featuredProducts),
        QStringLiteral("isActive: ") + text(isActive),
        QStringLiteral("defaultPaymentAccounts: ")
            + (defaultPaymentAccounts ? QLatin1Char('{') + accounts.join(QStringLiteral(", ")) + QLatin1Char('}')
                                      : QStringLiteral("null")),
        QStringLiteral("paymentMethods: ")
            + (paymentMethods ? QLatin1Char('[') + methods.join(QStringLiteral(", ")) + QLatin1Char(']')
                              : QStringLiteral("null")),
        QStringLiteral("customField1: ") + text(customField1),
        QStringLiteral("customField2: ") + text(customField2),
        QStringLiteral("customField3: ") + text(customField3),
        QStringLiteral("customField4: ") + text(customField4),
        QStringLiteral("deletedAt: ") + text(deletedAt),
        QStringLiteral("createdAt: ") + text(createdAt),
        QStringLiteral("updatedAt: ") + text(updatedAt),
    };
    // Joined rather than filled in with arg, so a percent sign in a name or address stays as it
    // is.
    return QStringLiteral("BusinessLocation(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// Each call builds the complete JSON, so hashing costs about as much as writing the location out.
// The seed goes in once, through qHashMulti, which is why the JSON is hashed with 0. toJson must
// not write anything that equality ignores, or equal locations would get different hashes.
size_t qHash(const BusinessLocation& location, size_t seed)
{
    // Equal values write equal JSON (keys of a QJsonObject are kept sorted);
    // the two fields JSON may leave out are mixed in as well.
    return qHashMulti(seed, hashOfJson(location.toJson(), 0), location.featuredProducts.has_value());
}
// An unset field is null in this JSON and an empty text is "", so the two feed different content
// into the hash.
size_t qHash(const PaymentMethod& method, size_t seed) { return hashOfJson(method.toJson(), seed); }
size_t qHash(const DefaultPaymentAccount& account, size_t seed) { return hashOfJson(account.toJson(), seed); }

// The special members are defaulted here and not in the class, so they are compiled in this file
// alone and code using the class calls them instead of generating its own.
BusinessLocation::BusinessLocation() = default;
BusinessLocation::BusinessLocation(const BusinessLocation&) = default;
// noexcept matters to containers: std::vector moves its elements while growing only if the move
// cannot throw, and otherwise copies them where it can.
BusinessLocation::BusinessLocation(BusinessLocation&&) noexcept = default;
BusinessLocation& BusinessLocation::operator=(const BusinessLocation&) = default;
BusinessLocation& BusinessLocation::operator=(BusinessLocation&&) noexcept = default;
// A class that declares its destructor gets no implicit move operations, so the two above have to
// stay spelled out; without them, moving a location would quietly copy it.
BusinessLocation::~BusinessLocation() = default;
