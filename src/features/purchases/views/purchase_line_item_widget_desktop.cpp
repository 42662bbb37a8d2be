/*
 * Shows one purchase line as a row of editable boxes and computed read-only fields, and turns a
 * user's edit into a changed copy of that line. setLine() stores the line, its index and the
 * location, then redraws the row through refresh(). Edits travel the other way: a box's committed
 * signal leads to commit(), a chosen product to pickProduct(), and both hand the copy to change_
 * while line_ stays as it was. New values therefore become the row's own once the owner passes
 * them back through setLine(). detach() cuts this path when the row is dropped.
 */
#include "features/purchases/views/purchase_line_item_widget_desktop.h"

#include "features/products/models/variation_names.h"

#include "core/logging/logger.h"
#include "core/utils/formatters.h"
#include "core/widgets/widget_icons.h"
#include "features/purchases/views/purchase_glyphs.h"
#include "features/purchases/providers/purchase_form_state.h"
#include "features/purchases/views/commit_spin_box.h"
#include "features/purchases/views/product_search_dialog.h"
#include "generated/l10n/s.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A field for a computed amount: without a focus policy the Tab key passes over it and goes on to
// the next editable box.
QLineEdit* readOnlyField(QWidget* parent)
{
    auto* f = new QLineEdit(parent);
    f->setReadOnly(true);
    f->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    f->setFocusPolicy(Qt::NoFocus);
    return f;
}

} // namespace

// One factor per cell, in the order of the constructor's cell list; the two lists must stay
// equally long, since flex[i] is read for every cell. The factors add up to 21, so the product
// button gets 7/21, a third, of the width shared out.
QList<int> PurchaseLineItemWidget::columnFlex() { return {7, 2, 2, 2, 2, 2, 2, 2}; }

// Works by filtering: digits, points, commas and minus signs stay, so a symbol or space around the
// number drops out, as in "$ 1,234.50" to "1,234.50".
QString PurchaseLineItemWidget::plainMoney(double value)
{
    QString text = Formatters::formatCurrency(value);
    QString out;
    for (const QChar c : text)
        if (c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char(',') || c == QLatin1Char('-'))
            out += c;
    return out;
}

