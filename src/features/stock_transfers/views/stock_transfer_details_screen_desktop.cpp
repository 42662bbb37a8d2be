/*
 * Reads one transfer by its id and shows it as a summary card, a card of totals and a table of
 * product lines. The constructor starts the first read, and an accepted edit starts another; each
 * successful read replaces the kept transfer and rebuilds the content from it. Edit and Delete
 * work on that kept transfer and do nothing before there is one. A confirmed deletion closes the
 * page.
 */
#include "features/stock_transfers/views/stock_transfer_details_screen_desktop.h"

#include "core/l10n/interface_locale.h"
#include "features/products/models/variation_names.h"
#include "features/stock_transfers/views/stock_transfers_screen_desktop.h"

#include "core/widgets/app_utils.h"
#include "core/widgets/widget_icons.h"
#include "features/business_details/models/money_format.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/stock_movements/views/stock_cards.h"
#include "features/stock_transfers/providers/stock_transfer_providers.h"
#include "features/stock_transfers/repositories/stock_transfer_repository.h"
#include "features/stock_transfers/views/create_stock_transfer_dialog_desktop.h"
#include "generated/l10n/s.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <cmath>

using namespace stock_cards;

// The checks ignore case, so "Pending" is orange like "pending". A status such as "in_transit"
// matches none of them and gets the palette's highlight colour.
QColor StockTransferDetailsScreenDesktop::statusColour(const QString& status)
{
    const QString s = status.toLower();
    if (stock_transfer_text::isCompleted(status))
        return QColor(0x10, 0x7c, 0x10);
    if (s == QLatin1String("pending"))
        return QColor(0xca, 0x50, 0x10);
    if (s == QLatin1String("cancelled"))
        return QColor(0xd1, 0x34, 0x38);
    return QApplication::palette().color(QPalette::Highlight);
}

StockTransferDetailsScreenDesktop::StockTransferDetailsScreenDesktop(ProviderContainer& container, qint64 transferId, bool canUpdate,
                                                                     bool canDelete, QWidget* parent)
    : StockDetailsPage(container, parent), id_(transferId), canUpdate_(canUpdate), canDelete_(canDelete)
{
    const S& s = S::of(this);
    setTexts(s.stockTransferDetails_title(), s.purchaseDetails_loading());
    // Edit stays hidden until a transfer has been read, because showTransfer() needs its status to
    // decide whether it may be offered.
    edit_ = new QPushButton(WidgetIcons::glyph(glyphs::kEdit), s.common_edit(), this);
    edit_->hide();
    addHeaderButton(edit_);
    connect(delete_, &QPushButton::clicked, this, [this] { calls_.start(confirmAndDelete()); });
    connect(edit_, &QPushButton::clicked, this, [this] {
        if (!transfer_)
            return;
        // The dialog gets its own copy of the transfer. open() returns at once, so the dialog has
        // to delete itself when it closes, and the page hears of a saved edit through accepted.
        auto* dialog = new CreateStockTransferDialogDesktop(container_, transfer_, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &QDialog::accepted, this, [this] { calls_.start(reload()); });
        dialog->open();
    });
    calls_.start(reload());
}

