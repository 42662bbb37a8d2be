/*
 * Sends one ApiRequest over Qt's network classes and turns the reply into an ApiResponse or a
 * thrown ApiError. send() builds the network request, picks the call that fits the kind of body,
 * then waits for the reply under a single timer that covers first the connection and then the
 * silence between signs of life. An answer with an HTTP status is returned whatever that status
 * is, 404 and 500 included; only a time-out or a reply without a status throws. The requests share
 * one access manager, either the caller's or one made on first use.
 */
#include "core/services/http_transport.h"

#include <QCoroNetworkReply>
#include <QFile>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTimer>
#include <QUrl>

namespace {
enum class Phase { Connecting, Receiving };

// Certificates from caFile are added to the default ones and do not replace them. A file that is
// missing or holds no PEM certificate gives an empty list, and the defaults then stand alone. The
// file is read again for each https request.
QSslConfiguration sslConfiguration(const QString& caFile)
{
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    if (!caFile.isEmpty()) {
        const QList<QSslCertificate> extra = QSslCertificate::fromPath(caFile, QSsl::Pem);
        if (!extra.isEmpty())
            config.addCaCertificates(extra);
    }
    return config;
}

// The result has no parent yet: the caller must tie it to something that outlives the upload, as
// send() does with the reply. Plain fields come first, then the files.
QHttpMultiPart* buildMultipart(const ApiBody& body)
{
    auto* multi = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto& [key, value] : body.fields()) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"").arg(key));
        part.setBody(value.toUtf8());
        multi->append(part);
    }
    for (const ApiFilePart& file : body.files()) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"").arg(file.field, file.fileName));
        part.setHeader(QNetworkRequest::ContentTypeHeader, file.contentType);
        part.setBody(file.content);
        multi->append(part);
    }
    return multi;
}

// Asked only when a reply ended without an HTTP status, so statuses such as 404 are not sorted
// here. A Cancel from here is never one of send()'s own time-outs, which are reported before this
// is called.
ApiError::Kind kindOf(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::SslHandshakeFailedError:
        return ApiError::Kind::BadCertificate;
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
        return ApiError::Kind::ConnectionError;
    default:
        break;
    }
    return ApiError::Kind::Unknown;
}
} // namespace

QString configuredCaFile() { return qEnvironmentVariable("MORQUENT_CA_FILE"); }

HttpTransport::HttpTransport(QNetworkAccessManager* manager, QString caFile)
    : external_(manager), caFile_(std::move(caFile))
{
}

HttpTransport::~HttpTransport() = default;

// A manager passed in is used but not owned. Otherwise one is made at the first call and kept, so
// that later requests can reuse its connections.
QNetworkAccessManager* HttpTransport::manager()
{
    if (external_)
        return external_;
    if (!own_)
        own_ = std::make_unique<QNetworkAccessManager>();
    return own_.get();
}

// Does not go through manager(), which would create a manager just to clear it when nothing has
// been sent yet.
void HttpTransport::closeConnections()
{
    if (external_)
        external_->clearConnectionCache();
    if (own_)
        own_->clearConnectionCache();
}

