#include "core/online_resource/online_repository.h"

#include "core/http/api_client.h"
#include "core/http/log_masking.h"
#include "core/http/salary_masking.h"

OnlineRepository::OnlineRepository(ApiClient& dio, const JsonKeyTypes& keys) : service_(dio, keys) {}

QCoro::Task<void> OnlineRepository::write(const OnlineEndpoint& e, std::optional<QJsonObject> body) const
{
    return service_.write(e.operation, e.method, e.path, std::move(body), e.failure, e.done, e.mapAnswer);
}

QCoro::Task<QJsonObject> OnlineRepository::map(const OnlineEndpoint& e, QString listKey) const
{
    return service_.map(e.operation, e.path, std::move(listKey), e.query);
}

QCoro::Task<ApiResponse> OnlineRepository::send(const OnlineEndpoint& e, std::optional<QJsonObject> body) const
{
    return service_.send(e.operation, e.method, e.path, e.query, std::move(body));
}

std::unique_ptr<OnlineRepository> OnlineRepository::create(Ref& ref, const JsonKeyTypes& keys)
{
    return std::make_unique<OnlineRepository>(ref.watch(dioProvider), keys);
}

QString OnlineRepository::logText(const QJsonValue& body, Masking masking)
{
    return masking == Masking::pay ? log_masking::maskedPayJson(body) : log_masking::maskedJson(body);
}
