#include "features/stock_transfers/views/stock_transfer_details_screen_desktop.h"
#include "core/widgets/font_scale.h"
#include "features/products/models/variation_names.h"
#include "features/stock_transfers/views/stock_transfers_screen_desktop.h"

#include "features/stock_adjustments/views/variation_search_box.h"
#include "core/navigation/app_navigator.h"
#include "core/widgets/app_utils.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/widget_icons.h"
#include "features/business_details/models/money_format.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/stock_adjustments/views/stock_cards.h"
#include "features/stock_transfers/providers/stock_transfer_providers.h"
#include "features/stock_transfers/repositories/stock_transfer_repository.h"
#include "features/stock_transfers/views/create_stock_transfer_dialog_desktop.h"
#include "generated/l10n/s.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableWidget>

#include <cmath>

using namespace stock_cards;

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
    : QWidget(parent), container_(container), id_(transferId), canUpdate_(canUpdate), canDelete_(canDelete)
{
    const S& s = S::of(this);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(24, 24, 24, 24);
    auto* header = new QHBoxLayout;
    auto* title = new QLabel(s.stockTransferDetails_title(), this);
    QFont tf = title->font();
    tf = scaledFont(tf, 1.5);
    tf.setBold(true);
    title->setFont(tf);
    header->addWidget(title);
    header->addStretch();
    edit_ = new QPushButton(WidgetIcons::glyph(glyphs::kEdit), s.common_edit(), this);
    delete_ = new QPushButton(WidgetIcons::glyph(glyphs::kDelete, QColor(0xd1, 0x34, 0x38)), s.common_delete(), this);
    auto* back = new QPushButton(s.common_back(), this);
    edit_->hide();
    delete_->hide();
    header->addWidget(edit_);
    header->addWidget(delete_);
    header->addWidget(back);
    root->addLayout(header);
    connect(back, &QPushButton::clicked, this, [this] { close(); });
    backOnEscape(this, back);
    connect(delete_, &QPushButton::clicked, this, [this] { confirmAndDelete(); });
    connect(edit_, &QPushButton::clicked, this, [this] {
        if (!transfer_)
            return;
        auto* dialog = new CreateStockTransferDialogDesktop(container_, transfer_, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &QDialog::accepted, this, [this] { reload(); });
        dialog->open();
    });
    pages_ = new QStackedWidget(this);
    auto* loading = new QWidget(pages_);
    auto* ll = new QVBoxLayout(loading);
    ll->addStretch(1);
    ll->addWidget(new ProgressRing(loading), 0, Qt::AlignCenter);
    loadingText_ = new QLabel(S::of(this).purchaseDetails_loading(), loading);
    loadingText_->setObjectName(QStringLiteral("loadingText"));
    loadingText_->setAlignment(Qt::AlignCenter);
    ll->addWidget(loadingText_);
    ll->addStretch(1);
    pages_->addWidget(loading);
    errorLabel_ = new QLabel(pages_);
    errorLabel_->setAlignment(Qt::AlignCenter);
    errorLabel_->setWordWrap(true);
    pages_->addWidget(errorLabel_);
    auto* scroll = new QScrollArea(pages_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    content_ = new QWidget(scroll);
    contentLayout_ = new QVBoxLayout(content_);
    contentLayout_->setSpacing(24);
    scroll->setWidget(content_);
    pages_->addWidget(scroll);
    root->addWidget(pages_, 1);
    reload();
}

QString StockTransferDetailsScreenDesktop::stateName() const
{
    return pages_->currentIndex() == 0 ? QStringLiteral("loading") : pages_->currentIndex() == 1 ? QStringLiteral("error") : QStringLiteral("details");
}

QCoro::Task<void> StockTransferDetailsScreenDesktop::reload()
{
    QPointer<StockTransferDetailsScreenDesktop> self(this);
    pages_->setCurrentIndex(0);
    QString failure;
    std::optional<StockTransfer> read;
    try {
        read = co_await container_.read(stockTransferRepositoryProvider).getStockTransferDetails(id_);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    if (!read) {
        errorLabel_->setText(S::of(this).common_errorLoadingData() + QStringLiteral(": ") + failure);
        pages_->setCurrentIndex(1);
        co_return;
    }
    transfer_ = read;
    showTransfer(*read);
}

void StockTransferDetailsScreenDesktop::showTransfer(const StockTransfer& t)
{
    const S& s = S::of(this);
    const MoneyFormat money = MoneyFormat::of(container_.read(businessDetailsProvider).current(), QLocale());
    QHash<qint64, QString> names;
    if (const QList<BusinessLocation>* list = container_.read(businessLocationsProvider).state().valueOrNull())
        for (const BusinessLocation& l : *list)
            names.insert(l.id, l.name.value_or(QString()));
    auto nameOf = [&names](const std::optional<TransferLocation>& l) {
        if (!l)
            return QStringLiteral("Unknown");
        const QString n = l->name.isEmpty() ? names.value(l->id) : l->name;
        return n.isEmpty() ? QStringLiteral("Unknown") : n;
    };
    edit_->setVisible(canUpdate_ && !stock_transfer_text::isCompleted(t.status));
    delete_->setVisible(canDelete_);
    while (QLayoutItem* item = contentLayout_->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    auto* topHost = new QWidget(content_);
    auto* top = new QHBoxLayout(topHost);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(24);
    QVBoxLayout* summary = nullptr;
    QFrame* summaryCard = card(content_, s.stockTransferDetails_summaryTitle(), summary,
                               badge(stockTransferStatusText(content_, t.status), statusColour(t.status), content_));
    infoRow(summary, s.stockScreens_referenceNo(), t.refNo && !t.refNo->isEmpty() ? *t.refNo : QStringLiteral("N/A"), content_);
    infoRow(summary, s.stockScreens_date(), locale().toString(t.transactionDate, QStringLiteral("dd/MM/yyyy - hh:mm AP")), content_);
    infoRow(summary, s.stockTransferDetails_fromLocation(), nameOf(t.location), content_);
    infoRow(summary, s.stockTransferDetails_toLocation(), nameOf(t.transferLocation), content_);
    if (t.additionalNotes && !t.additionalNotes->isEmpty())
        infoRow(summary, s.stockScreens_additionalNotes(), *t.additionalNotes, content_);
    summary->addStretch();
    QVBoxLayout* stats = nullptr;
    QFrame* statsCard = card(content_, s.stockTransferDetails_quickStatsTitle(), stats);
    double quantity = 0;
    for (const TransferSellLine& l : t.sellLines)
        quantity += l.quantity;
    infoRow(stats, s.stockScreens_productCount(), QString::number(t.sellLines.size()), content_);
    infoRow(stats, s.stockScreens_totalQuantity(), QString::number(std::round(quantity), 'f', 0), content_);
    infoRow(stats, s.lang_v1_shipping_charges(), amount(money, t.shippingCharges, content_), content_);
    infoRow(stats, s.stockScreens_totalAmount(), amount(money, t.finalTotal, content_), content_);
    stats->addStretch();
    top->addWidget(summaryCard, 3);
    top->addWidget(statsCard, 2);
    contentLayout_->addWidget(topHost);
    QVBoxLayout* products = nullptr;
    QFrame* productsCard = card(content_, s.stockTransferDetails_transferredProducts(), products,
                                badge(s.productCount_N(int(t.sellLines.size())), QColor(0x60, 0x60, 0x60), content_));
    lines_ = nullptr;
    if (t.sellLines.isEmpty()) {
        auto* none = new QLabel(s.stockTransferDetails_noProductsInTransfer(), content_);
        none->setAlignment(Qt::AlignCenter);
        none->setContentsMargins(40, 40, 40, 40);
        products->addWidget(none);
    } else {
        lines_ = new QTableWidget(int(t.sellLines.size()), 4, content_);
        lines_->setHorizontalHeaderLabels({s.stockScreens_product(), s.stockScreens_quantity(), s.stockScreens_unitPrice(), s.stockScreens_total()});
        lines_->verticalHeader()->hide();
        lines_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        lines_->setSelectionMode(QAbstractItemView::NoSelection);
        lines_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        for (int i = 0; i < t.sellLines.size(); ++i) {
            const TransferSellLine& l = t.sellLines[i];
            lines_->setItem(i, 0, new QTableWidgetItem(productWithVariationName(l.productName, l.variationName)));
            auto* q = new QTableWidgetItem(QString::number(l.quantity, 'f', 2));
            q->setTextAlignment(Qt::AlignCenter);
            lines_->setItem(i, 1, q);
            auto* p = new QTableWidgetItem(amount(money, l.unitPrice, lines_));
            p->setTextAlignment(Qt::AlignCenter);
            lines_->setItem(i, 2, p);
            auto* sum = new QTableWidgetItem(amount(money, l.quantity * l.unitPrice, lines_));
            sum->setTextAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
            lines_->setItem(i, 3, sum);
        }
        lines_->setMinimumHeight(lines_->horizontalHeader()->height() + 36 * int(t.sellLines.size()) + 4);
        products->addWidget(lines_);
    }
    contentLayout_->addWidget(productsCard);
    contentLayout_->addStretch();
    pages_->setCurrentIndex(2);
}

QCoro::Task<void> StockTransferDetailsScreenDesktop::confirmAndDelete()
{
    if (!canDelete_ || !transfer_)
        co_return;
    QPointer<StockTransferDetailsScreenDesktop> self(this);
    const S& s = S::of(this);
    const QString reference = transfer_->refNo && !transfer_->refNo->isEmpty() ? *transfer_->refNo : QStringLiteral("ID %1").arg(transfer_->id);
    const bool yes = co_await showConfirmDialog(this, s.common_deleteConfirmation(), s.stockTransfer_confirmDeleteMessage(reference),
                                                s.common_delete(), true, s.common_cancel());
    if (!self || !yes)
        co_return;
    QString failure;
    StockTransferRepository::Deleted done = StockTransferRepository::Deleted::removedHere;
    try {
        done = co_await container_.read(stockTransferRepositoryProvider).deleteStockTransfer(*transfer_);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    if (!failure.isEmpty()) {
        AppUtils::showInfoBar(this, failure, InfoBarSeverity::error, s.common_error());
        co_return;
    }
    // Which of the two happened: gone for good, or waiting to be sent.
    const S& now = S::of(this);
    AppUtils::showInfoBar(window(),
                          done == StockTransferRepository::Deleted::queuedForServer ? now.stockTransfer_deleteQueued()
                                                                                      : now.stockTransfer_deletedHere(),
                          InfoBarSeverity::success, now.common_success());
    close();
}

void StockTransferDetailsScreenDesktop::close()
{
    emit closed();
    AppNavigator& navigator = container_.read(appNavigatorProvider);
    if (navigator.current() == this)
        navigator.pop();
}

#include "moc_stock_transfer_details_screen_desktop.cpp"
