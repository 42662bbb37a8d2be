#pragma once

#include "core/providers/async_value.h"
#include "core/providers/notifier.h"
#include "core/providers/task_scope.h"
#include "features/cash_register/database/cash_register_tables.h"
#include "features/cash_register/models/cash_register.h"

#include <QCoroTask>
#include <QList>

#include <optional>

class CashRegisterRepository;
class ProviderContainer;

using CashRegisterState = AsyncValue<std::optional<CashRegister>>;

// The signed-in user's register state: loading while a check, an opening or
// a close runs; then the open register, or none; or the failure.
class CashRegisterNotifier : public Notifier<CashRegisterState>
{
    Q_OBJECT
public:
    static inline const QString kNotReady = QStringLiteral("CashRegisterNotifier not ready. User not authenticated.");
    static inline const QString kNoOpenShift = QStringLiteral("Cannot close: No shift is currently open.");

    // Starts loading and checks at once. Without a repository (nobody signed
    // in) the user id is -1 and every operation reports that.
    CashRegisterNotifier(CashRegisterRepository* repository, qint64 userId, ProviderContainer* container);

    qint64 userId() const { return userId_; }
    // The register held, when the state has one.
    std::optional<CashRegister> current() const;

    QCoro::Task<void> checkOpenRegister();
    // The check for whoever does not await it (the connection came back):
    // held until it ends.
    void checkAgain() { calls_.start(checkOpenRegister()); }
    // Fails when the opening fails (after setting the error state).
    QCoro::Task<void> openRegister(qint64 locationId, double initialAmount);
    // Fails with kNoOpenShift when no open register is held, or with the
    // close's own failure (the previous register is put back).
    QCoro::Task<void> closeRegister(std::optional<QString> closingNote, double closingAmount,
                                    std::optional<qint64> totalCardSlips = std::nullopt,
                                    std::optional<qint64> totalCheques = std::nullopt);

    // Registers opened on this computer that a check closed because the
    // server refused their opening; the open-register screen tells the
    // cashier until a new register is opened.
    const QList<RefusedRegisterOpening>& refusedOpenings() const { return refusedOpenings_; }

private:
    void selectLocation(std::optional<qint64> registerLocation);

    CashRegisterRepository* repository_;
    qint64 userId_;
    ProviderContainer* container_;
    QList<RefusedRegisterOpening> refusedOpenings_;
    // The loads and writes this notifier starts and does not await; they end with it.
    TaskScope calls_;
};
