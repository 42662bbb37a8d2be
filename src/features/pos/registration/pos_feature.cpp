// What the point of sale brings to the program.

#include "core/feature_registry/hook_registration.h"
#include "core/navigation/app_navigator.h"
#include "core/providers/provider_container.h"
#include "features/cash_register/database/cash_register_dao.h"
#include "features/cash_register/providers/cash_register_providers.h"
#include "features/cash_register/views/open_register_screen_desktop.h"
#include "features/cash_register/views/cash_register_details_dialog_desktop.h"
#include "features/cash_register/views/close_register_dialog_desktop.h"
#include "core/printing/models/pdf_page_type.h"
#include "core/printing/web_views/sale_document_printing.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/pos/providers/pos_providers.h"
#include "features/pos/repositories/cash_register_totals.h"
#include "features/pos/views/dialogs/pos_dialogs.h"
#include "features/pos/views/printing/pos_receipt_printing.h"
#include "features/pos/views/screens/open_sale_in_pos.h"
#include "features/pos/views/screens/pos_screen_desktop.h"
#include "features/pos/views/screens/pos_screen_hooks.h"
#include "features/sell/providers/sell_providers.h"
#include "features/sells_workflow/providers/sales_workflow_providers.h"
#include "features/sells_workflow/service/sales_workflow_service.h"
#include "features/sells_workflow/views/draft_list_screen_desktop.h"
#include "features/sells_workflow/views/recent_transactions_page_desktop.h"
#include "features/sells_workflow/views/sales_list_screen_desktop.h"
#include "generated/l10n/s.h"
#include "core/utils/signal_wait.h"

#include <QPointer>

