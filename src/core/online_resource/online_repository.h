#pragma once

#include "core/online_resource/online_endpoint.h"
#include "core/online_resource/online_service.h"

#include <memory>

class Ref;

// The one repository of the server-only resources: each call is an endpoint
// a part declares, run through the frame of OnlineService (its shapes, its
// failure texts, the lost answer of a write). Nothing is stored or queued
// here, so there is no choice to make between the server and a local copy;
// a module keeps one of these, built with its records' key types.
class OnlineRepository
{
public:
    OnlineRepository(ApiClient& dio, const JsonKeyTypes& keys);

    // The shapes of OnlineService, one each.
    template <online_record::Record T>
    QCoro::Task<OnlineRows<T>> rows(const OnlineEndpoint& e) const
    {
        return service_.rows<T>(e.operation, e.path, e.query);
    }
    template <online_record::Record T>
    QCoro::Task<OnlinePage<T>> page(const OnlineEndpoint& e) const
    {
        return service_.page<T>(e.operation, e.path, e.query);
    }
    template <online_record::Record T>
    QCoro::Task<T> record(const OnlineEndpoint& e) const
    {
        return service_.record<T>(e.operation, e.path, e.query);
    }
    template <online_record::Record T>
    QCoro::Task<T> whole(const OnlineEndpoint& e) const
    {
        return service_.whole<T>(e.operation, e.path, e.query);
    }
    template <online_record::Record T>
    QCoro::Task<T> writeRecord(const OnlineEndpoint& e, QJsonObject body) const
    {
        return service_.writeRecord<T>(e.operation, e.method, e.path, std::move(body), e.failure);
    }
    QCoro::Task<void> write(const OnlineEndpoint& e, std::optional<QJsonObject> body = std::nullopt) const;
    // A map read whole (after withCamelKeys) that must hold a list under `listKey`.
    QCoro::Task<QJsonObject> map(const OnlineEndpoint& e, QString listKey) const;
    // The answer itself, for a shape of a part's own; read it through `mapped`.
    QCoro::Task<ApiResponse> send(const OnlineEndpoint& e, std::optional<QJsonObject> body = std::nullopt) const;

    // What a part's own reading of an answer needs: an element after
    // withCamelKeys, and the reading run on the failure path of `operation`.
    QJsonObject camel(const QJsonValue& element) const { return service_.camel(element); }
    template <class F>
    static auto mapped(const QString& operation, F&& read) -> decltype(read())
    {
        try {
            return read();
        } catch (const std::exception& e) {
            throw BaseService::handleException(operation, e);
        }
    }

    // A request body as the log may show it: secrets masked and, for `pay`,
    // salaries, amounts and bank details too.
    enum class Masking { secrets, pay };
    static QString logText(const QJsonValue& body, Masking masking = Masking::secrets);

    // The repository of the shared HTTP client with `keys` (a module's provider builds it so).
    static std::unique_ptr<OnlineRepository> create(Ref& ref, const JsonKeyTypes& keys);

private:
    OnlineService service_;
};