PurchaseLineItemWidget::PurchaseLineItemWidget(ProviderContainer& container, int index, ChangeAction change,
                                               std::function<void()> remove, QWidget* parent)
    : QWidget(parent), container_(container), index_(index), change_(std::move(change)), removeAction_(std::move(remove))
{
    const S& s = S::of(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(2);
    auto* row = new QHBoxLayout();
    row->setSpacing(6);
    product_ = new QPushButton(QStringLiteral("..."), this);
    product_->setObjectName(QStringLiteral("purchaseLineProduct"));
    product_->setStyleSheet(QStringLiteral("text-align: left; padding: 4px 8px;"));
    product_->setMinimumWidth(60);
    quantity_ = new CommitSpinBox(this);
    quantity_->setSingleStep(1.0);
    cost_ = new CommitSpinBox(this);
    cost_->setSingleStep(0.1);
    cost_->setSpecialValueText(QString());
    discount_ = new CommitSpinBox(this);
    discount_->setSingleStep(1.0);
    discount_->setMaximum(100.0);
    unitCost_ = readOnlyField(this);
    lineTotal_ = readOnlyField(this);
    margin_ = readOnlyField(this);
    sellPrice_ = new CommitSpinBox(this);
    sellPrice_->setSingleStep(0.1);
    remove_ = new QPushButton(this);
    remove_->setObjectName(QStringLiteral("purchaseLineRemove"));
    remove_->setIcon(WidgetIcons::glyph(purchase_glyphs::kDelete, QColor(0xDC, 0x26, 0x26)));
    remove_->setFixedWidth(36);
    remove_->setToolTip(s.purchaseForm_cancelButton());
    const QList<int> flex = columnFlex();
    QList<QWidget*> cells{product_, quantity_, cost_, discount_, unitCost_, lineTotal_, margin_, sellPrice_};
    for (int i = 0; i < cells.size(); ++i) {
        cells[i]->setMinimumWidth(40);
        // Ignored makes the layout disregard each cell's own width hint, so the flex factors
        // decide the widths and the columns line up from row to row whatever the cells contain.
        cells[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        row->addWidget(cells[i], flex[i]);
    }
    row->addWidget(remove_);
    column->addLayout(row);
    error_ = new QLabel(this);
    error_->setProperty("role", "error");
    error_->setStyleSheet(QStringLiteral("color: #DC2626; font-size: 11px;"));
    error_->hide();
    column->addWidget(error_);

    connect(quantity_, &CommitSpinBox::committed, this,
            [this](std::optional<double> v) { commit([v](PurchaseLineInput& l) { l.quantity = v.value_or(0.0); }); });
    // A commit without a value stores 0, which still counts as a set cost: refresh() then shows 0
    // and does not fall back to purchasePrice.
    connect(cost_, &CommitSpinBox::committed, this,
            [this](std::optional<double> v) { commit([v](PurchaseLineInput& l) { l.ppWithoutDiscount = v.value_or(0.0); }); });
    connect(discount_, &CommitSpinBox::committed, this,
            [this](std::optional<double> v) { commit([v](PurchaseLineInput& l) { l.discountPercent = v.value_or(0.0); }); });
    connect(sellPrice_, &CommitSpinBox::committed, this,
            [this](std::optional<double> v) { commit([v](PurchaseLineInput& l) { l.sellingPriceIncTax = v.value_or(0.0); }); });
    connect(remove_, &QPushButton::clicked, this, [this] {
        if (removeAction_)
            removeAction_();
    });
    connect(product_, &QPushButton::clicked, this, [this] { pickProduct(); });
    picker_ = [this](QWidget* parent, std::optional<qint64> locationId, std::function<void(const PurchaseProductChoice&)> chosen) {
        ProductSearchDialog::pick(container_, parent, locationId, std::move(chosen), false);
    };
}

void PurchaseLineItemWidget::detach()
{
    // Cleared actions also stop a product search that answers late, because pickProduct() tests
    // change_ again when the choice arrives; blocking the boxes' signals alone would not cover
    // that.
    change_ = {};
    removeAction_ = {};
    for (QWidget* w : std::initializer_list<QWidget*>{product_, quantity_, cost_, discount_, sellPrice_, remove_})
        w->blockSignals(true);
}

void PurchaseLineItemWidget::commit(std::function<void(PurchaseLineInput&)> change)
{
    // The change is made on a local copy, so the reference given to change_ stays valid even if
    // the owner answers at once with setLine() and overwrites line_.
    PurchaseLineInput next = line_;
    change(next);
    if (change_)
        change_(index_, next);
}

PurchaseLineInput PurchaseLineItemWidget::withProduct(const PurchaseLineInput& line, const PurchaseProductChoice& choice)
{
    // The choice must carry a variation, as it is read here without a test; pickProduct() turns
    // away a choice that has none before calling.
    const VariationDetail& v = *choice.variationDetail;
    return line.copyWith([&](PurchaseLineInput& l) {
        l.productId = choice.product.id;
        l.variationId = v.id;
        // Quantity, discount and tax start afresh, so that figures typed for the previous product
        // do not carry over to the new one.
        l.quantity = 1.0;
        l.discountPercent = 0.0;
        l.itemTax = 0.0;
        l.purchaseLineTaxId.reset();
        l.ppWithoutDiscount = Formatters::tryParseCurrency(v.defaultPurchasePrice);
        l.sellingPriceIncTax = Formatters::tryParseCurrency(v.sellPriceIncTax);
        // The variation's own SKU comes first and the product's SKU stands in when there is none:
        // with subSku "A-1" the name ends in " - SKU: A-1".
        l.tempProductName = productWithVariationName(choice.product.name, v.name) + QStringLiteral(" - SKU: ")
                            + (v.subSku ? *v.subSku : choice.product.sku);
    });
}

void PurchaseLineItemWidget::pickProduct()
{
    // The search is tied to a location, so the button does nothing until setLine() has supplied
    // one.
    if (!locationId_ || !picker_)
        return;
    // The choice may arrive after the row has been destroyed, hence the guarded pointer instead of
    // a plain this in the callback.
    QPointer<PurchaseLineItemWidget> self(this);
    picker_(this, locationId_, [self](const PurchaseProductChoice& choice) {
        if (!self)
            return;
        if (!choice.variationDetail) {
            logger().error(QStringLiteral("[PurchaseLine] A product was chosen without a variation."));
            return;
        }
        // Starts from the line and index held when the choice arrives, not from those at the time
        // the search was opened, so a setLine() in between is respected.
        const PurchaseLineInput next = withProduct(self->line_, choice);
        if (self->change_)
            self->change_(self->index_, next);
    });
}

// Display only: change_ is not called from here. A missing error hides the label, and enabled
// governs the editable boxes and both buttons, leaving the computed fields alone.
void PurchaseLineItemWidget::setLine(const PurchaseLineInput& line, int index, const std::optional<QString>& error,
                                     bool enabled, std::optional<qint64> locationId)
{
    line_ = line;
    index_ = index;
    locationId_ = locationId;
    error_->setVisible(error.has_value());
    error_->setText(error.value_or(QString()));
    for (QWidget* w : std::initializer_list<QWidget*>{product_, quantity_, cost_, discount_, sellPrice_, remove_})
        w->setEnabled(enabled);
    refresh();
}

void PurchaseLineItemWidget::showProductName()
{
    // Elided to the button's current width: the row is laid out after it is
    // filled, and widens with the window.
    const QString name = product_->toolTip();
    // The 16 makes up for the button's 8px padding on either side. A 200px button elides at 184px;
    // a very narrow one still elides at 40px.
    product_->setText(product_->fontMetrics().elidedText(name, Qt::ElideRight, std::max(40, product_->width() - 16)));
}

void PurchaseLineItemWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    showProductName();
}

void PurchaseLineItemWidget::refresh()
{
    const S& s = S::of(this);
    const QString name = line_.productId != 0 && line_.variationId != 0
                             ? line_.tempProductName.value_or(s.purchaseLine_productInfo(QString::number(line_.productId),
                                                                                          QString::number(line_.variationId)))
                             : s.purchaseLine_searchPlaceholder();
    // The tooltip holds the full name and is what showProductName() reads, so it must be set
    // first; otherwise the button would show the previous line's name.
    product_->setToolTip(name);
    showProductName();
    quantity_->showValue(line_.quantity);
    // The cost before discount wins when it is set, even at 0; otherwise purchasePrice is used,
    // and 0 when that is missing too.
    const double c = line_.ppWithoutDiscount ? *line_.ppWithoutDiscount : line_.purchasePrice.value_or(0.0);
    cost_->showValue(c);
    discount_->showValue(line_.discountPercent);
    sellPrice_->showValue(line_.sellingPriceIncTax);
    // A cost of 50 with 10 percent discount gives 50 - 5 = 45 per unit, and a quantity of 3 makes
    // the line total 135. Neither figure is written back to line_.
    const double unit = c - c * line_.discountPercent / 100.0;
    unitCost_->setText(plainMoney(unit));
    lineTotal_->setText(plainMoney(unit * line_.quantity));
    margin_->setText(QString::number(line_.profitMargin, 'f', 2) + QLatin1Char('%'));
}

#include "moc_purchase_line_item_widget_desktop.cpp"
