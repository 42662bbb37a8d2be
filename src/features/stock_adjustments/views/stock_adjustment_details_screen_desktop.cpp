#include "features/stock_adjustments/views/stock_adjustment_details_screen_desktop.h"

#include "core/widgets/font_scale.h"
#include "features/stock_adjustments/views/variation_search_box.h"
#include "features/products/models/variation_names.h"
#include "core/l10n/tr.h"
#include "core/navigation/app_navigator.h"
#include "core/widgets/app_utils.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/widget_icons.h"
#include "features/business_details/models/money_format.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/stock_adjustments/providers/stock_adjustment_providers.h"
#include "features/stock_adjustments/repositories/stock_adjustment_repository.h"
#include "features/stock_adjustments/views/stock_cards.h"
#include "generated/l10n/s.h"

#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableWidget>

#include <cmath>

using namespace stock_cards;

StockAdjustmentDetailsScreenDesktop::StockAdjustmentDetailsScreenDesktop(ProviderContainer& container, qint64 adjustmentId,
                                                                         bool canDelete, QWidget* parent)
    : QWidget(parent), container_(container), id_(adjustmentId), canDelete_(canDelete)
{
    const S& s = S::of(this);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(24, 24, 24, 24);
    auto* header = new QHBoxLayout;
    title_ = new QLabel(s.adjustmentDetails_title(), this);
    QFont tf = title_->font();
    tf = scaledFont(tf, 1.5);
    tf.setBold(true);
    title_->setFont(tf);
    header->addWidget(title_);
    header->addStretch();
    delete_ = new QPushButton(WidgetIcons::glyph(glyphs::kDelete, QColor(0xd1, 0x34, 0x38)), s.common_delete(), this);
    delete_->setVisible(false);
    back_ = new QPushButton(s.common_back(), this);
    header->addWidget(delete_);
    header->addWidget(back_);
    root->addLayout(header);
    connect(delete_, &QPushButton::clicked, this, [this] { confirmAndDelete(); });
    connect(back_, &QPushButton::clicked, this, [this] { close(); });
    backOnEscape(this, back_);

    pages_ = new QStackedWidget(this);
    auto* loading = new QWidget(pages_);
    auto* ll = new QVBoxLayout(loading);
    ll->addStretch();
    auto* ring = new ProgressRing(loading);
    ll->addWidget(ring, 0, Qt::AlignHCenter);
    ll->addWidget(new QLabel(QStringLiteral("Loading data..."), loading), 0, Qt::AlignHCenter);
    ll->addStretch();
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

QString StockAdjustmentDetailsScreenDesktop::stateName() const
{
    switch (pages_->currentIndex()) {
    case 0:
        return QStringLiteral("loading");
    case 1:
        return QStringLiteral("error");
    default:
        return QStringLiteral("details");
    }
}

QString StockAdjustmentDetailsScreenDesktop::errorText() const { return error_; }

QCoro::Task<void> StockAdjustmentDetailsScreenDesktop::reload()
{
    QPointer<StockAdjustmentDetailsScreenDesktop> self(this);
    pages_->setCurrentIndex(0);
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
        errorLabel_->setText(S::of(this).common_error() + QStringLiteral(": ") + failure);
        pages_->setCurrentIndex(1);
        co_return;
    }
    adjustment_ = read;
    showAdjustment(*read);
}

