// The product list's commands: the row menu's (details, stock history, edit,
// activate, deactivate, the WooCommerce switch, delete), the selection's
// (bulk edit, locations, deactivate) and the refresh.

#include "features/products/views/product_list_screen_desktop.h"

#include "core/logging/logger.h"
#include "core/navigation/app_navigator.h"
#include "core/widgets/app_utils.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/dialog_run.h"
#include "features/products/providers/product_list_provider.h"
#include "features/products/views/bulk_edit_dialog.h"
#include "features/products/views/bulk_location_update_dialog.h"
#include "features/products/views/product_add_dialog_desktop.h"
#include "features/products/views/product_details_screen_desktop.h"
#include "features/products/views/product_stock_history_screen_desktop.h"
#include "generated/l10n/s.h"

#include <QPointer>
#include <QPushButton>

namespace {

// Reads what() as UTF-8, so an error text thrown in UTF-8 keeps its accented letters in the info
// bar.
QString failureOf(const std::exception& e) { return QString::fromUtf8(e.what()); }

} // namespace

// Carries a prepared command through: the call, the message, commandFinished, then a refresh. The
// command has to be held by value: its call is a coroutine lambda, whose captures live in the
// lambda object and not in the coroutine's own frame, so the object must stay alive here until the
// await is over.
QCoro::Task<void> ProductListScreenDesktop::run(Command command)
{
    // The screen can be closed while the call runs. The QPointer turns null then, and it is tested
    // after the wait before this is used again.
    QPointer<ProductListScreenDesktop> self(this);
    try {
        co_await command.call();
    } catch (const std::exception& e) {
        // A failed command still emits commandFinished, but keeps the selection and skips the
        // refresh, so the same products can be tried again.
        if (self) {
            AppUtils::showInfoBar(this, command.failed(S::of(this), failureOf(e)), InfoBarSeverity::error);
            Q_EMIT commandFinished();
        }
        co_return;
    }
    if (!self)
        co_return;
    AppUtils::showInfoBar(this, command.done(S::of(this)), InfoBarSeverity::success);
    // Only commands on the ticked products clear the ticks; a row command leaves them alone.
    // selectionChanged has to follow the clear, or the row boxes and header buttons would still
    // show the old selection.
    if (command.onSelection) {
        selected_.clear();
        selectionChanged();
    }
    // Emitted before the refresh, so a listener does not wait for the catalogue download that
    // refreshList may start.
    Q_EMIT commandFinished();
    co_await refreshList();
}

void ProductListScreenDesktop::openDetails(int productId)
{
    auto* page = new ProductDetailsScreenDesktop(container_, productId);
    container_.read(appNavigatorProvider).pushWidget(page);
}

void ProductListScreenDesktop::openStockHistory(const Product& product)
{
    auto* page = new ProductStockHistoryScreenDesktop(container_, product);
    container_.read(appNavigatorProvider).pushWidget(page);
}

// Opens the product form, empty for std::nullopt and filled for an existing product. The product
// is a parameter by value, because the coroutine goes on after the caller's own copy may be gone.
QCoro::Task<void> ProductListScreenDesktop::openForm(std::optional<Product> product)
{
    QPointer<ProductListScreenDesktop> self(this);
    // Noted before the product is moved into the dialog; the choice between the updated and
    // created texts depends on it afterwards.
    const bool editing = product.has_value();
    const DialogRun<ProductFormDialogDesktop> run =
        co_await runDialog(new ProductFormDialogDesktop(container_, std::move(product), this));
    if (!self || !run.accepted())
        co_return;
    const S& s = S::of(this);
    // The connection is asked after the dialog has closed, so the text fits the state at saving
    // time and not the one when the form was opened.
    AppUtils::showInfoBar(this,
                          AppUtils::savedText(s, !connected(),
                                              editing ? s.productForm_success_updated() : s.productForm_success_created()),
                          InfoBarSeverity::success);
    reload();
}

