#pragma once

// The service frame of a server-only resource: every call is one request
// through the shared client, and every operation runs the same steps.
//
// 1. Query entries whose value is null are dropped; texts, numbers and
//    flags are sent in their text form (OnlineQuery).
// 2. The answer is accepted only with a status the operation lists (reads
//    and writes 200; a delete may also list 204) and the shape it expects:
//    - list (`rows`): {"data": [...]} or a bare [...];
//    - page (`page`): a map whose "data" is the list (absent or null is an
//      empty page), passed on with the answer's "links" and "meta";
//    - record (`record`, `writeRecord`): a map whose "data" is not null.
// 3. Each element passes withCamelKeys with the resource's key types, then
//    the record's reader; an element that is no map fails the call.
// 4. Every failure, a refused shape or an unreadable record included, goes
//    through BaseService::handleException with the operation's name; a write
//    refused without a message of the server's own carries the fixed text.
// 5. A write whose answer never came (a time-out, a dropped connection) or
//    came as a 2xx that cannot be read may have been stored: it fails with
//    LostAnswerError, which the form shows as such and answers by looking the
//    record up (online_write.h), never by sending it again blindly.
//    One that no server answered or took fails with NoAnswerError, shown in
//    the program's own words (onlineFailureText).
// 6. An answer of the offline read cache carries its saved time in `copy`.

#include "core/http/base_service.h"
#include "core/json/json_keys.h"
#include "core/online_resource/online_record.h"

#include <QCoroTask>
#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <optional>

class QWidget;

// The query of a request; entries with a null value are not sent.
using OnlineQuery = QList<std::pair<QString, QJsonValue>>;

namespace online_query {
// "yyyy-MM-dd", or null (not sent) for no date.
QJsonValue date(const std::optional<QDate>& day);
// The query as sent: null entries dropped, values in their text form.
ApiQuery sent(const OnlineQuery& query);
} // namespace online_query

// Whether an answer came from the offline read cache, and when it was saved.
struct OnlineCopy {
    std::optional<QDateTime> savedAt;
    bool approximate = false; // saved for other query parameters
    bool offline() const { return savedAt.has_value(); }
    bool operator==(const OnlineCopy&) const = default;

    static OnlineCopy of(const ApiResponse& response);
};

namespace online_page {
// A number of a page's "meta" under its snake_case or camelCase key.
std::optional<int> metaInt(const QJsonValue& meta, const char* snake, const char* camel);
} // namespace online_page

template <class T>
struct OnlineRows {
    QList<T> data;
    OnlineCopy copy;
    bool operator==(const OnlineRows&) const = default;
};

// One page of a paged list: the records, the answer's "links" and "meta" as
// the server sent them (null when absent), and where it came from.
template <class T>
struct OnlinePage {
    QList<T> data;
    QJsonValue links;
    QJsonValue meta;
    OnlineCopy copy;

    int currentPage() const { return online_page::metaInt(meta, "current_page", "currentPage").value_or(1); }
    // The last page; without "meta" the page is the last.
    int lastPage() const { return std::max(1, online_page::metaInt(meta, "last_page", "lastPage").value_or(currentPage())); }
    int total() const { return online_page::metaInt(meta, "total", "total").value_or(int(data.size())); }
    // {"data", "links", "meta"} with the records written back.
    QJsonObject toJson() const
    {
        QJsonArray records;
        for (const T& r : data)
            records.append(r.toJson());
        return {{QStringLiteral("data"), records}, {QStringLiteral("links"), links}, {QStringLiteral("meta"), meta}};
    }
};

// A write that was sent and whose answer never came, or came unreadable: it
// may have been stored.
class LostAnswerError : public AppException
{
public:
    using AppException::AppException;
};

// A request no server answered and none took (refused, no such host, no
// connection made): nothing was stored. Its message is the transport's, for
// the log; the user reads the program's own words (onlineFailureText).
class NoAnswerError : public AppException
{
public:
    using AppException::AppException;
};

