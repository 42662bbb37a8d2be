#pragma once

#include "core/database/app_database.h"
#include "features/cash_register/database/cash_register_tables.h"

#include <QCoroTask>

#include <functional>
#include <optional>

class Connection;

// Reads and writes of "cash_registers_table". Database failures reach the caller.
class CashRegisterDao
{
public:
    explicit CashRegisterDao(AppDatabase& db) : db_(db) {}

    QCoro::Task<std::optional<CashRegisterDbEntity>> getRegisterByLocalId(qint64 localId);
    QCoro::Task<std::optional<CashRegisterDbEntity>> getRegisterByServerId(qint64 serverId);
    // The user's newest "open" row (by opened_at).
    QCoro::Task<std::optional<CashRegisterDbEntity>> findAnyOpenRegisterForUser(qint64 userId);
    // A register opened here whose queued opening the queue gave up on (the
    // server refused it) is not open: each such open row of the user is
    // closed, with nothing to send. Answers what was closed and why.
    QCoro::Task<QList<RefusedRegisterOpening>> closeRefusedOpenRegisters(qint64 userId);
    // With a server id above 0: updates the row of that server id with every
    // present column but the keys, or inserts when there is none. Otherwise an
    // insert-or-replace. Answers the local id of the row written (0 when it
    // cannot be read back). With `onlyIfRegistersAre` (a mark of the user's
    // registers, `registersOfUserIn`) nothing is written, and -1 answered,
    // when a register of the companion's user was opened or closed here since
    // that mark was taken: a server's answer read before then is out of date.
    QCoro::Task<qint64> upsertRegister(CashRegistersTableCompanion companion,
                                       std::optional<QString> onlyIfRegistersAre = std::nullopt);
    // Each register of the user here with its status, as one text.
    static QString registersOfUserIn(Connection& c, qint64 userId);
    // What the server's "no open register" did here.
    struct ServerHoldsNone {
        std::optional<CashRegisterDbEntity> closed; // the open register it closed, known to the server
        std::optional<CashRegisterDbEntity> queued; // the open register whose opening still waits in the queue
    };
    // The server said the user has no open register, in an answer read since
    // `registersAtMark` (registersOfUserIn) was taken. In one transaction:
    // unless a register of the user was opened or closed here since then
    // (the answer is out of date: nothing is written and none answered), the
    // open register the server knows is closed with nothing to send, and
    // `alsoIn` writes what follows from the register still queued, if any.
    QCoro::Task<std::optional<ServerHoldsNone>> settleServerHoldsNone(
        qint64 userId, QString registersAtMark,
        std::function<void(Connection&, const std::optional<CashRegisterDbEntity>& queued)> alsoIn);
    // A plain insert with the server id left out; the new local id.
    QCoro::Task<qint64> insertNewRegister(CashRegistersTableCompanion companion);
    // Sets status "close", needs_sync, last_modified_offline now and each
    // closing value that is given; rows changed.
    QCoro::Task<int> updateRegisterStatusAndSync(qint64 localId, bool needsSync,
                                                 std::optional<QDateTime> closedAt = std::nullopt,
                                                 std::optional<double> closingAmount = std::nullopt,
                                                 std::optional<qint64> totalCardSlips = std::nullopt,
                                                 std::optional<qint64> totalCheques = std::nullopt,
                                                 std::optional<QString> closingNote = std::nullopt);
    // The server now knows the row: its id and times, synced, nothing to send.
    QCoro::Task<int> markRegisterSynced(qint64 localId, qint64 serverId, std::optional<QDateTime> serverCreatedAt,
                                        std::optional<QDateTime> serverUpdatedAt);
    // The server closed the register: status "close", synced, nothing to
    // send. A closing time the answer lacks leaves the stored one in place.
    QCoro::Task<int> markRegisterClosedSynced(qint64 serverId, std::optional<QDateTime> closedAt,
                                              std::optional<QDateTime> serverUpdatedAt);
    // A local register that the server's own register replaces: the row and
    // its totals row go, and its queued "closeRegister" operations are
    // pointed at the server's register (local row and server id), so the
    // counted figures still reach the server. Answers the rows deleted.
    QCoro::Task<int> replaceWithServerRegister(qint64 obsoleteLocalId, qint64 serverLocalId, qint64 serverId);

    static std::optional<CashRegisterDbEntity> findAnyOpenRegisterForUserIn(Connection& c, qint64 userId);

    AppDatabase& database() const { return db_; }

private:
    AppDatabase& db_;
};

// Reads and writes of "cash_register_details_table", the running totals.
class CashRegisterDetailsDao
{
public:
    explicit CashRegisterDetailsDao(AppDatabase& db) : db_(db) {}

    QCoro::Task<std::optional<CashRegisterDetailEntity>> getDetailsForRegister(qint64 registerLocalId);
    // Insert-or-replace: an existing totals row of the register is replaced
    // whole (totals not given become 0).
    QCoro::Task<void> upsertDetails(CashRegisterDetailsTableCompanion companion);
    // What the user's registers' totals hold here right now, taken before the
    // server is asked for its figures.
    struct FiguresMark {
        qint64 userId = 0;
        QString figures;
        // The user's registers and their status (CashRegisterDao::registersOfUserIn).
        QString registers;
    };
    QCoro::Task<FiguresMark> figuresMark(qint64 userId);
    // The server's figures, read after `mark` was taken: they replace the
    // totals here only if nothing (a sale, a return, an expense) has added to
    // them since, for the server may have answered before it counted that.
    QCoro::Task<void> upsertServerDetails(CashRegisterDetailsTableCompanion companion, FiguresMark mark);
    // Adds the amounts to the register's totals (`credit` to its credit
    // sales); nothing (logged) when the register has no totals row.
    QCoro::Task<void> incrementRegisterTotals(qint64 registerLocalId, double cash, double card, double other,
                                              double credit = 0);

    // The same inside a transaction already open on the worker: false when
    // the register has no totals row.
    static bool incrementRegisterTotalsIn(Connection& c, qint64 registerLocalId, double cash, double card, double other,
                                          double credit = 0);
    // What an offline sale adds: the amounts go to the user's newest open
    // register; false when the user has none (or it has no totals row).
    static bool addSaleToOpenRegisterIn(Connection& c, qint64 userId, double cash, double card, double other,
                                        double credit = 0);

private:
    static QString figuresOfUserIn(Connection& c, qint64 userId);

    AppDatabase& db_;
};
