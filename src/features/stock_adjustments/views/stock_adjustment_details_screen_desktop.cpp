/*
 * Shows one stock adjustment and lets it be deleted, and holds two helpers that the list screen
 * uses as well. The constructor starts reload(), which reads the adjustment by its id and ends
 * either in an error text or in showAdjustment(), which builds the cards. adjustment_ is set only
 * after a read that succeeded, and confirmAndDelete() does nothing without it. Both this page and
 * the list delete through deleteStockAdjustmentAsked(), so the question and the removal are the
 * same in both places.
 */
#include "features/stock_adjustments/views/stock_adjustment_details_screen_desktop.h"

#include "core/l10n/interface_locale.h"

#include "features/products/models/variation_names.h"
#include "generated/phrases.h"
#include "core/widgets/app_utils.h"
#include "features/business_details/models/money_format.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/stock_adjustments/providers/stock_adjustment_providers.h"
#include "features/stock_adjustments/repositories/stock_adjustment_repository.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/stock_movements/views/stock_cards.h"
#include "features/stock_movements/views/stock_lists.h"
#include "generated/l10n/s.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <cmath>

using namespace stock_cards;

// Looks only at the locations the provider has at this moment and does not wait for them: until
// they are loaded the result is empty, and a later call can give the name. The first location with
// the id decides, even when it has no name itself.
QString stockAdjustmentLocationName(ProviderContainer& container, const StockAdjustment& adjustment)
{
    if (adjustment.locationName && !adjustment.locationName->isEmpty())
        return *adjustment.locationName;
    if (!adjustment.locationId)
        return QString();
    if (const QList<BusinessLocation>* list = container.read(businessLocationsProvider).state().valueOrNull())
        for (const BusinessLocation& l : *list)
            if (l.id == *adjustment.locationId)
                return l.name.value_or(QString());
    return QString();
}

// Takes the adjustment by value because the coroutine goes on while the question is open, and the
// caller's list may be replaced in that time.
QCoro::Task<bool> deleteStockAdjustmentAsked(QWidget* page, ProviderContainer& container, StockAdjustment adjustment)
{
    ProviderContainer* from = &container;
    const QString question = S::of(page).stockAdjustments_delete_confirmMessage(adjustment.refNo.value_or(QString()));
    // Kept in a named variable of this coroutine. The lambda is a coroutine too and reads its
    // captures from the closure object, which must therefore live until the removal has finished.
    std::function<QCoro::Task<void>()> removal = [from, adjustment]() -> QCoro::Task<void> {
        co_await from->read(stockAdjustmentRepositoryProvider).deleteStockAdjustment(adjustment);
    };
    co_return co_await stock_lists::confirmRemoval(page, question, removal);
}

// delete_ comes from the base class, which is built first; here it gets its action, and the first
// read starts at once.
StockAdjustmentDetailsScreenDesktop::StockAdjustmentDetailsScreenDesktop(ProviderContainer& container, qint64 adjustmentId,
                                                                         bool canDelete, QWidget* parent)
    : StockDetailsPage(container, parent), id_(adjustmentId), canDelete_(canDelete)
{
    setTexts(S::of(this).adjustmentDetails_title(), S::of(this).adjustmentDetails_loading());
    connect(delete_, &QPushButton::clicked, this, [this] { calls_.start(confirmAndDelete()); });
    calls_.start(reload());
}