// The request is taken by value so that it lives in the coroutine's frame across the wait: the
// timer callbacks read its limits, and the error or the response carries it back to the caller.
QCoro::Task<ApiResponse> HttpTransport::send(ApiRequest request)
{
    // The text is read as already percent-encoded, so a %20 in it stays %20 and is not encoded a
    // second time.
    const QUrl url = QUrl::fromEncoded(request.urlText().toUtf8());
    QNetworkRequest net(url);
    for (const auto& [name, value] : request.headers.list())
        net.setRawHeader(name, value);
    if (!request.body.isEmpty() && request.body.kind() != ApiBody::Kind::Multipart)
        net.setRawHeader(QByteArrayLiteral("Content-Type"), request.body.contentType());
    if (url.scheme() == QLatin1String("https"))
        net.setSslConfiguration(sslConfiguration(caFile_));
    net.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);

    QNetworkAccessManager* nam = manager();
    QNetworkReply* raw = nullptr;
    // Upper case here is what lets the comparisons below match: a "post" would otherwise go out
    // without its zero Content-Length.
    const QByteArray method = request.method.toUpper();
    switch (request.body.kind()) {
    case ApiBody::Kind::None:
        // A body-less POST, PUT or PATCH still says so, or servers wait for a body.
        if (method == "POST" || method == "PUT" || method == "PATCH")
            net.setHeader(QNetworkRequest::ContentLengthHeader, 0);
        raw = method == "HEAD" ? nam->head(net) : nam->sendCustomRequest(net, method);
        break;
    case ApiBody::Kind::Multipart: {
        // A null value removes a Content-Type copied from the request's own headers. The one set
        // next must carry the boundary of this very multipart, or the server cannot split the
        // parts.
        net.setRawHeader(QByteArrayLiteral("Content-Type"), QByteArray());
        QHttpMultiPart* multi = buildMultipart(request.body);
        net.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("multipart/form-data; boundary=") + multi->boundary());
        raw = nam->sendCustomRequest(net, method, multi);
        // The manager reads the parts while it uploads, so they must live as long as the reply; as
        // its child they are deleted with it.
        multi->setParent(raw);
        break;
    }
    default:
        raw = nam->sendCustomRequest(net, method, request.body.bytes());
        break;
    }
    // Deleted later, not at once: this coroutine may be resumed from within one of the reply's own
    // signals.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(raw, [](QNetworkReply* r) { r->deleteLater(); });

    // Connect time-out until the request is on its way, then receive time-out
    // between any two signs of life from the server.
    std::optional<ApiError::Kind> timedOut;
    QTimer timer;
    timer.setSingleShot(true);
    Phase phase = Phase::Connecting;
    // abort() finishes the reply, which ends the wait below. The kind is noted first because an
    // aborted reply reports only that it was cancelled.
    QObject::connect(&timer, &QTimer::timeout, raw, [&timedOut, &phase, raw] {
        timedOut = phase == Phase::Connecting ? ApiError::Kind::ConnectionTimeout : ApiError::Kind::ReceiveTimeout;
        raw->abort();
    });
    // Each call starts the full limit afresh. With limits of 5000 and 30000 ms, a connection made
    // after 2000 ms has until 32000 ms for its next sign of life; a download may take far longer
    // in total as long as no gap reaches 30000 ms.
    auto startReceiving = [&timer, &phase, &request] {
        phase = Phase::Receiving;
        timer.start(request.receiveTimeout);
    };
    QObject::connect(raw, &QNetworkReply::encrypted, raw, startReceiving);
    QObject::connect(raw, &QNetworkReply::requestSent, raw, startReceiving);
    QObject::connect(raw, &QNetworkReply::uploadProgress, raw, startReceiving);
    QObject::connect(raw, &QNetworkReply::metaDataChanged, raw, startReceiving);
    QObject::connect(raw, &QNetworkReply::downloadProgress, raw, startReceiving);
    timer.start(request.connectTimeout);

    // The -1 sets no limit here: the timer above is the one that ends a stalled request.
    if (!raw->isFinished())
        co_await qCoro(raw).waitForFinished(std::chrono::milliseconds{-1});
    timer.stop();
    // The callbacks refer to locals of this coroutine, while the reply lives on until its deferred
    // deletion. Without this, a late signal would reach variables that are gone.
    QObject::disconnect(raw, nullptr, nullptr, nullptr);

    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Must come before the look at the status and the error: a reply aborted midway may already
    // have a status and would pass for an answer.
    if (timedOut) {
        // Copied out before the request is moved into the error.
        const auto limit = *timedOut == ApiError::Kind::ConnectionTimeout ? request.connectTimeout : request.receiveTimeout;
        const QString what = *timedOut == ApiError::Kind::ConnectionTimeout
                                 ? QStringLiteral("The request connection took longer than %1 ms and it was aborted.")
                                 : QStringLiteral("The request took longer than %1 ms to receive data and it was aborted.");
        throw ApiError(*timedOut, std::move(request), std::nullopt, what.arg(limit.count()));
    }
    if (!status.isValid() || status.toInt() <= 0) {
        const ApiError::Kind kind = kindOf(raw->error());
        QString message = raw->errorString();
        if (kind == ApiError::Kind::ConnectionError)
            message = QStringLiteral("The connection errored: ") + message;
        throw ApiError(kind, std::move(request), std::nullopt, message);
    }

    ApiResponse response;
    response.statusCode = status.toInt();
    for (const auto& [name, value] : raw->rawHeaderPairs())
        response.headers.append(name, value);
    response.setBody(raw->readAll());
    response.request = std::move(request);
    co_return response;
}
