/*
 * Turns JSON values, form fields and raw answers into text for the log, with the values of secret
 * and personal keys shown as "***". Two sets of key names decide what is hidden, and one recursive
 * walk applies such a test to nested maps and lists. The entry points differ in what they do
 * around that walk: records first have embedded people cut down to their ids, answers are reduced
 * to a few message keys and a size, and raw text is first sorted into JSON, form data or a page.
 * Hiding goes by name, so a new secret field needs its name in a set.
 */
#include "core/http/log_masking.h"

#include "core/http/salary_masking.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QUrlQuery>

#include <optional>

namespace log_masking {

bool isSensitiveKey(const QString& key)
{
    static const QSet<QString> keys{
        QStringLiteral("password"),     QStringLiteral("password_confirmation"), QStringLiteral("confirm_password"),
        QStringLiteral("client_secret"), QStringLiteral("refresh_token"),        QStringLiteral("access_token"),
        QStringLiteral("token"),        QStringLiteral("api_key"),               QStringLiteral("pin"),
        // Payment and repair details of sale payloads and records.
        QStringLiteral("card_number"), QStringLiteral("cardnumber"), QStringLiteral("card_security"),
        QStringLiteral("cardsecurity"), QStringLiteral("card_holder_name"), QStringLiteral("cardholdername"),
        QStringLiteral("bank_account_number"), QStringLiteral("bankaccountnumber"),
        QStringLiteral("repair_security_pwd"), QStringLiteral("repairsecuritypwd"),
        // The sales-return password.
        QStringLiteral("pass"),
        // A form's hidden request-forgery token.
        QStringLiteral("_token"),
        // The business settings' mail and SMS gateway secrets.
        QStringLiteral("mail_password"), QStringLiteral("mailpassword"), QStringLiteral("nexmo_api_secret"),
        QStringLiteral("nexmoapisecret"), QStringLiteral("twilio_token"), QStringLiteral("twiliotoken"),
        // A user's identity document and bank details (the latter sent as
        // JSON text, or nested as a map in the server's answers): each whole,
        // and each bank entry also where it stands on its own (the form's
        // fields, a map of the entries).
        QStringLiteral("id_proof_number"), QStringLiteral("idproofnumber"), QStringLiteral("bank_details"),
        QStringLiteral("bankdetails"), QStringLiteral("account_holder_name"), QStringLiteral("bankaccountholdername"),
        QStringLiteral("account_number"), QStringLiteral("bank_name"),
        QStringLiteral("bankname"), QStringLiteral("bank_code"), QStringLiteral("bankcode"), QStringLiteral("branch"),
        QStringLiteral("bankbranch"), QStringLiteral("tax_payer_id"), QStringLiteral("taxpayerid"),
    };
    // Lower-casing turns "cardNumber" into "cardnumber", which is why the sets list names both
    // with underscores and run together. New entries must be in lower case, and the whole name has
    // to match: "token" does not cover "my_token".
    return keys.contains(key.toLower()) || isPersonalKey(key);
}

// Kept as a test of its own, with the signature maskWhere() takes, so that personal details can
// also be hidden without the secrets.
bool isPersonalKey(const QString& key)
{
    static const QSet<QString> keys{
        QStringLiteral("first_name"), QStringLiteral("firstname"), QStringLiteral("middle_name"),
        QStringLiteral("middlename"), QStringLiteral("last_name"), QStringLiteral("lastname"),
        QStringLiteral("surname"), QStringLiteral("mobile"), QStringLiteral("mobile_number"),
        QStringLiteral("mobilenumber"), QStringLiteral("alternate_number"), QStringLiteral("alternatenumber"),
        QStringLiteral("landline"), QStringLiteral("phone"), QStringLiteral("phone_number"),
        QStringLiteral("phonenumber"), QStringLiteral("contact_number"), QStringLiteral("contactnumber"),
        QStringLiteral("email"), QStringLiteral("address"), QStringLiteral("address_line_1"),
        QStringLiteral("addressline1"), QStringLiteral("address_line_2"), QStringLiteral("addressline2"),
        QStringLiteral("shipping_address"), QStringLiteral("shippingaddress"), QStringLiteral("billing_address"),
        QStringLiteral("current_address"), QStringLiteral("currentaddress"), QStringLiteral("permanent_address"),
        QStringLiteral("permanentaddress"), QStringLiteral("zip_code"), QStringLiteral("zipcode"),
        QStringLiteral("dob"), QStringLiteral("tax_number"), QStringLiteral("taxnumber"),
        QStringLiteral("guardian_name"), QStringLiteral("contact_person"),
        QStringLiteral("note"), QStringLiteral("notes"), QStringLiteral("staff_note"), QStringLiteral("staffnote"),
        QStringLiteral("sale_note"), QStringLiteral("salenote"), QStringLiteral("additional_notes"),
        QStringLiteral("additionalnotes"), QStringLiteral("payment_note"), QStringLiteral("paymentnote"),
    };
    return keys.contains(key.toLower());
}

namespace {
// The copy of `value` with its hidden values replaced, or nothing when it
// holds none: most answers carry no secret, and the log then writes them as
// they came instead of rebuilding every map of a long list.
std::optional<QJsonValue> maskedCopy(const QJsonValue& value, bool (*hidden)(const QString& key))
{
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        // A named item of a form ({"name": "_token", "value": "..."}): its value is the secret's.
        const QJsonValue name = object.value(QStringLiteral("name"));
        // In such an item the telling name is a value, so a test of the keys "name" and "value"
        // alone would miss it.
        const bool namedSecret = name.isString() && hidden(name.toString());
        std::optional<QJsonObject> out;
        for (auto it = object.begin(); it != object.end(); ++it) {
            const bool secret = hidden(it.key()) || (namedSecret && it.key() == QStringLiteral("value"));
            // A hidden key loses its whole value, whatever its type, without a look inside: a
            // bank_details map becomes one "***". Other values are searched further down.
            std::optional<QJsonValue> masked = secret ? QJsonValue(QStringLiteral("***")) : maskedCopy(it.value(), hidden);
            if (!masked)
                continue;
            // The copy is made at the first hit only. The loop goes on over the untouched
            // `object`, so inserting into `out` does not disturb the iterator.
            if (!out)
                out = object;
            out->insert(it.key(), *masked);
        }
        return out ? std::optional<QJsonValue>(*out) : std::nullopt;
    }
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        std::optional<QJsonArray> out;
        for (qsizetype i = 0; i < array.size(); ++i) {
            std::optional<QJsonValue> masked = maskedCopy(array.at(i), hidden);
            if (!masked)
                continue;
            if (!out)
                out = array;
            // Elements are replaced at their own index, so the list keeps its length and order.
            out->replace(i, *masked);
        }
        return out ? std::optional<QJsonValue>(*out) : std::nullopt;
    }
    // A bare string, number, boolean or null has no key to judge it by, so it counts as holding
    // nothing hidden.
    return std::nullopt;
}
} // namespace

