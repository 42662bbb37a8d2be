#pragma once

#include "test_support/await_task.h"

#include "test_support/logging.h"
#include "test_support/wait.h"

// Shared by the business profile, location and table tests: logging into a
// throw-away folder, a database with the business tables in a temporary
// folder, and a scripted server answering through the API client's chain.

#include "core/database/app_database.h"
#include "core/database/schema.h"
#include "core/logging/logging_service.h"
#include "core/http/api_client.h"
#include "core/http/api_error.h"
#include "core/http/api_interceptor.h"
#include "features/business_details/database/business_details_table.h"
#include "features/business_locations/database/business_locations_table.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace businesstest {

using ::ensureLogging;

using ::waitUntil;

// Waits for a task and hands back its value or rethrows its failure (waiting
// on a failing task directly would never return).
using ::await;

// The message of the task's failure, or "<no failure>".
template <class T>
QString failureOf(QCoro::Task<T> task)
{
    try {
        await(std::move(task));
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("<no failure>");
}

inline std::shared_ptr<Schema> businessSchema()
{
    auto s = std::make_shared<Schema>(29);
    s->table(businessDetailsTable).table(businessLocationsTable);
    s->onOpen(QStringLiteral("business_locations columns"), &ensureBusinessLocationColumns);
    return s;
}

inline std::unique_ptr<AppDatabase> openBusinessDatabase(const QString& path)
{
    return std::make_unique<AppDatabase>(DatabaseOptions{path, businessSchema()});
}

inline QJsonObject parseObject(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// One scripted answer: status and body text.
struct Scripted {
    int status = 200;
    QByteArray body;
};

// Stands in for the server: every request is recorded and answered with the
// next scripted answer (a status outside 200 to 299 fails, as the real
// client's does). Without a script a request fails with a connection error.
class ScriptedServer : public ApiInterceptor
{
public:
    struct State {
        std::deque<Scripted> answers;
        QList<ApiRequest> requests;
    };

    explicit ScriptedServer(std::shared_ptr<State> state) : state_(std::move(state)) {}

    QCoro::Task<RequestStep> onRequest(ApiRequest request) override
    {
        state_->requests.append(request);
        if (state_->answers.empty())
            co_return RequestStep::reject(
                ApiError(ApiError::Kind::ConnectionError, request, std::nullopt, QStringLiteral("Connection refused")));
        Scripted next = state_->answers.front();
        state_->answers.pop_front();
        ApiResponse response;
        response.statusCode = next.status;
        response.request = request;
        response.setBody(next.body);
        if (response.isOk())
            co_return RequestStep::resolve(std::move(response));
        co_return RequestStep::reject(ApiError::badResponse(std::move(response)));
    }

private:
    std::shared_ptr<State> state_;
};

// A bare client whose only link is a scripted server.
struct ScriptedClient {
    ScriptedClient() : state(std::make_shared<ScriptedServer::State>())
    {
        client = std::make_unique<ApiClient>(ApiClientOptions{QStringLiteral("http://scripted.invalid")});
        client->addInterceptor(std::make_unique<ScriptedServer>(state));
    }
    void answer(int status, const QByteArray& body) { state->answers.push_back({status, body}); }
    void answer(int status, const QJsonObject& body)
    {
        answer(status, QJsonDocument(body).toJson(QJsonDocument::Compact));
    }
    const ApiRequest& lastRequest() const { return state->requests.last(); }

    std::shared_ptr<ScriptedServer::State> state;
    std::unique_ptr<ApiClient> client;
};

} // namespace businesstest
