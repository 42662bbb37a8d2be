/*
 * Searches products page by page and hands the picked one to a callback. Typing restarts a timer;
 * when it runs out, a changed term raises the generation number and fetch loads the first page,
 * while scrolling near the end asks fetch for the next one. An answer that is still current
 * changes the shared page state, and render rebuilds the visible list from that state. Answers of
 * an older generation are dropped, so whatever replaces the search must raise the number before it
 * calls fetch. A click on a product row stores the choice and accepts the dialog.
 */
#include "features/purchases/views/product_search_dialog.h"

#include "core/widgets/bidi_text.h"

#include "features/products/models/variation_names.h"

#include "core/json/json_readers.h"
#include "core/keyboard/force_virtual_keyboard_provider.h"
#include "core/connectivity/connectivity_service.h"
#include "core/logging/logger.h"
#include "core/providers/provider_container.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/virtual_keyboard_focus.h"
#include "features/products/providers/product_list_provider.h"
#include "features/products/repositories/product_repository.h"
#include "generated/l10n/s.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Holds a row's index in rowChoices_, not the choice itself; rows without it cannot be picked.
enum Role { kChoiceRole = Qt::UserRole + 1 };

QString nonEmpty(const std::optional<QString>& a, const std::optional<QString>& b, const QString& fallback)
{
    if (a && !a->isEmpty())
        return *a;
    if (b && !b->isEmpty())
        return *b;
    return fallback;
}

} // namespace

ProductSearchDialog::ProductSearchDialog(ProviderContainer& container, std::optional<qint64> locationId, QWidget* parent)
    : QDialog(parent), container_(container), locationId_(locationId)
{
    const S& s = S::of(this);
    setWindowTitle(s.productSearch_title());
    setObjectName(QStringLiteral("productSearchDialog"));
    setMaximumSize(700, 600);
    resize(680, 560);
    auto* column = new QVBoxLayout(this);
    auto* title = new QLabel(s.productSearch_title(), this);
    title->setProperty("role", "subtitle");
    column->addWidget(title);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("productSearchDialogBox"));
    search_->setPlaceholderText(s.productSearch_placeholder());
    search_->setClearButtonEnabled(true);
    column->addWidget(search_);
    stack_ = new QStackedWidget(this);
    list_ = new QListWidget(stack_);
    list_->setObjectName(QStringLiteral("productSearchDialogList"));
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setWordWrap(true);
    auto* messagePage = new QWidget(stack_);
    auto* messageColumn = new QVBoxLayout(messagePage);
    message_ = new QLabel(messagePage);
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    retry_ = new QPushButton(s.purchaseScreens_retry(), messagePage);
    messageColumn->addStretch();
    messageColumn->addWidget(message_);
    messageColumn->addWidget(retry_, 0, Qt::AlignCenter);
    messageColumn->addStretch();
    stack_->addWidget(list_);
    stack_->addWidget(messagePage);
    column->addWidget(stack_, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    cancel_ = new QPushButton(s.purchaseScreens_cancel(), this);
    buttons->addWidget(cancel_);
    column->addLayout(buttons);

    // The container is captured by reference and must outlive the dialog.
    source_ = [&container](int page, int perPage, QString term) {
        return container.read(productRepositoryProvider).getProductsForPurchases(page, perPage, std::move(term));
    };
    timer_.setSingleShot(true);
    timer_.setInterval(kSearchDelayMs);
    connect(&timer_, &QTimer::timeout, this, [this] { onSearchTimer(); });
    // Each change restarts the single-shot timer, so the search waits until typing has paused for
    // the whole interval.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString&) { timer_.start(); });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(retry_, &QPushButton::clicked, this, [this] {
        error_.reset();
        page_ = 1;
        products_.clear();
        hasMore_ = true;
        // An answer still under way from before the retry no longer matches and is dropped.
        ++generation_;
        calls_.start(fetch(false));
    });
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { choose(item); });
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // Loads ahead, once the bar is within 100 of its end. render also moves this bar, so the
        // loading flags are needed to keep the same page from being asked for twice.
        if (value >= list_->verticalScrollBar()->maximum() - 100 && hasMore_ && !loading_ && !loadingMore_)
            loadMore();
    });
    ProviderContainer* c = &container_;
    new VirtualKeyboardFocus(this, [c] {
        return keyboardWanted(c->read(isTouchModeProvider).state(), c->read(forceVirtualKeyboardProvider).state());
    });
    render();
    fitToScreen(this);
}