// Downloads the full catalogue and then reads the page again. Offline it only reads the page again
// and says so. It serves both the refresh button and the end of a successful command.
QCoro::Task<void> ProductListScreenDesktop::refreshList()
{
    QPointer<ProductListScreenDesktop> self(this);
    const S& s = S::of(this);
    if (!connected()) {
        reload();
        AppUtils::showInfoBar(this, s.sync_offline_refresh(), InfoBarSeverity::info);
        co_return;
    }
    // One download at a time: a second press while one runs is ignored.
    if (syncing_)
        co_return;
    // Set before the first wait, so a second call sees it. That call returns without reloading,
    // and the running one reloads when it ends.
    syncing_ = true;
    showNotice(s.sync_products_syncing() + QLatin1Char('\n') + s.sync_pleaseWait());
    // The outcome is kept in locals and shown after the try block, once the screen is known to
    // exist. A flag of its own marks the failure because the error text may be empty.
    QString failure;
    bool failed = false;
    try {
        co_await container_.read(productRepositoryProvider).forceFullProductSync();
    } catch (const std::exception& e) {
        failed = true;
        failure = failureOf(e);
    }
    if (!self)
        co_return;
    // Reached after success and failure alike; if the flag stayed set, later refreshes would be
    // ignored while the server can be reached.
    syncing_ = false;
    clearNotice();
    if (failed)
        AppUtils::showInfoBar(this, S::of(this).sync_products_error(failure), InfoBarSeverity::error);
    else
        AppUtils::showInfoBar(this, S::of(this).sync_products_success(), InfoBarSeverity::success);
    reload();
}

QCoro::Task<void> ProductListScreenDesktop::deleteProduct(Product product)
{
    QPointer<ProductListScreenDesktop> self(this);
    const S& s = S::of(this);
    const bool sure = co_await showConfirmDialog(this, s.productDelete_title(), s.productDelete_content(product.name),
                                                 s.common_delete(), true, s.common_cancel());
    if (!self || !sure)
        co_return;
    // The call captures the container's address and a copy of the product, not this, so it does
    // not depend on the screen while the repository works. The done text keeps its own copy of the
    // name.
    Command command{
        .call = [c = &container_, product]() -> QCoro::Task<void> {
            co_await c->read(productRepositoryProvider).deleteProduct(product);
        },
        .failed = [](const S& s, const QString& why) { return s.productDelete_error(why); },
        .done = [name = product.name](const S& s) { return s.productDelete_success(name); }};
    co_await run(std::move(command));
}

// Runs without a confirmation, unlike deactivating, and needs only the id for the call and the
// name for the message.
QCoro::Task<void> ProductListScreenDesktop::activateProduct(Product product)
{
    Command command{
        .call = [c = &container_, id = product.id]() -> QCoro::Task<void> {
            co_await c->read(productRepositoryProvider).activateProduct(id);
        },
        .failed = [](const S& s, const QString& why) { return s.product_activate_error(why); },
        .done = [name = product.name](const S& s) { return s.product_activate_success(name); }};
    co_await run(std::move(command));
}

QCoro::Task<void> ProductListScreenDesktop::deactivateProduct(Product product)
{
    QPointer<ProductListScreenDesktop> self(this);
    const S& s = S::of(this);
    const bool sure = co_await showConfirmDialog(this, s.productDeactivate_title(),
                                                 s.productDeactivate_content(product.name), s.product_deactivate(), false,
                                                 s.common_cancel());
    if (!self || !sure)
        co_return;
    // There is no separate repository call for a single product here: it goes through the mass
    // call with a list of one id.
    Command command{
        .call = [c = &container_, id = product.id]() -> QCoro::Task<void> {
            const QList<qint64> ids{id};
            co_await c->read(productRepositoryProvider).massDeactivateProducts(ids);
        },
        .failed = [](const S& s, const QString& why) { return s.productDeactivate_error(why); },
        .done = [name = product.name](const S& s) { return s.productDeactivate_success(name); }};
    co_await run(std::move(command));
}

// disable is the state wanted, not the present one: true switches the sync off for this product.
// The same flag picks the success text.
QCoro::Task<void> ProductListScreenDesktop::toggleWooCommerceSync(Product product, bool disable)
{
    Command command{
        .call = [c = &container_, id = product.id, disable]() -> QCoro::Task<void> {
            const QList<qint64> ids{id};
            co_await c->read(productRepositoryProvider).toggleWooCommerceSync(disable, ids);
        },
        .failed = [](const S& s, const QString& why) { return s.product_woocommerceSyncError(why); },
        .done = [name = product.name, disable](const S& s) {
            return disable ? s.product_woocommerceSyncDisabled(name) : s.product_woocommerceSyncEnabled(name);
        }};
    co_await run(std::move(command));
}

