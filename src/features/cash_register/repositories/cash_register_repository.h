#pragma once

#include "features/cash_register/database/cash_register_dao.h"
#include "features/cash_register/database/cash_register_tables.h"
#include "features/cash_register/models/cash_register.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class AppSettingsDao;
class Connection;
class CashRegisterDao;
class CashRegisterService;
class QueuedOperationDao;

// What the repository needs of the rest of the program.
struct CashRegisterRepositoryContext {
    // The current connectivity result is anything but none (unknown counts as none).
    std::function<bool()> isOnline;
    // Full names of the business's users by id.
    std::function<QCoro::Task<QHash<qint64, QString>>()> userNames;
    // The signed-in user's full name, when one is signed in.
    std::optional<QString> signedInFullName;
};

// Decides, for the signed-in user, whether a register is open, and opens and
// closes registers: on the server when it can be reached, else locally with
// the operation queued. Keeps the last-register record in the app settings.
class CashRegisterRepository
{
public:
    static inline const QString kStatusKey = QStringLiteral("lastRegisterStatus");
    static inline const QString kRegisterIdKey = QStringLiteral("lastOpenRegisterId");
    static inline const QString kLocationIdKey = QStringLiteral("lastOpenRegisterLocationId");
    static inline const QString kUserIdKey = QStringLiteral("lastOpenUserId");
    static inline const QString kEntityType = QStringLiteral("CashRegister");

    CashRegisterRepository(CashRegisterService& service, CashRegisterDao& registers, CashRegisterDetailsDao& details,
                           QueuedOperationDao& queue, AppSettingsDao& settings, qint64 userId,
                           CashRegisterRepositoryContext context);

    qint64 userId() const { return userId_; }

    // The user's open register, or none. Never fails. A register opened here
    // whose queued opening the server refused is closed first.
    QCoro::Task<std::optional<CashRegister>> checkOpenRegister();
    // The refused openings closed by the checks since the last call.
    QList<RefusedRegisterOpening> takeRefusedOpenings() { return std::exchange(refusedOpenings_, {}); }
    QCoro::Task<CashRegister> openRegister(qint64 locationId, double initialAmount);
    // Closes on the server when online and the register has a server id; a
    // refusal on the merits (403, 404, 409) reaches the caller; any other
    // failure closes locally and queues the close.
    QCoro::Task<void> closeRegister(CashRegister reg, double closingAmount, std::optional<qint64> totalCardSlips,
                                    std::optional<qint64> totalCheques, std::optional<QString> closingNote);

    // The last-register record: "open" with all three ids writes the four
    // keys, "close" writes the status and removes the others. Failures are
    // logged and swallowed.
    QCoro::Task<void> updateRegisterState(QString status, std::optional<qint64> registerId = {},
                                          std::optional<qint64> locationId = {}, std::optional<qint64> userId = {});
    // The same record, written inside the caller's transaction.
    static void writeRegisterStateIn(Connection& c, const QString& status, std::optional<qint64> registerId = {},
                                     std::optional<qint64> locationId = {}, std::optional<qint64> userId = {});

    // Queue payloads (JSON text; whole amounts with ".0").
    static QString openPayload(qint64 locationId, double initialAmount);
    static QString closePayload(double closingAmount, std::optional<qint64> totalCardSlips,
                                std::optional<qint64> totalCheques, const std::optional<QString>& closingNote);
    // A local row as the model; `userName` from the names, else "User <id>".
    static CashRegister toModel(const CashRegisterDbEntity& row, const std::optional<CashRegisterDetailEntity>& totals,
                                const QHash<qint64, QString>& userNames);
    static QString isoLocal(const QDateTime& t);

private:
    QCoro::Task<std::optional<CashRegister>> localAnswer();
    QCoro::Task<CashRegister> mapRow(CashRegisterDbEntity row);
    // `mark`: the registers and their totals here when the server was asked
    // (see upsertServerDetails). False, with nothing written, when a register
    // was opened or closed here since: the server's answer is out of date.
    QCoro::Task<bool> cacheServerRegister(CashRegister reg, CashRegisterDetailsDao::FiguresMark mark);
    // None when the answer was out of date (cacheServerRegister).
    QCoro::Task<std::optional<CashRegister>> adoptServerRegister(CashRegister reg, std::optional<QString> userName,
                                                                 CashRegisterDetailsDao::FiguresMark mark);
    QCoro::Task<CashRegister> storeOnlineOpen(CashRegister reg, double initialAmount, QDateTime openedAt);
    QCoro::Task<CashRegister> createOffline(qint64 locationId, QDateTime openedAt, double initialAmount);
    QCoro::Task<void> closeRegisterOfflineAndQueue(CashRegister reg, qint64 localId, double closingAmount,
                                                   std::optional<qint64> totalCardSlips,
                                                   std::optional<qint64> totalCheques,
                                                   std::optional<QString> closingNote, QDateTime closingTime);
    bool online() const;

    CashRegisterService& service_;
    CashRegisterDao& registers_;
    CashRegisterDetailsDao& details_;
    QueuedOperationDao& queue_;
    AppSettingsDao& settings_;
    qint64 userId_;
    CashRegisterRepositoryContext context_;
    QList<RefusedRegisterOpening> refusedOpenings_;
};
