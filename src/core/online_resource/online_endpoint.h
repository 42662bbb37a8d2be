#pragma once

#include "core/online_resource/online_service.h"

#include <QByteArray>
#include <QString>

// One call of a server-only resource as a value: the operation's name (what
// the log and a failure's text call it), the method, the path, the query
// and, for a write, the text a refusal without a message of the server's own
// carries. A part declares its endpoints next to its record and hands them to
// OnlineRepository; nothing else about the call is written again.
//
//   OnlineEndpoint holidayList(const HolidayFilter& f, int page)
//   {
//       return {.operation = QStringLiteral("listHolidays"), .path = QStringLiteral("/holidays"),
//               .query = {{QStringLiteral("location_id"), ...}, ...}};
//   }
struct OnlineEndpoint {
    QString operation;
    QByteArray method = "GET";
    QString path;
    OnlineQuery query{};
    QString failure{};
    // A write without a record: the statuses that count as done (200 when
    // none are listed; a delete may list 204), and whether its answer must be
    // a map. Another 2xx may have been stored all the same (LostAnswerError).
    QList<int> done{};
    bool mapAnswer = false;

    // The same call for another page: "per_page" and "page" added to the query.
    OnlineEndpoint paged(int perPage, int page) const;
};
