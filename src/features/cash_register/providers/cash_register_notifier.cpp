/*
 * Runs the checks, openings and closings of one user's register as coroutines and publishes each
 * outcome as the notifier's state. An operation passes through loading, awaits the repository and
 * then sets data or an error. The notifier can be destroyed during such a wait, so the coroutines
 * keep a QPointer to it and test that before touching members again. A successful close is
 * followed by a new check, which decides the next state; a check also takes care of the selected
 * location.
 */
#include "features/cash_register/providers/cash_register_notifier.h"

#include "core/logging/logger.h"
#include "core/providers/provider_container.h"
#include "core/utils/app_exception.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/cash_register/repositories/cash_register_repository.h"

#include <QPointer>
#include <QTimer>

CashRegisterNotifier::CashRegisterNotifier(CashRegisterRepository* repository, qint64 userId, ProviderContainer* container)
    : Notifier<CashRegisterState>(CashRegisterState::loading()), repository_(repository), userId_(userId),
      container_(container)
{
    // A QCoro task runs at once up to its first suspension, so the check already uses the members
    // set above; without a repository the error state is set before the constructor returns.
    calls_.start(checkOpenRegister());
}

std::optional<CashRegister> CashRegisterNotifier::current() const
{
    const std::optional<CashRegister>* held = state().valueOrNull();
    // A state without a value and a value saying "no register" both come out as nothing.
    return held ? *held : std::nullopt;
}

void CashRegisterNotifier::selectLocation(std::optional<qint64> registerLocation)
{
    if (!container_)
        return;
    QPointer<CashRegisterNotifier> self(this);
    ProviderContainer* container = container_;
    // After the current frame, so that no screen is rebuilt while it draws.
    QTimer::singleShot(0, this, [self, container, registerLocation]() -> void {
        if (!self)
            return;
        auto& selected = container->read(selectedLocationIdProvider);
        if (registerLocation) {
            selected.set(int(*registerLocation));
            return;
        }
        // An open register's location replaces any selection. Without a register an existing
        // selection stays, and the first location is only the fallback.
        if (selected.state())
            return;
        auto& locations = container->read(businessLocationsProvider);
        if (const auto* list = locations.state().valueOrNull(); list && !list->isEmpty())
            selected.set(list->first().id);
    });
}

QCoro::Task<void> CashRegisterNotifier::checkOpenRegister()
{
    QPointer<CashRegisterNotifier> self(this);
    // Copied before loading replaces it, so that a failed check can put held data back. When the
    // state was loading already, as on the first check, there is nothing to restore and the
    // failure is shown.
    const CashRegisterState before = state();
    if (!state().isLoading())
        setState(CashRegisterState::loading());
    if (!repository_) {
        setState(CashRegisterState::error(kNotReady));
        co_return;
    }
    CashRegisterRepository* repository = repository_;
    std::optional<QString> failure;
    std::optional<CashRegister> found;
    try {
        found = co_await repository->checkOpenRegister();
    } catch (const std::exception& e) {
        failure = exceptionMessage(e);
    }
    if (!self)
        co_return;
    // Collected before the failure is looked at, so refusals are kept even when the check itself
    // failed, and added to those the cashier has not been told of yet.
    refusedOpenings_ += repository->takeRefusedOpenings();
    if (failure) {
        logger().error(QStringLiteral("[Notifier] Error in checkOpenRegister: ") + *failure);
        setState(before.isData() ? before : CashRegisterState::error(*failure));
        co_return;
    }
    if (found) {
        logger().info(QStringLiteral("[Notifier] Found open register ID %1. Setting location to %2.")
                          .arg(found->id)
                          .arg(found->locationId));
        selectLocation(found->locationId);
    } else {
        selectLocation(std::nullopt);
    }
    setState(CashRegisterState::data(found));
}

QCoro::Task<void> CashRegisterNotifier::openRegister(qint64 locationId, double initialAmount)
{
    QPointer<CashRegisterNotifier> self(this);
    if (!repository_ || userId_ < 0) {
        logger().error(QStringLiteral("[Notifier openRegister] ") + kNotReady);
        // Without a user the task ends normally and only the state tells; a failure of the
        // repository below is also rethrown to the caller.
        setState(CashRegisterState::error(kNotReady));
        co_return;
    }
    setState(CashRegisterState::loading());
    CashRegisterRepository* repository = repository_;
    std::exception_ptr failure;
    QString message;
    CashRegister opened;
    try {
        opened = co_await repository->openRegister(locationId, initialAmount);
    } catch (const std::exception& e) {
        failure = std::current_exception();
        message = exceptionMessage(e);
    }
    if (failure) {
        logger().error(QStringLiteral("[Notifier] Error during openRegister: ") + message);
        if (self)
            setState(CashRegisterState::error(message));
        // Rethrown even when the notifier is gone, since whoever awaits the opening still needs
        // its outcome; only locals are used for it.
        std::rethrow_exception(failure);
    }
    if (!self)
        co_return;
    logger().info(QStringLiteral("[Notifier] openRegister - Repository Result: ID %1").arg(opened.id));
    refusedOpenings_.clear(); // told: a new shift is open
    setState(CashRegisterState::data(opened));
}

QCoro::Task<void> CashRegisterNotifier::closeRegister(std::optional<QString> closingNote, double closingAmount,
                                                      std::optional<qint64> totalCardSlips,
                                                      std::optional<qint64> totalCheques)
{
    QPointer<CashRegisterNotifier> self(this);
    // A copy taken before loading replaces the state; both the repository call and the way back
    // after a failure need it.
    const std::optional<CashRegister> reg = current();
    if (!reg || !reg->isOpen() || !repository_) {
        logger().error(QStringLiteral("[Notifier] closeRegister: no open shift is held."));
        setState(CashRegisterState::error(kNoOpenShift));
        throw AppException(kNoOpenShift);
    }
    setState(CashRegisterState::loading());
    CashRegisterRepository* repository = repository_;
    std::exception_ptr failure;
    QString message;
    try {
        co_await repository->closeRegister(*reg, closingAmount, totalCardSlips, totalCheques, closingNote);
        if (self) {
            logger().info(QStringLiteral("[Notifier] Register %1 closed; checking for an open register again.").arg(reg->id));
            // The check turns a repository failure into the error state instead of throwing it, so
            // a failed check after a successful close does not bring the closed register back
            // through the failure branch below.
            co_await checkOpenRegister();
        }
    } catch (const std::exception& e) {
        failure = std::current_exception();
        message = exceptionMessage(e);
    }
    if (failure) {
        logger().error(QStringLiteral("[Notifier] Error during closeRegister: ") + message);
        if (self)
            setState(CashRegisterState::data(reg));
        std::rethrow_exception(failure);
    }
}

#include "moc_cash_register_notifier.cpp"
