#pragma once

#include "core/config/tls_trust.h"
#include "core/http/api_error.h"

#include <QCoroTask>
#include <QString>

#include <memory>

class QNetworkAccessManager;

// Sends one ApiRequest over a QNetworkAccessManager and returns the answer as it
// came, whatever its status. Transport failures throw ApiError (time-outs,
// refused or dropped connections, certificate failures). HTTPS trusts the
// system's authorities plus those of `caFile`, when one is given.
class HttpTransport
{
public:
    // Set (true) in the request of a failure that came before any of it was
    // sent: no server was found, or none took the connection. It travels with
    // the failure, also when a service words it anew.
    static inline const QString kNeverSentKey = QStringLiteral("never_sent");
    // Set (true) in a request whose successful answer keeps its body as bytes
    // only (`data` stays null): for a large answer its caller reads itself.
    static inline const QString kRawSuccessBodyKey = QStringLiteral("raw_success_body");

    // Uses `manager` without owning it, or a manager of its own when null.
    explicit HttpTransport(QNetworkAccessManager* manager = nullptr, QString caFile = {});
    ~HttpTransport();
    HttpTransport(const HttpTransport&) = delete;
    HttpTransport& operator=(const HttpTransport&) = delete;

    QCoro::Task<ApiResponse> send(ApiRequest request);
    // Ends every open connection of this transport's manager at once.
    void closeConnections();
    // Aborts the requests of this transport's own manager that are under way:
    // their send() throws ApiError::Kind::Cancel. A manager it was handed is
    // its owner's to stop.
    void abortRequests();

    const QString& caFile() const { return caFile_; }

private:
    QNetworkAccessManager* manager();

    QNetworkAccessManager* external_ = nullptr;
    std::unique_ptr<QNetworkAccessManager> own_;
    QString caFile_;
};
