/*
 * Runs the product side of the selling screen: category and brand filters, price group, tile size,
 * a paged grid of product cards and the list of unsynced sells. Filter choices, scrolling and
 * pulling down only start a fetch on paginatedProductsProvider; its state comes back through a
 * listener to rebuildGrid, which picks the page to show and brings the cards in line with the
 * products. layoutCards then gives the cards their places, as no Qt layout manages them. Cart
 * changes skip the rebuild and go straight to the existing cards. The screen's own choices, such
 * as the selected tab, arrive through setInputs.
 */
#include "features/pos/views/widgets/pos_product_panel_desktop.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/font_scale.h"
#include "features/pos/views/widgets/unsynced_sells_list_view_desktop.h"

#include "core/logging/logger.h"
#include "core/providers/provider_container.h"
#include "core/theme/glyphs.h"
#include "features/pos/views/widgets/pos_view_helpers.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/pull_to_refresh.h"
#include "features/brands/providers/brand_providers.h"
#include "features/categories/providers/category_providers.h"
#include "features/pos/providers/pos_providers.h"
#include "features/pos/providers/pos_sale_providers.h"
#include "features/pos/views/widgets/pos_product_card_desktop.h"
#include "features/pos/views/widgets/price_group_selector.h"
#include "generated/l10n/s.h"

#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
// One arg() call fills both %1 places, so the normal and the hover look share the gradient stops
// in colors. The 36 px of right padding keep the text clear of the 22 px clear button that
// updateFilterButtons puts there.
QPushButton* filterButton(const QString& objectName, const QString& colors, QWidget* parent)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(objectName);
    b->setFixedHeight(52);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton { color: white; font-weight: 600; border: none; border-radius: 10px;"
                                    " background: qlineargradient(x1:0, y1:0, x2:1, y2:1, %1); padding: 0 36px 0 12px; }"
                                    " QPushButton:hover { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, %1); "
                                    "border: 2px solid rgba(255,255,255,0.35); }")
                         .arg(colors));
    return b;
}
} // namespace

// These are upper limits, not final widths: layoutCards rounds the number of columns up and so
// makes tiles this wide or narrower. Size 0 takes the default branch.
int PosProductPanelDesktop::tileWidthFor(int gridSize)
{
    switch (gridSize) {
    case 1: return 185;
    case 2: return 230;
    default: return 150;
    }
}