namespace {

// An offline sale adds its amounts to the user's open register, inside the
// sale's own transaction.
class OpenRegisterTotals : public CashRegisterTotals
{
public:
    // The caller passes the connection its own transaction runs on, so these totals commit or roll
    // back with the sale. Committing here, or opening another connection, would break that.
    bool addSaleTotals(Connection& connection, qint64 userId, const Amounts& amounts) override
    {
        return CashRegisterDetailsDao::addSaleToOpenRegisterIn(connection, userId, amounts.cash, amounts.card, amounts.other,
                                                               amounts.credit);
    }
};

// Puts the real totals object in place of the provider's default, which adds nothing.
// PosRepository knows only the CashRegisterTotals interface, so it books into registers without
// depending on their tables.
void provideCashRegisterTotals(ProviderContainer& container)
{
    container.overrideWith(cashRegisterTotalsProvider, std::unique_ptr<CashRegisterTotals>(new OpenRegisterTotals));
}

// The point of sale's register step: the cash registers' own.
void addRegisterStep(PosRegisterHooks& hooks, ProviderContainer&)
{
    // Answers only once the register state has settled: it waits out a running load, throws if the
    // load failed, and otherwise tells whether a register is open.
    hooks.hasOpenRegister = [](ProviderContainer& c) -> QCoro::Task<bool> {
        // The notifier can be destroyed while this coroutine waits. The QPointer then turns null,
        // where a plain reference would dangle.
        QPointer<CashRegisterNotifier> notifier(&c.read(cashRegisterProvider));
        // A loop and not a single wait, because a change signal does not have to mean that loading
        // has ended. Both conditions are checked again after each wake-up.
        while (notifier && notifier->state().isLoading())
            co_await signal_wait::next(notifier.data(), &NotifierBase::changed);
        if (!notifier)
            co_return false;
        // A failed load is thrown and not answered with false, so the caller can tell "could not
        // find out" from "no register is open".
        if (notifier->state().hasError())
            throw AppException(notifier->state().error());
        co_return notifier->current().has_value();
    };
    // The callback hears settled states only. Loading and failed states are skipped, so a reload
    // in progress is not reported as a closed register.
    hooks.watchRegister = [](ProviderContainer& c, QObject* context, std::function<void(bool)> settled) {
        c.listen<CashRegisterNotifier>(cashRegisterProvider, context, [settled](CashRegisterNotifier& n) {
            if (!n.state().isLoading() && !n.state().hasError())
                settled(n.current().has_value());
        });
    };
    hooks.reloadRegister = [](ProviderContainer& c) { c.invalidate(cashRegisterProvider); };
    // The page is created without a parent, so whoever receives the pointer has to place it in a
    // parent or delete it.
    hooks.openRegisterPage = [](ProviderContainer& c, std::function<void()> opened) -> QWidget* {
        auto* page = new OpenRegisterScreenDesktop(c);
        page->setOnOpened(std::move(opened));
        return page;
    };
}

// The header's shift entries.
void addShiftEntries(PosScreenHooks& screen, ProviderContainer& container)
{
    // The lambdas outlive this call and keep the container's address, so the container has to live
    // at least as long as the hooks.
    ProviderContainer* c = &container;
    // Nothing is awaited here: the task is finished as soon as the call that opens the dialog
    // returns. The coroutine form only fits the hook's type.
    screen.registerDetails = [c](PosScreenDesktop& pos) -> QCoro::Task<void> {
        openRegisterDetailsDialog(*c, &pos);
        co_return;
    };
    screen.closeRegister = [c](PosScreenDesktop& pos) -> QCoro::Task<void> {
        openCloseRegisterDialog(*c, &pos);
        co_return;
    };
}

// What printing needs of the sales: the sales workflow's print page and
// print log, and the receipt PDF of the sale repository in the format the
// till has chosen.
void addSaleDocumentSources(SaleDocumentSources& sources, ProviderContainer& container)
{
    ProviderContainer* c = &container;
    // The service is read from the container at each call and not once at registration, so no
    // reference to it is kept between prints.
    sources.getPrintHtml = [c](qint64 id, bool deliveryNote, std::optional<qint64> layout, bool packageSlip) {
        return c->read(salesWorkflowServiceProvider).getPrintHtml(id, deliveryNote, layout, packageSlip);
    };
    sources.logPrint = [c](qint64 id, QString type) {
        return c->read(salesWorkflowServiceProvider).logPrint(id, std::move(type));
    };
    // The captured pointer belongs to the lambda object, not to the coroutine's frame. It is used
    // only before the wait, so the coroutine does not need the lambda afterwards.
    sources.localPdf = [c](qint64 id) -> QCoro::Task<QByteArray> {
        // The format is read when the document is asked for, so a change of format at the till
        // applies to the next print.
        const QString type = pdfPageTypeName(c->read(selectedPrintFormatProvider).state());
        co_return co_await c->read(sellRepositoryProvider).generateInvoiceDocument(id, type);
    };
    // Always the roll format, whatever format the till has selected.
    sources.localRollPdf = [c](qint64 id) -> QCoro::Task<QByteArray> {
        co_return co_await c->read(sellRepositoryProvider).generateInvoiceDocument(id, QStringLiteral("roll80"));
    };
    sources.selectedLocationId = [c]() -> std::optional<qint64> {
        const std::optional<int> id = c->read(selectedLocationIdProvider).state();
        // Widens the id from int to qint64. With no location selected the answer stays empty and
        // does not become 0.
        return id ? std::optional<qint64>(*id) : std::nullopt;
    };
}

// Editing a stored sale at the till from the sales lists.
void addOpenSaleInPos(SalesListHooks& hooks, ProviderContainer&)
{
    // Uses the container handed over with the call, not the one present at registration. The sale
    // is moved along, since this wrapper has no further use for it.
    hooks.openSaleInPos = [](QWidget* context, ProviderContainer& c, SellDetailsModel sale) -> QCoro::Task<bool> {
        co_return co_await openSaleInPos(context, c, std::move(sale));
    };
}

// The sales screens the till opens.
void addSalesScreens(PosScreenHooks& screen, ProviderContainer& container)
{
    ProviderContainer* c = &container;
    // Drafts and quotations share one screen; the flag only picks which of the two it lists.
    screen.draftList = [c](PosScreenDesktop&, bool quotations) {
        c->read(appNavigatorProvider)
            .pushWidget(new DraftListScreenDesktop(*c, quotations ? DraftListType::quotations : DraftListType::drafts));
    };
    screen.recentTransactions = [c](PosScreenDesktop& pos) {
        // The title is looked up when the page is opened, through the till's own widget, so it is
        // not fixed at registration.
        c->read(appNavigatorProvider).pushWidget(new RecentTransactionsPageDesktop(*c, S::of(&pos).posUi_recentTransactions()));
    };
}

} // namespace

// Pairs each hook provider with the function that fills its hooks. Several functions fill the same
// till hooks, so each should set only its own entries: a second assignment to one entry would
// replace the first.
POS_FEATURE(feature_pos_registration)
{
    features.addContainerSetup(provideCashRegisterTotals);
    features.addHooks(saleDocumentSourcesProvider, addSaleDocumentSources);
    features.addHooks(posRegisterHooksProvider, addRegisterStep);
    features.addHooks(posScreenHooksProvider, addShiftEntries);
    features.addHooks(posScreenHooksProvider, addPosReceiptPrinting);
    features.addHooks(posScreenHooksProvider, addPosDialogs);
    features.addHooks(posScreenHooksProvider, addPosQuestions);
    features.addHooks(posScreenHooksProvider, addSalesScreens);
    features.addHooks(salesListHooksProvider, addOpenSaleInPos);
}
