#pragma once

#include "core/http/base_service.h"
#include "core/online_resource/online_endpoint.h"
#include "core/online_resource/online_service.h"
#include "core/providers/provider.h"

#include <QCoroTask>
#include <QJsonArray>

class S;
namespace l10n {
class Arg;
}

// The texts of one operation of the module: the log's in English, the
// caller's from the message catalogue.
struct CrmOperation {
    const char* name;                              // in the log
    QString (S::*prefix)(const l10n::Arg&) const;  // a transport failure, with its message
    const char* shape;                             // the log's text for an answer of the wrong shape
    QString (S::*fixed)() const;                   // the caller's text for it
};

// The customer-relationship module's repository: each call is one request
// through the shared client for an endpoint a part declares; nothing is
// stored or queued here. Its failures are worded here, not by BaseService's
// helpers:
// - a transport failure (no answer, or a status outside 200 to 299): the
//   operation's message ("Failed to load leads: {detail}", ...) with the
//   answer body's "message", else the failure's own message, else "Unknown error";
// - an answer of the wrong shape or a record that cannot be read: a fixed
//   text per operation, the cause going to the log only.
// The thrown AppException carries the message as it stands.
class CrmRepository : public BaseService
{
public:
    using BaseService::BaseService;

    // Rows of one page of the server's lists.
    static constexpr int kPerPage = 15;

    // A page answer: "data" a list, "links" and "meta" maps; each element read by the record's reader.
    template <class T>
    QCoro::Task<OnlinePage<T>> page(const CrmOperation& op, OnlineEndpoint e, const char* noun) const
    {
        return read(op, std::move(e), [&op, noun](const ApiResponse& answer) {
            OnlinePage<T> page = pageOf<T>(answer, op);
            logPage(page.data.size(), noun);
            return page;
        });
    }
    // The answer of a GET read by `readAnswer`, on the failure path of `op`.
    template <class F>
    auto read(const CrmOperation& op, OnlineEndpoint e, F readAnswer) const
        -> QCoro::Task<std::invoke_result_t<F, const ApiResponse&>>
    {
        logRequest(op, e);
        try {
            const ApiResponse answer = co_await dio().get(e.path, online_query::sent(e.query));
            co_return readAnswer(answer);
        } catch (const std::exception& error) {
            throw failure(op, error);
        }
    }
    // A write answered with no record: 200 or 201, which it returns. One
    // whose answer was lost, cut or late, or came as another 2xx, fails with
    // LostAnswerError.
    QCoro::Task<int> write(const CrmOperation& op, OnlineEndpoint e, QJsonObject body) const;

    // A read or shape failure inside an operation: `why` goes to the log.
    [[noreturn]] static void shapeFails(const QString& why);
    // The failure the caller sees.
    static AppException failure(const CrmOperation& op, const std::exception& e);

private:
    template <class T>
    static OnlinePage<T> pageOf(const ApiResponse& answer, const CrmOperation& op)
    {
        const QJsonValue body = answer.data;
        const QJsonObject o = body.toObject();
        if (!body.isObject() || !o.value(QStringLiteral("data")).isArray() ||
            !o.value(QStringLiteral("links")).isObject() || !o.value(QStringLiteral("meta")).isObject())
            shapeFails(QString::fromLatin1(op.shape));
        OnlinePage<T> page;
        const QJsonArray data = o.value(QStringLiteral("data")).toArray();
        page.data.reserve(data.size());
        for (const QJsonValue& e : data) {
            if (!e.isObject())
                shapeFails(QString::fromLatin1(op.shape));
            page.data.append(T::fromJson(e.toObject()));
        }
        page.links = o.value(QStringLiteral("links"));
        page.meta = o.value(QStringLiteral("meta"));
        page.copy = OnlineCopy::of(answer);
        return page;
    }
    static void logRequest(const CrmOperation& op, const OnlineEndpoint& e);
    static void logPage(qsizetype count, const char* noun);
};

// The module's repository, rebuilt with the shared HTTP client.
extern const Provider<CrmRepository> crmRepositoryProvider;