PosProductPanelDesktop::PosProductPanelDesktop(ProviderContainer& container, ProductImageCache* images, QWidget* parent)
    : QWidget(parent), container_(container), images_(images)
{
    setObjectName(QStringLiteral("posProductPanel"));
    const S& s = S::of(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    column->setSpacing(8);

    auto* filters = new QHBoxLayout;
    filters->setSpacing(12);
    categoryButton_ = filterButton(QStringLiteral("categoryFilter"),
                                   QStringLiteral("stop:0 #0078d4, stop:1 #00a2ed"), this);
    categoryButton_->setIcon(posview::icon(u'\uE8FD', Qt::white, 18));
    brandButton_ = filterButton(QStringLiteral("brandFilter"), QStringLiteral("stop:0 #8e44ad, stop:1 #c471ed"), this);
    brandButton_->setIcon(posview::icon(u'\uE8EC', Qt::white, 18));
    for (QPushButton* b : {categoryButton_, brandButton_}) {
        // The clear button is a child of the filter button and in no layout, so
        // updateFilterButtons places it by hand and the event filter below has it placed again
        // when the filter button changes size.
        auto* clear = new QToolButton(b);
        clear->setObjectName(b == categoryButton_ ? QStringLiteral("categoryClear") : QStringLiteral("brandClear"));
        clear->setAutoRaise(true);
        clear->setIcon(posview::icon(u'\uE711', Qt::white, 12));
        clear->setIconSize(QSize(12, 12));
        clear->setStyleSheet(QStringLiteral("QToolButton { padding: 0; }"));
        clear->setCursor(Qt::PointingHandCursor);
        (b == categoryButton_ ? categoryClear_ : brandClear_) = clear;
        b->installEventFilter(this);
        filters->addWidget(b, 1);
    }
    column->addLayout(filters);
    connect(categoryButton_, &QPushButton::clicked, this, [this] {
        QList<QPair<int, QString>> choices;
        const auto& st = container_.read(productCategoryListProvider).state();
        if (st.hasValue())
            for (const Category& c : st.value())
                choices.append({c.id, c.name.value_or(QString())});
        // The answer has two levels: the outer optional is empty when the user cancelled, the
        // inner one is empty when "All" was chosen. An installed picker_ stands in for the dialog
        // and must answer in the same way.
        const auto chosen = picker_ ? picker_(S::of(this).productForm_label_category(), choices, baseFilter().categoryId)
                                    : pickWithDialog(this, S::of(this).productForm_label_category(), choices,
                                                     baseFilter().categoryId);
        if (chosen)
            applyFilter([id = *chosen](ProductFilter f) { return f.copyWith(std::nullopt, std::optional(id)); });
    });
    connect(brandButton_, &QPushButton::clicked, this, [this] {
        QList<QPair<int, QString>> choices;
        const auto& st = container_.read(brandListProvider).state();
        if (st.hasValue())
            for (const Brand& b : st.value())
                if (b.id)
                    choices.append({*b.id, b.name});
        const auto chosen = picker_ ? picker_(S::of(this).posScreen_brand(), choices, baseFilter().brandId)
                                    : pickWithDialog(this, S::of(this).posScreen_brand(), choices, baseFilter().brandId);
        if (chosen)
            applyFilter([id = *chosen](ProductFilter f) { return f.copyWith(std::optional(id), std::nullopt); });
    });
    connect(categoryClear_, &QToolButton::clicked, this, [this] {
        // The nested optional is deliberate: an outer value that holds none. A plain std::nullopt
        // would be the empty outer level, which is what this call passes for the brand, the filter
        // it is not about.
        applyFilter([](ProductFilter f) { return f.copyWith(std::nullopt, std::optional<std::optional<int>>(std::nullopt)); });
    });
    connect(brandClear_, &QToolButton::clicked, this, [this] {
        applyFilter([](ProductFilter f) { return f.copyWith(std::optional<std::optional<int>>(std::nullopt), std::nullopt); });
    });

    auto* tools = new QHBoxLayout;
    tools->setSpacing(8);
    priceGroups_ = new PriceGroupSelector(container_, this);
    connect(priceGroups_, &PriceGroupSelector::chosen, this, &PosProductPanelDesktop::priceGroupChanged);
    tools->addWidget(priceGroups_, 1);
    unsyncedToggle_ = new QToolButton(this);
    unsyncedToggle_->setObjectName(QStringLiteral("unsyncedToggle"));
    unsyncedToggle_->setCheckable(true);
    unsyncedToggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    unsyncedToggle_->setIcon(posview::icon(u'\uE895', palette().color(QPalette::WindowText), 16));
    // Uses clicked and not toggled because setInputs calls setChecked on this button: toggled
    // would send that change back to the screen as if the user had pressed it. The press itself
    // switches no page here; that follows from selectedTab in the next inputs.
    connect(unsyncedToggle_, &QToolButton::clicked, this, [this](bool on) { Q_EMIT toggleUnsynced(on); });
    tools->addWidget(unsyncedToggle_);
    sizes_ = new QButtonGroup(this);
    auto* sizeRow = new QHBoxLayout;
    sizeRow->setSpacing(0);
    const char16_t sizeGlyphs[] = {u'\uE80A', u'\uF0E2', u'\uE8A9'};
    for (int i = 0; i < 3; ++i) {
        auto* seg = new QToolButton(this);
        seg->setObjectName(QStringLiteral("tileSize%1").arg(i));
        seg->setCheckable(true);
        seg->setIcon(posview::icon(sizeGlyphs[i], palette().color(QPalette::WindowText), 12 + 3 * i));
        seg->setToolTip(s.productPanel_gridSizeTooltip());
        // The id given here is the tile size itself: idClicked hands it to setGridSize, and
        // tileWidthFor reads it.
        sizes_->addButton(seg, i);
        sizeRow->addWidget(seg);
    }
    sizes_->button(0)->setChecked(true);
    connect(sizes_, &QButtonGroup::idClicked, this, &PosProductPanelDesktop::setGridSize);
    tools->addLayout(sizeRow);
    column->addLayout(tools);

    body_ = new QStackedWidget(this);
    scroll_ = new QScrollArea(body_);
    scroll_->setObjectName(QStringLiteral("productGrid"));
    // layoutCards sets the host's size itself. The host has no layout to report a size, so a
    // scroll area that resized it would fit it to the viewport and leave nothing to scroll.
    scroll_->setWidgetResizable(false);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    gridHost_ = new QWidget;
    gridHost_->setObjectName(QStringLiteral("productGridHost"));
    scroll_->setWidget(gridHost_);
    // Watches the viewport rather than the panel, as a scroll bar that appears narrows the
    // viewport while the panel keeps its size.
    scroll_->viewport()->installEventFilter(this);
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, &PosProductPanelDesktop::onScroll);
    // Pulled down at its top, the grid loads its first page again; the
    // loading ring stands in its place until that load has finished.
    connect(new PullToRefresh(scroll_), &PullToRefresh::pulled, this, &PosProductPanelDesktop::refreshGrid);
    messagePage_ = new QWidget(body_);
    auto* messageColumn = new QVBoxLayout(messagePage_);
    messageColumn->addStretch();
    gridMessage_ = new QLabel(messagePage_);
    gridMessage_->setObjectName(QStringLiteral("productGridMessage"));
    gridMessage_->setAlignment(Qt::AlignCenter);
    gridMessage_->setWordWrap(true);
    messageColumn->addWidget(gridMessage_);
    retry_ = new QPushButton(s.common_retry(), messagePage_);
    retry_->setObjectName(QStringLiteral("productGridRetry"));
    connect(retry_, &QPushButton::clicked, this, [this] {
        calls_.start(container_.read(paginatedProductsProvider).fetchInitial(inputs_.filter));
    });
    messageColumn->addWidget(retry_, 0, Qt::AlignCenter);
    messageColumn->addStretch();
    auto* loadingPage = new QWidget(body_);
    auto* loadingColumn = new QVBoxLayout(loadingPage);
    loadingColumn->addWidget(new ProgressRing(loadingPage, 32), 0, Qt::AlignCenter);
    unsyncedList_ = new UnsyncedSellsListViewDesktop(container_, body_);
    // The order counts: rebuildGrid selects the loading page by its index, 2, because no member
    // points to it. A page added before it would shift that number.
    body_->addWidget(scroll_);
    body_->addWidget(messagePage_);
    body_->addWidget(loadingPage);
    body_->addWidget(unsyncedList_);
    column->addWidget(body_, 1);

    container_.listen<PaginatedProductsNotifier>(paginatedProductsProvider, this,
                                                 [this](PaginatedProductsNotifier&) { rebuildGrid(); });
    container_.listen<CartNotifier>(cartProvider, this, [this](CartNotifier&) { updateCartQuantities(); });
    container_.listen<CategoryListNotifier>(productCategoryListProvider, this,
                                            [this](CategoryListNotifier&) { updateFilterButtons(); });
    container_.listen<FetchNotifier<QList<Brand>>>(brandListProvider, this,
                                                   [this](FetchNotifier<QList<Brand>>&) { updateFilterButtons(); });
    container_.listen<UnsyncedSellsNotifier>(unsyncedSellsProvider, this,
                                             [this](UnsyncedSellsNotifier&) { updateUnsynced(); });
    // The listeners answer to changes; these calls draw the first look from what the providers
    // hold already.
    updateFilterButtons();
    updateUnsynced();
    rebuildGrid();
}

