#include "features/pos/views/widgets/cart_table_row_desktop.h"

#include "core/widgets/elided_label.h"
#include "core/logging/logger.h"
#include "core/theme/glyphs.h"
#include "features/pos/views/widgets/pos_view_helpers.h"
#include "generated/l10n/s.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
QLabel* small(QWidget* parent, const QString& name)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setMinimumWidth(10);
    return l;
}

// The row's glyph icons, drawn once for all rows: drawing a glyph shapes and
// paints its text twice (both pixel ratios), which a scan paid three times.
QIcon rowIcon(char16_t code, QColor color, int size)
{
    static QHash<quint64, QIcon> drawn;
    const quint64 key = (quint64(code) << 40) | (quint64(color.rgba()) << 8) | quint64(size & 0xFF);
    auto it = drawn.constFind(key);
    if (it == drawn.constEnd())
        it = drawn.insert(key, posview::icon(code, color, size));
    return *it;
}
} // namespace

CartTableRowDesktop::CartTableRowDesktop(CartItem item, Inputs inputs, QWidget* parent)
    : QFrame(parent), item_(std::move(item)), inputs_(std::move(inputs))
{
    setObjectName(QStringLiteral("cartRow"));
    const S& s = S::of(this);
    info_ = new QWidget(this);
    auto* infoColumn = new QVBoxLayout(info_);
    infoColumn->setContentsMargins(0, 0, 0, 0);
    infoColumn->setSpacing(1);
    name_ = small(info_, QStringLiteral("rowName"));
    QFont f = name_->font();
    f.setWeight(QFont::DemiBold);
    name_->setFont(f);
    name_->setWordWrap(true);
    // The SKU, the variation and its sub-SKU share one line under the name:
    // a line stays two lines of text high, so a short screen shows more lines.
    // One text, cut once at its end when the column is narrow (three boxes
    // each cut its own piece to a few letters).
    details_ = new ElidedLabel(QString(), info_);
    details_->setObjectName(QStringLiteral("rowDetails"));
    details_->setMaxLines(1);
    details_->setMinimumWidth(10);
    infoColumn->addWidget(name_);
    infoColumn->addWidget(details_);

    qtyControls_ = new QWidget(this);
    auto* qtyColumn = new QVBoxLayout(qtyControls_);
    qtyColumn->setContentsMargins(0, 0, 0, 0);
    qtyColumn->setSpacing(2);
    auto* qtyRow = new QHBoxLayout;
    qtyRow->setSpacing(2);
    minus_ = new QToolButton(qtyControls_);
    minus_->setObjectName(QStringLiteral("qtyDecrease"));
    minus_->setIcon(rowIcon(u'\uE738', QColor(0xC4, 0x2B, 0x1C), 14));
    minus_->setToolTip(s.cart_quantityTooltip_decrease());
    qty_ = new QLineEdit(qtyControls_);
    qty_->setObjectName(QStringLiteral("qtyBox"));
    qty_->setFixedWidth(68);
    qty_->setAlignment(Qt::AlignCenter);
    QFont bold = qty_->font();
    bold.setBold(true);
    qty_->setFont(bold);
    plus_ = new QToolButton(qtyControls_);
    plus_->setObjectName(QStringLiteral("qtyIncrease"));
    plus_->setIcon(rowIcon(u'\uE710', QColor(0x10, 0x7C, 0x10), 14));
    qtyRow->addWidget(minus_);
    qtyRow->addWidget(qty_);
    qtyRow->addWidget(plus_);
    qtyRow->addStretch();
    qtyColumn->addLayout(qtyRow);
    unit_ = new QComboBox(qtyControls_);
    unit_->setObjectName(QStringLiteral("unitBox"));
    qtyColumn->addWidget(unit_);

    price_ = new QLineEdit(this);
    price_->setObjectName(QStringLiteral("priceBox"));
    price_->setFixedWidth(kPriceColumnWidth);
    price_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont pf = price_->font();
    pf.setWeight(QFont::DemiBold);
    price_->setFont(pf);
    margin_ = small(this, QStringLiteral("marginBadge"));
    margin_->setFixedWidth(kMarginColumnWidth);
    margin_->setAlignment(Qt::AlignCenter);
    total_ = small(this, QStringLiteral("rowTotal"));
    QFont tf = total_->font();
    tf.setPointSizeF(12 * 0.75 + 3);
    tf.setWeight(QFont::DemiBold);
    total_->setFont(tf);
    total_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    remove_ = new QToolButton(this);
    remove_->setObjectName(QStringLiteral("rowRemove"));
    remove_->setIcon(rowIcon(u'\uE74D', QColor(0xC4, 0x2B, 0x1C), 16));
    remove_->setToolTip(s.cart_removeItemTooltip());
    remove_->setFixedWidth(40);
    for (const QString& t : {s.posScreen_qty(), s.posScreen_price(), s.cart_marginLabel(), s.posScreen_subtotal()})
        narrowLabels_.append(small(this, QStringLiteral("narrowLabel")));
    narrowLabels_[0]->setText(s.posScreen_qty());
    narrowLabels_[1]->setText(s.posScreen_price());
    narrowLabels_[2]->setText(s.cart_marginLabel());
    narrowLabels_[3]->setText(s.posScreen_subtotal());

    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(6, 4, 6, 4);
    grid_->setHorizontalSpacing(6);

    connect(minus_, &QToolButton::clicked, this, [this] {
        if (item_.quantity > 1) {
            if (inputs_.setQuantity)
                inputs_.setQuantity(item_.quantity - 1);
        } else if (inputs_.remove) {
            inputs_.remove();
        }
    });
    connect(plus_, &QToolButton::clicked, this, [this] {
        if (item_.quantity < maxQuantity() && inputs_.setQuantity)
            inputs_.setQuantity(item_.quantity + 1);
    });
    connect(remove_, &QToolButton::clicked, this, [this] {
        if (inputs_.remove)
            inputs_.remove();
    });
    connect(qty_, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString kept = posview::keepMoneyPrefix(t, 4);
        if (kept != t)
            qty_->setText(kept);
    });
    connect(price_, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString kept = posview::keepMoneyPrefix(t, 4);
        if (kept != t)
            price_->setText(kept);
    });
    connect(qty_, &QLineEdit::returnPressed, this, [this] { qty_->clearFocus(); });
    connect(price_, &QLineEdit::returnPressed, this, [this] {
        commitPrice();
        pricePending_ = true; // the focus loss that follows must not commit twice
        price_->clearFocus();
        pricePending_ = false;
    });
    connect(unit_, &QComboBox::activated, this, [this](int index) {
        if (!inputs_.units || index < 0 || index >= inputs_.units->size())
            return;
        const Unit chosen = inputs_.units->at(index);
        if (selectedUnit_ && selectedUnit_->id == chosen.id)
            return;
        selectedUnit_ = chosen;
        if (inputs_.unitChoice && inputs_.setUnit)
            inputs_.setUnit(chosen);
    });
    qty_->installEventFilter(this);
    price_->installEventFilter(this);

    qty_->setText(posview::quantityText(item_.quantity));
    price_->setText(QString::number(item_.unitPrice, 'f', 2));
    arrange(true);
    refresh();
}

