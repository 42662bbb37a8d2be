#pragma once

// A stand-in for the server at the end of the API client's chain: each
// request is answered by the handler of its method and path (behind the API
// prefix), or 404. The suites of the online resources see what was sent and
// answer what they try: a status, a body, the offline read cache's headers,
// or no answer at all.

#include "core/http/api_client.h"
#include "core/http/api_interceptor.h"

#include <QCoroTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

#include <functional>
#include <map>
#include <memory>
#include <optional>

struct FakeAnswer {
    int status = 200;
    QByteArray body = "{}";
    ApiHeaders headers = {};
    // No answer came (a dropped connection).
    bool lost = false;
    // The answer comes this much later (a request that is still running).
    int delayMs = 0;

    static FakeAnswer json(const QJsonValue& value, int status = 200)
    {
        const QJsonDocument doc = value.isArray() ? QJsonDocument(value.toArray()) : QJsonDocument(value.toObject());
        return {status, doc.toJson(QJsonDocument::Compact)};
    }
    static FakeAnswer noAnswer() { return {0, {}, {}, true}; }
    FakeAnswer later(int ms) const
    {
        FakeAnswer a = *this;
        a.delayMs = ms;
        return a;
    }
};

class FakeResourceServer : public ApiInterceptor
{
public:
    using Handler = std::function<FakeAnswer(const ApiRequest&)>;
    struct Sent {
        QByteArray method;
        QString path; // behind the prefix
        ApiQuery query;
        QJsonObject body;
        QString queryValue(const QString& key) const
        {
            for (const auto& [k, v] : query)
                if (k == key)
                    return v;
            return {};
        }
        bool hasQuery(const QString& key) const
        {
            for (const auto& [k, v] : query)
                if (k == key)
                    return true;
            return false;
        }
    };

    void on(const QByteArray& method, const QString& path, Handler handler) { handlers_[{method, path}] = std::move(handler); }
    void on(const QByteArray& method, const QString& path, FakeAnswer answer)
    {
        on(method, path, [answer](const ApiRequest&) { return answer; });
    }
    const QList<Sent>& sent() const { return sent_; }
    void clearSent() { sent_.clear(); }

    QCoro::Task<RequestStep> onRequest(ApiRequest request) override
    {
        QString path = request.path;
        if (path.startsWith(QLatin1String("/desktopapi/api")))
            path = path.mid(15);
        sent_.append({request.method, path, request.query, QJsonDocument::fromJson(request.body.bytes()).object()});
        const auto found = handlers_.find({request.method, path});
        FakeAnswer answer = found != handlers_.end() ? found->second(request) : FakeAnswer{404, R"({"message":"Not found"})"};
        if (answer.delayMs > 0)
            co_await QCoro::sleepFor(std::chrono::milliseconds(answer.delayMs));
        if (answer.lost)
            co_return RequestStep::reject(ApiError(ApiError::Kind::ReceiveTimeout, request, std::nullopt,
                                                   QStringLiteral("The connection timed out")));
        ApiResponse response;
        response.request = request;
        response.statusCode = answer.status;
        response.headers = answer.headers;
        response.setBody(answer.body);
        if (answer.status < 200 || answer.status > 299)
            co_return RequestStep::reject(ApiError::badResponse(response));
        co_return RequestStep::resolve(response);
    }

private:
    std::map<std::pair<QByteArray, QString>, Handler> handlers_;
    QList<Sent> sent_;
};

// A client whose chain ends at `server` (which it owns; the pointer stays valid).
inline std::unique_ptr<ApiClient> fakeResourceClient(FakeResourceServer*& server)
{
    ApiClientOptions options;
    options.baseUrl = QStringLiteral("http://127.0.0.1:9");
    auto client = std::make_unique<ApiClient>(options);
    auto owned = std::make_unique<FakeResourceServer>();
    server = owned.get();
    client->addInterceptor(std::move(owned));
    return client;
}