QJsonValue maskWhere(const QJsonValue& value, bool (*hidden)(const QString& key))
{
    return maskedCopy(value, hidden).value_or(value);
}

QJsonValue mask(const QJsonValue& value) { return maskWhere(value, &isSensitiveKey); }

namespace {
QString compact(const QJsonValue& value)
{
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    // QJsonDocument holds only maps and lists, so single values go through QVariant: true gives
    // "true" and null gives empty text.
    return value.toVariant().toString();
}
} // namespace

QString maskedJson(const QJsonValue& value) { return compact(mask(value)); }

namespace {
bool isEmbeddedPerson(const QString& key)
{
    static const QSet<QString> keys{QStringLiteral("contact"),  QStringLiteral("customer"),
                                    QStringLiteral("supplier"), QStringLiteral("lead"),
                                    QStringLiteral("user"),     QStringLiteral("created_by_user"),
                                    QStringLiteral("createdbyuser")};
    return keys.contains(key.toLower());
}

QJsonValue peopleById(const QJsonValue& value)
{
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue& element : value.toArray())
            out.append(peopleById(element));
        return out;
    }
    if (!value.isObject())
        return value;
    QJsonObject out;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        // Only a map is cut down, so {"contact": {"id": 7, "city": "X"}} becomes {"contact":
        // {"id": 7}}. A list or plain text under the same key goes through the ordinary walk
        // instead.
        if (isEmbeddedPerson(it.key()) && it.value().isObject()) {
            const QJsonValue id = it.value().toObject().value(QStringLiteral("id"));
            // An undefined value would not be stored in the map at all; null keeps the id visible
            // as missing.
            out.insert(it.key(), QJsonObject{{QStringLiteral("id"), id.isUndefined() ? QJsonValue() : id}});
        } else {
            out.insert(it.key(), peopleById(it.value()));
        }
    }
    return out;
}
} // namespace

// People are cut down before masking because the plain key "name" is in neither set, so masking
// alone would leave a customer's name readable.
QString recordForLog(const QJsonValue& record) { return compact(mask(peopleById(record))); }

QString searchForLog(const std::optional<QString>& search)
{
    if (!search)
        return QStringLiteral("null");
    // Only the length is told, since a search may hold a person's name or number. An empty search
    // gives "(0 characters)" and stays distinct from "null", which means there was none.
    return QStringLiteral("(%1 characters)").arg(search->size());
}

QString answerForLog(const QByteArray& bytes)
{
    const QString size = QStringLiteral("(%1 bytes)").arg(bytes.size());
    const QJsonValue data = decodeResponseData(bytes);
    if (!data.isObject())
        return size;
    const QJsonObject object = data.toObject();
    QJsonObject kept;
    // Anything outside these keys is dropped rather than masked, so records in an answer do not
    // reach the log through here.
    for (const char* key : {"success", "message", "msg", "error", "errors"}) {
        const QString name = QString::fromLatin1(key);
        if (object.contains(name))
            kept.insert(name, object.value(name));
    }
    if (kept.isEmpty())
        return size;
    // Masking comes before the cut, which works on finished text, so a long result may end in the
    // middle of its JSON. The size is added afterwards and is therefore never cut off.
    return compact(mask(kept)).left(1000) + QLatin1Char(' ') + size;
}

