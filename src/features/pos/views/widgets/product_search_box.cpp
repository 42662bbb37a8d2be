/*
 * Turns typing and scanning in one field into cart items, product choices or a "no match" notice.
 * Each edit restarts two timers: one looks the text up directly as a code when `ScanDetector`
 * takes it for a scan, the other searches the product list. List answers come back through
 * `pagesChanged`, which redraws the dropdown, adds an exact match and settles a pending Enter. As
 * answers can arrive late, results are acted on only while their term still equals the field's
 * trimmed text. Outcomes leave through the callbacks in `actions_`.
 */
#include "features/pos/views/widgets/product_search_box.h"

#include "core/logging/logger.h"
#include "core/providers/provider_container.h"
#include "core/theme/glyphs.h"
#include "core/widgets/progress_ring.h"
#include "features/pos/providers/pos_providers.h"
#include "features/pos/views/widgets/pos_view_helpers.h"
#include "generated/l10n/s.h"
#include "features/products/providers/product_list_provider.h"
#include "features/business_details/providers/business_details_provider.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

// ---- scanner detection -------------------------------------------------------

void ScanDetector::textChanged(int newLength, qint64 nowUs)
{
    // Three or more characters arriving in one change count as a burst, such as a paste of 8 into
    // an empty field. The flag describes the latest change only, so one more typed character
    // clears it.
    burstInput_ = newLength - lastLength_ >= 3;
    lastLength_ = newLength;
    // Times are in microseconds: a pause over 300 ms starts a new run, so keys typed before it
    // don't spoil the even pace of a scan that follows.
    if (!keyTimesUs_.isEmpty() && nowUs - keyTimesUs_.last() > 300'000)
        keyTimesUs_.clear();
    if (newLength > 0)
        keyTimesUs_.append(nowUs);
    else
        keyTimesUs_.clear();
}

// Must accompany every clearing of the field from code, since that doesn't reach `textChanged`. If
// `lastLength_` stayed at 13, a next code of 13 characters arriving at once would show a growth of
// 0 and not count as a burst.
void ScanDetector::reset()
{
    keyTimesUs_.clear();
    lastLength_ = 0;
    burstInput_ = false;
}

bool ScanDetector::typedByScanner() const
{
    if (burstInput_)
        return true;
    // A scanner sends a code at an even pace; a fast typist's burst of a few
    // keys may average under 50 ms but is short, and a longer run of typing
    // has slower gaps among the quick ones. So a scanner is a run of at least
    // six keys with every gap under 50 ms.
    if (keyTimesUs_.size() < kScannerMinKeys)
        return false;
    // The division drops the fraction: a gap of 49,999 µs counts as 49 ms and passes, one of
    // 50,000 µs ends the test.
    for (qsizetype i = 1; i < keyTimesUs_.size(); ++i)
        if ((keyTimesUs_[i] - keyTimesUs_[i - 1]) / 1000 >= 50)
            return false;
    return true;
}

// ---- result tile ---------------------------------------------------------------

namespace {
std::optional<double> priceOf(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    return posview::parseNumber(*text);
}
} // namespace

// The gain is a percentage of the purchase price, not of the selling price: bought at 10 and sold
// at 12 gives 20.0, sold at 8 gives -20.0. A missing or unreadable price, or a purchase price of
// zero or less, gives none, which also keeps the division defined.
std::optional<double> ProductSearchResultTile::marginOf(const VariationDetail& v)
{
    const auto sell = priceOf(v.defaultSellPrice);
    const auto purchase = priceOf(v.defaultPurchasePrice);
    if (!sell || !purchase || *purchase <= 0)
        return std::nullopt;
    return (*sell - *purchase) / *purchase * 100.0;
}

// The tile is a snapshot: stock, margin and price are written once here, and new figures appear
// when `updateDropdown` builds new tiles.
ProductSearchResultTile::ProductSearchResultTile(const Product& product, const MoneyFormat& money, int locationId,
                                                 double inCartQuantity, QWidget* parent)
    : QFrame(parent), product_(product)
{
    setObjectName(QStringLiteral("searchResultTile"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    const QColor accent = palette().color(QPalette::Highlight);
    setStyleSheet(QStringLiteral("#searchResultTile { border-bottom: 1px solid palette(mid); }"
                                 " #searchResultTile:hover { background: rgba(%1,%2,%3,20); }")
                      .arg(accent.red())
                      .arg(accent.green())
                      .arg(accent.blue()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* name = new QLabel(product.name, this);
    name->setObjectName(QStringLiteral("tileName"));
    name->setMinimumWidth(10);
    texts->addWidget(name);
    if (!product.sku.isEmpty()) {
        auto* sku = new QLabel(product.sku, this);
        sku->setObjectName(QStringLiteral("tileSku"));
        sku->setStyleSheet(QStringLiteral("color: palette(placeholder-text);"));
        texts->addWidget(sku);
    }
    row->addLayout(texts, 1);
    const auto v = posview::firstVariation(product);
    // The product's stock, the same figure its card in the grid shows: all its
    // variations at the location, not its first variation's alone.
    const double stock = posview::stockLeft(product, locationId, inCartQuantity);
    const S& s = S::of(this);
    auto* badge = new QLabel(stock > 0 ? s.pos_tile_inStock(posview::quantityText(stock)) : s.pos_tile_outOfStock(), this);
    badge->setObjectName(QStringLiteral("tileStock"));
    badge->setStyleSheet(stock > 0 ? QStringLiteral("color: #107c10; background: rgba(16,124,16,30); font-size: 11pt; padding: 1px 6px; border-radius: 4px;")
                                   : QStringLiteral("color: #c42b1c; background: rgba(196,43,28,30); font-size: 11pt; padding: 1px 6px; border-radius: 4px;"));
    row->addWidget(badge);
    if (v) {
        if (const auto m = marginOf(*v)) {
            auto* margin = new QLabel(s.pos_tile_margin(QString::number(*m, 'f', 1) + QLatin1Char('%')), this);
            margin->setObjectName(QStringLiteral("tileMargin"));
            // The colour goes by the unrounded margin, so 4.96 reads as 5.0% and is still red.
            margin->setStyleSheet(*m < 5 ? QStringLiteral("color: #c42b1c;") : QStringLiteral("color: #0063b1;"));
            row->addWidget(margin);
        }
        // A readable default selling price decides whether a price is shown at all; the amount
        // shown comes from `effectiveSellPrice()`.
        if (const auto sell = priceOf(v->defaultSellPrice)) {
            auto* price = new QLabel(money.format(v->effectiveSellPrice()), this);
            price->setObjectName(QStringLiteral("tilePrice"));
            price->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(accent.darker(130).name()));
            row->addWidget(price);
        }
    }
    if (product.type == QLatin1String("variable")) {
        auto* chevron = new QLabel(this);
        chevron->setPixmap(posview::icon(isRightToLeft() ? u'\uE76B' : u'\uE76C', accent, 12).pixmap(12, 12));
        row->addWidget(chevron);
    }
}

// The signal goes out on the press, not the release, and comes last because its receiver may lead
// to this tile being deleted.
void ProductSearchResultTile::mousePressEvent(QMouseEvent* event)
{
    QFrame::mousePressEvent(event);
    Q_EMIT chosen(product_);
}

void ProductSearchResultTile::enterEvent(QEnterEvent* event) { QFrame::enterEvent(event); }
void ProductSearchResultTile::leaveEvent(QEvent* event) { QFrame::leaveEvent(event); }

// ---- search box ------------------------------------------------------------------

ProductSearchBox::ProductSearchBox(ProviderContainer& container, Actions actions, QWidget* parent)
    : QWidget(parent), container_(container), actions_(std::move(actions))
{
    setObjectName(QStringLiteral("productSearchBox"));
    monotonic_.start();
    // Microseconds, the unit `ScanDetector` compares in.
    clock_ = [this] { return monotonic_.nsecsElapsed() / 1000; };
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("productSearchField"));
    field_->setPlaceholderText(S::of(this).pos_searchPlaceholder());
    field_->addAction(posview::icon(u'\uE721', palette().color(QPalette::PlaceholderText), 16), QLineEdit::LeadingPosition);
    field_->setMinimumHeight(34);
    // The button is a child of the field and in no layout, so its place is computed by hand
    // whenever the text changes or the field is resized. In a field 300 wide and 34 high it sits
    // at x 274, y 6; in a right-to-left layout at x 4.
    clear_ = new QToolButton(field_);
    clear_->setObjectName(QStringLiteral("productSearchClear"));
    clear_->setAutoRaise(true);
    clear_->setCursor(Qt::ArrowCursor);
    clear_->setIcon(posview::icon(u'\uE711', palette().color(QPalette::WindowText), 10));
    clear_->setIconSize(QSize(10, 10));
    // The theme's tool-button padding would leave no room for the icon in 22 pixels.
    clear_->setStyleSheet(QStringLiteral("QToolButton { padding: 0; }"));
    clear_->hide();
    row->addWidget(field_);

    // Each timer fires once after its last start, so restarting it on every edit means that only a
    // pause in the input triggers the work.
    for (QTimer* t : {&searchTimer_, &scanTimer_, &hideTimer_})
        t->setSingleShot(true);
    searchTimer_.setInterval(kSearchDelayMs);
    scanTimer_.setInterval(kScanDelayMs);
    hideTimer_.setInterval(kHideDelayMs);
    connect(&searchTimer_, &QTimer::timeout, this, [this] {
        calls_.start(container_.read(paginatedProductsProvider).fetchInitial(filterWithSearchTerm(field_->text().trimmed())));
    });
    // The pace is judged when the timer fires, over the whole run of keys, so ordinary typing ends
    // here and is left to the list search.
    connect(&scanTimer_, &QTimer::timeout, this, [this] {
        if (detector_.typedByScanner())
            calls_.start(addByCode(field_->text()));
    });
    connect(&hideTimer_, &QTimer::timeout, this, [this] {
        dropdownVisible_ = false;
        updateDropdown();
    });
    // `textEdited` reports the user's edits only, so clearing the field from code starts no timer.
    // `textChanged` reports both, which the clear button needs to hide again.
    connect(field_, &QLineEdit::textEdited, this, &ProductSearchBox::onTextChanged);
    connect(field_, &QLineEdit::textChanged, this, [this](const QString& t) {
        clear_->setVisible(!t.isEmpty());
        clear_->setGeometry(field_->isRightToLeft() ? 4 : field_->width() - 26, (field_->height() - 22) / 2, 22, 22);
    });
    connect(field_, &QLineEdit::returnPressed, this, &ProductSearchBox::onSubmitted);
    connect(clear_, &QToolButton::clicked, this, [this] {
        field_->clear();
        detector_.reset();
        if (actions_.clearSearch)
            actions_.clearSearch();
        calls_.start(container_.read(paginatedProductsProvider).fetchInitial(filterWithSearchTerm(QString())));
    });
    field_->installEventFilter(this);

    // Created without a parent because it must lie over the window's other widgets;
    // `placeDropdown` moves it into the window before it is shown.
    dropdown_ = new QFrame(nullptr);
    dropdown_->setObjectName(QStringLiteral("productSearchDropdown"));
    dropdown_->setFrameShape(QFrame::StyledPanel);
    dropdown_->setStyleSheet(QStringLiteral("#productSearchDropdown { background: palette(base); border: 1px solid palette(mid);"
                                            " border-radius: 6px; }"));
    auto* shadow = new QGraphicsDropShadowEffect(dropdown_);
    shadow->setBlurRadius(18);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(0, 0, 0, 70));
    dropdown_->setGraphicsEffect(shadow);
    auto* dropColumn = new QVBoxLayout(dropdown_);
    dropColumn->setContentsMargins(1, 1, 1, 1);
    dropdownArea_ = new QScrollArea(dropdown_);
    dropdownArea_->setWidgetResizable(true);
    dropdownArea_->setFrameShape(QFrame::NoFrame);
    auto* host = new QWidget;
    dropdownList_ = new QVBoxLayout(host);
    dropdownList_->setContentsMargins(0, 0, 0, 0);
    dropdownList_->setSpacing(0);
    dropdownArea_->setWidget(host);
    dropColumn->addWidget(dropdownArea_);
    dropdown_->hide();

    container_.listen<PaginatedProductsNotifier>(paginatedProductsProvider, this,
                                                 [this](PaginatedProductsNotifier&) { pagesChanged(); });
}

// `alive_` is shared with running lookups, which test their copy after each wait before touching a
// member. The dropdown is deleted by hand because it has no parent at first and later belongs to
// the window, not to this widget.
ProductSearchBox::~ProductSearchBox()
{
    *alive_ = false;
    delete dropdown_;
}

// Only stores the values; they take effect with the next search or code lookup.
void ProductSearchBox::setLocation(int locationId, bool onlyInStock)
{
    locationId_ = locationId;
    onlyInStock_ = onlyInStock;
}

// Brand and category are carried over from the filter in force, so a text search narrows the
// chosen category instead of leaving it. Location and the stock rule come from `setLocation`.
ProductFilter ProductSearchBox::filterWithSearchTerm(const QString& term) const
{
    ProductFilter f;
    f.locationId = locationId_;
    f.onlyInStock = onlyInStock_;
    f.searchTerm = term;
    const auto& current = container_.read(paginatedProductsProvider).state().currentFilter;
    if (current) {
        f.brandId = current->brandId;
        f.categoryId = current->categoryId;
    }
    return f;
}

// An edit makes all earlier decisions void: the same term may be added or reported again, and an
// Enter still waiting for its list is dropped.
void ProductSearchBox::onTextChanged(const QString& text)
{
    detector_.textChanged(int(text.size()), clock_());
    lastAutoAddedTerm_.reset();
    pendingSubmit_.reset();
    noMatchSaidFor_.reset();
    scanTimer_.start();
    searchTimer_.start();
}

// Looks a code up first as a SKU or sub-SKU at the location, then as a weighing scale's barcode,
// which brings its own quantity. Gives true only when a variation was found and handed on. A code
// under three characters, or a call while another lookup runs, gives false at once. `code` is
// taken by value because the coroutine outlives the caller's string.
QCoro::Task<bool> ProductSearchBox::addByCode(QString code)
{
    code = code.trimmed();
    if (code.size() < 3 || addingByCode_)
        co_return false;
    addingByCode_ = true;
    // This copy keeps the flag readable after the widget is gone; every resumption checks it
    // before using a member.
    const std::shared_ptr<bool> alive = alive_;
    QPointer<ProductSearchBox> self(this);
    std::optional<Product> product;
    std::optional<VariationDetail> variation;
    double quantity = 1.0;
    try {
        ProductRepository& repository = container_.read(productRepositoryProvider);
        const qint64 location = locationId_;
        const std::optional<VariationMatch> match = co_await repository.findVariationBySkuOrSubSkuInLocation(code, location);
        if (!*alive)
            co_return false;
        if (match && match->variationDetail) {
            product = match->product;
            variation = *match->variationDetail;
        } else {
            // The repository is read again rather than kept as a reference across the wait.
            ProductRepository& again = container_.read(productRepositoryProvider);
            const std::optional<ProductScanResult> scale = co_await again.findProductByWeighingScaleBarcode(code);
            if (!*alive)
                co_return false;
            if (scale) {
                // The scale's answer names the variation by id only, so it is searched in the
                // product's groups. If no group holds it, `product` stays empty as well and the
                // lookup counts as not found.
                for (const ProductVariation& g : scale->product.productVariations) {
                    for (const VariationDetail& v : g.variations)
                        if (v.id == scale->variationId) {
                            variation = v;
                            break;
                        }
                    if (variation)
                        break;
                }
                if (variation) {
                    product = scale->product;
                    quantity = scale->quantity;
                }
            }
        }
    } catch (const std::exception& e) {
        if (!*alive)
            co_return false;
        // A failed lookup is logged and then treated as not found, so after Enter the list search
        // still gets its turn.
        logger().warning(QStringLiteral("[ProductSearch] Code lookup failed: ") + QString::fromUtf8(e.what()));
    }
    // Reached after success, a miss and a caught failure alike; left set, it would turn away every
    // later code.
    self->addingByCode_ = false;
    if (!product || !variation)
        co_return false;
    // The field is emptied and focused before the callback, so that a callback that moves the
    // focus has the last word.
    self->afterScan();
    if (self->actions_.addScannedItem)
        self->actions_.addScannedItem(*product, *variation, quantity);
    co_return true;
}

// Both timers are stopped so that the code just handled is neither looked up nor searched a second
// time.
void ProductSearchBox::afterScan()
{
    searchTimer_.stop();
    scanTimer_.stop();
    detector_.reset();
    field_->clear();
    if (actions_.clearSearch)
        actions_.clearSearch();
    field_->setFocus();
}

namespace {
// A free function, so that the text and the callback live in the coroutine's own frame during the
// wait. `then` holds a plain pointer to the box, hence the check of `box` before it is called.
QCoro::Task<void> submit(QPointer<ProductSearchBox> box, QString text, std::function<void(bool)> then)
{
    const bool added = co_await box->addByCode(text);
    if (box)
        then(added);
}
} // namespace

// Enter tries the text as a code first and falls back on the product list. Stopping the scan timer
// keeps the same text from being looked up twice.
void ProductSearchBox::onSubmitted()
{
    scanTimer_.stop();
    const QString text = field_->text();
    calls_.start(submit(this, text, [this, text](bool added) {
        const QString code = text.trimmed();
        // A text changed during the lookup makes this Enter obsolete.
        if (added || code.isEmpty() || field_->text().trimmed() != code)
            return;
        // The list already answers this very text, so it can be settled without another search.
        if (term_ == code && !isLoading_) {
            settleSubmitted(code);
            return;
        }
        // The list shown belongs to an earlier text: search for this one now
        // and decide once its answer is in.
        pendingSubmit_ = code;
        // The pending search would only ask for the same text again.
        searchTimer_.stop();
        calls_.start(container_.read(paginatedProductsProvider).fetchInitial(filterWithSearchTerm(code)));
    }));
}

void ProductSearchBox::selectProduct(const Product& product)
{
    if (actions_.productSelected)
        actions_.productSelected(product);
    // The clean-up waits for the event loop: clearing the search can rebuild the dropdown, and
    // that deletes the tile whose mouse press may still be running.
    QTimer::singleShot(0, this, [this] {
        field_->clear();
        detector_.reset();
        if (actions_.clearSearch)
            actions_.clearSearch();
        field_->setFocus();
    });
}

// Runs on each change of the product list and also when the field gains focus, so the same answer
// can pass through several times. `lastAutoAddedTerm_` and `noMatchSaidFor_` keep it from being
// acted on twice.
void ProductSearchBox::pagesChanged()
{
    const PaginatedProductsState& state = container_.read(paginatedProductsProvider).state();
    products_ = state.products;
    isLoading_ = state.isLoadingInitial;
    term_ = state.currentFilter && state.currentFilter->searchTerm ? state.currentFilter->searchTerm->trimmed() : QString();
    updateDropdown();
    autoAddExactMatch();
    // Read only now, because an automatic add empties the field and so ends the work here. An
    // answer for "mil" that arrives when the field says "milk" stops here too, with the dropdown
    // already redrawn.
    const QString text = field_->text().trimmed();
    if (isLoading_ || text.isEmpty() || term_ != text)
        return;
    if (pendingSubmit_ && *pendingSubmit_ == term_) {
        pendingSubmit_.reset();
        settleSubmitted(term_);
    } else if (products_.isEmpty()) {
        // The search settled on nothing: a scanner's code is selected for the
        // next scan; a person's typing is left as it is.
        sayNoMatch(term_, detector_.typedByScanner());
    }
}

// A single result is taken as the choice and an empty list is reported. With several results
// nothing happens, and the user picks from the dropdown.
void ProductSearchBox::settleSubmitted(const QString& code)
{
    if (products_.size() == 1) {
        selectProduct(products_.first());
        return;
    }
    if (products_.isEmpty())
        sayNoMatch(code, true);
}

// Reports a term once until the text is edited, and ignores terms under three characters. The term
// is recorded before the callback, so a notice that takes the focus and gives it back doesn't
// cause a second report.
void ProductSearchBox::sayNoMatch(const QString& code, bool select)
{
    if (code.size() < 3 || (noMatchSaidFor_ && *noMatchSaidFor_ == code))
        return;
    noMatchSaidFor_ = code;
    if (select)
        field_->selectAll(); // the next scan replaces the code
    if (actions_.noMatch)
        actions_.noMatch(code);
}

// Adds a product without a click when the term, of at least four characters, equals a sub-SKU or
// the product's SKU, ignoring case: "ab12" finds "AB12". Unlike the timed lookup it doesn't ask
// how the text was entered. The first matching product in list order wins, and within a product a
// sub-SKU goes before the SKU.
void ProductSearchBox::autoAddExactMatch()
{
    if (term_.size() < 4 || isLoading_ || (lastAutoAddedTerm_ && *lastAutoAddedTerm_ == term_)
        || field_->text().trimmed() != term_)
        return;
    const QString wanted = term_.toLower();
    for (const Product& p : products_) {
        std::optional<VariationDetail> matched;
        for (const ProductVariation& g : p.productVariations) {
            for (const VariationDetail& v : g.variations)
                if (v.subSku.value_or(QString()).trimmed().toLower() == wanted) {
                    matched = v;
                    break;
                }
            if (matched)
                break;
        }
        const bool skuMatches = p.sku.trimmed().toLower() == wanted;
        if (!matched && !skuMatches)
            continue;
        lastAutoAddedTerm_ = term_;
        std::optional<VariationDetail> variation = matched;
        // The SKU of a variable product doesn't say which variation is meant, so `variation` stays
        // empty and the product goes to `productSelected` instead of straight into the cart.
        if (!variation && p.type != QLatin1String("variable"))
            variation = posview::firstVariation(p);
        // Copied because `afterScan` can clear the search and thereby replace `products_`, which
        // `p` refers into.
        const Product product = p;
        afterScan();
        if (variation) {
            if (actions_.addScannedItem)
                actions_.addScannedItem(product, *variation, 1.0);
        } else if (actions_.productSelected) {
            actions_.productSelected(product);
        }
        return;
    }
}

// Builds the dropdown anew each time instead of updating it. It needs a search term, something to
// show (results or a running load) and the box itself on screen; otherwise the old content stays,
// hidden.
void ProductSearchBox::updateDropdown()
{
    const bool show = dropdownVisible_ && !term_.isEmpty() && (isLoading_ || !products_.isEmpty()) && isVisible();
    if (!show) {
        dropdown_->hide();
        return;
    }
    // Deleting a tile also takes its entry out of the layout, so the loop below finds only what is
    // left, such as the progress ring and the stretch. A stretch has no widget, and deleting null
    // does nothing.
    qDeleteAll(tiles_);
    tiles_.clear();
    while (QLayoutItem* item = dropdownList_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    MoneyFormat money = currentMoneyFormat(container_);
    const CartState& cart = container_.read(cartProvider).state();
    if (isLoading_) {
        dropdownList_->addWidget(new ProgressRing(dropdownList_->parentWidget(), 20), 0, Qt::AlignCenter);
    } else {
        for (const Product& p : products_) {
            auto* tile = new ProductSearchResultTile(p, money, locationId_, posview::inCartQuantityOf(cart, p.id),
                                                     dropdownList_->parentWidget());
            connect(tile, &ProductSearchResultTile::chosen, this, [this](const Product& chosen) { selectProduct(chosen); });
            dropdownList_->addWidget(tile);
            tiles_.append(tile);
        }
    }
    // Takes up spare height, so that the tiles stay together at the top.
    dropdownList_->addStretch();
    placeDropdown();
    dropdown_->show();
    dropdown_->raise();
}

void ProductSearchBox::placeDropdown()
{
    QWidget* top = window();
    // The window isn't known when the box is built and can change if the box is moved to another
    // one, so the parent is checked at each placing. A new parent hides the widget;
    // `updateDropdown` shows it afterwards.
    if (dropdown_->parentWidget() != top) {
        dropdown_->setParent(top);
        dropdown_->hide();
    }
    const int w = field_->width() > 0 ? field_->width() : 400;
    // 36 leaves two pixels below a field of its minimum height, 34.
    const QPoint at = field_->mapTo(top, QPoint(0, 36));
    int contentHeight = 0;
    for (int i = 0; i < dropdownList_->count(); ++i)
        if (QWidget* w2 = dropdownList_->itemAt(i)->widget())
            contentHeight += w2->sizeHint().height();
    // As high as its content plus 4, up to 300: five tiles of 50 give 254, seven would give 354
    // and are cut to 300, with the rest reached by scrolling.
    dropdown_->setGeometry(at.x(), at.y(), w, qMin(300, contentHeight + 4));
}

// Only watches the field: the event is passed on in every case, so the field still handles it
// itself.
bool ProductSearchBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == field_) {
        if (event->type() == QEvent::FocusIn) {
            // Focus coming back within the delay cancels the hiding, and `pagesChanged` brings the
            // last results up again.
            hideTimer_.stop();
            dropdownVisible_ = true;
            pagesChanged();
        } else if (event->type() == QEvent::FocusOut) {
            // Hiding is delayed because pressing in the dropdown can take the focus from the
            // field; hidden at once, the tile would be gone before it got the press.
            hideTimer_.start();
        } else if (event->type() == QEvent::Resize) {
            clear_->setGeometry(field_->isRightToLeft() ? 4 : field_->width() - 26, (field_->height() - 22) / 2, 22, 22);
        }
    }
    return QWidget::eventFilter(watched, event);
}

#include "moc_product_search_box.cpp"