void PosProductPanelDesktop::setInputs(Inputs inputs)
{
    // Both comparisons need the old inputs_, so they come before the move below. On the first call
    // lastFilter_ is empty, which counts as a changed filter.
    const bool filterChanged = !lastFilter_ || !(*lastFilter_ == inputs.filter);
    // A card copies these four values when it is built and has a setter only for the cart
    // quantity, so a change in one of them means new cards.
    const bool cardsChange = inputs.locationId != inputs_.locationId || inputs.priceGroupId != inputs_.priceGroupId
                             || inputs.allowOverselling != inputs_.allowOverselling || !(inputs.money == inputs_.money);
    inputs_ = std::move(inputs);
    unsyncedList_->setMoney(inputs_.money);
    priceGroups_->setSelected(inputs_.priceGroupId);
    unsyncedToggle_->setChecked(inputs_.selectedTab == 1);
    if (filterChanged) {
        lastFilter_ = inputs_.filter;
        // A new filter starts at the top. This also runs onScroll, which returns at value 0 and
        // fetches nothing.
        scroll_->verticalScrollBar()->setValue(0);
    }
    if (cardsChange)
        shownProducts_.clear();
    rebuildGrid();
    updateFilterButtons();
}

ProductFilter PosProductPanelDesktop::baseFilter() const
{
    // Prefers the filter the products were last loaded with over the one from the screen, so a
    // category picked after a brand is added to that brand's filter. The screen's filter serves
    // until the provider has one.
    const auto& state = container_.read(paginatedProductsProvider).state();
    return state.currentFilter ? *state.currentFilter : inputs_.filter;
}

