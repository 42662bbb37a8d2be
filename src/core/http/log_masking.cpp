#include "core/http/log_masking.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <QUrlQuery>

namespace log_masking {

bool isSensitiveKey(const QString& key)
{
    static const QStringList keys{
        QStringLiteral("password"),     QStringLiteral("password_confirmation"), QStringLiteral("confirm_password"),
        QStringLiteral("client_secret"), QStringLiteral("refresh_token"),        QStringLiteral("access_token"),
        QStringLiteral("token"),        QStringLiteral("api_key"),               QStringLiteral("pin"),
        // Payment and repair details of sale payloads and records.
        QStringLiteral("card_number"), QStringLiteral("cardnumber"), QStringLiteral("card_security"),
        QStringLiteral("cardsecurity"), QStringLiteral("bank_account_number"), QStringLiteral("bankaccountnumber"),
        QStringLiteral("repair_security_pwd"), QStringLiteral("repairsecuritypwd"),
        // The sales-return password.
        QStringLiteral("pass"),
        // The business settings' mail and SMS gateway secrets.
        QStringLiteral("mail_password"), QStringLiteral("mailpassword"), QStringLiteral("nexmo_api_secret"),
        QStringLiteral("nexmoapisecret"), QStringLiteral("twilio_token"), QStringLiteral("twiliotoken"),
    };
    return keys.contains(key.toLower());
}

QJsonValue mask(const QJsonValue& value)
{
    if (value.isObject()) {
        QJsonObject out;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            out.insert(it.key(), isSensitiveKey(it.key()) ? QJsonValue(QStringLiteral("***")) : mask(it.value()));
        return out;
    }
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue& element : value.toArray())
            out.append(mask(element));
        return out;
    }
    return value;
}

namespace {
QString compact(const QJsonValue& value)
{
    if (value.isObject())
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray())
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return value.toVariant().toString();
}
} // namespace

QString maskedText(const QByteArray& bytes)
{
    const QJsonValue data = decodeResponseData(bytes);
    if (data.isObject() || data.isArray())
        return compact(mask(data));
    // A form-encoded text may carry secrets too.
    if (bytes.contains('=') && !bytes.contains(' ') && !bytes.contains('\n')) {
        QUrlQuery query(QString::fromUtf8(bytes));
        ApiFormFields fields;
        for (const auto& [k, v] : query.queryItems(QUrl::FullyDecoded))
            fields.append({k, v});
        if (!fields.isEmpty())
            return maskedFields(fields);
    }
    return QString::fromUtf8(bytes);
}

QString maskedFields(const ApiFormFields& fields)
{
    QJsonObject object;
    for (const auto& [key, value] : fields)
        object.insert(key, isSensitiveKey(key) ? QStringLiteral("***") : value);
    return compact(object);
}

} // namespace log_masking