void CartTableRowDesktop::setInputs(Inputs inputs)
{
    inputs_ = std::move(inputs);
    refresh();
}

void CartTableRowDesktop::setItem(CartItem item)
{
    takeItem(std::move(item));
    refresh();
}

void CartTableRowDesktop::update(CartItem item, Inputs inputs)
{
    inputs_ = std::move(inputs);
    takeItem(std::move(item));
    refresh();
}

void CartTableRowDesktop::takeItem(CartItem item)
{
    const CartItem previous = std::move(item_);
    item_ = std::move(item);
    if (!editingPrice_ && std::abs(item_.unitPrice - previous.unitPrice) > 0.001) {
        pricePending_ = true;
        QTimer::singleShot(0, this, [this] {
            price_->setText(QString::number(item_.unitPrice, 'f', 2));
            price_->setCursorPosition(price_->text().size());
            pricePending_ = false;
        });
    }
    if (!editingQty_ && (std::abs(item_.quantity - previous.quantity) > 0.0001 || previous.variationId() != item_.variationId()))
        qty_->setText(posview::quantityText(item_.quantity));
}

double CartTableRowDesktop::maxQuantity() const
{
    if (inputs_.allowOverselling || !item_.product || !item_.product->enableStock || !item_.variation
        || !inputs_.maxQuantity)
        return std::numeric_limits<double>::infinity();
    return inputs_.maxQuantity().value_or(std::numeric_limits<double>::infinity());
}

