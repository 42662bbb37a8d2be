/*
 * Converts the business profile and its currency records to and from JSON, to log text and to
 * hashes. BUSINESS_DETAILS_FIELDS drives most of it: each method expands the list with its own
 * macro, and every entry calls readField, writeField, fieldText or dropSecrets with a tag for its
 * kind, which overload resolution matches to the right function. Locations, printers and tax rates
 * are outside that list and are handled by hand in each method. toJson writes secret values in
 * full; only withoutSecrets and the log text treat them differently.
 */
#include "features/business_details/models/business_details.h"

#include "core/json/json_fields.h"

#include <QHash>
#include <QJsonDocument>
#include <QRegularExpression>

using namespace jsonfields;

namespace {
// QJsonObject keeps its keys sorted, so equal objects give the same compact text and thus the same
// hash for a given seed.
size_t hashOfJson(const QJsonObject& json, size_t seed)
{
    return qHash(QJsonDocument(json).toJson(QJsonDocument::Compact), seed);
}

QString mapText(const std::optional<QJsonObject>& v) { return v ? compactText(*v) : QStringLiteral("null"); }

// What each kind of the field list does with a value (business_details.h).
namespace business_json {
using namespace business_fields;

// The overload is picked by the member's type together with its kind tag. A bare type goes through
// a required reader and a std::optional through an optional one, so changing a member's type also
// changes whether its key may be missing.
void readField(const QJsonObject& j, const QString& k, QString& v, plain) { v = requiredString(j, k); }
void readField(const QJsonObject& j, const QString& k, std::optional<QString>& v, plain) { v = optionalString(j, k); }
void readField(const QJsonObject& j, const QString& k, int& v, plain) { v = requiredInt(j, k); }
void readField(const QJsonObject& j, const QString& k, std::optional<int>& v, plain) { v = optionalInt(j, k); }
void readField(const QJsonObject& j, const QString& k, double& v, plain) { v = requiredDouble(j, k); }
void readField(const QJsonObject& j, const QString& k, bool& v, plain) { v = requiredBool(j, k); }
void readField(const QJsonObject& j, const QString& k, std::optional<QDateTime>& v, plain) { v = optionalDate(j, k); }
void readField(const QJsonObject& j, const QString& k, std::optional<QJsonObject>& v, settings) { v = optionalObject(j, k); }
void readField(const QJsonObject& j, const QString& k, std::optional<QJsonObject>& v, scale)
{
    v = weighingScaleSettingFromJson(j.value(k));
}
void readField(const QJsonObject& j, const QString& k, std::optional<QString>& v, secret) { v = optionalString(j, k); }
void readField(const QJsonObject& j, const QString& k, std::optional<QStringList>& v, list) { v = optionalStringList(j, k); }
void readField(const QJsonObject& j, const QString& k, std::optional<BusinessDetailsCurrency>& v, record)
{
    // Clearing first means that a missing currency leaves the member empty rather than keeping an
    // earlier value.
    v.reset();
    if (const auto map = optionalObject(j, k))
        v = BusinessDetailsCurrency::fromJson(*map);
}

// Plain values always, optional ones only when set.
template <class T>
void writeField(QJsonObject& o, const QString& k, const T& v, plain)
{
    o.insert(k, v);
}
template <class T>
void writeField(QJsonObject& o, const QString& k, const std::optional<T>& v, plain)
{
    putIfSet(o, k, v);
}
// Catches the optional kinds without an overload of their own: settings, scale, secret and list.
// For plain the more specialised template above wins, and for record the non-template function
// below does.
template <class T, class Kind>
void writeField(QJsonObject& o, const QString& k, const std::optional<T>& v, Kind)
{
    putIfSet(o, k, v);
}
void writeField(QJsonObject& o, const QString& k, const std::optional<BusinessDetailsCurrency>& v, record)
{
    if (v)
        o.insert(k, v->toJson());
}

QString fieldText(const QString& v, plain) { return v; }
QString fieldText(int v, plain) { return QString::number(v); }
// QString::number keeps six significant digits by default, so 1234567.5 reads 1.23457e+06 here.
// This is for the log text; toJson writes the double itself.
QString fieldText(double v, plain) { return QString::number(v); }
QString fieldText(bool v, plain) { return text(v); }
template <class T>
QString fieldText(const std::optional<T>& v, plain)
{
    return text(v);
}
// Settings may carry passwords and keys: shown without them.
QString fieldText(const std::optional<QJsonObject>& v, settings)
{
    return mapText(v ? std::optional(withoutSecretKeys(*v)) : std::nullopt);
}
QString fieldText(const std::optional<QJsonObject>& v, scale) { return mapText(v); }
// Shows whether a secret is set, but neither its content nor its length.
QString fieldText(const std::optional<QString>& v, secret) { return v ? QStringLiteral("***") : QStringLiteral("null"); }
QString fieldText(const std::optional<QStringList>& v, list) { return text(v); }
QString fieldText(const std::optional<BusinessDetailsCurrency>& v, record)
{
    return v ? v->toString() : QStringLiteral("null");
}

// The fallback for kinds that hold nothing to remove. The two non-template overloads below are
// preferred when they match exactly, so a new kind that carries secrets needs its own overload or
// it passes through unchanged.
template <class T, class Kind>
void dropSecrets(T&, Kind)
{
}
void dropSecrets(std::optional<QString>& v, secret) { v.reset(); }
void dropSecrets(std::optional<QJsonObject>& v, settings)
{
    if (v)
        v = withoutSecretKeys(*v);
}
} // namespace business_json

} // namespace

