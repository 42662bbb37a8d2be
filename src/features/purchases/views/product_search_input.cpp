#include "features/purchases/views/product_search_input.h"

#include "features/products/models/variation_names.h"
#include "features/purchases/views/product_search_dialog.h"

#include "core/widgets/clear_button.h"
#include "core/connectivity/connectivity_service.h"
#include "core/json/json_readers.h"
#include "core/keyboard/force_virtual_keyboard_provider.h"
#include "core/logging/logger.h"
#include "core/providers/provider_container.h"
#include "core/widgets/virtual_keyboard_focus.h"
#include "features/products/providers/product_list_provider.h"
#include "features/products/repositories/product_repository.h"
#include "generated/l10n/s.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QStandardItemModel>

ProductSearchInput::ProductSearchInput(ProviderContainer& container,
                                       std::function<void(const PurchaseProductChoice&)> onProductSelected, QWidget* parent)
    : QWidget(parent), container_(container), onSelected_(std::move(onProductSelected))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    box_ = new QLineEdit(this);
    box_->setObjectName(QStringLiteral("purchaseProductSearch"));
    box_->setClearButtonEnabled(true);
    row->addWidget(box_);
    model_ = new QStandardItemModel(this);
    completer_ = new QCompleter(model_, this);
    completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer_->setWidget(box_);
    completer_->setMaxVisibleItems(10);
    clear_button::reachThroughCompleter(box_, completer_);
    search_ = [&container](qint64 locationId, QString term, int limit) {
        return container.read(productRepositoryProvider).searchProductsToBuy(locationId, std::move(term), limit);
    };
    timer_.setSingleShot(true);
    timer_.setInterval(kDelayMs);
    connect(&timer_, &QTimer::timeout, this, [this] {
        if (pending_ == term_ && !results_.isEmpty())
            return;
        term_ = pending_;
        error_.reset();
        calls_.start(fetch());
    });
    connect(box_, &QLineEdit::textEdited, this, [this](const QString& text) { onEdited(text); });
    connect(box_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty()) { // the clear button
            timer_.stop();
            results_.clear();
            term_.clear();
            error_.reset();
            loading_ = false;
            showSuggestions();
        }
    });
    connect(completer_, qOverload<const QModelIndex&>(&QCompleter::activated), this,
            [this](const QModelIndex& index) { pick(index.row()); });
    ProviderContainer* c = &container_;
    new VirtualKeyboardFocus(this, [c] {
        return keyboardWanted(c->read(isTouchModeProvider).state(), c->read(forceVirtualKeyboardProvider).state());
    });
    setLocation(std::nullopt, false);
}

void ProductSearchInput::setLocation(std::optional<qint64> locationId, bool enabled)
{
    locationId_ = locationId;
    enabled_ = enabled;
    const S& s = S::of(this);
    box_->setEnabled(enabled && locationId.has_value());
    box_->setPlaceholderText(box_->isEnabled() ? s.productSearch_searchPlaceholder() : s.productSearch_selectLocationFirst());
}

void ProductSearchInput::onEdited(const QString& text)
{
    const QString term = text.trimmed();
    pending_ = term;
    if (term.isEmpty()) {
        timer_.stop();
        if (!results_.isEmpty()) {
            results_.clear();
            term_.clear();
            loading_ = false;
            error_.reset();
        }
        showSuggestions();
        return;
    }
    if (!locationId_) {
        results_.clear();
        error_ = S::of(this).productSearch_selectLocationFirst();
        loading_ = false;
        showSuggestions();
        return;
    }
    if (term.size() >= 2) {
        timer_.start();
        return;
    }
    timer_.stop();
    if (!results_.isEmpty()) {
        results_.clear();
        loading_ = false;
        error_.reset();
        showSuggestions();
    }
}

QCoro::Task<void> ProductSearchInput::fetch()
{
    if (loading_ || !locationId_ || term_.size() < 2)
        co_return;
    QPointer<ProductSearchInput> self(this);
    loading_ = true;
    error_.reset();
    ++searches_;
    showSuggestions();
    const QString term = term_;
    try {
        QList<Product> answer = co_await search_(*locationId_, term, kLimit);
        if (!self)
            co_return;
        results_ = std::move(answer);
    } catch (const std::exception& e) {
        if (!self)
            co_return;
        logger().error(QStringLiteral("[ProductSearchInput] Error fetching local LIKE products: ") + QString::fromUtf8(e.what()));
        error_ = QString::fromUtf8(e.what());
        results_.clear();
    }
    loading_ = false;
    showSuggestions();
}

QList<VariationLocationDetail> ProductSearchInput::variationsForLocation(const Product& product, qint64 locationId)
{
    QList<VariationLocationDetail> out;
    for (const ProductVariation& group : product.productVariations)
        for (const VariationDetail& v : group.variations)
            for (const VariationLocationDetail& row : v.variationLocationDetails)
                if (row.locationId == locationId)
                    out.append(row);
    return out;
}

QList<ProductSearchInput::Suggestion> ProductSearchInput::suggestions() const
{
    const S& s = S::of(this);
    QList<Suggestion> out;
    if (loading_)
        return {{s.productSearch_loading(), s.productSearch_loadingProducts(), std::nullopt}};
    if (error_)
        return {{QStringLiteral("Error"), s.productSearch_errorGeneric(*error_), std::nullopt}};
    if (!term_.isEmpty() && results_.isEmpty())
        return {{s.productSearch_noProductsFound(), QString(), std::nullopt}};
    if (!locationId_)
        return {{s.productSearch_selectLocationFirst(), QString(), std::nullopt}};
    for (const Product& p : results_) {
        for (const VariationLocationDetail& row : variationsForLocation(p, *locationId_)) {
            const VariationDetail* found = nullptr;
            for (const ProductVariation& group : p.productVariations)
                for (const VariationDetail& v : group.variations)
                    if (!found && v.id == row.variationId)
                        found = &v;
            if (!found)
                continue;
            const std::optional<QString> name = row.name ? row.name : found->name;
            const QString sku = row.subSku ? *row.subSku : found->subSku ? *found->subSku : p.sku;
            const QString title = isPlaceholderVariationName(name) ? p.name : p.name + QStringLiteral(" - ") + *name;
            out.append({title + QStringLiteral(" (SKU: ") + sku + QLatin1Char(')'),
                        s.productSearch_variation_priceLabel(ProductSearchDialog::priceText(*found)), PurchaseProductChoice{p, *found, row}});
        }
    }
    if (!results_.isEmpty())
        out.append({s.productSearch_loadingMore(), QString(), std::nullopt});
    return out;
}

void ProductSearchInput::showSuggestions()
{
    rows_ = suggestions();
    model_->clear();
    for (const Suggestion& r : rows_) {
        auto* item = new QStandardItem(r.detail.isEmpty() ? r.text : r.text + QLatin1Char('\n') + r.detail);
        if (!r.choice)
            item->setFlags(Qt::ItemIsEnabled);
        model_->appendRow(item);
    }
    Q_EMIT resultsChanged();
    if (rows_.isEmpty() || !box_->hasFocus() || box_->text().trimmed().isEmpty()) {
        completer_->popup()->hide();
        return;
    }
    completer_->complete();
}

void ProductSearchInput::pick(int row)
{
    if (row < 0 || row >= rows_.size() || !rows_[row].choice)
        return;
    const PurchaseProductChoice choice = *rows_[row].choice;
    if (onSelected_)
        onSelected_(choice);
    timer_.stop();
    results_.clear();
    term_.clear();
    pending_.clear();
    box_->clear();
    completer_->popup()->hide();
}

#include "moc_product_search_input.cpp"