namespace {
// The limit as the stock message names it: whole units without decimals, a
// part of a larger unit cut down to the cent (1.66 boxes, never 1.67).
QString limitText(double max)
{
    return posview::quantityText(std::floor(max * 100 + 1e-6) / 100);
}
} // namespace

std::optional<double> CartTableRowDesktop::profitMargin(const CartItem& item)
{
    if (!item.variation)
        return std::nullopt;
    const double purchase = posview::parseNumber(item.variation->defaultPurchasePrice.value_or(QString())).value_or(0);
    const double cost = purchase * item.unitMultiplier;
    if (cost <= 0)
        return std::nullopt;
    // The purchase price carries no tax: the selling price is compared without it too.
    const double price = item.originalUnitPriceBeforeTax();
    return (price - cost) / cost * 100.0;
}

QString CartTableRowDesktop::unitLabel(const Unit& unit)
{
    if (unit.shortName && !unit.shortName->isEmpty())
        return *unit.shortName;
    if (unit.actualName)
        return *unit.actualName;
    return QStringLiteral("Unit");
}

std::optional<Unit> CartTableRowDesktop::unitForItem(const CartItem& item, const std::optional<QList<Unit>>& units)
{
    if (units && !units->isEmpty()) {
        for (const Unit& u : *units)
            if (u.id && item.selectedSubUnitId && *u.id == *item.selectedSubUnitId)
                return u;
        return units->first();
    }
    if (item.product && item.product->unit)
        return *item.product->unit;
    return std::nullopt;
}

void CartTableRowDesktop::refresh()
{
    const S& s = S::of(this);
    const Product* p = item_.product.get();
    const VariationDetail* v = item_.variation.get();
    const QString name = p ? p->name : QString();
    name_->setText(name);
    name_->setToolTip(name);
    const QString sku = p ? p->sku : QString();
    QStringList details{sku.isEmpty() ? S::of(this).common_notApplicable() : sku};
    if (p && p->type == QLatin1String("variable") && v && !posview::isHiddenVariationName(v->name))
        details << *v->name;
    const QString subSku = v ? v->subSku.value_or(QString()) : QString();
    if (!subSku.isEmpty() && subSku != sku)
        details << S::of(this).cart_subSku(subSku);
    details_->setText(details.join(QStringLiteral("  \u00B7  ")));
    details_->setToolTip(details.join(QLatin1Char('\n')));

    const double max = maxQuantity();
    const bool atMax = item_.quantity >= max;
    plus_->setEnabled(!atMax);
    plus_->setToolTip(atMax ? s.cart_stockError_message(limitText(max)) : s.cart_quantityTooltip_increase());

    price_->setReadOnly(!inputs_.canEditPrice);
    selectedUnit_ = unitForItem(item_, inputs_.units);
    const bool showUnits = inputs_.units && !inputs_.units->isEmpty();
    unit_->setVisible(showUnits);
    if (showUnits) {
        QStringList labels;
        int current = 0;
        for (int i = 0; i < inputs_.units->size(); ++i) {
            const Unit& u = inputs_.units->at(i);
            labels << unitLabel(u);
            if (selectedUnit_ && u.id == selectedUnit_->id)
                current = i;
        }
        unit_->blockSignals(true);
        if (labels != unitLabels_) {
            unit_->clear();
            unit_->addItems(labels);
            unitLabels_ = labels;
            unitIndex_ = -1;
        }
        if (current != unitIndex_ || unit_->currentIndex() != current) {
            unit_->setCurrentIndex(current);
            unitIndex_ = current;
        }
        unit_->setEnabled(inputs_.unitChoice);
        unit_->blockSignals(false);
    }
    total_->setText(inputs_.money.format(item_.lineSubtotal()));

    QString style;
    if (!inputs_.canViewPurchasePrice) {
        margin_->clear();
        margin_->setToolTip(QString());
    } else if (const auto m = profitMargin(item_)) {
        const bool low = *m < kMinimumMargin;
        margin_->setText(QString::fromUtf8(low ? "\u2198 " : "\u2197 ") + QString::number(*m, 'f', 1) + QLatin1Char('%'));
        margin_->setToolTip(low ? S::of(this).cart_marginBelowMinimum(QString::number(int(kMinimumMargin)))
                                : S::of(this).cart_marginTooltip());
        style = low ? QStringLiteral("color: #c42b1c; font-weight: 600;") : QStringLiteral("color: #107c10; font-weight: 600;");
    } else {
        margin_->setText(S::of(this).common_notApplicable());
        margin_->setToolTip(S::of(this).cart_purchasePriceNotSet());
        style = QStringLiteral("font-weight: 600;");
    }
    if (style != marginStyle_) {
        margin_->setStyleSheet(style);
        marginStyle_ = style;
    }
}

