/*
 * Searches products as the user types and hands over the one picked, and turns variation names and
 * prices into the text and numbers of a stock line. Typing restarts a timer, its timeout runs
 * search(), and show() puts the answer in both found_ and the visible list. choose() maps a list
 * row back to found_, so the two must hold the same entries in the same order.
 */
#include "features/stock_adjustments/views/variation_search_box.h"

#include "features/products/models/variation_names.h"
#include "core/logging/logger.h"
#include "features/products/providers/product_list_provider.h"
#include "features/products/repositories/product_repository.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

namespace stock_line_text {

// The name is dereferenced unchecked, which relies on isPlaceholderVariationName answering true
// for a missing one.
QString variationName(const VariationDetail& v, const QString& fallback)
{
    if (!isPlaceholderVariationName(v.name))
        return *v.name;
    return fallback;
}

QString lineTitle(const QString& productName, const QString& variationName)
{
    if (isPlaceholderVariationName(variationName))
        return productName;
    return productName + QStringLiteral(" (") + variationName + QLatin1Char(')');
}

double price(const std::optional<QString>& text)
{
    if (!text)
        return 0;
    bool ok = false;
    const double v = text->trimmed().toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

} // namespace stock_line_text

VariationSearchBox::VariationSearchBox(ProviderContainer& container, Label label, QWidget* parent)
    : QWidget(parent), container_(container), label_(std::move(label))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    input_ = new QLineEdit(this);
    input_->setClearButtonEnabled(true);
    list_ = new QListWidget(this);
    list_->setMaximumHeight(140);
    list_->hide();
    layout->addWidget(input_);
    layout->addWidget(list_);
    debounce_.setSingleShot(true);
    debounce_.setInterval(400);
    connect(&debounce_, &QTimer::timeout, this, [this] { search(); });
    // textEdited fires for the user's typing only, so clearing the field from code starts no
    // search; each edit restarts the 400 ms wait.
    connect(input_, &QLineEdit::textEdited, this, [this] { debounce_.start(); });
    connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { choose(list_->row(item)); });
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { choose(list_->row(item)); });
    setLocation(std::nullopt, QString());
}

void VariationSearchBox::setLocation(std::optional<int> locationId, const QString& placeholder)
{
    location_ = locationId;
    input_->setEnabled(locationId.has_value());
    input_->setPlaceholderText(placeholder);
}

QCoro::Task<void> VariationSearchBox::search()
{
    const QString term = input_->text().trimmed();
    if (!location_ || term.isEmpty()) {
        show({});
        co_return;
    }
    // The widget may be destroyed during the wait, so no member is touched after it until `self`
    // is checked.
    QPointer<VariationSearchBox> self(this);
    QString failure;
    QList<ProductWithVariation> found;
    try {
        found = co_await container_.read(productRepositoryProvider).searchProductsAndVariationsForStockTransfer(*location_, term);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    if (!failure.isEmpty()) {
        logger().error(QStringLiteral("Product search failed in dialog: ") + failure); // the previous results stay
        co_return;
    }
    show(std::move(found));
}

void VariationSearchBox::show(QList<ProductWithVariation> found)
{
    found_ = std::move(found);
    list_->clear();
    for (const ProductWithVariation& item : found_)
        list_->addItem(label_(item));
    list_->setVisible(!found_.isEmpty());
}

void VariationSearchBox::choose(int row)
{
    if (row < 0 || row >= found_.size())
        return;
    // Copied first, because show({}) replaces found_ and would leave a reference dangling.
    const ProductWithVariation item = found_[row];
    input_->clear();
    show({});
    emit chosen(item);
    input_->setFocus();
}
