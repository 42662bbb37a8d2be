/*
 * Turns the parts of a request into the URL and bytes that go on the wire, and answer bytes back
 * into JSON. The body factories serialise JSON and form data at once and keep the bytes, while the
 * multipart factory keeps only the parts. Decoding never fails: what is not valid JSON comes back
 * as text.
 */
#include "core/http/api_request.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

ApiHeaders::ApiHeaders(std::initializer_list<std::pair<QByteArray, QByteArray>> init)
{
    // Going through set rather than append means a name listed twice keeps only its last value.
    for (const auto& [name, value] : init)
        set(name, value);
}

void ApiHeaders::set(const QByteArray& name, const QByteArray& value)
{
    // Removing first also moves a replaced header to the end: A, B, then a second A leaves B, A.
    remove(name);
    entries_.append({name, value});
}

void ApiHeaders::remove(const QByteArray& name)
{
    entries_.removeIf([&](const auto& entry) { return entry.first.compare(name, Qt::CaseInsensitive) == 0; });
}

bool ApiHeaders::contains(const QByteArray& name) const
{
    for (const auto& entry : entries_)
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QByteArray ApiHeaders::value(const QByteArray& name) const
{
    for (const auto& entry : entries_)
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return entry.second;
    return {};
}

namespace {
QByteArray jsonBytes(const QJsonValue& value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    if (value.isArray())
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
    // A scalar: wrap it in an array and cut the brackets off.
    QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // The number 5 becomes "[5]" and is cut to "5"; a string keeps its quotes.
    return wrapped.mid(1, wrapped.size() - 2);
}

QByteArray formBytes(const ApiFormFields& fields)
{
    QByteArray out;
    for (const auto& [key, value] : fields) {
        // Each pair writes at least "=", so an empty buffer surely means the first pair.
        if (!out.isEmpty())
            out += '&';
        // Key and value are encoded apart from each other, so separators inside them stay data:
        // key "a b" with value "1&2" gives a%20b=1%262.
        out += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    return out;
}
} // namespace

ApiBody ApiBody::json(const QJsonValue& value)
{
    ApiBody body;
    body.kind_ = Kind::Json;
    body.bytes_ = jsonBytes(value);
    body.contentType_ = QByteArrayLiteral("application/json");
    return body;
}

ApiBody ApiBody::form(ApiFormFields fields)
{
    ApiBody body;
    body.kind_ = Kind::Form;
    // Must run before the next line, which moves the fields away.
    body.bytes_ = formBytes(fields);
    body.fields_ = std::move(fields);
    body.contentType_ = QByteArrayLiteral("application/x-www-form-urlencoded");
    return body;
}

ApiBody ApiBody::multipart(ApiFormFields fields, QList<ApiFilePart> files)
{
    ApiBody body;
    // The bytes and content type stay empty for this kind, so code that sends it has to go by
    // kind() and read the fields and files.
    body.kind_ = Kind::Multipart;
    body.fields_ = std::move(fields);
    body.files_ = std::move(files);
    return body;
}

ApiBody ApiBody::raw(QByteArray bytes, QByteArray contentType)
{
    ApiBody body;
    body.kind_ = Kind::Raw;
    body.bytes_ = std::move(bytes);
    body.contentType_ = std::move(contentType);
    return body;
}

QString ApiRequest::urlText() const
{
    QString url;
    // A full URL given as the path leaves baseUrl out altogether.
    if (path.startsWith(QLatin1String("http://")) || path.startsWith(QLatin1String("https://"))) {
        url = path;
    } else {
        QString base = baseUrl;
        // Leaves one slash at the joint: "base/" with "/a" and "base" with "a" both give "base/a".
        // With an empty base or path no slash is added.
        if (base.endsWith(QLatin1Char('/')) && path.startsWith(QLatin1Char('/')))
            base.chop(1);
        else if (!base.isEmpty() && !base.endsWith(QLatin1Char('/')) && !path.isEmpty() && !path.startsWith(QLatin1Char('/')))
            base += QLatin1Char('/');
        url = base + path;
    }
    if (!query.isEmpty()) {
        QByteArray encoded;
        for (const auto& [key, value] : query) {
            if (!encoded.isEmpty())
                encoded += '&';
            encoded += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
        }
        // A path that already carries a query is continued: "/a?x=1" with y=2 gives "/a?x=1&y=2".
        // The encoded text is plain ASCII, so fromLatin1 loses nothing.
        url += (url.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + QString::fromLatin1(encoded);
    }
    return url;
}

std::optional<QString> ApiRequest::queryValue(const QString& key) const
{
    for (const auto& [k, v] : query)
        if (k == key)
            return v;
    return std::nullopt;
}

QJsonValue decodeResponseData(const QByteArray& bytes)
{
    const QByteArray trimmed = bytes.trimmed();
    // An empty body decodes to an empty string, not to null, so isNull() on the result stays
    // false.
    if (trimmed.isEmpty())
        return QJsonValue(QString());
    QJsonParseError error{};
    if (trimmed.startsWith('{') || trimmed.startsWith('[')) {
        const QJsonDocument doc = QJsonDocument::fromJson(trimmed, &error);
        if (error.error == QJsonParseError::NoError) {
            if (doc.isObject())
                return doc.object();
            return doc.array();
        }
        // Broken JSON is handed back as the untrimmed text.
        return QJsonValue(QString::fromUtf8(bytes));
    }
    // A JSON scalar (number, string, true, false, null) is read through an array.
    const QJsonDocument doc = QJsonDocument::fromJson("[" + trimmed + "]", &error);
    // The size check keeps a body such as "1,2" as text; within the brackets it parses as two
    // elements.
    if (error.error == QJsonParseError::NoError && doc.array().size() == 1)
        return doc.array().at(0);
    return QJsonValue(QString::fromUtf8(bytes));
}

void ApiResponse::setBody(QByteArray bytes)
{
    body = std::move(bytes);
    // Decodes from the member, since the parameter has just been moved from.
    data = decodeResponseData(body);
}