void PosProductPanelDesktop::applyFilter(const std::function<ProductFilter(ProductFilter)>& change)
{
    // Nothing waits for the fetch here; its outcome shows when the provider's state changes and
    // the listener calls rebuildGrid.
    calls_.start(container_.read(paginatedProductsProvider).fetchInitial(change(baseFilter())));
}

void PosProductPanelDesktop::setGridSize(int size)
{
    // Sizes outside 0 to 2 have no button and are ignored, leaving the current size in place.
    if (size < 0 || size > 2)
        return;
    gridSize_ = size;
    if (sizes_->button(size))
        sizes_->button(size)->setChecked(true);
    // The cards stay as they are and only move, so the product list is not compared or loaded
    // again.
    layoutCards();
}

void PosProductPanelDesktop::updateFilterButtons()
{
    const S& s = S::of(this);
    const ProductFilter filter = baseFilter();
    QString category = s.productForm_label_category();
    const auto& cats = container_.read(productCategoryListProvider).state();
    // The name can be shown only once the list has loaded; until then the general label stands,
    // even with a filter set. That is why the listeners of both lists call this method.
    if (filter.categoryId && cats.hasValue())
        for (const Category& c : cats.value())
            if (c.id == *filter.categoryId) {
                if (c.name && !c.name->isEmpty())
                    category = *c.name;
                break;
            }
    QString brand = s.posScreen_brand();
    const auto& brands = container_.read(brandListProvider).state();
    if (filter.brandId && brands.hasValue())
        for (const Brand& b : brands.value())
            if (b.id == filter.brandId) {
                if (!b.name.isEmpty())
                    brand = b.name;
                break;
            }
    categoryButton_->setText(category);
    brandButton_->setText(brand);
    categoryClear_->setVisible(filter.categoryId.has_value());
    brandClear_->setVisible(filter.brandId.has_value());
    for (QPushButton* b : {categoryButton_, brandButton_}) {
        QToolButton* clear = b == categoryButton_ ? categoryClear_ : brandClear_;
        // Leaves 8 px to the outer edge: on a button 200 wide and 52 high the clear button sits at
        // x 170, y 15 and ends at 192. Right to left it starts at 8 instead. The button's width is
        // known only after layout, hence the repeat on each resize.
        clear->move(b->isRightToLeft() ? 8 : b->width() - 30, (b->height() - 22) / 2);
        clear->resize(22, 22);
    }
}

