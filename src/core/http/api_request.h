#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <chrono>
#include <optional>
#include <utility>

// Header list with case-insensitive names, in the order they were set.
class ApiHeaders
{
public:
    ApiHeaders() = default;
    ApiHeaders(std::initializer_list<std::pair<QByteArray, QByteArray>> init);

    // Replaces every header of that name (any letter case).
    void set(const QByteArray& name, const QByteArray& value);
    void remove(const QByteArray& name);
    bool contains(const QByteArray& name) const;
    // The first value of that name, or an empty array.
    QByteArray value(const QByteArray& name) const;
    const QList<std::pair<QByteArray, QByteArray>>& list() const { return entries_; }
    void append(const QByteArray& name, const QByteArray& value) { entries_.append({name, value}); }

    bool operator==(const ApiHeaders&) const = default;

private:
    QList<std::pair<QByteArray, QByteArray>> entries_;
};

// Query parameters in the caller's order; values are texts as they go on the wire.
using ApiQuery = QList<std::pair<QString, QString>>;
using ApiFormFields = QList<std::pair<QString, QString>>;

// One file of a multipart upload, held in memory so that the request can be sent again.
struct ApiFilePart {
    QString field;
    QString fileName;
    QByteArray content;
    QByteArray contentType = QByteArrayLiteral("application/octet-stream");
};

// A request body. JSON and form bodies are serialised once, when the body is made,
// so that the signature covers exactly the bytes that go out.
class ApiBody
{
public:
    enum class Kind { None, Json, Form, Multipart, Raw };

    ApiBody() = default;
    static ApiBody json(const QJsonValue& value);
    static ApiBody form(ApiFormFields fields);
    static ApiBody multipart(ApiFormFields fields, QList<ApiFilePart> files = {});
    static ApiBody raw(QByteArray bytes, QByteArray contentType);

    Kind kind() const { return kind_; }
    bool isEmpty() const { return kind_ == Kind::None; }
    // The bytes sent for every kind but Multipart (whose parts are built per send).
    const QByteArray& bytes() const { return bytes_; }
    const QByteArray& contentType() const { return contentType_; }
    // Text fields of a form or multipart body.
    const ApiFormFields& fields() const { return fields_; }
    const QList<ApiFilePart>& files() const { return files_; }

private:
    Kind kind_ = Kind::None;
    QByteArray bytes_;
    QByteArray contentType_;
    ApiFormFields fields_;
    QList<ApiFilePart> files_;
};

// One request through the API client. Interceptors change it on its way out;
// `extra` travels with it and is never sent.
struct ApiRequest {
    QByteArray method = QByteArrayLiteral("GET");
    QString path;
    ApiQuery query;
    ApiHeaders headers;
    ApiBody body;
    QVariantMap extra;
    QString baseUrl;
    std::chrono::milliseconds connectTimeout{30000};
    std::chrono::milliseconds receiveTimeout{30000};

    // Base URL and path joined, with the encoded query.
    QString urlText() const;
    // The first value of a query parameter, if present.
    std::optional<QString> queryValue(const QString& key) const;
};

// An answer from the server, or one an interceptor produced in its place.
struct ApiResponse {
    int statusCode = 0;
    ApiHeaders headers;
    QByteArray body;
    // The body decoded as JSON when it is JSON, else the body as a JSON string.
    QJsonValue data;
    ApiRequest request;

    // Sets body and data from raw bytes.
    void setBody(QByteArray bytes);
    bool isOk() const { return statusCode >= 200 && statusCode <= 299; }
};

// Decodes bytes the way ApiResponse::data holds them.
QJsonValue decodeResponseData(const QByteArray& bytes);
