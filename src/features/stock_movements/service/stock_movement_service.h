#pragma once

#include "core/http/base_service.h"

#include <QCoroTask>
#include <QJsonObject>

namespace stock_answers {
// "success" as the server writes it: true, or the number 1.
bool succeeded(const QJsonObject& body);
// The last page of a list's "meta" ("lastPage" or "last_page"); 1 when it names none.
int lastPageOf(const QJsonObject& body);
// The server judged the record and would not take it (a 4xx answer other
// than 401, 408 and 429): sent again as it is, it is refused again.
bool refused(const ApiError& failure);
// The answer's body, empty when it is none.
QJsonObject bodyOf(const ApiResponse& response);
// The body's "message" when it holds one, else `fallback`.
QString messageOr(const ApiResponse& response, const QString& fallback);
} // namespace stock_answers

// The calls that stock adjustments and stock transfers make alike on their
// server path: a record's details, a create and an update. Each service names
// its path and its own words (log lines, failures); what it answers and
// throws is the same. Every failure is an AppException whose message a screen
// shows; a 404 is a NotFoundException, the server's refusal of a create a
// RefusedException.
class StockMovementService : public BaseService
{
public:
    using BaseService::BaseService;

    struct Texts {
        QString path{};            // "/stock-adjustments"
        QString record{};          // "Stock adjustment", as in "... with ID 4 not found."
        QString detailsFailed{};   // "Failed to load adjustment details"
        QString createFailed{};    // "Failed to create stock adjustment" (the answer's fallback adds a full stop)
        QString updateFailed{};    // "Failed to update stock adjustment"
        // Logged before a create or an update, followed by the data sent
        // (the update's with "%1" for the id); empty logs nothing.
        QString createLog{};
        QString updateLog{};
        // Logged with "%1" for the answer's status; empty logs nothing.
        QString createStatusLog{};
        QString updateStatusLog{};
        QString detailsLog{};      // with "%1" for the id; empty logs nothing
        // The statuses an update is accepted with (200 always).
        bool updateAccepts201 = false;
    };

protected:
    // The whole answer; its "data" is the record.
    QCoro::Task<QJsonObject> detailsOf(const Texts& texts, qint64 id);
    // Accepted with 200 or 201 and "success" true (or 1); answers the body.
    QCoro::Task<QJsonObject> createAt(const Texts& texts, QJsonObject data);
    QCoro::Task<QJsonObject> updateAt(const Texts& texts, qint64 id, QJsonObject data);
};
