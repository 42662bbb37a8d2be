#pragma once

#include "core/online_resource/online_endpoint.h"
#include "core/online_resource/online_service.h"

#include <memory>

class Ref;

// The one repository of the server-only resources: each call is an endpoint
// a part declares (online_endpoint.h), run through the frame of
// online_service.h (its shapes, its failure texts, the lost answer of a
// write). Nothing is stored or queued here, so there is no choice to make
// between the server and a local copy; a module keeps one of these, built
// with its records' key types.
class OnlineRepository : public BaseService
{
public:
    OnlineRepository(ApiClient& dio, const JsonKeyTypes& keys) : BaseService(dio), keys_(keys) {}

    // Shape A: the list of records.
    template <online_record::Record T>
    QCoro::Task<OnlineRows<T>> rows(OnlineEndpoint e) const
    {
        const ApiResponse answer = co_await send(e);
        co_return mapped(e.operation, [&] { return OnlineRows<T>{recordsOf<T>(listShape(answer)), OnlineCopy::of(answer)}; });
    }
    // Shape B: one page of records with the answer's "links" and "meta".
    template <online_record::Record T>
    QCoro::Task<OnlinePage<T>> page(OnlineEndpoint e) const
    {
        const ApiResponse answer = co_await send(e);
        co_return mapped(e.operation, [&] {
            const QJsonObject body = pageShape(answer);
            return OnlinePage<T>{recordsOf<T>(body.value(QStringLiteral("data")).toArray()),
                                 body.value(QStringLiteral("links")).isUndefined() ? QJsonValue() : body.value(QStringLiteral("links")),
                                 body.value(QStringLiteral("meta")).isUndefined() ? QJsonValue() : body.value(QStringLiteral("meta")),
                                 OnlineCopy::of(answer)};
        });
    }
    // One record read from "data".
    template <online_record::Record T>
    QCoro::Task<T> record(OnlineEndpoint e) const
    {
        const ApiResponse answer = co_await send(e);
        co_return mapped(e.operation, [&] { return T::fromJson(camel(recordShape(answer, {}).value(QStringLiteral("data")))); });
    }
    // A write answered with the stored record in "data" (200); a
    // refusal without a message of the server's carries `e.failure`.
    template <online_record::Record T>
    QCoro::Task<T> writeRecord(OnlineEndpoint e, QJsonObject body) const
    {
        const ApiResponse answer = co_await send(e, std::move(body));
        co_return readWritten(e.operation, answer,
                              [&] { return T::fromJson(camel(recordShape(answer, e.failure).value(QStringLiteral("data")))); });
    }
    // An answer that is itself one record: a map with status 200, read whole.
    template <online_record::Record T>
    QCoro::Task<T> whole(OnlineEndpoint e) const
    {
        const ApiResponse answer = co_await send(e);
        co_return mapped(e.operation, [&] { return T::fromJson(camel(objectShape(answer))); });
    }
    // A write answered with no record: done on a status of `e.done` (200
    // when empty), with a map for a body when `e.mapAnswer` says so. Another
    // 2xx fails with LostAnswerError: it may have been stored.
    QCoro::Task<void> write(OnlineEndpoint e, std::optional<QJsonObject> body = std::nullopt) const;
    // A map answer read whole (after withCamelKeys); `listKey` names the list it must hold.
    QCoro::Task<QJsonObject> map(OnlineEndpoint e, QString listKey) const;

    // The request with the frame's failure path (steps 1, 4 and 5): the
    // answer itself, for a shape of a part's own (read it through `mapped`).
    QCoro::Task<ApiResponse> send(OnlineEndpoint e, std::optional<QJsonObject> body = std::nullopt) const;

    // A request body as the log may show it: secrets masked and, for `pay`,
    // salaries, amounts and bank details too.
    enum class Masking { secrets, pay };
    static QString logText(const QJsonValue& body, Masking masking = Masking::secrets);

    // The repository of the shared HTTP client with `keys` (a module's provider builds it so).
    static std::unique_ptr<OnlineRepository> create(Ref& ref, const JsonKeyTypes& keys);

    // Whether a write's failure left its outcome unknown: it went out and no
    // answer came (a refused or never-made connection is no such failure).
    static bool answerLost(const ApiError& e);

    // The shapes; a refused answer throws the transport error of step 5.
    static QJsonArray listShape(const ApiResponse& answer);
    static QJsonObject pageShape(const ApiResponse& answer);
    static QJsonObject recordShape(const ApiResponse& answer, const QString& fixedText);
    // A 200 answer whose body is the record itself (no "data").
    static QJsonObject objectShape(const ApiResponse& answer);
    // An element after withCamelKeys; one that is no map fails the read.
    QJsonObject camel(const QJsonValue& element) const;
    const JsonKeyTypes& keyTypes() const { return keys_; }

protected:
    template <online_record::Record T>
    QList<T> recordsOf(const QJsonArray& elements) const
    {
        QList<T> out;
        out.reserve(elements.size());
        for (const QJsonValue& e : elements)
            out.append(T::fromJson(camel(e)));
        return out;
    }
    // A write's answer read by `read`: a 2xx that cannot be read (cut, an
    // HTML page, no record) says nothing of what was stored, so it fails as a
    // lost answer; a 2xx refusing in so many words ("success": false) and any
    // other status fail as the server said.
    template <class F>
    static auto readWritten(const QString& operation, const ApiResponse& answer, F&& read) -> decltype(read())
    {
        try {
            return read();
        } catch (const std::exception& e) {
            const AppException failure = handleException(operation, e);
            if (answer.isOk() && !refusesInWords(answer))
                throw LostAnswerError(failure.message(), failure.englishText());
            throw failure;
        }
    }
    static bool refusesInWords(const ApiResponse& answer);

public:
    // A part's own reading of an answer, run on the failure path of `operation`.
    template <class F>
    static auto mapped(const QString& operation, F&& read) -> decltype(read())
    {
        try {
            return read();
        } catch (const std::exception& e) {
            throw handleException(operation, e);
        }
    }

private:
    const JsonKeyTypes& keys_;
};
