#pragma once

#include "core/database/connection.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// A record made here and sent later: when the server takes it, the row made
// here gets the server's id. A download that landed between the post and that
// mark (a list refreshed while the answer was on its way) may have stored the
// server's copy of the very same record as a row of its own, which then holds
// the id already: the unique index refuses the mark, the replay fails again
// and again and the record stays listed twice. That copy merges into the row
// made here instead, once, for every entity that stores a server id: the row
// made here keeps its local id, so whatever points at it (a sale's customer,
// the record's own lines, its later queued edits) stays as it is.
namespace booked_copy {

// A column of a table that holds a record's local id.
struct LocalReference {
    QString table;
    QString column;
};

// How a record is tied to the rest of the local store.
struct RecordLinks {
    // The table of the record's rows, its key column and its "server_id".
    QString table;
    QString key = QStringLiteral("local_id");
    // The entity type of its queued operations.
    QString entityType;
    // Rows that belong to the record (its lines, its payments): the copy's go,
    // those of the row made here are what the server booked.
    QList<LocalReference> parts;
    // Rows that point at the record (a sale's customer): the copy's follow to
    // the row made here.
    QList<LocalReference> references;
    // Whether the table marks a row with a change still to send ("needs_sync"),
    // and a row deleted here ("is_deleted_locally").
    bool hasNeedsSync = true;
    bool hasDeletedLocally = true;
    // The record's own columns (a contact's name, its address, ...): the
    // copy's values are at least as new as what the create sent (the server's
    // copy, perhaps edited from here since, or edited here and still to send),
    // so the row made here takes them, unless it holds an edit of its own
    // still to send, which is newer. Empty: the row keeps what it holds.
    QStringList fields;
};

// The server took the row `localId` as `serverId`; `mark` writes that on the
// row as the entity always has. A copy of the record stored after the row was
// made and holding the id merges into it first: its parts go, what points at
// it and its queued operations still open follow to the row, and it goes. A
// change of the copy still to send keeps the row waiting to send it, a copy
// deleted here leaves the row deleted here, and the copy's `fields` are taken
// unless the row has an edit of its own to send. A row stored before this one that
// holds the id is another record: it is left, and the mark fails as before.
// Answers the copy's key, or none when no copy was there. Call it inside a
// transaction.
std::optional<qint64> markBooked(Connection& c, const RecordLinks& links, qint64 localId, qint64 serverId,
                                 const std::function<void()>& mark);

} // namespace booked_copy