void CartTableRowDesktop::arrange(bool wide)
{
    wide_ = wide;
    for (QWidget* w : {static_cast<QWidget*>(info_), qtyControls_, static_cast<QWidget*>(price_),
                       static_cast<QWidget*>(margin_), static_cast<QWidget*>(total_), static_cast<QWidget*>(remove_)})
        grid_->removeWidget(w);
    for (QLabel* l : narrowLabels_)
        grid_->removeWidget(l);
    for (int c = 0; c < 6; ++c)
        grid_->setColumnStretch(c, 0);
    if (wide) {
        for (QLabel* l : narrowLabels_)
            l->hide();
        grid_->addWidget(info_, 0, 0);
        grid_->addWidget(qtyControls_, 0, 1);
        grid_->addWidget(price_, 0, 2);
        grid_->addWidget(margin_, 0, 3);
        grid_->addWidget(total_, 0, 4);
        grid_->addWidget(remove_, 0, 5);
        qtyControls_->setFixedWidth(kQuantityColumnWidth);
        grid_->setColumnStretch(0, 5);
        grid_->setColumnStretch(4, 3);
    } else {
        for (QLabel* l : narrowLabels_)
            l->show();
        qtyControls_->setMinimumWidth(0);
        qtyControls_->setMaximumWidth(QWIDGETSIZE_MAX);
        grid_->addWidget(info_, 0, 0, 1, 2);
        grid_->addWidget(remove_, 0, 2);
        grid_->addWidget(narrowLabels_[0], 1, 0);
        grid_->addWidget(qtyControls_, 2, 0);
        grid_->addWidget(narrowLabels_[3], 1, 1);
        grid_->addWidget(total_, 2, 1);
        grid_->addWidget(narrowLabels_[1], 3, 0);
        grid_->addWidget(price_, 4, 0);
        grid_->addWidget(narrowLabels_[2], 3, 1);
        grid_->addWidget(margin_, 4, 1);
        grid_->setColumnStretch(0, 2);
        grid_->setColumnStretch(1, 1);
    }
}

void CartTableRowDesktop::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    const bool wide = width() >= kWideFrom;
    if (wide != wide_)
        arrange(wide);
}

bool CartTableRowDesktop::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == qty_)
            editingQty_ = true;
        if (watched == price_)
            editingPrice_ = true;
    } else if (event->type() == QEvent::FocusOut) {
        if (watched == qty_) {
            editingQty_ = false;
            commitQuantity();
        }
        if (watched == price_) {
            editingPrice_ = false;
            if (!pricePending_)
                commitPrice();
        }
    }
    return QFrame::eventFilter(watched, event);
}

void CartTableRowDesktop::commitQuantity()
{
    const auto typed = posview::parseNumber(qty_->text());
    if (!typed || *typed <= 0) {
        qty_->setText(posview::quantityText(item_.quantity));
        return;
    }
    const double max = maxQuantity();
    if (*typed > max) {
        qty_->setText(posview::quantityText(item_.quantity));
        if (inputs_.showError)
            inputs_.showError(S::of(this).cart_stockError_message(limitText(max)));
        return;
    }
    if (std::abs(*typed - item_.quantity) > 0 && inputs_.setQuantity)
        inputs_.setQuantity(*typed);
}

void CartTableRowDesktop::commitPrice()
{
    if (!inputs_.canEditPrice)
        return;
    const auto typed = posview::parseNumber(price_->text());
    if (!typed || *typed <= 0) {
        price_->setText(QString::number(item_.unitPrice, 'f', 2));
        return;
    }
    if (std::abs(*typed - item_.unitPrice) <= 0.001)
        return;
    logger().info(QStringLiteral("Updating unit price for Variation ID %1: newPrice=%2").arg(item_.variationId()).arg(*typed));
    if (inputs_.setPrice)
        inputs_.setPrice(item_.variationId(), *typed);
}

#include "moc_cart_table_row_desktop.cpp"