// Returns the ticked ids a bulk command may use and unticks the others. An empty list means there
// is nothing to do, or that the screen closed during the wait; callers test self to tell the two
// apart.
QCoro::Task<QList<qint64>> ProductListScreenDesktop::listedSelection()
{
    QPointer<ProductListScreenDesktop> self(this);
    QList<qint64> ids;
    for (int id : selected_)
        ids.append(id);
    // Only products the server knows and the catalogue still holds: one
    // deleted since it was ticked, or not sent yet, is left out and said.
    QList<qint64> onServer;
    for (qint64 id : ids)
        if (id > 0)
            onServer.append(id);
    const QList<qint64> listed = co_await container_.read(productRepositoryProvider).listedProductIds(onServer);
    if (!self)
        co_return QList<qint64>();
    // With 12, -3 and 40 ticked and 40 no longer listed, 12 and 40 are asked about, 12 comes back
    // and leftOut is 3 - 1 = 2. Then -3 and 40 lose their ticks.
    const int leftOut = int(ids.size() - listed.size());
    if (leftOut > 0) {
        for (qint64 id : ids)
            if (!listed.contains(id))
                selected_.removeAll(int(id));
        selectionChanged();
        AppUtils::showInfoBar(this, S::of(this).products_selectionLeftOut(leftOut), InfoBarSeverity::warning);
    }
    co_return listed;
}

// Filters the selection before asking, so the number in the question is the number of products
// sent.
QCoro::Task<void> ProductListScreenDesktop::massDeactivate()
{
    QPointer<ProductListScreenDesktop> self(this);
    const QList<qint64> ids = co_await listedSelection();
    if (!self || ids.isEmpty())
        co_return;
    const S& s = S::of(this);
    const bool sure = co_await showConfirmDialog(this, s.productDeactivate_title(),
                                                 s.productDeactivate_bulkContent(int(ids.size())), s.product_deactivate(),
                                                 true, s.common_cancel());
    if (!self || !sure)
        co_return;
    Command command{
        .call = [c = &container_, ids]() -> QCoro::Task<void> {
            co_await c->read(productRepositoryProvider).massDeactivateProducts(ids);
        },
        .failed = [](const S& s, const QString& why) { return s.productDeactivate_error(why); },
        .done = [count = int(ids.size())](const S& s) { return s.productDeactivate_bulkSuccess(count); },
        .onSelection = true};
    co_await run(std::move(command));
}

// Hands the ids to the dialog and makes no repository call of its own, so it does not go through
// run(). The steps run() takes after a success are therefore repeated here in the same order.
QCoro::Task<void> ProductListScreenDesktop::showBulkEditDialog()
{
    QPointer<ProductListScreenDesktop> self(this);
    const QList<qint64> ids = co_await listedSelection();
    if (!self || ids.isEmpty())
        co_return;
    const DialogRun<BulkEditDialog> run = co_await runDialog(new BulkEditDialog(container_, ids, this));
    if (!self || !run.accepted())
        co_return;
    AppUtils::showInfoBar(this, S::of(this).bulkEdit_successCount(int(ids.size())), InfoBarSeverity::success,
                          S::of(this).common_success());
    selected_.clear();
    selectionChanged();
    Q_EMIT commandFinished();
    co_await refreshList();
}

QCoro::Task<void> ProductListScreenDesktop::showBulkLocationUpdateDialog()
{
    QPointer<ProductListScreenDesktop> self(this);
    const QList<qint64> ids = co_await listedSelection();
    if (!self || ids.isEmpty())
        co_return;
    // Filled inside the block below, so the later code works on this copy and not on the dialog.
    // It stays empty when the dialog gives no answer, and the command is then dropped.
    std::optional<BulkLocationUpdateResult> result;
    {
        const DialogRun<BulkLocationUpdateDialog> run = co_await runDialog(new BulkLocationUpdateDialog(container_, this));
        if (BulkLocationUpdateDialog* dialog = run.answered())
            result = dialog->result();
    }
    if (!self || !result)
        co_return;
    // Locations, ids and type are captured by value because the call runs on after the locals they
    // come from were set up. The success text counts the products, not the locations.
    Command command{
        .call = [c = &container_, ids, locations = result->locationIds,
                 type = locationUpdateTypeName(result->updateType)]() -> QCoro::Task<void> {
            co_await c->read(productRepositoryProvider).bulkUpdateProductLocations(locations, ids, type);
        },
        .failed = [](const S& s, const QString& why) { return s.bulkEdit_updateLocations_error(why); },
        .done = [count = int(ids.size())](const S& s) { return s.bulkEdit_updateLocations_successCount(count); },
        .onSelection = true};
    co_await run(std::move(command));
}