void ProductSearchDialog::start() { calls_.start(fetch(false)); }

// Returns before the user has chosen: the coroutine waits for the dialog, then calls `chosen` only
// if the dialog was accepted, still exists and holds a choice.
void ProductSearchDialog::pick(ProviderContainer& container, QWidget* parent, std::optional<qint64> locationId,
                               std::function<void(const PurchaseProductChoice&)> chosen, bool closeOnOutsideClick)
{
    Q_UNUSED(closeOnOutsideClick);
    auto* dialog = new ProductSearchDialog(container, locationId, parent);
    dialog->start();
    // The dialog and the callback are parameters, not captures: parameters live in the coroutine
    // frame, while captures would be gone with the temporary lambda once the coroutine suspends.
    dialog->calls_.start([](ProductSearchDialog* d, std::function<void(const PurchaseProductChoice&)> done) -> QCoro::Task<void> {
        auto run = co_await runDialog(d);
        if (run.result() != QDialog::Accepted || !run.dialog())
            co_return;
        const std::optional<PurchaseProductChoice> choice = run.dialog()->choice();
        if (choice && done)
            done(*choice);
    }(dialog, std::move(chosen)));
}

// Flattens the variation groups: groups of two and three variations give five rows. The location
// filters nothing; it is only written into each row, as 0 when there is none.
QList<VariationLocationDetail> ProductSearchDialog::variationsForLocation(const Product& product,
                                                                          std::optional<qint64> locationId)
{
    QList<VariationLocationDetail> out;
    for (const ProductVariation& group : product.productVariations)
        for (const VariationDetail& v : group.variations) {
            VariationLocationDetail row;
            row.id = v.id;
            row.variationId = v.id;
            row.productId = product.id;
            row.name = v.name;
            row.subSku = v.subSku;
            row.productVariationId = v.productVariationId.value_or(0);
            row.locationId = int(locationId.value_or(0));
            row.qtyAvailable = -1;
            out.append(row);
        }
    return out;
}

// A missing price and one that cannot be read show the same text; a price of 12.5 shows as
// "12.50".
QString ProductSearchDialog::priceText(const VariationDetail& v)
{
    if (!v.defaultPurchasePrice)
        return S::of(nullptr).common_notApplicable();
    const std::optional<double> d = doubleFromString(QJsonValue(*v.defaultPurchasePrice));
    return d ? QString::number(*d, 'f', 2) : S::of(nullptr).common_notApplicable();
}

// The result points into `product`, so it is valid only while that product lives and its lists are
// unchanged.
const VariationDetail* ProductSearchDialog::findParentVariation(const Product& product, const VariationLocationDetail& row)
{
    for (const ProductVariation& group : product.productVariations)
        for (const VariationDetail& v : group.variations)
            if (v.id == row.variationId)
                return &v;
    return nullptr;
}

void ProductSearchDialog::onSearchTimer()
{
    const QString term = search_->text().trimmed();
    // Spaces around the term, or a word typed and undone before the timer ends, cause no new load.
    if (term == term_)
        return;
    term_ = term;
    page_ = 1;
    products_.clear();
    hasMore_ = true;
    error_.reset();
    ++generation_;
    // The answer of an old next page will be dropped and so does not clear this flag itself.
    // loading_ may stay set, because fetch lets a first page of a newer generation pass.
    loadingMore_ = false;
    render();
    calls_.start(fetch(false));
}

void ProductSearchDialog::loadMore() { calls_.start(fetch(true)); }

