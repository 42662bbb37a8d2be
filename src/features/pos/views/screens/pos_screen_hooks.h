#pragma once

#include "core/providers/provider.h"
#include "features/contacts/models/contact.h"
#include "features/sell/models/sell_details_model.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class PosScreenDesktop;
class ProviderContainer;
class QObject;
class QWidget;

// What the selling screen opens but does not own: its dialogs, the register
// step of the entry and the receipt. The features that own them register them
// (FeatureRegistry::addHooks, core/feature_registry/hook_registration.h);
// there is no stand-in, and a screen built while one is missing refuses to
// start (std::logic_error).
struct PosScreenHooks {
    // The payment dialog for `total`: the payment lines entered ("amount",
    // "method", "paid_on"), or none when it was closed without paying.
    std::function<QCoro::Task<std::optional<QList<QJsonObject>>>(PosScreenDesktop&, double total)> paymentDialog;
    std::function<QCoro::Task<void>(PosScreenDesktop&)> calculator;
    // How the expense dialog ended.
    enum class ExpenseSaved { no, sent, keptForLater };
    std::function<QCoro::Task<ExpenseSaved>(PosScreenDesktop&, int locationId)> addExpense;
    std::function<QCoro::Task<void>(PosScreenDesktop&)> registerDetails;
    std::function<QCoro::Task<void>(PosScreenDesktop&)> closeRegister;
    // The suspended sale chosen (its stored cart JSON and row id), or none.
    struct SuspendedChoice {
        int id = 0;
        QString cartStateJson;
    };
    std::function<QCoro::Task<std::optional<SuspendedChoice>>(PosScreenDesktop&, int locationId)> suspendedSales;
    // The reference note of a suspension, or none when cancelled.
    std::function<QCoro::Task<std::optional<QString>>(PosScreenDesktop&)> suspendReference;
    // The label of a held order, or none when cancelled.
    std::function<std::optional<QString>(PosScreenDesktop&)> holdLabel;
    std::function<QCoro::Task<void>(PosScreenDesktop&)> heldOrders;
    // The header's drafts and quotations lists, and the action bar's recent
    // transactions page (the sales screens fill them at start-up).
    std::function<void(PosScreenDesktop&, bool quotations)> draftList;
    std::function<void(PosScreenDesktop&)> recentTransactions;
    // The shipping details and the additional options of the cart; both write to the cart themselves.
    std::function<QCoro::Task<void>(PosScreenDesktop&)> shippingDetails;
    std::function<QCoro::Task<void>(PosScreenDesktop&)> additionalOptions;
    // A new contact of `contactType` ("customer"), or none when closed without saving.
    std::function<QCoro::Task<std::optional<Contact>>(PosScreenDesktop&, QString contactType)> addCustomer;
    // Receipt of a created sale: printed or previewed. Throws on failure.
    std::function<QCoro::Task<void>(PosScreenDesktop&, SellDetailsModel sale)> receipt;
    // The printer settings of the header.
    std::function<void(PosScreenDesktop&)> printerSettings;
    // The receipts' direct-printing switch of the header: whether it is on,
    // a change of it (the call that stores it, held by the screen), and
    // `changed` called after each change for as long as `context` lives.
    struct DirectPrint {
        std::function<bool(ProviderContainer&)> enabled;
        std::function<QCoro::Task<void>(ProviderContainer&, bool on)> set;
        std::function<void(ProviderContainer&, QObject* context, std::function<void()> changed)> watch;
        bool installed() const { return enabled && set && watch; }
    };
    DirectPrint directPrint;
    // Yes/no questions (clear cart, refresh, resume); none when dismissed.
    std::function<std::optional<bool>(PosScreenDesktop&, const QString& title, const QString& content,
                                      const QString& confirm, const QString& cancel)>
        confirm;

    // The members no feature has set.
    QStringList missing() const;
};

// The container's set: empty until the features' registrations fill it.
extern const Provider<PosScreenHooks> posScreenHooksProvider;

// What the point-of-sale entry needs of the cash registers.
struct PosRegisterHooks {
    // Whether the signed-in user has an open register; throws on failure.
    std::function<QCoro::Task<bool>(ProviderContainer&)> hasOpenRegister;
    // The page shown while no register is open; it calls `opened` once a
    // register has been opened.
    std::function<QWidget*(ProviderContainer&, std::function<void()> opened)> openRegisterPage;
    // Calls `settled` with whether a register is open each time the register
    // state settles after a change (a close from the header, a check after
    // reconnecting), for as long as `context` lives.
    std::function<void(ProviderContainer&, QObject* context, std::function<void(bool open)> settled)> watchRegister;
    // Reads the open register again (after a full data refresh); what it
    // finds reaches watchRegister's `settled`.
    std::function<void(ProviderContainer&)> reloadRegister;

    // The members no feature has set.
    QStringList missing() const;
};
// The container's set, registered by the cash registers; empty until then.
extern const Provider<PosRegisterHooks> posRegisterHooksProvider;