QString maskedText(const QByteArray& bytes)
{
    const QJsonValue data = decodeResponseData(bytes);
    if (data.isObject() || data.isArray())
        return compact(mask(data));
    // A form-encoded text may carry secrets too.
    if (bytes.contains('=') && !bytes.contains(' ') && !bytes.contains('\n')) {
        // Encoded form text has no raw spaces or line breaks, which sets it apart from most pages
        // and prose. Full decoding turns "%5B" back into "[", so that maskedFields() can recognise
        // flattened names.
        QUrlQuery query(QString::fromUtf8(bytes));
        ApiFormFields fields;
        for (const auto& [k, v] : query.queryItems(QUrl::FullyDecoded))
            fields.append({k, v});
        if (!fields.isEmpty())
            return maskedFields(fields);
    }
    // A page's form fields: the value of an input named as a secret.
    const QString text = QString::fromUtf8(bytes);
    static const QRegularExpression tag(QStringLiteral("<input\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression named(QStringLiteral("\\bname\\s*=\\s*[\"']([^\"']*)[\"']"),
                                          QRegularExpression::CaseInsensitiveOption);
    // The first group keeps the attribute as it was written and the second its quote, which must
    // also close the value. Thus value='abc' becomes value='***' with its own quotes.
    static const QRegularExpression valued(QStringLiteral("(\\bvalue\\s*=\\s*)([\"'])[^\"']*\\2"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype at = 0;
    for (auto it = tag.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QRegularExpressionMatch name = named.match(m.captured(0));
        // `at` stays where it is for a tag that is passed over, so the tag is copied unchanged
        // with the next stretch of text.
        if (!name.hasMatch() || !isSensitiveKey(name.captured(1)))
            continue;
        QString masked = m.captured(0);
        masked.replace(valued, QStringLiteral("\\1\\2***\\2"));
        out += text.mid(at, m.capturedStart() - at) + masked;
        at = m.capturedEnd();
    }
    // A masked tag always ends beyond position 0, so 0 means that nothing was replaced.
    return at == 0 ? text : out + text.mid(at);
}

namespace {

// A form field's name: a secret's own, or a flattened map entry whose own
// key is one ("emailSettings[mail_password]").
bool isSensitiveField(const QString& name)
{
    if (isSensitiveKey(name))
        return true;
    // Only the last bracketed part counts: "a[b][token]" is judged by "token". An empty "[]" gives
    // an empty name, which is in neither set.
    static const QRegularExpression entry(QStringLiteral("\\[([^\\[\\]]*)\\]$"));
    const QRegularExpressionMatch m = entry.match(name);
    return m.hasMatch() && isSensitiveKey(m.captured(1));
}

// `mask`, and in a list of name and value pairs (a server-defined form's
// "fields": [["mail_password", "..."], ...]) the value of a secret's pair.
QJsonValue maskWithPairs(const QJsonValue& value)
{
    if (!value.isArray())
        return mask(value);
    QJsonArray out;
    for (const QJsonValue& element : value.toArray()) {
        // toArray() gives an empty list for anything that is not one, so the size test below fails
        // without harm.
        const QJsonArray pair = element.toArray();
        // [["mail_password", "x"], ["host", "y"]] becomes [["mail_password", "***"], ["host",
        // "y"]]. Only lists of exactly two entries that start with text are read as pairs; the
        // rest are walked further.
        if (element.isArray() && pair.size() == 2 && pair.at(0).isString() && isSensitiveField(pair.at(0).toString()))
            out.append(QJsonArray{pair.at(0), QStringLiteral("***")});
        else
            out.append(maskWithPairs(element));
    }
    return out;
}

} // namespace

QString maskedFields(const ApiFormFields& fields)
{
    // A map holds one value per key, so when a field name is repeated the log shows the last one.
    QJsonObject object;
    for (const auto& [key, value] : fields) {
        if (isSensitiveField(key)) {
            object.insert(key, QStringLiteral("***"));
            continue;
        }
        // A field may carry JSON text with secrets of its own.
        const QString trimmed = value.trimmed();
        // The first character is a cheap test that spares ordinary values the parsing.
        if (trimmed.startsWith(QLatin1Char('[')) || trimmed.startsWith(QLatin1Char('{'))) {
            const QJsonDocument doc = QJsonDocument::fromJson(value.toUtf8());
            // Text that only looks like JSON fails to parse and yields a document that is neither
            // list nor map, so it is logged below as a plain value.
            if (doc.isArray() || doc.isObject()) {
                object.insert(key, compact(maskWithPairs(doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object()))));
                continue;
            }
        }
        object.insert(key, value);
    }
    return compact(object);
}

} // namespace log_masking
