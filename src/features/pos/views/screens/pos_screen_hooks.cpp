/*
 * Provides the two sets of callbacks through which the selling screen and its entry reach dialogs,
 * receipts and registers owned by other features. Each provider creates an empty set, which the
 * registrations then fill in place. Each missing() tests its callbacks and returns the names of
 * the unset ones, so an empty list means the set is complete.
 */
#include "features/pos/views/screens/pos_screen_hooks.h"

#include "core/providers/provider_container.h"

#include <initializer_list>
#include <utility>

namespace {
// Keeps the order of the list it is given, so the names come out in the order written by the
// caller.
QStringList unsetPosHooks(std::initializer_list<std::pair<bool, const char*>> members)
{
    QStringList out;
    for (const auto& [set, name] : members)
        if (!set)
            out << QLatin1String(name);
    return out;
}
} // namespace

QStringList PosScreenHooks::missing() const
{
    // An empty std::function converts to false. The direct-print switch counts as one entry: with
    // `enabled` and `set` filled but `watch` empty, the result holds just "directPrint". A
    // callback added to the struct must be added here too, or its absence goes unreported.
    return unsetPosHooks({{bool(paymentDialog), "paymentDialog"},
                          {bool(calculator), "calculator"},
                          {bool(addExpense), "addExpense"},
                          {bool(registerDetails), "registerDetails"},
                          {bool(closeRegister), "closeRegister"},
                          {bool(suspendedSales), "suspendedSales"},
                          {bool(suspendReference), "suspendReference"},
                          {bool(holdLabel), "holdLabel"},
                          {bool(heldOrders), "heldOrders"},
                          {bool(draftList), "draftList"},
                          {bool(recentTransactions), "recentTransactions"},
                          {bool(shippingDetails), "shippingDetails"},
                          {bool(additionalOptions), "additionalOptions"},
                          {bool(addCustomer), "addCustomer"},
                          {bool(receipt), "receipt"},
                          {bool(printerSettings), "printerSettings"},
                          {directPrint.installed(), "directPrint"},
                          {bool(confirm), "confirm"}});
}

const Provider<PosScreenHooks> posScreenHooksProvider{QStringLiteral("posScreenHooks"),
                                                      [](Ref&) { return std::make_unique<PosScreenHooks>(); }};

QStringList PosRegisterHooks::missing() const
{
    return unsetPosHooks({{bool(hasOpenRegister), "hasOpenRegister"},
                          {bool(openRegisterPage), "openRegisterPage"},
                          {bool(watchRegister), "watchRegister"},
                          {bool(reloadRegister), "reloadRegister"}});
}

const Provider<PosRegisterHooks> posRegisterHooksProvider{QStringLiteral("posRegisterHooks"),
                                                          [](Ref&) { return std::make_unique<PosRegisterHooks>(); }};
