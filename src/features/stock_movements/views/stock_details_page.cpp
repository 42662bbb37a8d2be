/*
 * Holds three stacked pages, loading, error and scrolled content, and switches between them by
 * index. A derived page sets the texts, then for each record calls clearContent(), adds the cards
 * from top to bottom and ends with showContent(), which closes the column and turns to it. The
 * cards are children of content_ and sit in contentLayout_. Back and Escape both end in close(),
 * which announces the departure before it touches the navigator.
 */
#include "features/stock_movements/views/stock_details_page.h"

#include "core/navigation/app_navigator.h"
#include "core/widgets/font_scale.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/widget_icons.h"
#include "features/business_details/models/money_format.h"
#include "features/stock_movements/views/stock_cards.h"
#include "generated/l10n/s.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTableWidget>

StockDetailsPage::StockDetailsPage(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container)
{
    const S& s = S::of(this);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(24, 24, 24, 24);
    header_ = new QHBoxLayout;
    title_ = new QLabel(this);
    QFont tf = title_->font();
    tf = scaledFont(tf, 1.5);
    tf.setBold(true);
    title_->setFont(tf);
    header_->addWidget(title_);
    header_->addStretch();
    delete_ = new QPushButton(WidgetIcons::glyph(glyphs::kDelete, QColor(0xd1, 0x34, 0x38)), s.common_delete(), this);
    delete_->hide();
    auto* back = new QPushButton(s.common_back(), this);
    header_->addWidget(delete_);
    header_->addWidget(back);
    root->addLayout(header_);
    connect(back, &QPushButton::clicked, this, [this] { close(); });
    stock_cards::backOnEscape(this, back);

    pages_ = new QStackedWidget(this);
    auto* loading = new QWidget(pages_);
    auto* ll = new QVBoxLayout(loading);
    ll->addStretch(1);
    ll->addWidget(new ProgressRing(loading), 0, Qt::AlignCenter);
    loadingText_ = new QLabel(loading);
    loadingText_->setObjectName(QStringLiteral("loadingText"));
    loadingText_->setAlignment(Qt::AlignCenter);
    ll->addWidget(loadingText_);
    ll->addStretch(1);
    // The order of the addWidget calls on pages_ fixes the indexes used by stateName(),
    // showLoading(), showError() and showContent(): loading is 0, the error 1, the scrolled
    // content 2.
    pages_->addWidget(loading);
    errorLabel_ = new QLabel(pages_);
    errorLabel_->setAlignment(Qt::AlignCenter);
    errorLabel_->setWordWrap(true);
    pages_->addWidget(errorLabel_);
    auto* scroll = new QScrollArea(pages_);
    // The content widget follows the viewport's size, so the cards use its full width and the
    // closing stretch has spare height to take.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    content_ = new QWidget(scroll);
    contentLayout_ = new QVBoxLayout(content_);
    contentLayout_->setSpacing(24);
    scroll->setWidget(content_);
    pages_->addWidget(scroll);
    root->addWidget(pages_, 1);
}

QString StockDetailsPage::stateName() const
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

void StockDetailsPage::setTexts(const QString& title, const QString& loadingText)
{
    title_->setText(title);
    loadingText_->setText(loadingText);
}

// The button takes Delete's present index and pushes Delete along, so several buttons keep the
// order of their calls: adding A and then B gives A, B, Delete, Back.
void StockDetailsPage::addHeaderButton(QPushButton* button) { header_->insertWidget(header_->indexOf(delete_), button); }

void StockDetailsPage::showLoading() { pages_->setCurrentIndex(0); }

void StockDetailsPage::showError(const QString& text)
{
    errorLabel_->setText(text);
    pages_->setCurrentIndex(1);
}

void StockDetailsPage::clearContent()
{
    // takeAt() hands over the layout item but not its widget, so both have to be disposed of. The
    // stretch from showContent() is an item without a widget, and it goes here too, so stretches
    // do not pile up from one record to the next.
    while (QLayoutItem* item = contentLayout_->takeAt(0)) {
        // deleteLater() waits for the event loop, so a card whose own signal led to this call is
        // not destroyed while it is still handling it.
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    // The table goes with its card. Unless addLinesCard() gets rows for the next record,
    // linesTable() stays null.
    lines_ = nullptr;
}

void StockDetailsPage::addTopCards(QFrame* summary, QFrame* stats)
{
    // A host widget rather than a bare layout: clearContent() deletes the widgets it finds
    // directly in contentLayout_, and the two cards then go as children of this one.
    auto* topHost = new QWidget(content_);
    auto* top = new QHBoxLayout(topHost);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(24);
    // The stretch factors share the width 3 to 2: in a row of 1024 pixels, 1000 remain after the
    // spacing, about 600 for the summary and 400 for the totals, if their minimum sizes allow.
    top->addWidget(summary, 3);
    top->addWidget(stats, 2);
    contentLayout_->addWidget(topHost);
}

void StockDetailsPage::addLinesCard(const QString& title, const QString& countText, const QString& emptyText,
                                    const QList<LineRow>& rows, const MoneyFormat& money)
{
    using namespace stock_cards;
    const S& s = S::of(this);
    // Filled in by card(); the table or the empty text is added to it below.
    QVBoxLayout* products = nullptr;
    QFrame* productsCard = card(content_, title, products, badge(countText, QColor(0x60, 0x60, 0x60), content_));
    if (rows.isEmpty()) {
        auto* none = new QLabel(emptyText, content_);
        none->setAlignment(Qt::AlignCenter);
        none->setContentsMargins(40, 40, 40, 40);
        products->addWidget(none);
    } else {
        lines_ = new QTableWidget(int(rows.size()), 4, content_);
        lines_->setHorizontalHeaderLabels({s.stockScreens_product(), s.stockScreens_quantity(), s.stockScreens_unitPrice(), s.stockScreens_total()});
        lines_->verticalHeader()->hide();
        lines_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        lines_->setSelectionMode(QAbstractItemView::NoSelection);
        lines_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        for (int i = 0; i < rows.size(); ++i) {
            const LineRow& l = rows[i];
            lines_->setItem(i, 0, new QTableWidgetItem(l.product));
            // Quantities have two decimals and a point in every language: 2.5 shows as 2.50.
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
        // Room for the header and 36 pixels a row, so that the page scrolls rather than the table
        // being squeezed: with a header of 30 pixels and 5 rows it is 30 + 180 + 4 = 214.
        lines_->setMinimumHeight(lines_->horizontalHeader()->height() + 36 * int(rows.size()) + 4);
        products->addWidget(lines_);
    }
    contentLayout_->addWidget(productsCard);
}

void StockDetailsPage::addContent(QWidget* card) { contentLayout_->addWidget(card); }

void StockDetailsPage::showContent()
{
    // Must come after the last card: it takes the spare height, which would otherwise be spread
    // over the cards of a short record.
    contentLayout_->addStretch();
    pages_->setCurrentIndex(2);
}

void StockDetailsPage::close()
{
    // Directly connected receivers run here, while the page has not yet been popped.
    emit closed();
    AppNavigator& navigator = container_.read(appNavigatorProvider);
    // A receiver of closed() may already have navigated; popping without this test would then
    // remove some other page.
    if (navigator.current() == this)
        navigator.pop();
}

#include "moc_stock_details_page.cpp"