// --- BusinessDetailsCurrency -----------------------------------------------------

BusinessDetailsCurrency BusinessDetailsCurrency::fromJson(const QJsonObject& json)
{
    BusinessDetailsCurrency c;
    c.id = requiredInt(json, QStringLiteral("id"));
    c.country = requiredString(json, QStringLiteral("country"));
    c.currency = requiredString(json, QStringLiteral("currency"));
    c.code = requiredString(json, QStringLiteral("code"));
    c.symbol = requiredString(json, QStringLiteral("symbol"));
    c.thousandSeparator = requiredString(json, QStringLiteral("thousandSeparator"));
    c.decimalSeparator = requiredString(json, QStringLiteral("decimalSeparator"));
    c.createdAt = optionalDate(json, QStringLiteral("createdAt"));
    c.updatedAt = optionalDate(json, QStringLiteral("updatedAt"));
    return c;
}

QJsonObject BusinessDetailsCurrency::toJson() const
{
    QJsonObject o = currencyKeysJson(*this);
    // Both dates are inserted whether set or not, unlike the optional members that writeField
    // leaves out.
    o.insert(QStringLiteral("createdAt"), orNull(createdAt));
    o.insert(QStringLiteral("updatedAt"), orNull(updatedAt));
    return o;
}

QString BusinessDetailsCurrency::toString() const
{
    // The multi-argument arg replaces all markers in one pass, so a value that itself contains %2
    // is not expanded again. It accepts strings only, hence the explicit conversion of id.
    return QStringLiteral("BusinessDetailsCurrency(id: %1, country: %2, currency: %3, code: %4, symbol: %5, "
                          "thousandSeparator: %6, decimalSeparator: %7, createdAt: %8, updatedAt: %9)")
        .arg(QString::number(id), country, currency, code, symbol, thousandSeparator, decimalSeparator,
             text(createdAt), text(updatedAt));
}

// --- Currency ------------------------------------------------------------------

Currency Currency::fromJson(const QJsonObject& json)
{
    Currency c;
    c.id = optionalInt(json, QStringLiteral("id"));
    c.country = optionalString(json, QStringLiteral("country"));
    c.currency = requiredString(json, QStringLiteral("currency"));
    c.code = requiredString(json, QStringLiteral("code"));
    c.symbol = requiredString(json, QStringLiteral("symbol"));
    return c;
}

QJsonObject Currency::toJson() const
{
    return {{QStringLiteral("id"), orNull(id)},
            {QStringLiteral("country"), orNull(country)},
            {QStringLiteral("currency"), currency},
            {QStringLiteral("code"), code},
            {QStringLiteral("symbol"), symbol}};
}