QCoro::Task<void> ProductSearchDialog::fetch(bool next)
{
    // A first page of this search already on its way, or a next page while
    // one loads; a new search does not wait for the page of the one before.
    if (loading_ && (next || loadingGeneration_ == generation_))
        co_return;
    if (next && (loadingMore_ || !hasMore_))
        co_return;
    // The dialog can be destroyed while the source is awaited. The locals, `failure` among them,
    // stay valid then, so the outcome is kept in them until this pointer has been checked.
    QPointer<ProductSearchDialog> self(this);
    const quint64 generation = generation_;
    (next ? loadingMore_ : loading_) = true;
    if (!next)
        loadingGeneration_ = generation;
    error_.reset();
    // page_ moves on only when the answer arrives: from page 1 the request asks for 2, and a
    // failure leaves page_ at 1.
    const int page = next ? page_ + 1 : 1;
    render();
    QList<Product> answer;
    std::optional<QString> failure;
    try {
        answer = co_await source_(page, kPageSize, term_);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    // A page of an earlier search never joins the list of a new one, nor
    // ends the loading of the page that search waits for.
    if (generation != generation_)
        co_return;
    loading_ = false;
    loadingMore_ = false;
    if (failure) {
        logger().error(QStringLiteral("Error fetching products (forPurchase: true): ") + *failure);
        error_ = failure;
        // Stops scrolling from asking again after a failure, until Retry or a new term.
        hasMore_ = false;
    } else {
        if (next)
            products_.append(answer);
        else
            products_ = answer;
        page_ = page;
        // A full page means more may follow. If the total is an exact multiple of kPageSize, one
        // further request returns an empty page and ends the loading.
        hasMore_ = answer.size() >= kPageSize;
    }
    render();
    Q_EMIT pageLoaded();
}

void ProductSearchDialog::render()
{
    const S& s = S::of(this);
    // An error wins over rows already loaded: a failed second page hides the first, and Retry
    // starts again from page 1.
    if (error_) {
        message_->setText(s.productSearch_error(*error_));
        retry_->show();
        stack_->setCurrentIndex(1);
        return;
    }
    retry_->hide();
    if (products_.isEmpty()) {
        message_->setText(loading_ ? s.productSearch_loadingProducts()
                          : term_.isEmpty() ? s.productSearch_empty_general()
                                            : s.productSearch_empty_search(term_));
        stack_->setCurrentIndex(1);
        return;
    }
    stack_->setCurrentIndex(0);
    // Rebuilding the rows can lose the scroll position, so it is kept here and put back at the
    // end.
    const int scroll = list_->verticalScrollBar()->value();
    list_->clear();
    rowChoices_.clear();
    auto addRow = [this](const QString& text, std::optional<PurchaseProductChoice> choice, bool header = false) {
        auto* item = new QListWidgetItem(text, list_);
        if (header) {
            QFont f = item->font();
            f.setBold(true);
            item->setFont(f);
            item->setBackground(list_->palette().alternateBase());
        }
        if (choice) {
            // The index is taken before the append: if the first product is variable with three
            // variations, its select-all row gets 0, the variations 1 to 3, and its header none.
            item->setData(kChoiceRole, int(rowChoices_.size()));
            rowChoices_.append(*choice);
        } else {
            item->setFlags(Qt::ItemIsEnabled);
        }
    };
    for (const Product& p : products_) {
        const bool variable = p.type == QStringLiteral("variable");
        addRow(variable ? s.productSearch_header_variable(p.name) : p.name, std::nullopt, true);
        if (variable)
            addRow(s.productSearch_selectAll() + QLatin1Char('\n') + s.productSearch_selectAll_desc(p.name),
                   PurchaseProductChoice{p, std::nullopt, std::nullopt});
        const QList<VariationLocationDetail> rows = variationsForLocation(p, locationId_);
        for (const VariationLocationDetail& row : rows) {
            const VariationDetail* v = findParentVariation(p, row);
            if (!v)
                continue;
            // The one variation of a single product goes by the product's name.
            const QString named = nonEmpty(row.name, v->name, QString());
            const QString name = isPlaceholderVariationName(named) ? p.name : named;
            const QString sku = nonEmpty(row.subSku, v->subSku, p.sku);
            addRow(name + QStringLiteral(" - ") + bidi::embed(s.product_skuLabel(sku), this) + QLatin1Char('\n') + s.productSearch_variation_priceLabel(priceText(*v)),
                   PurchaseProductChoice{p, *v, row});
        }
        if (rows.isEmpty())
            addRow(s.productSearch_variation_noVariations(), std::nullopt);
    }
    // While more pages may follow, the list ends in a row that cannot be picked, blank until the
    // next page is loading.
    if (hasMore_)
        addRow(loadingMore_ ? s.productSearch_loadingProducts() : QString(), std::nullopt);
    list_->verticalScrollBar()->setValue(scroll);
}

void ProductSearchDialog::choose(QListWidgetItem* item)
{
    // Header and message rows carry no index, so a click on them leaves the dialog open.
    const QVariant index = item ? item->data(kChoiceRole) : QVariant();
    if (!index.isValid())
        return;
    // Stored before accept(), since pick reads it once the dialog has ended; a copy, because
    // render empties rowChoices_.
    choice_ = rowChoices_.value(index.toInt());
    accept();
}

#include "moc_product_search_dialog.cpp"