void StockAdjustmentDetailsScreenDesktop::showAdjustment(const StockAdjustment& a)
{
    const S& s = S::of(this);
    const MoneyFormat money = MoneyFormat::of(container_.read(businessDetailsProvider).current(), QLocale());
    delete_->setVisible(canDelete_);
    while (QLayoutItem* item = contentLayout_->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    auto* top = new QHBoxLayout;
    top->setSpacing(24);
    const bool normal = a.adjustmentType.toLower() == QLatin1String("normal");
    QVBoxLayout* summary = nullptr;
    QFrame* summaryCard = card(content_, s.adjustmentDetails_summaryTitle(), summary,
                               badge(normal ? s.stockAdjustment_type_normal() : s.stockAdjustment_type_abnormal(),
                                     normal ? QColor(0x00, 0x67, 0xc0) : QColor(0x88, 0x39, 0xef), content_));
    infoRow(summary, s.stockScreens_referenceNo(), a.refNo && !a.refNo->isEmpty() ? *a.refNo : QStringLiteral("N/A"), content_);
    infoRow(summary, s.stockScreens_date(), locale().toString(a.transactionDate, QStringLiteral("dd/MM/yyyy - hh:mm AP")), content_);
    infoRow(summary, l10n::tr(this, QStringLiteral("Location")), [&] {
                const QString name = stock_cards::locationName(container_, a);
                return name.isEmpty() ? QStringLiteral("N/A") : name;
            }(), content_);
    // Made here and not sent yet, or known to the server.
    infoRow(summary, s.sync_label_idle(), a.isSynced ? s.sellsListItem_sync_success() : s.sellsListItem_sync_idle(), content_);
    summary->addStretch();
    QVBoxLayout* stats = nullptr;
    QFrame* statsCard = card(content_, s.stockScreens_quickStats(), stats);
    double quantity = 0;
    for (const StockAdjustmentLine& l : a.products)
        quantity += l.quantity;
    infoRow(stats, s.stockScreens_productCount(), QString::number(a.products.size()), content_);
    infoRow(stats, s.stockScreens_totalQuantity(), QString::number(std::round(quantity), 'f', 0), content_);
    infoRow(stats, s.adjustmentTotal(), amount(money, a.finalTotal, content_), content_);
    stats->addStretch();
    top->addWidget(summaryCard, 3);
    top->addWidget(statsCard, 2);
    auto* topHost = new QWidget(content_);
    topHost->setLayout(top);
    top->setContentsMargins(0, 0, 0, 0);
    contentLayout_->addWidget(topHost);

    QVBoxLayout* products = nullptr;
    QFrame* productsCard = card(content_, s.adjustmentDetails_productsTitle(), products,
                                badge(s.stockTransferDetails_productCountLabel(int(a.products.size())), QColor(0x60, 0x60, 0x60), content_));
    lines_ = nullptr;
    if (a.products.isEmpty()) {
        auto* none = new QLabel(s.adjustmentDetails_noProducts(), content_);
        none->setAlignment(Qt::AlignCenter);
        none->setContentsMargins(40, 40, 40, 40);
        products->addWidget(none);
    } else {
        lines_ = new QTableWidget(int(a.products.size()), 4, content_);
        lines_->setHorizontalHeaderLabels({s.stockScreens_product(), s.stockScreens_quantity(), s.stockScreens_unitPrice(), s.stockScreens_total()});
        lines_->verticalHeader()->hide();
        lines_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        lines_->setSelectionMode(QAbstractItemView::NoSelection);
        lines_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        for (int i = 0; i < a.products.size(); ++i) {
            const StockAdjustmentLine& l = a.products[i];
            // Without a variation name of its own the line says which by its sub-SKU.
            const std::optional<QString> variation = isPlaceholderVariationName(l.variationName) ? l.subSku : l.variationName;
            lines_->setItem(i, 0, new QTableWidgetItem(productWithVariationName(l.productName.value_or(QStringLiteral("N/A")), variation)));
            auto* q = new QTableWidgetItem(QString::number(l.quantity, 'f', 2));
            q->setTextAlignment(Qt::AlignCenter);
            lines_->setItem(i, 1, q);
            auto* p = new QTableWidgetItem(amount(money, l.unitPrice, lines_));
            p->setTextAlignment(Qt::AlignCenter);
            lines_->setItem(i, 2, p);
            auto* t = new QTableWidgetItem(amount(money, l.total, lines_));
            t->setTextAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
            lines_->setItem(i, 3, t);
        }
        lines_->setMinimumHeight(lines_->horizontalHeader()->height() + 36 * int(a.products.size()) + 4);
        products->addWidget(lines_);
    }
    contentLayout_->addWidget(productsCard);
    if (a.additionalNotes && !a.additionalNotes->isEmpty()) {
        QVBoxLayout* notes = nullptr;
        QFrame* notesCard = card(content_, s.stockScreens_additionalNotes(), notes);
        auto* text = new QLabel(*a.additionalNotes, content_);
        text->setWordWrap(true);
        notes->addWidget(text);
        contentLayout_->addWidget(notesCard);
    }
    contentLayout_->addStretch();
    pages_->setCurrentIndex(2);
}

QCoro::Task<void> StockAdjustmentDetailsScreenDesktop::confirmAndDelete()
{
    if (!canDelete_ || !adjustment_)
        co_return;
    QPointer<StockAdjustmentDetailsScreenDesktop> self(this);
    const S& s = S::of(this);
    const bool yes = co_await showConfirmDialog(this, s.common_deleteConfirmation(),
                                                s.stockAdjustments_delete_confirmMessage(adjustment_->refNo.value_or(QString())),
                                                s.common_delete(), true, s.common_cancel());
    if (!self || !yes)
        co_return;
    QString failure;
    try {
        co_await container_.read(stockAdjustmentRepositoryProvider).deleteStockAdjustment(*adjustment_);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    if (!failure.isEmpty()) {
        AppUtils::showInfoBar(this, failure, InfoBarSeverity::error, s.common_error());
        co_return;
    }
    AppUtils::showInfoBar(window(), s.stock_adjustment_delete_success(), InfoBarSeverity::success, s.common_success());
    close();
}

void StockAdjustmentDetailsScreenDesktop::close()
{
    emit closed();
    AppNavigator& navigator = container_.read(appNavigatorProvider);
    if (navigator.current() == this)
        navigator.pop();
}

#include "moc_stock_adjustment_details_screen_desktop.cpp"