QString Currency::toString() const
{
    return QStringLiteral("Currency(id: %1, country: %2, currency: %3, code: %4, symbol: %5)")
        .arg(text(id), text(country), currency, code, symbol);
}

// --- helpers ---------------------------------------------------------------------

std::optional<QJsonObject> weighingScaleSettingFromJson(const QJsonValue& value)
{
    // The setting may arrive as an object or as JSON text holding one, so {"port":1} is accepted
    // in either form. A blank string, null, a number or a list counts as not set.
    if (value.isObject())
        return value.toObject();
    if (value.isString() && !value.toString().trimmed().isEmpty())
        return decodeJsonMap(value.toString());
    return std::nullopt;
}

bool isSecretSettingKey(const QString& key)
{
    // The search is unanchored and ignores case: smtpPassword, apiKey and api_key all match. The
    // bare word key is anchored, so key and license_key match but keyboard does not. Being static,
    // the pattern is built once.
    static const QRegularExpression pattern(
        QStringLiteral("password|passwd|passcode|secret|token|api_?key|private_?key|access_?key|auth_?key|_key$|^key$|"
                       "param_val"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern.match(key).hasMatch();
}

QJsonObject withoutSecretKeys(const QJsonObject& map)
{
    QJsonObject out;
    for (auto it = map.begin(); it != map.end(); ++it) {
        // The key is tested before the value is looked at, so an object under a secret key is
        // dropped whole. Other nested objects are filtered by recursion:
        // {"mail":{"host":"a","password":"b"}} becomes {"mail":{"host":"a"}}.
        if (isSecretSettingKey(it.key()))
            continue;
        out.insert(it.key(), it.value().isObject() ? QJsonValue(withoutSecretKeys(it.value().toObject())) : it.value());
    }
    return out;
}

// --- BusinessDetails ---------------------------------------------------------------

#define BUSINESS_DETAILS_READ_KEY(member, sql, T) readField(j, QStringLiteral(#member), b.member, plain{});
// The member's name, turned into text, is the JSON key, so renaming a member in the field list
// changes the format that is read and written. These macros also expect the locals b, j, o and
// parts under exactly those names.
#define BUSINESS_DETAILS_READ(member, sql, RowT, ModelT, kind) readField(j, QStringLiteral(#member), b.member, kind{});
#define BUSINESS_DETAILS_WRITE_KEY(member, sql, T) writeField(o, QStringLiteral(#member), member, plain{});
#define BUSINESS_DETAILS_WRITE(member, sql, RowT, ModelT, kind) writeField(o, QStringLiteral(#member), member, kind{});
#define BUSINESS_DETAILS_TEXT_KEY(member, sql, T) parts.append(QStringLiteral(#member ": ") + fieldText(member, plain{}));
#define BUSINESS_DETAILS_TEXT(member, sql, RowT, ModelT, kind)                                                         \
    parts.append(QStringLiteral(#member ": ") + fieldText(member, kind{}));
#define BUSINESS_DETAILS_DROP_SECRETS(member, sql, RowT, ModelT, kind) dropSecrets(b.member, kind{});

BusinessDetails BusinessDetails::fromJson(const QJsonObject& j)
{
    using namespace business_json;
    BusinessDetails b;
    // Row-only fields are ignored here and in the other expansions below, as the model has no
    // member for them.
    BUSINESS_DETAILS_FIELDS(BUSINESS_DETAILS_READ_KEY, BUSINESS_DETAILS_READ, BUSINESS_DETAILS_IGNORE)

    const QJsonValue locations = j.value(QStringLiteral("locations"));
    // An absent key leaves the list empty. Anything else that is not a list goes to fail, as does
    // a single entry that is not a map.
    if (!isAbsent(locations)) {
        if (!locations.isArray())
            fail(QStringLiteral("locations"), QStringLiteral("a list"), locations);
        for (const QJsonValue& l : locations.toArray()) {
            if (!l.isObject())
                fail(QStringLiteral("locations"), QStringLiteral("a list of maps"), l);
            b.locations.append(BusinessLocation::fromJson(l.toObject()));
        }
    }
    const QJsonValue printers = j.value(QStringLiteral("printers"));
    if (!isAbsent(printers)) {
        if (!printers.isArray())
            fail(QStringLiteral("printers"), QStringLiteral("a list"), printers);
        // Printers stay raw JSON, so their entries are not checked one by one as locations and tax
        // rates are.
        b.printers = printers.toArray();
    }
    const QJsonValue taxRates = j.value(QStringLiteral("taxRates"));
    if (!isAbsent(taxRates)) {
        if (!taxRates.isArray())
            fail(QStringLiteral("taxRates"), QStringLiteral("a list"), taxRates);
        for (const QJsonValue& t : taxRates.toArray()) {
            if (!t.isObject())
                fail(QStringLiteral("taxRates"), QStringLiteral("a list of maps"), t);
            b.taxRates.append(t.toObject());
        }
    }
    return b;
}

QJsonObject BusinessDetails::toJson() const
{
    using namespace business_json;
    QJsonObject o;
    BUSINESS_DETAILS_FIELDS(BUSINESS_DETAILS_WRITE_KEY, BUSINESS_DETAILS_WRITE, BUSINESS_DETAILS_IGNORE)
    QJsonArray locationList;
    for (const BusinessLocation& l : locations)
        locationList.append(l.toJson());
    // The three lists are written even when empty, so their keys are present in the output
    // whatever the profile holds.
    o.insert(QStringLiteral("locations"), locationList);
    o.insert(QStringLiteral("printers"), printers);
    QJsonArray rates;
    for (const QJsonObject& r : taxRates)
        rates.append(r);
    o.insert(QStringLiteral("taxRates"), rates);
    return o;
}

BusinessDetails BusinessDetails::withoutSecrets() const
{
    using namespace business_json;
    BusinessDetails b = *this;
    // Works on the copy b and leaves this object as it was. The key is ignored, and only the
    // secret and settings kinds change anything.
    BUSINESS_DETAILS_FIELDS(BUSINESS_DETAILS_IGNORE, BUSINESS_DETAILS_DROP_SECRETS, BUSINESS_DETAILS_IGNORE)
    return b;
}

QString BusinessDetails::toString() const
{
    using namespace business_json;
    // The lists are turned into text first, because parts takes one finished string per member and
    // joins them all at the end.
    QStringList locationTexts;
    for (const BusinessLocation& l : locations)
        locationTexts << l.toString();
    QStringList rateTexts;
    for (const QJsonObject& r : taxRates)
        rateTexts << compactText(r);
    QStringList parts;
    BUSINESS_DETAILS_FIELDS(BUSINESS_DETAILS_TEXT_KEY, BUSINESS_DETAILS_TEXT, BUSINESS_DETAILS_IGNORE)
    parts << QStringLiteral("locations: [") + locationTexts.join(QStringLiteral(", ")) + QLatin1Char(']')
          << QStringLiteral("printers: ") + compactText(printers)
          << QStringLiteral("taxRates: [") + rateTexts.join(QStringLiteral(", ")) + QLatin1Char(']');
    return QStringLiteral("BusinessDetails(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

size_t qHash(const BusinessDetails& details, size_t seed)
{
    size_t h = hashOfJson(details.toJson(), seed);
    // Each location's own hash is mixed in on top of its JSON, with the running value as the seed,
    // so the order of the locations matters.
    for (const BusinessLocation& l : details.locations)
        h = qHashMulti(h, l);
    return h;
}
size_t qHash(const BusinessDetailsCurrency& currency, size_t seed) { return hashOfJson(currency.toJson(), seed); }
size_t qHash(const Currency& currency, size_t seed) { return hashOfJson(currency.toJson(), seed); }

// Defaulted here rather than in the class, so the member-by-member code for the long field list is
// compiled in this one place.
BusinessDetails::BusinessDetails() = default;
BusinessDetails::BusinessDetails(const BusinessDetails&) = default;
BusinessDetails::BusinessDetails(BusinessDetails&&) noexcept = default;
BusinessDetails& BusinessDetails::operator=(const BusinessDetails&) = default;
BusinessDetails& BusinessDetails::operator=(BusinessDetails&&) noexcept = default;
BusinessDetails::~BusinessDetails() = default;
