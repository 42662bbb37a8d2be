/*
 * Turns an ApiRequest into a Qt network request, waits for its reply and hands back status,
 * headers and body, or throws an ApiError when no answer came. send() first refuses unsafe
 * addresses, then prepares headers and body, picks a way of sending that suits the method, and
 * watches the reply with one timer that serves two time-outs in turn. Requests that change data go
 * out through a body that cannot be rewound. The helpers at the top sort Qt's errors into kinds
 * and tell which of them came before anything was sent.
 */
#include "core/http/http_transport.h"

#include "generated/l10n/s.h"
#include "core/config/config_service.h"
#include "core/config/tls_trust.h"

#include <QCoroNetworkReply>
#include <QFile>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRandomGenerator>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstring>

namespace {
// Tells which of the two limits the single timer in send() is enforcing at the moment.
enum class Phase { Connecting, Receiving };

// A request body that can be read once only. Qt's HTTP layer sends a request
// again by itself when the connection drops before the answer, rewinding its
// body; with this body it cannot, and the request fails instead. Whether a
// sale, a payment or a deletion is sent a second time is for the caller to
// decide, who can first ask the server what it already has.
class OneShotBody : public QIODevice
{
public:
    // The device has to be open for reading before the network manager is given it.
    explicit OneShotBody(QByteArray bytes) : bytes_(std::move(bytes)) { open(QIODevice::ReadOnly); }

    // A sequential device has no position to return to. It also reports no total size, so send()
    // has to state the Content-Length itself.
    bool isSequential() const override { return true; }
    // The base class adds what QIODevice has already read into its own buffer; atEnd() takes the
    // same buffer into account.
    qint64 bytesAvailable() const override { return bytes_.size() - position_ + QIODevice::bytesAvailable(); }
    bool reset() override { return false; }
    bool seek(qint64) override { return false; }
    bool atEnd() const override { return position_ >= bytes_.size() && QIODevice::bytesAvailable() == 0; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 n = std::min<qint64>(maxSize, bytes_.size() - position_);
        // -1 marks the end and 0 an empty read. A 10-byte body read 8 bytes at a time yields 8,
        // then 2, then -1.
        if (n <= 0)
            return position_ >= bytes_.size() ? -1 : 0;
        std::memcpy(data, bytes_.constData() + position_, size_t(n));
        position_ += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray bytes_;
    qint64 position_ = 0;
};

bool sentOnceOnly(const QByteArray& method)
{
    // The comparison is case-sensitive, so the method must come in upper case, as send() passes
    // it.
    return method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE";
}

QByteArray quotedPartName(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    // Backslashes go first, or those added before quotes would be doubled in turn. Line breaks
    // become spaces because one inside a name would end the header line.
    bytes.replace('\\', "\\\\").replace('"', "\\\"").replace('\r', ' ').replace('\n', ' ');
    return bytes;
}

// The multipart/form-data body with its boundary.
std::pair<QByteArray, QByteArray> buildMultipart(const ApiBody& body)
{
    // Two random 64-bit numbers in base 36 make it practically impossible for the boundary to turn
    // up within the content.
    const QByteArray boundary = QByteArrayLiteral("boundary_.oOo._")
                                + QByteArray::number(QRandomGenerator::global()->generate64(), 36)
                                + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    QByteArray out;
    auto part = [&](const QByteArray& headers, const QByteArray& content) {
        // `headers` already ends with its own line break, so the one added here forms the blank
        // line that separates headers from content.
        out += "--" + boundary + "\r\n" + headers + "\r\n" + content + "\r\n";
    };
    for (const auto& [key, value] : body.fields())
        part("Content-Disposition: form-data; name=\"" + quotedPartName(key) + "\"\r\n", value.toUtf8());
    for (const ApiFilePart& file : body.files())
        part("Content-Disposition: form-data; name=\"" + quotedPartName(file.field) + "\"; filename=\""
                 + quotedPartName(file.fileName) + "\"\r\nContent-Type: " + file.contentType + "\r\n",
             file.content);
    out += "--" + boundary + "--\r\n";
    return {boundary, out};
}

ApiError::Kind kindOf(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::SslHandshakeFailedError:
        return ApiError::Kind::BadCertificate;
    // send() deals with its own timer before it asks here, so this is a time-out reported by Qt
    // itself.
    case QNetworkReply::TimeoutError:
        return ApiError::Kind::ReceiveTimeout;
    case QNetworkReply::OperationCanceledError:
        return ApiError::Kind::Cancel;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    // The connection dropped under a request that is not sent twice.
    case QNetworkReply::ContentReSendError:
        return ApiError::Kind::ConnectionError;
    default:
        break;
    }
    return ApiError::Kind::Unknown;
}

// Failures that come before any byte of the request is on its way: no
// server was found or none took the connection.
bool neverSent(QNetworkReply::NetworkError error)
{
    // A connection closed by the remote host is left out on purpose: by then the server may have
    // received the request.
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
        return true;
    default:
        return false;
    }
}
} // namespace