// A failure as a screen shows it: the program's own translated words when no
// answer came, else the failure's message. `place` picks the language.
QString onlineFailureText(const std::exception& e, const QWidget* place = nullptr);

class OnlineService : public BaseService
{
public:
    OnlineService(ApiClient& dio, const JsonKeyTypes& keys) : BaseService(dio), keys_(keys) {}

    // Shape A: the list of records.
    template <online_record::Record T>
    QCoro::Task<OnlineRows<T>> rows(QString operation, QString path, OnlineQuery query = {}) const
    {
        const ApiResponse answer = co_await send(operation, "GET", path, std::move(query), std::nullopt);
        co_return mapped(operation, [&] { return OnlineRows<T>{recordsOf<T>(listShape(answer)), OnlineCopy::of(answer)}; });
    }
    // Shape B: one page of records with the answer's "links" and "meta".
    template <online_record::Record T>
    QCoro::Task<OnlinePage<T>> page(QString operation, QString path, OnlineQuery query) const
    {
        const ApiResponse answer = co_await send(operation, "GET", path, std::move(query), std::nullopt);
        co_return mapped(operation, [&] {
            const QJsonObject body = pageShape(answer);
            return OnlinePage<T>{recordsOf<T>(body.value(QStringLiteral("data")).toArray()),
                                 body.value(QStringLiteral("links")).isUndefined() ? QJsonValue() : body.value(QStringLiteral("links")),
                                 body.value(QStringLiteral("meta")).isUndefined() ? QJsonValue() : body.value(QStringLiteral("meta")),
                                 OnlineCopy::of(answer)};
        });
    }
    // One record read from "data".
    template <online_record::Record T>
    QCoro::Task<T> record(QString operation, QString path, OnlineQuery query = {}) const
    {
        const ApiResponse answer = co_await send(operation, "GET", path, std::move(query), std::nullopt);
        co_return mapped(operation, [&] { return T::fromJson(camel(recordShape(answer, {}).value(QStringLiteral("data")))); });
    }
    // A write answered with the stored record in "data" (200).
    template <online_record::Record T>
    QCoro::Task<T> writeRecord(QString operation, QByteArray method, QString path, QJsonObject body, QString fixedText) const
    {
        const ApiResponse answer = co_await send(operation, method, path, {}, std::move(body));
        co_return readWritten(operation, answer,
                              [&] { return T::fromJson(camel(recordShape(answer, fixedText).value(QStringLiteral("data")))); });
    }
    // An answer that is itself one record: a map with status 200, read whole.
    template <online_record::Record T>
    QCoro::Task<T> whole(QString operation, QString path, OnlineQuery query = {}) const
    {
        const ApiResponse answer = co_await send(operation, "GET", path, std::move(query), std::nullopt);
        co_return mapped(operation, [&] { return T::fromJson(camel(objectShape(answer))); });
    }
    // A write answered with no record: done on a status of `done` (200 when
    // empty), with a map for a body when `mapAnswer` says so. Another 2xx
    // fails with LostAnswerError: it may have been stored.
    QCoro::Task<void> write(QString operation, QByteArray method, QString path, std::optional<QJsonObject> body,
                            QString fixedText, QList<int> done = {}, bool mapAnswer = false) const;
    // A map answer read whole (after withCamelKeys); `listKey` names the list it must hold.
    QCoro::Task<QJsonObject> map(QString operation, QString path, QString listKey, OnlineQuery query = {}) const;

    // The request with the frame's failure path (steps 1, 4 and 5).
    QCoro::Task<ApiResponse> send(QString operation, QByteArray method, QString path, OnlineQuery query,
                                  std::optional<QJsonObject> body) const;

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
                throw LostAnswerError(failure.message());
            throw failure;
        }
    }
    static bool refusesInWords(const ApiResponse& answer);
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