// Shows the loading state, reads the transfer and then shows either the content or the error. A
// failed read leaves transfer_ as it was.
QCoro::Task<void> StockTransferDetailsScreenDesktop::reload()
{
    QPointer<StockTransferDetailsScreenDesktop> self(this);
    showLoading();
    QString failure;
    std::optional<StockTransfer> read;
    try {
        read = co_await container_.read(stockTransferRepositoryProvider).getStockTransferDetails(id_);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // The page may have been closed and destroyed during the read; nothing of it may be used
    // before this check.
    if (!self)
        co_return;
    // Still empty when the read threw, in which case failure holds the reason.
    if (!read) {
        showError(S::of(this).common_errorLoadingData() + QStringLiteral(": ") + failure);
        co_return;
    }
    transfer_ = read;
    showTransfer(*read);
}

// Rebuilds the page for a transfer that has just been read: first the buttons, then the two cards
// side by side, then the lines.
void StockTransferDetailsScreenDesktop::showTransfer(const StockTransfer& t)
{
    const S& s = S::of(this);
    const MoneyFormat money = MoneyFormat::of(container_.read(businessDetailsProvider).current(), QLocale());
    QHash<qint64, QString> names;
    if (const QList<BusinessLocation>* list = container_.read(businessLocationsProvider).state().valueOrNull())
        for (const BusinessLocation& l : *list)
            names.insert(l.id, l.name.value_or(QString()));
    // Prefers the name that came with the transfer, then looks the id up among the loaded
    // locations, and says "Unknown" if that finds nothing either. A location with id 4 and an
    // empty name is thus shown by the name the location list has for 4.
    auto nameOf = [&names](const std::optional<TransferLocation>& l) {
        if (!l)
            return QStringLiteral("Unknown");
        const QString n = l->name.isEmpty() ? names.value(l->id) : l->name;
        return n.isEmpty() ? QStringLiteral("Unknown") : n;
    };
    // Decided on every read and not once in the constructor, since an edit can complete the
    // transfer and must then take the Edit button away.
    edit_->setVisible(canUpdate_ && !stock_transfer_text::isCompleted(t.status));
    delete_->setVisible(canDelete_);
    // The earlier cards have to go before new ones are made, as this runs again after each reload.
    clearContent();
    QVBoxLayout* summary = nullptr;
    // card() hands back the layout for its rows through summary, which is null until then.
    QFrame* summaryCard = card(content_, s.stockTransferDetails_summaryTitle(), summary,
                               badge(stockTransferStatusText(content_, t.status), statusColour(t.status), content_));
    infoRow(summary, s.stockScreens_referenceNo(), t.refNo && !t.refNo->isEmpty() ? *t.refNo : S::of(nullptr).common_notApplicable(), content_);
    infoRow(summary, s.stockScreens_date(), l10n::interfaceLocale(locale()).toString(t.transactionDate, QStringLiteral("dd/MM/yyyy - hh:mm AP")), content_);
    infoRow(summary, s.stockTransferDetails_fromLocation(), nameOf(t.location), content_);
    infoRow(summary, s.stockTransferDetails_toLocation(), nameOf(t.transferLocation), content_);
    if (t.additionalNotes && !t.additionalNotes->isEmpty())
        infoRow(summary, s.stockScreens_additionalNotes(), *t.additionalNotes, content_);
    summary->addStretch();
    QVBoxLayout* stats = nullptr;
    QFrame* statsCard = card(content_, s.stockTransferDetails_quickStatsTitle(), stats);
    // The product count is the number of lines, while this adds up their quantities. Lines of 2
    // and 3.5 make 2 products and a quantity of 5.5, shown as 6 because round() takes halves away
    // from zero.
    double quantity = 0;
    for (const TransferSellLine& l : t.sellLines)
        quantity += l.quantity;
    infoRow(stats, s.stockScreens_productCount(), QString::number(t.sellLines.size()), content_);
    infoRow(stats, s.stockScreens_totalQuantity(), QString::number(std::round(quantity), 'f', 0), content_);
    infoRow(stats, s.lang_v1_shipping_charges(), amount(money, t.shippingCharges, content_), content_);
    infoRow(stats, s.stockScreens_totalAmount(), amount(money, t.finalTotal, content_), content_);
    stats->addStretch();
    addTopCards(summaryCard, statsCard);
    QList<LineRow> rows;
    // The line total is worked out here, so 3 pieces at 4.50 give 13.50; the total amount in the
    // card above is the transfer's own finalTotal and is not added up from these rows.
    for (const TransferSellLine& l : t.sellLines)
        rows.append({productWithVariationName(l.productName, l.variationName), l.quantity, l.unitPrice, l.quantity * l.unitPrice});
    addLinesCard(s.stockTransferDetails_transferredProducts(), s.stockTransferDetails_productCountLabel(int(t.sellLines.size())),
                 s.stockTransferDetails_noProductsInTransfer(), rows, money);
    showContent();
}

// Asks, deletes and closes the page. The permission is checked here as well as on the button, and
// without a loaded transfer there is nothing to delete.
QCoro::Task<void> StockTransferDetailsScreenDesktop::confirmAndDelete()
{
    if (!canDelete_ || !transfer_)
        co_return;
    QPointer<StockTransferDetailsScreenDesktop> self(this);
    const bool removed = co_await deleteStockTransferAsked(this, container_, *transfer_);
    // The page may be gone after the wait. A declined or failed removal leaves it open.
    if (self && removed)
        close();
}

#include "moc_stock_transfer_details_screen_desktop.cpp"
