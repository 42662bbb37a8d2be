#pragma once

#include "core/database/queued_operation.h"
#include "core/sync/master_data_replay.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include <functional>

class Connection;

// How a stock record made here is recognised among the server's: an
// adjustment or a transfer has no reference of its own that the server keeps,
// so a create whose answer was lost is known by what it holds. The replay
// adopts that record instead of posting the create again, and the lists
// adopt it as soon as they read it, so that it is never shown twice.
namespace stock_booking {

// A listed record (camelCase, as the server lists it) and a queued create
// (snake_case) of the same second, (sending) location and total.
bool sameMomentPlaceAndTotal(const QJsonObject& listed, const QJsonObject& payload);
// The same variations with the same quantities, in any order; a list that
// names no lines cannot contradict them. `listedKey` holds them in the listed
// record ("products", "sellLines"), each with "variationId" and "quantity".
bool sameLines(const QJsonObject& listed, const QString& listedKey, const QJsonObject& payload);

// Whether a listed record is the one a queued create describes.
using SameRecord = bool (*)(const QJsonObject& listed, const QJsonObject& payload);

// A record made here that the server already holds.
struct Adoption {
    qint64 localId = 0;
    master_data_replay::BookedRecord record;
    // The create as edited here since an earlier attempt sent it: the server
    // holds an older version, and this edit is to follow it.
    std::optional<QJsonObject> edit;
};

// Of these queued creates, those whose earlier attempt may have reached the
// server and that the list holds, each with the first listed record that
// `same` takes for it: what the replay would adopt. A create never tried has
// none; an unreadable payload is left to the replay.
QList<Adoption> adoptionsOf(const QList<QueuedOperation>& creates, const QJsonArray& listed, SameRecord same);

// The queued creates, not yet completed, of these records made here (local
// ids of entity type `entity`); on the database worker.
QList<QueuedOperation> openCreatesIn(Connection& c, const QString& entity, const QString& createType, const QList<qint64>& localIds);

// The server's answer to the create of record `localId` being posted. A
// refusal of the record itself (RefusedException) first gives its lines back
// to the stock stored here (`releaseStock`), then reaches the caller: the
// record stays, listed as not sent, and counts again should a later attempt
// be booked.
QCoro::Task<QJsonObject> postedOrReleased(QCoro::Task<QJsonObject> posting, std::function<QCoro::Task<void>()> releaseStock,
                                          QString entity, qint64 localId);

} // namespace stock_booking