// Can run again on the same page, since showAdjustment() clears the former cards. The result and
// the failure stay in locals until self has shown that the page still exists.
QCoro::Task<void> StockAdjustmentDetailsScreenDesktop::reload()
{
    QPointer<StockAdjustmentDetailsScreenDesktop> self(this);
    showLoading();
    QString failure;
    std::optional<StockAdjustment> read;
    try {
        read = co_await container_.read(stockAdjustmentRepositoryProvider).getAdjustmentDetails(id_);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    if (!read) {
        error_ = failure;
        showError(S::of(this).common_error() + QStringLiteral(": ") + failure);
        co_return;
    }
    adjustment_ = read;
    showAdjustment(*read);
}

// Draws from the adjustment and the providers' present state, without waiting. clearContent()
// comes before the first card, or a reload would add a second set to the first; showContent()
// comes last, when all cards are in place, and follows the showLoading() of reload().
void StockAdjustmentDetailsScreenDesktop::showAdjustment(const StockAdjustment& a)
{
    const S& s = S::of(this);
    const MoneyFormat money = MoneyFormat::of(container_.read(businessDetailsProvider).current(), QLocale());
    delete_->setVisible(canDelete_);
    clearContent();
    // Compared in lower case, so "Normal" counts too; every other value gets the abnormal badge.
    const bool normal = a.adjustmentType.toLower() == QLatin1String("normal");
    // Only a start value: card() takes the pointer by reference and sets it to the new card's
    // layout, which the rows are then added to.
    QVBoxLayout* summary = nullptr;
    QFrame* summaryCard = card(content_, s.adjustmentDetails_summaryTitle(), summary,
                               badge(normal ? s.stockAdjustment_type_normal() : s.stockAdjustment_type_abnormal(),
                                     normal ? QColor(0x00, 0x67, 0xc0) : QColor(0x88, 0x39, 0xef), content_));
    infoRow(summary, s.stockScreens_referenceNo(), a.refNo && !a.refNo->isEmpty() ? *a.refNo : S::of(nullptr).common_notApplicable(), content_);
    infoRow(summary, s.stockScreens_date(), l10n::interfaceLocale(locale()).toString(a.transactionDate, QStringLiteral("dd/MM/yyyy - hh:mm AP")), content_);
    infoRow(summary, l10n::tr(this, QStringLiteral("Location")), [&] {
                const QString name = stockAdjustmentLocationName(container_, a);
                return name.isEmpty() ? S::of(nullptr).common_notApplicable() : name;
            }(), content_);
    // Made here and not sent yet, or known to the server.
    infoRow(summary, s.sync_label_idle(), a.isSynced ? s.sellsListItem_sync_success() : s.sellsListItem_sync_idle(), content_);
    summary->addStretch();
    QVBoxLayout* stats = nullptr;
    QFrame* statsCard = card(content_, s.stockScreens_quickStats(), stats);
    // Added up first and rounded once for display: two lines of 1.4 make 2.8 and show as 3, where
    // rounding each line would give 2.
    double quantity = 0;
    for (const StockAdjustmentLine& l : a.products)
        quantity += l.quantity;
    // Counts lines, not units: a single line with a quantity of 12 counts as 1.
    infoRow(stats, s.stockScreens_productCount(), QString::number(a.products.size()), content_);
    infoRow(stats, s.stockScreens_totalQuantity(), QString::number(std::round(quantity), 'f', 0), content_);
    infoRow(stats, s.adjustmentTotal(), amount(money, a.finalTotal, content_), content_);
    stats->addStretch();
    addTopCards(summaryCard, statsCard);

    QList<LineRow> rows;
    for (const StockAdjustmentLine& l : a.products) {
        // Without a variation name of its own the line says which by its sub-SKU.
        const std::optional<QString> variation = isPlaceholderVariationName(l.variationName) ? l.subSku : l.variationName;
        rows.append({productWithVariationName(l.productName.value_or(S::of(nullptr).common_notApplicable()), variation), l.quantity, l.unitPrice, l.total});
    }
    addLinesCard(s.adjustmentDetails_productsTitle(), s.productCount_N(int(a.products.size())),
                 s.adjustmentDetails_noProducts(), rows, money);
    if (a.additionalNotes && !a.additionalNotes->isEmpty()) {
        QVBoxLayout* notes = nullptr;
        QFrame* notesCard = card(content_, s.stockScreens_additionalNotes(), notes);
        auto* text = new QLabel(*a.additionalNotes, content_);
        text->setWordWrap(true);
        notes->addWidget(text);
        addContent(notesCard);
    }
    showContent();
}

// Checks canDelete_ itself, since the method is public and a hidden button does not stop a direct
// call. The helper gets a copy of the adjustment, so a reload() while the question is open does
// not change what is deleted.
QCoro::Task<void> StockAdjustmentDetailsScreenDesktop::confirmAndDelete()
{
    if (!canDelete_ || !adjustment_)
        co_return;
    QPointer<StockAdjustmentDetailsScreenDesktop> self(this);
    const bool removed = co_await deleteStockAdjustmentAsked(this, container_, *adjustment_);
    if (!self || !removed)
        co_return;
    const S& s = S::of(this);
    // Shown on the window because the page itself closes right after. The list screen reads its
    // rows again on this page's closed signal.
    AppUtils::showInfoBar(window(), s.stock_adjustment_delete_success(), InfoBarSeverity::success, s.common_success());
    close();
}

#include "moc_stock_adjustment_details_screen_desktop.cpp"
