#pragma once

// The frame of a server-only resource's calls (OnlineRepository,
// online_repository.h): every call is one request through the shared client,
// and every operation runs the same steps.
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