HttpTransport::HttpTransport(QNetworkAccessManager* manager, QString caFile)
    : external_(manager), caFile_(std::move(caFile))
{
}

HttpTransport::~HttpTransport() = default;

QNetworkAccessManager* HttpTransport::manager()
{
    if (external_)
        return external_;
    if (!own_)
        own_ = std::make_unique<QNetworkAccessManager>();
    return own_.get();
}

void HttpTransport::closeConnections()
{
    if (external_)
        external_->clearConnectionCache();
    if (own_)
        own_->clearConnectionCache();
}

void HttpTransport::abortRequests()
{
    if (!own_)
        return;
    // Replies are children of the manager that made them. Finished ones can still be among them
    // while they wait for deleteLater(), hence the check.
    for (QNetworkReply* reply : own_->findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly))
        if (!reply->isFinished())
            reply->abort();
}

QCoro::Task<ApiResponse> HttpTransport::send(ApiRequest request)
{
    // The text is taken as already percent-encoded, so its escapes are not encoded a second time.
    const QUrl url = QUrl::fromEncoded(request.urlText().toUtf8());
    // The last guard of every request: a sign-in, a token or a record never
    // crosses the network in clear, whatever address a caller was handed.
    if (!ConfigService::isTransportSafe(url)) {
        request.extra.insert(kNeverSentKey, true);
        throw ApiError(ApiError::Kind::ConnectionError, std::move(request), std::nullopt,
                       S::of(nullptr).http_failure_refusedInClear(url.host()));
    }
    QNetworkRequest net(url);
    for (const auto& [name, value] : request.headers.list())
        net.setRawHeader(name, value);
    // A multipart type has to name the boundary, which exists only once the body is built further
    // down.
    if (!request.body.isEmpty() && request.body.kind() != ApiBody::Kind::Multipart)
        net.setRawHeader(QByteArrayLiteral("Content-Type"), request.body.contentType());
    if (url.scheme() == QLatin1String("https"))
        net.setSslConfiguration(trustedSslConfiguration(caFile_));
    net.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);

    QNetworkAccessManager* nam = manager();
    const QByteArray method = request.method.toUpper();
    QByteArray payload;
    switch (request.body.kind()) {
    case ApiBody::Kind::None:
        break;
    case ApiBody::Kind::Multipart: {
        auto [boundary, bytes] = buildMultipart(request.body);
        net.setRawHeader(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("multipart/form-data; boundary=") + boundary);
        payload = std::move(bytes);
        break;
    }
    default:
        payload = request.body.bytes();
        break;
    }
    QNetworkReply* raw = nullptr;
    if (sentOnceOnly(method)) {
        // Streamed from a body that cannot be rewound (see OneShotBody); a
        // body-less POST, PUT or PATCH still says so, or servers wait for a body.
        net.setHeader(QNetworkRequest::ContentLengthHeader, payload.size());
        // Otherwise Qt would first copy a sequential body into a buffer of its own, which it could
        // rewind. This mode needs the Content-Length set above, taken before `payload` is moved
        // away.
        net.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        auto* body = new OneShotBody(std::move(payload));
        raw = nam->sendCustomRequest(net, method, body);
        // The reply reads the body while sending, so it owns the body from here and deletes it
        // with itself.
        body->setParent(raw);
    } else if (method == "HEAD") {
        raw = nam->head(net);
    } else if (payload.isEmpty() && request.body.isEmpty()) {
        raw = nam->sendCustomRequest(net, method);
    } else {
        raw = nam->sendCustomRequest(net, method, payload);
    }
    // The coroutine may resume from inside one of the reply's own signals, where deleting it at
    // once would pull it from under Qt.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(raw, [](QNetworkReply* r) { r->deleteLater(); });

    // Connect time-out until the request is on its way, then receive time-out
    // between any two signs of life from the server.
    std::optional<ApiError::Kind> timedOut;
    QTimer timer;
    timer.setSingleShot(true);
    Phase phase = Phase::Connecting;
    QObject::connect(&timer, &QTimer::timeout, raw, [&timedOut, &phase, raw] {
        // The reason is recorded before abort(), since aborting finishes the reply and can let the
        // waiting code below go on immediately.
        timedOut = phase == Phase::Connecting ? ApiError::Kind::ConnectionTimeout : ApiError::Kind::ReceiveTimeout;
        raw->abort();
    });
    auto startReceiving = [&timer, &phase, &request] {
        phase = Phase::Receiving;
        // Starting a running timer begins its count anew. With a limit of 8 seconds, a download
        // that shows progress every 5 seconds may take minutes.
        timer.start(request.receiveTimeout);
    };
    QObject::connect(raw, &QNetworkReply::encrypted, raw, startReceiving);
    QObject::connect(raw, &QNetworkReply::requestSent, raw, startReceiving);
    QObject::connect(raw, &QNetworkReply::uploadProgress, raw, startReceiving);
    QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, startReceiving);
    QObject::connect(raw, &QNetworkReply::downloadProgress, raw, startReceiving);
    timer.start(request.connectTimeout);

    // -1 sets no limit on this wait; the timer above ends it by aborting the reply.
    if (!raw->isFinished())
        co_await qCoro(raw).waitForFinished(std::chrono::milliseconds{-1});
    timer.stop();
    // The handlers refer to locals of this coroutine and to `request`, which is moved away below,
    // while the reply lives on until its deferred deletion.
    QObject::disconnect(raw, nullptr, nullptr, nullptr);

    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // This comes before the other checks because an aborted reply reports a cancelled operation,
    // and because a status may have arrived before the server fell silent.
    if (timedOut) {
        // The limit is read here because the throw below moves `request` away.
        const auto limit = *timedOut == ApiError::Kind::ConnectionTimeout ? request.connectTimeout : request.receiveTimeout;
        const QString what = *timedOut == ApiError::Kind::ConnectionTimeout
                                 ? QStringLiteral("The request connection took longer than %1 ms and it was aborted.")
                                 : QStringLiteral("The request took longer than %1 ms to receive data and it was aborted.");
        throw ApiError(*timedOut, std::move(request), std::nullopt, what.arg(limit.count()));
    }
    // A status of 404 or 500 passes this test and is returned as an answer. Without any status
    // there is no HTTP answer to return, so Qt's error is translated instead.
    if (!status.isValid() || status.toInt() <= 0) {
        const ApiError::Kind kind = kindOf(raw->error());
        QString message = raw->errorString();
        if (kind == ApiError::Kind::ConnectionError)
            message = QStringLiteral("The connection errored: ") + message;
        if (neverSent(raw->error()))
            request.extra.insert(kNeverSentKey, true);
        throw ApiError(kind, std::move(request), std::nullopt, message);
    }

    ApiResponse response;
    response.statusCode = status.toInt();
    for (const auto& [name, value] : raw->rawHeaderPairs())
        response.headers.append(name, value);
    // The raw form applies to successful answers alone; a refusal goes through setBody() even when
    // the request carries the flag.
    if (response.isOk() && request.extra.value(kRawSuccessBodyKey).toBool())
        response.body = raw->readAll();
    else
        response.setBody(raw->readAll());
    response.request = std::move(request);
    co_return response;
}