void PosProductPanelDesktop::updateUnsynced()
{
    const UnsyncedSellsState& state = container_.read(unsyncedSellsProvider).state();
    const int count = int(state.sells.size());
    const QString label = S::of(this).productPanel_tab_unsynced();
    unsyncedToggle_->setText(count > 0 ? label + QStringLiteral("  (%1)").arg(count) : label);
    // The bare number is kept beside the translated text, and it is set for 0 too, when the text
    // shows no count.
    unsyncedToggle_->setProperty("badge", count);
    if (inputs_.selectedTab == 1)
        body_->setCurrentWidget(unsyncedList_);
}

void PosProductPanelDesktop::rebuildGrid()
{
    // The order of these tests decides the page: the unsynced tab wins over the grid's state, then
    // the first load, then an error, then an empty result. Each of them returns early, so the
    // cards are touched only when there are products to show.
    if (inputs_.selectedTab == 1) {
        body_->setCurrentWidget(unsyncedList_);
        return;
    }
    const PaginatedProductsState& state = container_.read(paginatedProductsProvider).state();
    const S& s = S::of(this);
    if (state.isLoadingInitial) {
        body_->setCurrentIndex(2);
        return;
    }
    // An error takes over the page only when there is nothing else to show; if a later page fails,
    // the products already loaded stay visible.
    if (state.error && state.products.isEmpty()) {
        gridMessage_->setText(s.productPanel_error_loading() + QLatin1Char('\n') + *state.error);
        retry_->show();
        body_->setCurrentWidget(messagePage_);
        return;
    }
    if (state.products.isEmpty()) {
        const QString term = inputs_.filter.searchTerm.value_or(QString());
        gridMessage_->setText(term.isEmpty() ? s.productPanel_empty_general() : s.productPanel_empty_search(term));
        retry_->hide();
        body_->setCurrentWidget(messagePage_);
        return;
    }
    body_->setCurrentWidget(scroll_);
    if (state.products != shownProducts_) {
        // A further page only appends: the cards already shown stay.
        int keep = 0;
        // Finds the unchanged start of the list. With 20 cards shown and 40 products whose first
        // 20 are equal, keep ends at 20 and 20 cards are added. If the product at index 5 differs,
        // keep is 5 and the cards from there on are replaced.
        while (keep < shownProducts_.size() && keep < state.products.size() && keep < cards_.size()
               && shownProducts_[keep] == state.products[keep])
            ++keep;
        // Removing from the end leaves exactly keep cards, so the loop below can append from that
        // index and cards_[i] always belongs to products[i].
        while (cards_.size() > keep)
            delete cards_.takeLast();
        const bool overselling = inputs_.allowOverselling;
        const CartState& cart = container_.read(cartProvider).state();
        for (int i = keep; i < state.products.size(); ++i) {
            const Product& p = state.products[i];
            // A new card must start with the quantity already in the cart, since
            // updateCartQuantities reached only the cards that existed when the cart last changed.
            const double inCart = posview::inCartQuantityOf(cart, p.id);
            auto* card = new PosProductCardDesktop({p, inputs_.money, inputs_.locationId, inputs_.priceGroupId, overselling, inCart},
                                                   images_, gridHost_);
            connect(card, &PosProductCardDesktop::tapped, this, &PosProductPanelDesktop::productTapped);
            cards_.append(card);
            // Qt does not show a child that is added to a parent already visible.
            card->show();
        }
        shownProducts_ = state.products;
    }
    // At most one ring exists, in the slot after the last card. The pointer also tells layoutCards
    // whether to count that slot, so it must be null once the ring is deleted.
    if (state.isLoadingMore && !moreRing_) {
        moreRing_ = new ProgressRing(gridHost_, 20);
        moreRing_->show();
    } else if (!state.isLoadingMore && moreRing_) {
        delete moreRing_;
        moreRing_ = nullptr;
    }
    layoutCards();
}

