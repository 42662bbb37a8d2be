/*
 * Answers whether the signed-in user has an open cash register, and opens and closes registers
 * either through the service or in the local tables with an operation queued for later. Each open
 * and close first asks whether the program is online; most service failures lead to the local
 * path, while a conflict on opening and a few refusals on closing go to the caller. Four app
 * settings keys record the last register, and the offline answer starts from them, so they are
 * written after the register row they point to. Registers without a server id appear under their
 * negated local id, both in the model and in those settings. A mark taken before asking the server
 * lets the tables turn down an answer that local changes have overtaken.
 */
#include "features/cash_register/repositories/cash_register_repository.h"
#include "generated/failure_text.h"

#include "core/database/app_settings_dao.h"
#include "core/database/queued_operation_dao.h"
#include "core/logging/logger.h"
#include "core/providers/running_work.h"
#include "core/utils/app_exception.h"
#include "features/cash_register/database/cash_register_dao.h"
#include "features/cash_register/service/cash_register_service.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <exception>

namespace {

const QString kTag = QStringLiteral("[CashRegisterRepo] ");

// Serves both the log lines and closePayload, where the unquoted word null is a valid JSON value
// for a count that was not given.
QString idText(const std::optional<qint64>& v) { return v ? QString::number(*v) : QStringLiteral("null"); }

// Turns a string into a quoted and escaped JSON string literal, so that free text can stand inside
// a hand-built payload.
QString jsonText(const QString& s)
{
    // A QJsonDocument holds an array or an object at its top level, not a bare string, so the
    // string is wrapped in a one-element array.
    const QByteArray array = QJsonDocument(QJsonArray{s}).toJson(QJsonDocument::Compact);
    // Cuts off the two brackets: a note reading a"b is serialised as ["a\"b"] and leaves here as
    // "a\"b", quotes included.
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace

// The service and the DAOs are kept as references, so they must outlive the repository. Its tasks
// use the members again after each suspension, so the repository must in turn outlive the tasks it
// has started.
CashRegisterRepository::CashRegisterRepository(CashRegisterService& service, CashRegisterDao& registers,
                                               CashRegisterDetailsDao& details, QueuedOperationDao& queue,
                                               AppSettingsDao& settings, qint64 userId,
                                               CashRegisterRepositoryContext context)
    : service_(service), registers_(registers), details_(details), queue_(queue), settings_(settings), userId_(userId),
      context_(std::move(context))
{
}

// A context without an isOnline function counts as offline; calling an empty std::function would
// throw.
bool CashRegisterRepository::online() const { return context_.isOnline && context_.isOnline(); }

// Gives local wall-clock time with milliseconds and no offset: five milliseconds past nine in the
// morning ends in T09:00:00.005. A reader has to take the text as local time.
QString CashRegisterRepository::isoLocal(const QDateTime& t)
{
    return t.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QString CashRegisterRepository::openPayload(qint64 locationId, double initialAmount)
{
    // Location 3 with an amount of 100 gives {"location_id":3,"initial_amount":100.0}.
    return QStringLiteral("{\"location_id\":%1,\"initial_amount\":%2}")
        .arg(locationId)
        .arg(CashRegisterService::decimalText(initialAmount));
}

QString CashRegisterRepository::closePayload(double closingAmount, std::optional<qint64> totalCardSlips,
                                             std::optional<qint64> totalCheques,
                                             const std::optional<QString>& closingNote)
{
    // All four values go into one arg() call, which replaces the markers in a single pass. With
    // chained calls a closing note containing "%1" would itself be taken for a marker and filled
    // in.
    return QStringLiteral("{\"closing_amount\":%1,\"total_card_slips\":%2,\"total_cheques\":%3,\"closing_note\":%4}")
        .arg(CashRegisterService::decimalText(closingAmount), idText(totalCardSlips), idText(totalCheques),
             closingNote ? jsonText(*closingNote) : QStringLiteral("null"));
}

QCoro::Task<void> CashRegisterRepository::updateRegisterState(QString status, std::optional<qint64> registerId,
                                                              std::optional<qint64> locationId,
                                                              std::optional<qint64> userId)
{
    try {
        // The keys are written in one transaction, so the status cannot be stored without the ids
        // that belong to it.
        auto work = [](Connection& c, const QString& s, std::optional<qint64> r, std::optional<qint64> l,
                       std::optional<qint64> u) { writeRegisterStateIn(c, s, r, l, u); };
        co_await registers_.database().transaction(work, status, registerId, locationId, userId);
        // The same condition under which writeRegisterStateIn stores the ids, so the log line
        // appears when they were really written, and the three dereferences have values.
        if (status == CashRegister::kStatusOpen && registerId && locationId && userId)
            logger().info(kTag + QStringLiteral("Updated DB AppSettings: status=open, regId=%1, locId=%2, userId=%3")
                                     .arg(*registerId)
                                     .arg(*locationId)
                                     .arg(*userId));
    } catch (const std::exception& e) {
        logger().error(kTag + QStringLiteral("Error updating AppSettings in DB: ") + exceptionMessage(e));
    }
}

// Works on the caller's connection and opens no transaction itself, so checkOpenRegister can
// record the state in the same step that settles the registers.
void CashRegisterRepository::writeRegisterStateIn(Connection& c, const QString& status, std::optional<qint64> registerId,
                                                  std::optional<qint64> locationId, std::optional<qint64> userId)
{
    // The status is written in every case. An "open" with one of the ids missing changes the
    // status alone and leaves the id keys as they were.
    AppSettingsDao::setValueIn(c, kStatusKey, status);
    if (status == CashRegister::kStatusOpen && registerId && locationId && userId) {
        AppSettingsDao::setValueIn(c, kRegisterIdKey, AppSettingsDao::intText(*registerId));
        AppSettingsDao::setValueIn(c, kLocationIdKey, AppSettingsDao::intText(*locationId));
        AppSettingsDao::setValueIn(c, kUserIdKey, AppSettingsDao::intText(*userId));
    } else if (status == CashRegister::kStatusClose) {
        // The ids go with the status, so a later reader cannot pick up the register of an earlier
        // opening.
        AppSettingsDao::deleteValueIn(c, kRegisterIdKey);
        AppSettingsDao::deleteValueIn(c, kLocationIdKey);
        AppSettingsDao::deleteValueIn(c, kUserIdKey);
    }
}

// Builds the model from its arguments alone, without touching the database; mapRow fetches the
// totals and names for it.
CashRegister CashRegisterRepository::toModel(const CashRegisterDbEntity& row,
                                             const std::optional<CashRegisterDetailEntity>& totals,
                                             const QHash<qint64, QString>& userNames)
{
    CashRegister r;
    // Without a server id the model carries the negated local id: local row 7 becomes id -7.
    // localAnswer undoes this with std::abs, so both places must keep the same convention.
    r.id = row.serverId ? *row.serverId : -row.localId;
    r.localId = row.localId;
    r.businessId = row.businessId;
    r.locationId = row.locationId;
    r.userId = row.userId;
    r.status = row.status;
    if (row.closedAt)
        r.closedAt = isoLocal(*row.closedAt);
    // The model holds the closing amount as text with four decimals: 12.5 becomes "12.5000". A
    // register not yet counted leaves it unset.
    if (row.closingAmount)
        r.closingAmount = QString::number(*row.closingAmount, 'f', 4);
    r.totalCardSlips = row.totalCardSlips;
    r.totalCheques = row.totalCheques;
    r.closingNote = row.closingNote;
    r.createdAt = isoLocal(row.openedAt);
    // The server's time of change wins over the local one; with neither, updatedAt stays unset.
    if (row.serverUpdatedAt)
        r.updatedAt = isoLocal(*row.serverUpdatedAt);
    else if (row.lastModifiedOffline)
        r.updatedAt = isoLocal(*row.lastModifiedOffline);
    if (totals) {
        r.initialCash = totals->initialCash;
        r.totalCashSales = totals->totalCashSales;
        r.totalCardSales = totals->totalCardSales;
        r.totalOtherSales = totals->totalOtherSales;
        r.totalCreditSales = totals->totalCreditSales;
        r.totalCashOldPayments = totals->totalCashOldPayments;
        r.totalCashSellReturns = totals->totalCashSellReturns;
        r.totalCashExpenses = totals->totalCashExpenses;
        r.totalCashAdvances = totals->totalCashAdvances;
    } else {
        // Without a totals row the opening amount still comes from the register itself, or is 0
        // when that is missing too. The other totals keep the model's defaults.
        r.initialCash = row.initialAmount.value_or(0.0);
    }
    // Has to follow both branches above, because it is worked out from the figures they fill in.
    r.expectedCash = CashRegister::expectedCashOf(r.initialCash, r.totalCashSales, r.totalCashOldPayments,
                                                  r.totalCashSellReturns, r.totalCashExpenses, r.totalCashAdvances);
    const auto name = userNames.constFind(row.userId);
    // An empty name is treated like a missing one: user 5 is then shown as "User 5".
    r.userName = name != userNames.constEnd() && !name->isEmpty() ? *name : QStringLiteral("User %1").arg(row.userId);
    return r;
}

// The row is taken by value, so the coroutine keeps its own copy across the suspensions below,
// whatever happens to the caller's.
QCoro::Task<CashRegister> CashRegisterRepository::mapRow(CashRegisterDbEntity row)
{
    // Totals belong to the local id, which a register has even before the server knows it.
    const std::optional<CashRegisterDetailEntity> totals = co_await details_.getDetailsForRegister(row.localId);
    QHash<qint64, QString> names;
    // Without a name source the map stays empty and toModel falls back to the user's number.
    if (context_.userNames)
        names = co_await context_.userNames();
    co_return toModel(row, totals, names);
}

// Closes refused openings first, then asks the server when online and reconciles the local tables
// with its answer. Whenever the server cannot be asked, fails or has been overtaken by a local
// change, localAnswer decides instead.
QCoro::Task<std::optional<CashRegister>> CashRegisterRepository::checkOpenRegister()
{
    // Lives in the coroutine frame, so it covers every suspension until the task ends.
    const running_work::Scope running = running_work::enter(this);
    logger().info(kTag + QStringLiteral("checkOpenRegister(User:%1)").arg(userId_));
    // A register whose queued opening the server refused is not open, here
    // as on the server; the cashier is told (takeRefusedOpenings).
    try {
        // Comes before both the server check and the local answer, so neither still finds a
        // refused register open. It has its own try block: a failure here is logged and the check
        // goes on.
        const QList<RefusedRegisterOpening> refused = co_await registers_.closeRefusedOpenRegisters(userId_);
        // Appended rather than assigned, so the refusals of several checks add up until
        // takeRefusedOpenings empties the list.
        refusedOpenings_ += refused;
    } catch (const std::exception& e) {
        logger().error(kTag + QStringLiteral("Could not close the registers whose opening was refused: ") + exceptionMessage(e));
    }
    if (!online())
        co_return co_await localAnswer();
    bool failed = false;
    try {
        // Must be taken before the request goes out. Taken afterwards, it would already include
        // the changes made while the server was answering, and they would go unnoticed.
        const CashRegisterDetailsDao::FiguresMark mark = co_await details_.figuresMark(userId_);
        const std::optional<CashRegister> server = co_await service_.checkMyOpenRegister();
        // An answer read while this computer opened or closed a register (the
        // cashier closing it, another check adopting it) may say what is no
        // longer true: what is stored here stands until the next check. An
        // "open" answer is held to that where it is stored (adoptServerRegister).
        if (!server) {
            // Compared with the mark, closed and recorded in one step: a
            // register stored here meanwhile (an opening answered while this
            // check waited) is never closed by an answer older than it.
            const qint64 user = userId_;
            // Receives the connection of the settling step, so the record and the register rows
            // change together. A queued register is recorded as open under its negated local id,
            // as it has no server id to go by: local row 7 is stored as -7.
            auto record = [user](Connection& c, const std::optional<CashRegisterDbEntity>& queued) {
                if (queued)
                    writeRegisterStateIn(c, CashRegister::kStatusOpen, -queued->localId, queued->locationId, user);
                else
                    writeRegisterStateIn(c, CashRegister::kStatusClose);
            };
            const std::optional<CashRegisterDao::ServerHoldsNone> settled =
                co_await registers_.settleServerHoldsNone(userId_, mark.registers, record);
            // No value means that the registers no longer match the mark, so the server's "none"
            // is dropped and the local state answers.
            if (!settled) {
                logger().info(kTag + QStringLiteral("A register changed here while the server was asked; keeping the local state."));
                co_return co_await localAnswer();
            }
            if (settled->closed)
                logger().warning(kTag + QStringLiteral("State Mismatch: API says closed, but local DB has an open register "
                                                       "(LocalID: %1). Forced it to close.")
                                            .arg(settled->closed->localId));
            // A register opened here and still queued stays the user's open register although the
            // server reports none; it is returned under its negative id.
            if (settled->queued)
                co_return co_await mapRow(*settled->queued);
            co_return std::nullopt;
        }
        logger().info(kTag + QStringLiteral("API Source: Found open register ID %1. Updating local state to match.").arg(server->id));
        std::optional<QString> name;
        // The name is looked up by the register's own user id, and stays unset when the list does
        // not contain it.
        if (context_.userNames) {
            const QHash<qint64, QString> names = co_await context_.userNames();
            if (names.contains(server->userId))
                name = names.value(server->userId);
        }
        // No value means that the server's answer was out of date and nothing of it was stored, so
        // the local state answers here too.
        if (std::optional<CashRegister> adopted = co_await adoptServerRegister(*server, name, mark))
            co_return adopted;
        co_return co_await localAnswer();
    } catch (const std::exception& e) {
        logger().error(kTag + QStringLiteral("API Error during checkOpenRegister: ") + exceptionMessage(e));
        failed = true;
    }
    Q_UNUSED(failed);
    // Stands after the handler because C++ does not allow co_await inside a catch block. A failed
    // request and a failed local write both arrive here.
    co_return co_await localAnswer();
}

QCoro::Task<std::optional<CashRegister>> CashRegisterRepository::adoptServerRegister(CashRegister reg,
                                                                                     std::optional<QString> userName,
                                                                                     CashRegisterDetailsDao::FiguresMark mark)
{
    // Nothing else is touched when the cache turns the answer down, so the settings keep pointing
    // at the register that is stored here.
    if (!co_await cacheServerRegister(reg, std::move(mark)))
        co_return std::nullopt;
    // Written after the row is cached, so the recorded id can be found by localAnswer.
    co_await updateRegisterState(CashRegister::kStatusOpen, reg.id, reg.locationId, reg.userId);
    // The server's answer does not know the local id. It is read back here because closeRegister
    // throws for a register without one.
    const std::optional<CashRegisterDbEntity> row = co_await registers_.getRegisterByServerId(reg.id);
    reg.localId = row ? std::optional<qint64>(row->localId) : std::nullopt;
    reg.userName = userName;
    co_return reg;
}

QCoro::Task<bool> CashRegisterRepository::cacheServerRegister(CashRegister reg, CashRegisterDetailsDao::FiguresMark mark)
{
    // One time for both the register and its totals row, and for the opening time when the
    // server's text cannot be parsed.
    const QDateTime now = QDateTime::currentDateTime();
    CashRegistersTableCompanion c;
    c.serverId = std::optional<qint64>(reg.id);
    c.businessId = reg.businessId;
    c.locationId = reg.locationId;
    c.userId = reg.userId;
    c.status = reg.status;
    c.openedAt = parseRegisterTime(reg.createdAt).value_or(now);
    c.initialAmount = std::optional<double>(reg.initialCash);
    // The data came from the server, so the row is stored as synced and nothing is queued for it.
    c.isSynced = true;
    c.needsSync = false;
    c.lastModifiedOffline = std::optional<QDateTime>(now);
    // The result has three cases: negative means that the mark no longer fits and nothing was
    // written, positive is the local id of the stored row, and zero gives no id to attach totals
    // to.
    const qint64 localId = co_await registers_.upsertRegister(c, mark.registers);
    if (localId < 0)
        co_return false;
    // With a result of zero the totals are skipped, yet the answer still counts as accepted and
    // true is returned.
    if (localId > 0) {
        CashRegisterDetailsTableCompanion d;
        d.cashRegisterLocalId = localId;
        d.initialCash = reg.initialCash;
        d.totalCashSales = reg.totalCashSales;
        d.totalCardSales = reg.totalCardSales;
        d.totalOtherSales = reg.totalOtherSales;
        d.totalCreditSales = reg.totalCreditSales;
        d.totalCashOldPayments = reg.totalCashOldPayments;
        d.totalCashSellReturns = reg.totalCashSellReturns;
        d.totalCashExpenses = reg.totalCashExpenses;
        d.totalCashAdvances = reg.totalCashAdvances;
        d.lastModifiedOffline = std::optional<QDateTime>(now);
        // The mark goes along so that the totals can be checked against it as well. It may be
        // moved here because its registers part was already used for the upsert above.
        co_await details_.upsertServerDetails(d, std::move(mark));
        logger().info(kTag + QStringLiteral("Cached details for register serverId: %1").arg(reg.id));
    }
    co_return true;
}

// Answers from the last-register settings and the local tables, without the network. The settings
// name the register, but the row itself has to confirm that it is open and belongs to this user.
QCoro::Task<std::optional<CashRegister>> CashRegisterRepository::localAnswer()
{
    try {
        const std::optional<QString> status = co_await settings_.getValue(kStatusKey);
        const std::optional<qint64> regId = co_await settings_.getIntValue(kRegisterIdKey);
        const std::optional<qint64> locId = co_await settings_.getIntValue(kLocationIdKey);
        const std::optional<qint64> userId = co_await settings_.getIntValue(kUserIdKey);
        logger().info(kTag + QStringLiteral("Offline: DB AppSettings - Status: %1, RegID: %2, LocID: %3, UserID: %4 (Current: %5)")
                                 .arg(status.value_or(QStringLiteral("null")), idText(regId), idText(locId), idText(userId))
                                 .arg(userId_));
        // An empty optional equals no value, so a missing status or user id ends here as well.
        // Another user's record is left untouched, since the reset further down is not reached.
        if (status != CashRegister::kStatusOpen || !regId || userId != userId_)
            co_return std::nullopt;
        logger().info(kTag + QStringLiteral("Offline: Found 'open' status in DB AppSettings (ID: %1). Fetching from local DB...")
                                 .arg(*regId));
        std::optional<CashRegisterDbEntity> row;
        // Positive ids were recorded from the server, negative ones from a local opening. A
        // recorded -7 skips this lookup and is read below as local row 7.
        if (*regId >= 1)
            row = co_await registers_.getRegisterByServerId(*regId);
        if (!row)
            row = co_await registers_.getRegisterByLocalId(std::abs(*regId));
        // Only the signed-in user's own open register counts.
        if (row && row->status == CashRegister::kStatusOpen && row->userId == userId_) {
            logger().info(kTag + QStringLiteral("Offline: Found matching open register in local DB (LocalID: %1, ServerID: %2).")
                                     .arg(row->localId)
                                     .arg(idText(row->serverId)));
            co_return co_await mapRow(*row);
        }
        logger().warning(kTag + QStringLiteral("Offline: AppSettings point at register %1, which is not an open register of "
                                               "this user here. Resetting the state.")
                                    .arg(*regId));
        // Clears a record that no longer matches an open row, so the next call stops at the status
        // test above instead of searching again.
        co_await updateRegisterState(CashRegister::kStatusClose);
    } catch (const std::exception& e) {
        logger().error(kTag + QStringLiteral("Error reading from AppSettingsDao: ") + exceptionMessage(e) + QLatin1Char('\n')
                       + stackTraceOf(e));
    }
    co_return std::nullopt;
}

// Tries the server first and falls back to a queued local opening. Between the two it asks the
// server once more, so that one press of the button does not lead to two registers.
QCoro::Task<CashRegister> CashRegisterRepository::openRegister(qint64 locationId, double initialAmount)
{
    const running_work::Scope running = running_work::enter(this);
    logger().info(kTag + QStringLiteral("openRegister(Loc:%1)").arg(locationId));
    // Also brings the local state up to date before opening, so a register found on the server
    // blocks a second opening just as a local one does.
    const std::optional<CashRegister> existing = co_await checkOpenRegister();
    if (existing && existing->isOpen())
        throw l10n::failure([](const S& s) { return s.openRegister_failure_alreadyOpen(); });
    // Taken once, before the request, so a fallback after a slow failure still records the moment
    // the cashier opened the register, on the row and on the queued operation alike.
    const QDateTime openedAt = QDateTime::currentDateTime();
    const bool isOnline = online();
    logger().info(kTag + QStringLiteral("openRegister - Online: ") + (isOnline ? QStringLiteral("true") : QStringLiteral("false")));
    if (!isOnline)
        co_return co_await createOffline(locationId, openedAt, initialAmount);

    // Keeps the first failure, because the recovery below has to co_await and cannot run inside a
    // handler. It is what the caller gets when the recovery fails too.
    std::exception_ptr first;
    std::optional<CashRegister> opened;
    try {
        const CashRegister reg = co_await service_.openRegister(locationId, initialAmount);
        logger().info(kTag + QStringLiteral("Online: Register opened via API (ID: %1).").arg(reg.id));
        // Inside the same try block: if the server opened the register but storing it here fails,
        // the question to the server below can still find and adopt it.
        opened = co_await storeOnlineOpen(reg, initialAmount, openedAt);
    } catch (const CashRegisterApiException& e) {
        logger().error(kTag + QStringLiteral("Online openRegister API Error: ") + e.message() + QLatin1Char('\n') + e.stackTrace());
        // A conflict goes straight to the caller, with no local opening queued behind it.
        if (e.isConflict())
            throw;
        first = std::current_exception();
    } catch (const std::exception& e) {
        logger().error(kTag + QStringLiteral("Online openRegister API Error: ") + exceptionMessage(e));
        first = std::current_exception();
    }
    if (opened)
        co_return *opened;

    // The server may have opened the register and only its answer was lost:
    // ask before opening a second one here.
    std::optional<CashRegister> onServer;
    // Declared outside the try block because the adoption further down still needs it.
    CashRegisterDetailsDao::FiguresMark mark;
    try {
        mark = co_await details_.figuresMark(userId_);
        onServer = co_await service_.checkMyOpenRegister();
    } catch (const std::exception& e) {
        logger().warning(kTag + QStringLiteral("Could not ask the server for an open register after the failed opening: ")
                         + exceptionMessage(e));
    }
    if (onServer) {
        logger().info(kTag + QStringLiteral("The server holds open register %1 after the failed answer; adopting it.").arg(onServer->id));
        // The mark was taken before the question, so an opening stored meanwhile by another check
        // is noticed and not overwritten.
        if (std::optional<CashRegister> adopted = co_await adoptServerRegister(*onServer, context_.signedInFullName, std::move(mark)))
            co_return *adopted;
        // A check meanwhile stored it (or another change came first): what
        // is here now stands; a second register is never opened here.
        if (std::optional<CashRegister> local = co_await localAnswer(); local && local->isOpen())
            co_return *local;
        // The server holds a register, but none could be adopted or found here. The opening is
        // reported as failed rather than queued a second time.
        std::rethrow_exception(first);
    }
    // Reached when the server reports no open register or could not be asked.
    std::optional<CashRegister> offline;
    try {
        offline = co_await createOffline(locationId, openedAt, initialAmount);
    } catch (const std::exception& e) {
        logger().error(kTag + QStringLiteral("Offline fallback for openRegister also failed: ") + exceptionMessage(e));
    }
    // The caller sees the server's original failure; the one from the local attempt is only
    // logged.
    if (!offline)
        std::rethrow_exception(first);
    co_return *offline;
}

QCoro::Task<CashRegister> CashRegisterRepository::storeOnlineOpen(CashRegister reg, double initialAmount, QDateTime openedAt)
{
    CashRegistersTableCompanion c;
    c.serverId = std::optional<qint64>(reg.id);
    c.businessId = reg.businessId;
    c.locationId = reg.locationId;
    c.userId = reg.userId;
    c.status = reg.status;
    c.openedAt = parseRegisterTime(reg.createdAt).value_or(openedAt);
    c.initialAmount = std::optional<double>(initialAmount);
    c.isSynced = true;
    c.needsSync = false;
    c.lastModifiedOffline = std::optional<QDateTime>(openedAt);
    // Called without a mark, unlike in cacheServerRegister: this is the answer to an opening made
    // here, not a reading that local changes could have overtaken.
    const qint64 localId = co_await registers_.upsertRegister(c);
    // The register gets its totals row at once, so that offline sales made
    // before the next check still add to it.
    if (localId > 0) {
        CashRegisterDetailsTableCompanion d;
        d.cashRegisterLocalId = localId;
        // An answer without transactions carries no opening entry to take the cash from, so the
        // amount sent is used: opening with 200 and getting an empty list stores 200.
        d.initialCash = reg.cashRegisterTransactions.isEmpty() ? initialAmount : reg.initialCash;
        d.totalCashSales = reg.totalCashSales;
        d.totalCardSales = reg.totalCardSales;
        d.totalOtherSales = reg.totalOtherSales;
        d.totalCreditSales = reg.totalCreditSales;
        d.totalCashOldPayments = reg.totalCashOldPayments;
        d.totalCashSellReturns = reg.totalCashSellReturns;
        d.totalCashExpenses = reg.totalCashExpenses;
        d.totalCashAdvances = reg.totalCashAdvances;
        d.lastModifiedOffline = std::optional<QDateTime>(openedAt);
        co_await details_.upsertDetails(d);
    }
    // Follows the upsert, so the settings name a row that exists.
    co_await updateRegisterState(CashRegister::kStatusOpen, reg.id, reg.locationId, reg.userId);
    const std::optional<CashRegisterDbEntity> row = co_await registers_.getRegisterByServerId(reg.id);
    reg.localId = row ? std::optional<qint64>(row->localId) : std::nullopt;
    // The register was just opened by the signed-in user, so the name comes from the context
    // without loading the list.
    reg.userName = context_.signedInFullName;
    co_return reg;
}

// Stores the register, its totals row and the queued operation, then points the settings at it.
// The local id returned by the insert ties the four together, so the insert has to come first.
QCoro::Task<CashRegister> CashRegisterRepository::createOffline(qint64 locationId, QDateTime openedAt, double initialAmount)
{
    CashRegistersTableCompanion c;
    c.locationId = locationId;
    c.userId = userId_;
    c.status = CashRegister::kStatusOpen;
    c.openedAt = openedAt;
    c.initialAmount = std::optional<double>(initialAmount);
    // Marks the row as unknown to the server; it gets no server id here, which makes toModel give
    // it a negative id.
    c.isSynced = false;
    c.needsSync = true;
    c.lastModifiedOffline = std::optional<QDateTime>(openedAt);
    const qint64 localId = co_await registers_.insertNewRegister(c);
    logger().info(kTag + QStringLiteral("_createOffline: Register saved locally (LocalID: %1).").arg(localId));
    CashRegisterDetailsTableCompanion d;
    d.cashRegisterLocalId = localId;
    // Only the opening cash is set; there are no sales yet for the other totals.
    d.initialCash = initialAmount;
    co_await details_.upsertDetails(d);
    logger().info(kTag + QStringLiteral("_createOffline: Created initial details record for register (LocalID: %1).").arg(localId));
    QueuedOperationsTableCompanion op = QueuedOperationsTableCompanion::insert(
        QStringLiteral("openRegister"), kEntityType, localId, std::optional<QString>(openPayload(locationId, initialAmount)));
    // The operation carries the opening time rather than the time of queueing, in step with the
    // row.
    op.createdAt = openedAt;
    co_await queue_.addOperation(op);
    logger().info(kTag + QStringLiteral("_createOffline: Queued openRegister operation (LocalID: %1).").arg(localId));
    // The negated id tells localAnswer to look for a local row and not for a server id.
    co_await updateRegisterState(CashRegister::kStatusOpen, -localId, locationId, userId_);
    const std::optional<CashRegisterDbEntity> row = co_await registers_.getRegisterByLocalId(localId);
    if (!row)
        throw AppException(QStringLiteral("[_createOffline] Failed to retrieve local register immediately after insert."));
    co_return co_await mapRow(*row);
}

// Closes through the service when online with a server id, and otherwise locally with a queued
// operation. The time taken at the start is used on whichever path stores the close.
QCoro::Task<void> CashRegisterRepository::closeRegister(CashRegister reg, double closingAmount,
                                                        std::optional<qint64> totalCardSlips,
                                                        std::optional<qint64> totalCheques,
                                                        std::optional<QString> closingNote)
{
    const running_work::Scope running = running_work::enter(this);
    // Required even for a close on the server, because the fallback finds the row by its local id.
    if (!reg.localId) {
        logger().error(kTag + QStringLiteral("closeRegister Error: Cannot close register without a valid localId. Register ID was %1")
                                  .arg(reg.id));
        throw AppException(QStringLiteral("Internal error: Cannot identify local register to close."));
    }
    const qint64 localId = *reg.localId;
    const std::optional<qint64> serverId = reg.hasServerId() ? std::optional<qint64>(reg.id) : std::nullopt;
    logger().info(kTag + QStringLiteral("Attempting to close register -> LocalID: %1, ServerID: %2").arg(localId).arg(idText(serverId)));
    const QDateTime closingTime = QDateTime::currentDateTime();
    const bool isOnline = online();
    logger().info(kTag + QStringLiteral("closeRegister - Online: ") + (isOnline ? QStringLiteral("true") : QStringLiteral("false")));
    // A register whose opening has not reached the server has no id to send, so its close is
    // queued even when online.
    if (!isOnline || !serverId) {
        logger().info(kTag + QStringLiteral("Closing locally and queueing the close (offline or no server id)."));
        co_await closeRegisterOfflineAndQueue(reg, localId, closingAmount, totalCardSlips, totalCheques, closingNote, closingTime);
        co_return;
    }
    bool done = false;
    std::exception_ptr refusal;
    try {
        const CashRegister closed =
            co_await service_.closeRegister(*serverId, closingAmount, totalCardSlips, totalCheques, closingNote);
        logger().info(kTag + QStringLiteral("Online: Register %1 closed via API.").arg(*serverId));
        // Without a closing time in the answer the one taken here is kept.
        const std::optional<QDateTime> closedAt = parseRegisterTime(closed.closedAt).value_or(closingTime);
        // Unlike the closing time, this one has no substitute and stays empty when the answer does
        // not give it.
        const std::optional<QDateTime> updatedAt = parseRegisterTime(closed.updatedAt);
        co_await registers_.markRegisterClosedSynced(*serverId, closedAt, updatedAt);
        co_await updateRegisterState(CashRegister::kStatusClose);
        // Set after the local writes, so a failure while storing the server's close also continues
        // to the local close below.
        done = true;
    } catch (const CashRegisterApiException& e) {
        logger().error(kTag + QStringLiteral("Online closeRegister API Error: ") + e.message() + QLatin1Char('\n') + e.stackTrace());
        // A refusal on the merits would be refused again on every replay:
        // the cashier sees it instead.
        const std::optional<int> status = e.statusCode();
        // Comparing an optional with a number is false when it is empty, so a failure without a
        // status code, like any other code such as 500, falls through to the queued close.
        if (status == 403 || status == 404 || status == 409)
            refusal = std::current_exception();
    } catch (const std::exception& e) {
        logger().error(kTag + QStringLiteral("Online closeRegister API Error: ") + exceptionMessage(e) + QLatin1Char('\n') + stackTraceOf(e));
    }
    if (refusal)
        std::rethrow_exception(refusal);
    if (done)
        co_return;
    logger().info(kTag + QStringLiteral("Falling back to the local close with a queued operation."));
    co_await closeRegisterOfflineAndQueue(reg, localId, closingAmount, totalCardSlips, totalCheques, closingNote, closingTime);
}

// Closes the local row first and queues the operation after it, so the queue holds no close for a
// row that was not changed.
QCoro::Task<void> CashRegisterRepository::closeRegisterOfflineAndQueue(CashRegister reg, qint64 localId, double closingAmount,
                                                                       std::optional<qint64> totalCardSlips,
                                                                       std::optional<qint64> totalCheques,
                                                                       std::optional<QString> closingNote,
                                                                       QDateTime closingTime)
{
    logger().info(kTag + QStringLiteral("_closeOffline Helper - Targeting Record ID: %1").arg(localId));
    int changed = 0;
    try {
        changed = co_await registers_.updateRegisterStatusAndSync(localId, true, closingTime, closingAmount, totalCardSlips,
                                                                  totalCheques, closingNote);
        if (changed > 0) {
            logger().info(kTag + QStringLiteral("Offline: Updated local register %1 status to closed.").arg(localId));
            // The local id identifies the register in the queue. The server id goes along as text
            // when there is one; a register with a negative id leaves it empty.
            QueuedOperationsTableCompanion op = QueuedOperationsTableCompanion::insert(
                QStringLiteral("closeRegister"), kEntityType, localId,
                std::optional<QString>(closePayload(closingAmount, totalCardSlips, totalCheques, closingNote)),
                reg.hasServerId() ? std::optional<QString>(QString::number(reg.id)) : std::optional<QString>());
            // The queued operation carries the same closing time as the row.
            op.createdAt = closingTime;
            co_await queue_.addOperation(op);
            logger().info(kTag + QStringLiteral("Offline: Queued closeRegister operation (LocalID: %1).").arg(localId));
        }
    } catch (const std::exception& e) {
        logger().error(kTag + QStringLiteral("Error during offline close/queue: ") + exceptionMessage(e));
        // Passed on so that the caller does not take the register for closed, and the settings
        // record below is left as it was.
        throw;
    }
    if (changed == 0) {
        // Nothing was closed and nothing queued: the counted figures would be
        // lost, so the cashier hears of it.
        logger().warning(QStringLiteral("WARN: Failed to update local register record %1 during offline close. Record might not exist.")
                             .arg(localId));
        throw l10n::failure([](const S& s) { return s.openRegister_failure_closeNotStored(); });
    }
    // Reached once the row is closed and the operation queued, so the record does not say "close"
    // for a register that is still open here.
    co_await updateRegisterState(CashRegister::kStatusClose);
}
