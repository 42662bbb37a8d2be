/*
 * Converts the settings record to and from JSON, compares and hashes it, and prints it with
 * certain entries masked. BUSINESS_SETTINGS_FIELDS is the one list behind this: each method passes
 * it a small macro that expands once per field, and overloads picked by the field's type do the
 * work. The field name doubles as the JSON key, so renaming a field changes the data format.
 * toJson, toString and, through toJson, qHash all build on members.
 */
#include "features/business_settings/models/business_settings.h"

#include "features/business_settings/models/settings_json.h"
#include "core/json/json_hash.h"

#include <QHash>
#include <QJsonArray>

#include <type_traits>

using namespace settings_json;

namespace {

using namespace business_settings_detail;

// Reading and writing by kind.
void readField(const QJsonObject& j, const QString& key, INT& out) { out = requireInt(j, key); }
// The type of the target field picks the overload. A new kind needs a readField and a writeField
// here, and either an operator== or its own fieldEqual.
void readField(const QJsonObject& j, const QString& key, OPT_INT& out) { out = optionalInt(j, key); }
void readField(const QJsonObject& j, const QString& key, REAL& out) { out = requireDouble(j, key); }
void readField(const QJsonObject& j, const QString& key, TEXT& out) { out = requireString(j, key); }
void readField(const QJsonObject& j, const QString& key, OPT_TEXT& out) { out = optionalString(j, key); }
void readField(const QJsonObject& j, const QString& key, BOOL& out) { out = requireBool(j, key); }
void readField(const QJsonObject& j, const QString& key, MAP& out) { out = mapOrEmpty(j, key); }
void readField(const QJsonObject& j, const QString& key, TEXTS& out) { out = stringList(j, key); }
void readField(const QJsonObject& j, const QString& key, CURRENCY& out) { out = record<CurrencyDetail>(j, key); }
void readField(const QJsonObject& j, const QString& key, TAX_RATES& out) { out = recordList<TaxRateOption>(j, key); }
void readField(const QJsonObject& j, const QString& key, UNITS& out) { out = recordList<UnitOption>(j, key); }

QJsonValue writeField(const INT& v) { return QJsonValue(v); }
QJsonValue writeField(const OPT_INT& v) { return optionalValue(v); }
QJsonValue writeField(const REAL& v) { return QJsonValue(v); }
QJsonValue writeField(const TEXT& v) { return QJsonValue(v); }
QJsonValue writeField(const OPT_TEXT& v) { return optionalValue(v); }
QJsonValue writeField(const BOOL& v) { return QJsonValue(v); }
QJsonValue writeField(const MAP& v) { return QJsonValue(v); }
QJsonValue writeField(const TEXTS& v) { return QJsonArray::fromStringList(v); }
QJsonValue writeField(const CURRENCY& v) { return v.toJson(); }
template <class T>
QJsonValue writeRecords(const QList<T>& list)
{
    QJsonArray out;
    for (const T& e : list)
        out.append(e.toJson());
    return out;
}
QJsonValue writeField(const TAX_RATES& v) { return writeRecords(v); }
QJsonValue writeField(const UNITS& v) { return writeRecords(v); }

// For a MAP this plain function wins over the template below, so maps are compared by deepEqual
// and the other kinds by their operator==.
bool fieldEqual(const MAP& a, const MAP& b) { return deepEqual(a, b); }
template <class T>
bool fieldEqual(const T& a, const T& b)
{
    return a == b;
}

} // namespace

BusinessSettings BusinessSettings::fromJson(const QJsonObject& json)
{
    BusinessSettings s;
#define BS_READ(kind, field) readField(json, QStringLiteral(#field), s.field);
    BUSINESS_SETTINGS_FIELDS(BS_READ)
#undef BS_READ
    return s;
}

// Collects the names of the fields whose kind is double. The set is built on the first call and
// shared afterwards.
const QSet<QString>& BusinessSettings::realKeys()
{
    static const QSet<QString> keys = [] {
        QSet<QString> out;
#define BS_REAL(kind, field)                                                                                               \
    if (std::is_same_v<business_settings_detail::kind, double>)                                                            \
        out.insert(QStringLiteral(#field));
        BUSINESS_SETTINGS_FIELDS(BS_REAL)
#undef BS_REAL
        return out;
    }();
    return keys;
}

const QStringList& BusinessSettings::jsonKeys()
{
    static const QStringList keys{
#define BS_KEY(kind, field) QStringLiteral(#field),
        BUSINESS_SETTINGS_FIELDS(BS_KEY)
#undef BS_KEY
    };
    return keys;
}

// Keeps the order of the field list, which toString relies on; toJson loses it, since QJsonObject
// sorts its keys.
JsonMembers BusinessSettings::members() const
{
    JsonMembers out;
    out.reserve(81);
#define BS_WRITE(kind, field) out.append({QStringLiteral(#field), writeField(field)});
    BUSINESS_SETTINGS_FIELDS(BS_WRITE)
#undef BS_WRITE
    return out;
}

QJsonObject BusinessSettings::toJson() const
{
    QJsonObject out;
    for (const auto& [key, value] : members())
        out.insert(key, value);
    return out;
}

bool BusinessSettings::operator==(const BusinessSettings& other) const
{
#define BS_EQUAL(kind, field)                                                                                              \
    if (!fieldEqual(field, other.field))                                                                                   \
        return false;
    BUSINESS_SETTINGS_FIELDS(BS_EQUAL)
#undef BS_EQUAL
    return true;
}

// Masks a local copy of the members, so the settings themselves and the output of toJson keep the
// real values.
QString BusinessSettings::toString() const
{
    JsonMembers fields = members();
    for (auto& [key, value] : fields)
        value = maskSettingsSecrets(value);
    return textForm(QStringLiteral("BusinessSettings"), fields);
}

// Qt's hash containers need equal settings to hash alike, so a change to what fieldEqual treats as
// equal has to be matched here.
size_t qHash(const BusinessSettings& settings, size_t seed)
{
    return jsonfields::hashOfJson(settings.toJson(), seed);
}

bool isSecretSettingsEntry(const QString& entryKey)
{
    static const QStringList keys{QStringLiteral("mail_password"), QStringLiteral("nexmo_api_secret"),
                                  QStringLiteral("twilio_token")};
    return keys.contains(entryKey);
}

// Walks objects and arrays to any depth and returns a masked copy: {"a": [{"twilio_token": "x"}]}
// becomes {"a": [{"twilio_token": "***"}]}. A bare string comes back unchanged, because only the
// key above it marks it as secret.
QJsonValue maskSettingsSecrets(const QJsonValue& value)
{
    if (value.isObject()) {
        QJsonObject out;
        const QJsonObject o = value.toObject();
        // A value under a secret key is replaced whole, even an empty string or an object. Null
        // stays null, so the text still shows that nothing is set.
        for (auto it = o.begin(); it != o.end(); ++it)
            out.insert(it.key(), isSecretSettingsEntry(it.key()) && !it.value().isNull() ? QJsonValue(QStringLiteral("***"))
                                                                                          : maskSettingsSecrets(it.value()));
        return out;
    }
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue& v : value.toArray())
            out.append(maskSettingsSecrets(v));
        return out;
    }
    return value;
}