void PosProductPanelDesktop::updateCartQuantities()
{
    const CartState& cart = container_.read(cartProvider).state();
    // Adds up the cart in one pass, by product: a line of one box of 12 and a line of 2 pieces of
    // the same product give 14. Looking up each card afterwards avoids going through the cart once
    // per card.
    QHash<int, double> inCart;
    for (const CartItem& item : cart.items)
        if (item.product)
            inCart[item.product->id] += item.baseQuantity();
    for (PosProductCardDesktop* card : cards_)
        card->setInCartQuantity(inCart.value(card->product().id));
}

void PosProductPanelDesktop::layoutCards()
{
    // The floor of 100 keeps the sums below sensible while the viewport has no real width yet.
    const int available = qMax(100, scroll_->viewport()->width());
    const int maxTile = tileWidthFor(gridSize_);
    // The added gap makes up for the last column having none after it. With a gap of 10, 640 px
    // available and a limit of 150, 650 / 160 is 4.06, so 5 columns of (640 - 40) / 5 = 120 px.
    // Rounding down would give 4 columns of 152, over the limit.
    const int columns = qMax(1, int(std::ceil(double(available + kGap) / double(maxTile + kGap))));
    const int tileW = (available - kGap * (columns - 1)) / columns;
    // A tile is a little taller than wide, and never lower than its card
    // needs for the picture and its lines (large fonts, a narrow window).
    // A card lays out its lines for the width it is given (a long stock line
    // wraps on a narrower tile), so what it needs is known once it has its
    // width: cards that need more than they were given are placed again.
    const auto neededHeight = [this](int height) {
        for (PosProductCardDesktop* card : cards_)
            height = qMax(height, card->minimumSizeHint().height());
        return height;
    };
    const bool rtl = isRightToLeft();
    const int count = int(cards_.size()) + (moreRing_ ? 1 : 0);
    int tileH = neededHeight(int(tileW / kTileRatio));
    // neededHeight starts from the height it is given, so tileH can only grow and the passes
    // cannot swing back and forth. Usually the first pass finds nothing higher and stops; the
    // limit of three bounds the work. One height serves all tiles, so a single card with a wrapped
    // stock line raises every row.
    for (int pass = 0; pass < 3; ++pass) {
        for (int i = 0; i < count; ++i) {
            const int row = i / columns;
            const int col = i % columns;
            // Right to left, the columns count from the right edge. With 640 px, tiles of 120 and
            // a gap of 10, column 0 starts at 520 and column 1 at 390; left to right they start at
            // 0 and 130.
            const int x = rtl ? available - (col + 1) * tileW - col * kGap : col * (tileW + kGap);
            const QRect r(x, row * (tileH + kGap), tileW, tileH);
            // The only index past the cards is the ring's, and count includes it only when
            // moreRing_ is set, so the else branch never meets a null ring.
            if (i < cards_.size())
                cards_[i]->setGeometry(r);
            else
                moreRing_->setGeometry(QRect(r.center() - QPoint(10, 10), QSize(20, 20)));
        }
        const int needed = neededHeight(tileH);
        if (needed == tileH)
            break;
        tileH = needed;
    }
    // Rounds up: 11 slots in 5 columns need 3 rows.
    const int rows = (count + columns - 1) / columns;
    // The last row has no gap below it, and an empty grid would come out negative, hence the qMax.
    // This comes last because a new height can bring in the scroll bar, whose narrower viewport
    // starts layoutCards again through the event filter.
    gridHost_->resize(available, qMax(0, rows * (tileH + kGap) - kGap));
}

void PosProductPanelDesktop::refreshGrid()
{
    PaginatedProductsNotifier& pages = container_.read(paginatedProductsProvider);
    // A pull during the first load would only start the same load a second time.
    if (pages.state().isLoadingInitial)
        return;
    logger().info(QStringLiteral("[PosProductPanel] Grid pulled down: reloading the first page."));
    calls_.start(pages.fetchInitial(inputs_.filter));
}

void PosProductPanelDesktop::onScroll()
{
    QScrollBar* bar = scroll_->verticalScrollBar();
    // Asks for the next page from nine tenths of the way down, for example from 1800 when the
    // maximum is 2000. The test on the maximum is needed because with nothing to scroll both sides
    // are 0 and the second test would let the fetch through.
    if (bar->maximum() <= 0 || bar->value() < 0.9 * bar->maximum())
        return;
    PaginatedProductsNotifier& pages = container_.read(paginatedProductsProvider);
    // One scroll movement brings many value changes beyond the threshold; isLoadingMore keeps them
    // from each starting a fetch, and hasMore stops the requests after the last page.
    if (pages.state().isLoadingMore || !pages.state().hasMore)
        return;
    logger().info(QStringLiteral(">>> Threshold Reached! Calling fetchMore (CurrentPage: %1)").arg(pages.state().currentPage));
    calls_.start(pages.fetchMore());
}

bool PosProductPanelDesktop::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize)
        layoutCards();
    if ((watched == categoryButton_ || watched == brandButton_) && event->type() == QEvent::Resize)
        updateFilterButtons();
    // The events are only observed and passed on, so the viewport and the buttons still handle
    // their own resize.
    return QWidget::eventFilter(watched, event);
}

std::optional<std::optional<int>> PosProductPanelDesktop::pickWithDialog(QWidget* parent, const QString& title,
                                                                        const QList<QPair<int, QString>>& choices,
                                                                        std::optional<int> current)
{
    QDialog dialog(parent);
    fitToScreen(&dialog);
    dialog.setObjectName(QStringLiteral("filterChooser"));
    dialog.setWindowTitle(title);
    dialog.setMaximumSize(620, 560);
    auto* column = new QVBoxLayout(&dialog);
    auto* heading = new QLabel(title, &dialog);
    QFont f = heading->font();
    f.setBold(true);
    f = scaledFont(f, 1.2);
    heading->setFont(f);
    column->addWidget(heading);
    auto* area = new QScrollArea(&dialog);
    area->setWidgetResizable(true);
    auto* chips = new QWidget;
    auto* flow = new FlowLayout(chips, 8, 8);
    // Stays empty unless a chip is pressed, so cancelling or closing the dialog returns no answer,
    // which callers keep apart from "All".
    std::optional<std::optional<int>> answer;
    auto chip = [&](std::optional<int> id, const QString& text) {
        auto* b = new QPushButton(text, chips);
        b->setObjectName(id ? QStringLiteral("chip%1").arg(*id) : QStringLiteral("chipAll"));
        b->setCheckable(true);
        // Compares optionals, so "All" is the marked chip when no filter is set.
        b->setChecked(id == current);
        // The id is copied because it is a parameter of the lambda that builds the chip and is
        // gone when the press comes. The references hold, as exec() below keeps this function
        // running while the dialog is open.
        QObject::connect(b, &QPushButton::clicked, &dialog, [&answer, &dialog, id] {
            answer = id;
            dialog.accept();
        });
        flow->addWidget(b);
    };
    // Offered first even when choices is empty, so a filter can be removed before its list has
    // loaded.
    chip(std::nullopt, S::of(parent).common_all());
    for (const auto& [id, name] : choices)
        chip(id, name);
    area->setWidget(chips);
    column->addWidget(area, 1);
    auto* buttons = new QDialogButtonBox(&dialog);
    QPushButton* cancel = buttons->addButton(S::of(parent).posScreen_cancel(), QDialogButtonBox::RejectRole);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    column->addWidget(buttons);
    dialog.resize(520, 360);
    dialog.exec();
    return answer;
}

#include "moc_pos_product_panel_desktop.cpp"
