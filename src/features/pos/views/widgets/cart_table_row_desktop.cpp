/*
 * Shows and edits one cart line in a widget that positions its own controls instead of using a
 * layout. New data goes through refresh(), which derives the texts, the margin and the enabled
 * states; place() then turns the width into rectangles, and paintEvent() draws from what those two
 * have stored. Edits travel the other way: buttons and boxes call the callbacks in inputs_ and
 * leave item_ alone, so a new quantity or price counts only once the owner hands back a changed
 * item. A text that affects the layout must therefore pass through place() before it is painted.
 */
#include "features/pos/views/widgets/cart_table_row_desktop.h"

#include "core/widgets/bidi_text.h"

#include "core/logging/logger.h"
#include "core/theme/app_theme.h"
#include "core/theme/glyphs.h"
#include "features/pos/views/widgets/pos_view_helpers.h"
#include "generated/l10n/s.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHash>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <cmath>

namespace {
// The row's glyph icons, drawn once for all rows: drawing a glyph shapes and
// paints its text twice (both pixel ratios), which a scan paid three times.
QIcon rowIcon(char16_t code, QColor color, int size)
{
    static QHash<quint64, QIcon> drawn;
    // The glyph's code starts at bit 40, the colour's 32 bits fill bits 8 to 39 and the size takes
    // the lowest 8. Sizes must stay below 256 to be told apart: 16 and 272 would give the same
    // key.
    const quint64 key = (quint64(code) << 40) | (quint64(color.rgba()) << 8) | quint64(size & 0xFF);
    auto it = drawn.constFind(key);
    if (it == drawn.constEnd())
        it = drawn.insert(key, posview::icon(code, color, size));
    return *it;
}

// The theme's colours of a good and of a low margin (the style sheet's
// "success" and "danger"), read once per theme.
QColor cartMarginColour(bool low, bool dark)
{
    static const auto colour = [](bool d, const char* name) { return QColor(AppTheme::tokens(d).value(QLatin1String(name))); };
    // Indexed by dark, then by low: colours[1][0] is the dark theme's colour of a good margin.
    // Both themes are read at the first call.
    static const QColor colours[2][2] = {{colour(false, "success"), colour(false, "danger")},
                                         {colour(true, "success"), colour(true, "danger")}};
    return colours[dark ? 1 : 0][low ? 1 : 0];
}

// Kept free below the content too, so it counts twice in the wide row's height.
constexpr int kRowTopMargin = 4;
constexpr int kStepGap = 2;
constexpr int kQuantityBoxWidth = 68;
// The narrow layout's gap between a caption and the line above it.
constexpr int kNarrowRowGap = 4;
} // namespace

// Where each part goes at one width, left to right; `height` is the row's.
struct CartTableRowDesktop::Places {
    bool wide = true;
    int height = 0;
    // Computed as for left-to-right reading; place() mirrors them for the other direction. unit
    // stays a null rectangle while the unit box is hidden.
    QRect name, details, minus, qty, plus, unit, price, margin, total, remove;
    QList<QRect> captions; // quantity, price, margin, subtotal (narrow only)
    QStringList nameLines;
};

// The unit box is not made here but by refresh(), once there are units to choose from. The
// callbacks are tested before each call, so a row works with some of them unset.
CartTableRowDesktop::CartTableRowDesktop(CartItem item, Inputs inputs, QWidget* parent)
    : QFrame(parent), item_(std::move(item)), inputs_(std::move(inputs))
{
    setObjectName(QStringLiteral("cartRow"));
    const S& s = S::of(this);
    // The controls join the tab order as they are created: decrease, quantity, increase, price,
    // remove.
    minus_ = new QToolButton(this);
    minus_->setObjectName(QStringLiteral("qtyDecrease"));
    minus_->setIcon(rowIcon(u'\uE738', QColor(0xC4, 0x2B, 0x1C), 14));
    minus_->setToolTip(s.cart_quantityTooltip_decrease());
    qty_ = new QLineEdit(this);
    qty_->setObjectName(QStringLiteral("qtyBox"));
    qty_->setAlignment(Qt::AlignCenter);
    QFont bold = qty_->font();
    bold.setBold(true);
    qty_->setFont(bold);
    plus_ = new QToolButton(this);
    plus_->setObjectName(QStringLiteral("qtyIncrease"));
    plus_->setIcon(rowIcon(u'\uE710', QColor(0x10, 0x7C, 0x10), 14));

    price_ = new QLineEdit(this);
    price_->setObjectName(QStringLiteral("priceBox"));
    price_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont pf = price_->font();
    pf.setWeight(QFont::DemiBold);
    price_->setFont(pf);
    remove_ = new QToolButton(this);
    remove_->setObjectName(QStringLiteral("rowRemove"));
    remove_->setIcon(rowIcon(u'\uE74D', QColor(0xC4, 0x2B, 0x1C), 16));
    remove_->setToolTip(s.cart_removeItemTooltip());

    connect(minus_, &QToolButton::clicked, this, [this] {
        // At 1 or less the button takes the line out of the cart instead of reaching zero: 2.5
        // goes to 1.5, then to 0.5, and the next click removes the line.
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
    // textEdited reports only what the user types, so the setText() inside does not call this
    // again.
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
    // Dropping the focus is enough to commit: the FocusOut that follows reaches eventFilter(),
    // which calls commitQuantity().
    connect(qty_, &QLineEdit::returnPressed, this, [this] { qty_->clearFocus(); });
    connect(price_, &QLineEdit::returnPressed, this, [this] {
        commitPrice();
        pricePending_ = true; // the focus loss that follows must not commit twice
        price_->clearFocus();
        pricePending_ = false;
    });
    qty_->installEventFilter(this);
    price_->installEventFilter(this);

    // Both boxes are filled here because refresh() does not write them and takeItem() does so only
    // when a value changes.
    qty_->setText(posview::quantityText(item_.quantity));
    price_->setText(QString::number(item_.unitPrice, 'f', 2));
    refresh();
}

// Called by refresh() the first time a row has units, so a row without them never pays for a combo
// box.
void CartTableRowDesktop::makeUnitBox()
{
    unit_ = new QComboBox(this);
    unit_->setObjectName(QStringLiteral("unitBox"));
    // After the quantity box in the tab order, as it stands below it.
    setTabOrder(plus_, unit_);
    setTabOrder(unit_, price_);
    // activated comes only from a choice by the user, not from setCurrentIndex(), so refresh()
    // cannot trigger a unit change. The index is checked against the list held now.
    connect(unit_, &QComboBox::activated, this, [this](int index) {
        if (!inputs_.units || index < 0 || index >= inputs_.units->size())
            return;
        const Unit chosen = inputs_.units->at(index);
        if (selectedUnit_ && selectedUnit_->id == chosen.id)
            return;
        // Set ahead of the owner's answer; the next refresh() derives it again from the item,
        // which has the last word.
        selectedUnit_ = chosen;
        if (inputs_.unitChoice && inputs_.setUnit)
            inputs_.setUnit(chosen);
    });
    // A child created after its parent is on screen stays hidden until it is shown, and places()
    // leaves out a hidden unit box.
    unit_->show();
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

// Takes both at once, so the row is refreshed a single time; setInputs() followed by setItem()
// would do it twice.
void CartTableRowDesktop::update(CartItem item, Inputs inputs)
{
    inputs_ = std::move(inputs);
    takeItem(std::move(item));
    refresh();
}

// Puts the row out of use without deleting it; startOver() can give it another cart line later.
void CartTableRowDesktop::setAside()
{
    // Must come before the focus is cleared: losing the focus runs commitQuantity() or
    // commitPrice(), and with the callbacks gone a half-typed value cannot reach the cart.
    inputs_ = Inputs();
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    hide();
}

// Makes the row show another cart line. Unlike takeItem() it compares nothing with the old item:
// the edit flags are reset and both boxes are overwritten, so no text of the former line remains.
// It does not show the row.
void CartTableRowDesktop::startOver(CartItem item, Inputs inputs)
{
    item_ = std::move(item);
    inputs_ = std::move(inputs);
    editingQty_ = false;
    editingPrice_ = false;
    pricePending_ = false;
    qty_->setText(posview::quantityText(item_.quantity));
    price_->setText(QString::number(item_.unitPrice, 'f', 2));
    redraws_ = 0;
    refresh();
}

// Swaps the item and updates a box only if its value changed and the user is not in it; otherwise
// a refresh from elsewhere would wipe out what is being typed.
void CartTableRowDesktop::takeItem(CartItem item)
{
    const CartItem previous = std::move(item_);
    item_ = std::move(item);
    if (!editingPrice_ && std::abs(item_.unitPrice - previous.unitPrice) > 0.001) {
        // The text is written on the next turn of the event loop. Until then the box still holds
        // the old price, and the flag keeps a focus loss from committing that as a new one. The
        // timer reads item_ when it fires, so the latest item wins, and it is dropped if the row
        // is deleted.
        pricePending_ = true;
        QTimer::singleShot(0, this, [this] {
            price_->setText(QString::number(item_.unitPrice, 'f', 2));
            price_->setCursorPosition(price_->text().size());
            pricePending_ = false;
        });
    }
    // A different variation rewrites the box even when the quantity is the same.
    if (!editingQty_ && (std::abs(item_.quantity - previous.quantity) > 0.0001 || previous.variationId() != item_.variationId()))
        qty_->setText(posview::quantityText(item_.quantity));
}

// Infinity stands for no limit, which lets the callers compare without a special case. It applies
// when overselling is allowed, when the stock is not tracked, or when the product, the variation
// or the limit itself is unknown. The limit is asked for at each call and not kept.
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
    // 1.6666 becomes 166.66, is floored to 166 and shown as 1.66. The small addend is for binary
    // rounding: 0.29 * 100 comes out just under 29 and would otherwise be shown as 0.28.
    return posview::quantityText(std::floor(max * 100 + 1e-6) / 100);
}
} // namespace

// The profit as a percentage of the cost, not of the selling price. A purchase price of 10 with a
// unit multiplier of 12 costs 120; sold at 150 before tax, that gives 25. Without a variation or a
// cost above zero there is no result, which also rules out a division by zero.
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

// Prefers the item's chosen sub-unit, then the first unit of the list, then the product's own
// unit. The second step agrees with refresh(), which preselects index 0 when nothing matches.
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

// Derives all that is shown from item_ and inputs_, so it has to run after either changes. It
// leaves the texts of the quantity and price boxes alone, as they may be in use.
void CartTableRowDesktop::refresh()
{
    ++redraws_;
    const S& s = S::of(this);
    const Product* p = item_.product.get();
    const VariationDetail* v = item_.variation.get();
    const QString name = p ? p->name : QString();
    // The SKU, the variation and its sub-SKU share one line under the name:
    // a line stays two lines of text high, so a short screen shows more lines.
    const QString sku = p ? p->sku : QString();
    // Each piece keeps its own order inside an Arabic line: a code's hyphen
    // stays in the code ("SKU: TSH-RED"), not at the far side of the line.
    QStringList details{sku.isEmpty() ? s.common_notApplicable() : bidi::embed(sku, this)};
    if (p && p->type == QLatin1String("variable") && v && !posview::isHiddenVariationName(v->name))
        details << bidi::embed(*v->name, this);
    const QString subSku = v ? v->subSku.value_or(QString()) : QString();
    // A sub-SKU equal to the SKU would only repeat it.
    if (!subSku.isEmpty() && subSku != sku)
        details << bidi::embed(s.cart_subSku(bidi::embed(subSku, this)), this);
    const QString detailsLine = details.join(QStringLiteral("  \u00B7  "));
    // Compared before the members are overwritten; the result decides below whether a new layout
    // is needed.
    const bool textsChanged = name != name_ || detailsLine != details_;
    name_ = name;
    details_ = detailsLine;
    detailsTip_ = details.join(QLatin1Char('\n'));

    const double max = maxQuantity();
    // Also true when the quantity already lies above the limit, for instance after the stock has
    // fallen. With an infinite limit a finite quantity never gets there.
    const bool atMax = item_.quantity >= max;
    plus_->setEnabled(!atMax);
    plus_->setToolTip(atMax ? s.cart_stockError_message(limitText(max)) : s.cart_quantityTooltip_increase());

    price_->setReadOnly(!inputs_.canEditPrice);
    selectedUnit_ = unitForItem(item_, inputs_.units);
    const bool showUnits = inputs_.units && !inputs_.units->isEmpty();
    // isHidden() tells whether the box itself was hidden; isVisible() would also be false while
    // the whole row is off screen and give a wrong comparison.
    const bool unitsWereShown = unit_ && !unit_->isHidden();
    if (showUnits) {
        if (!unit_)
            makeUnitBox();
        QStringList labels;
        int current = 0;
        for (int i = 0; i < inputs_.units->size(); ++i) {
            const Unit& u = inputs_.units->at(i);
            labels << unitLabel(u);
            if (selectedUnit_ && u.id == selectedUnit_->id)
                current = i;
        }
        unit_->blockSignals(true);
        // Refilled only when the labels differ. Clearing loses the selection, so the remembered
        // index is set to -1 to force the next step to choose again.
        if (labels != unitLabels_) {
            unit_->clear();
            unit_->addItems(labels);
            unitLabels_ = labels;
            unitIndex_ = -1;
        }
        // The second test catches a choice the owner did not take over: the box then shows another
        // entry than the item's unit and is put back.
        if (current != unitIndex_ || unit_->currentIndex() != current) {
            unit_->setCurrentIndex(current);
            unitIndex_ = current;
        }
        unit_->setEnabled(inputs_.unitChoice);
        unit_->blockSignals(false);
    }
    if (unit_)
        unit_->setVisible(showUnits);
    total_ = inputs_.money.format(item_.lineSubtotal());

    marginLevel_ = MarginLevel::plain;
    // Without the right to see purchase prices both texts stay empty, and so the margin is missing
    // from the painting, the tooltip and the screen reader's description alike.
    if (!inputs_.canViewPurchasePrice) {
        marginText_.clear();
        marginTip_.clear();
    } else if (const auto m = profitMargin(item_)) {
        // A margin exactly at the minimum counts as good.
        const bool low = *m < kMinimumMargin;
        marginText_ = QString::fromUtf8(low ? "\u2198 " : "\u2197 ") + QString::number(*m, 'f', 1) + QLatin1Char('%');
        marginTip_ = low ? s.cart_marginBelowMinimum(QString::number(int(kMinimumMargin))) : s.cart_marginTooltip();
        marginLevel_ = low ? MarginLevel::low : MarginLevel::good;
    } else {
        marginText_ = s.common_notApplicable();
        marginTip_ = s.cart_purchasePriceNotSet();
    }

    // Screen readers hear what the painted parts show.
    setAccessibleName(name_);
    QStringList told{details_, total_};
    if (!marginText_.isEmpty())
        told << marginText_;
    setAccessibleDescription(told.join(QStringLiteral(", ")));

    // The margin and the total are drawn into rectangles whose size does not depend on their text,
    // so a change in them needs a repaint but no new layout.
    if (textsChanged || unitsWereShown != showUnits)
        place();
    // Qualified because this class's own update(item, inputs) hides the one of QWidget.
    QWidget::update();
}

QFont CartTableRowDesktop::nameFont() const
{
    QFont f = font();
    f.setWeight(QFont::DemiBold);
    return f;
}

QFont CartTableRowDesktop::totalFont() const
{
    QFont f = font();
    // Comes to 12 points whatever size font() has.
    f.setPointSizeF(12 * 0.75 + 3);
    f.setWeight(QFont::DemiBold);
    return f;
}

QFont CartTableRowDesktop::badgeFont() const
{
    QFont f = font();
    f.setWeight(QFont::DemiBold);
    return f;
}

// Works out the whole geometry for a width without moving a control, so heightForWidth() can ask
// about widths the row does not have. It changes only the cached cut of the name. The result also
// depends on whether the unit box is hidden, so that must be settled first.
CartTableRowDesktop::Places CartTableRowDesktop::places(int width) const
{
    Places at;
    at.wide = width >= kWideFrom;
    const QFontMetrics base = fontMetrics();
    const QFontMetrics named(nameFont());
    const QFontMetrics totals(totalFont());
    const QSize minusSize = minus_->sizeHint();
    const QSize plusSize = plus_->sizeHint();
    const int boxHeight = qty_->sizeHint().height();
    const int stepsHeight = std::max({minusSize.height(), plusSize.height(), boxHeight});
    const bool units = unit_ && !unit_->isHidden();
    const int unitHeight = units ? unit_->sizeHint().height() : 0;
    const int qtyBlock = stepsHeight + (units ? kStepGap + unitHeight : 0);
    const int priceHeight = price_->sizeHint().height();
    const int removeHeight = remove_->sizeHint().height();

    const int inner = std::max(0, width - 2 * kSideMargin);
    int infoWidth = 0;
    int totalWidth = 0;
    if (at.wide) {
        // Six columns have five gaps between them. What the fixed columns leave is shared 5 to 3
        // between name and total: 400 free pixels give 250 and 150. The floor of 20 keeps both
        // widths positive in a tiny row.
        const int fixed = kQuantityColumnWidth + kPriceColumnWidth + kMarginColumnWidth + kRemoveColumnWidth + 5 * kColumnGap;
        const int free = std::max(20, inner - fixed);
        infoWidth = free * 5 / 8;
        totalWidth = free - infoWidth;
    } else {
        // Here the name runs across both columns and the gap between them, hence the added
        // kColumnGap.
        const int free = std::max(20, inner - kRemoveColumnWidth - 2 * kColumnGap);
        infoWidth = free + kColumnGap;
    }
    // Cutting the name means measuring text, and the same width is asked for repeatedly, so the
    // last cut is kept. Whatever affects it must be compared here: width, name and font. An empty
    // name still gives one line, which keeps the row's height.
    if (cutWidth_ != infoWidth || cutName_ != name_ || cutFont_ != font()) {
        cutLines_ = name_.isEmpty() ? QStringList{QString()}
                                    : posview::elidedLines(name_, nameFont(), infoWidth, kNameLines).split(QLatin1Char('\n'));
        cutWidth_ = infoWidth;
        cutName_ = name_;
        cutFont_ = font();
    }
    at.nameLines = cutLines_;
    const int nameHeight = int(at.nameLines.size()) * named.lineSpacing();
    const int infoHeight = nameHeight + 1 + base.height();

    const auto centred = [](int x, int top, int w, int space, int h) { return QRect(x, top + (space - h) / 2, w, h); };
    if (at.wide) {
        const int content = std::max({infoHeight, qtyBlock, priceHeight, removeHeight, totals.height()});
        const int top = kRowTopMargin;
        int x = kSideMargin;
        const int infoTop = top + (content - infoHeight) / 2;
        at.name = QRect(x, infoTop, infoWidth, nameHeight);
        at.details = QRect(x, infoTop + nameHeight + 1, infoWidth, base.height());
        x += infoWidth + kColumnGap;
        const int qtyTop = top + (content - qtyBlock) / 2;
        at.minus = centred(x, qtyTop, minusSize.width(), stepsHeight, minusSize.height());
        // QRect::right() is the last pixel inside the rectangle, so 1 is added to get the first
        // one after it.
        at.qty = centred(at.minus.right() + 1 + kStepGap, qtyTop, kQuantityBoxWidth, stepsHeight, boxHeight);
        at.plus = centred(at.qty.right() + 1 + kStepGap, qtyTop, plusSize.width(), stepsHeight, plusSize.height());
        if (units)
            at.unit = QRect(x, qtyTop + stepsHeight + kStepGap, kQuantityColumnWidth, unitHeight);
        x += kQuantityColumnWidth + kColumnGap;
        at.price = centred(x, top, kPriceColumnWidth, content, priceHeight);
        x += kPriceColumnWidth + kColumnGap;
        at.margin = QRect(x, top, kMarginColumnWidth, content);
        x += kMarginColumnWidth + kColumnGap;
        at.total = QRect(x, top, totalWidth, content);
        x += totalWidth + kColumnGap;
        at.remove = centred(x, top, kRemoveColumnWidth, content, removeHeight);
        at.height = content + 2 * kRowTopMargin;
        return at;
    }
    // Narrow: the name over the whole width beside the remove button, then
    // captioned quantity and total, then captioned price and margin.
    const int free = std::max(20, inner - kRemoveColumnWidth - 2 * kColumnGap);
    // 300 free pixels give columns of 200 and 100. The subtraction gives the second column the
    // remainder, so no pixel is lost to rounding.
    const int first = free * 2 / 3;
    const int second = free - first;
    const int x0 = kSideMargin;
    const int x1 = x0 + first + kColumnGap;
    int y = kRowTopMargin;
    const int head = std::max(infoHeight, removeHeight);
    at.name = QRect(x0, y + (head - infoHeight) / 2, infoWidth, nameHeight);
    // bottom() is the name's last pixel, so adding 2 leaves one pixel free, the same gap that
    // infoHeight allows for.
    at.details = QRect(x0, at.name.bottom() + 2, infoWidth, base.height());
    at.remove = centred(x1 + second + kColumnGap, y, kRemoveColumnWidth, head, removeHeight);
    y += head + kNarrowRowGap;
    const int caption = base.height();
    // The order is fixed, as paintEvent() matches captions to rectangles by index. The price and
    // margin places are filled in below, once the height of the quantity block is known.
    at.captions = {QRect(x0, y, first, caption), QRect(), QRect(), QRect(x1, y, second, caption)};
    y += caption + kStepGap;
    const int middle = std::max(qtyBlock, totals.height());
    const int qtyTop = y + (middle - qtyBlock) / 2;
    at.minus = centred(x0, qtyTop, minusSize.width(), stepsHeight, minusSize.height());
    at.qty = centred(at.minus.right() + 1 + kStepGap, qtyTop, kQuantityBoxWidth, stepsHeight, boxHeight);
    at.plus = centred(at.qty.right() + 1 + kStepGap, qtyTop, plusSize.width(), stepsHeight, plusSize.height());
    if (units)
        at.unit = QRect(x0, qtyTop + stepsHeight + kStepGap, std::min(first, kQuantityColumnWidth), unitHeight);
    at.total = QRect(x1, y, second, middle);
    y += middle + kNarrowRowGap;
    at.captions[1] = QRect(x0, y, first, caption);
    at.captions[2] = QRect(x1, y, second, caption);
    y += caption + kStepGap;
    const int last = std::max(priceHeight, QFontMetrics(badgeFont()).height());
    at.price = centred(x0, y, std::min(first, kPriceColumnWidth), last, priceHeight);
    at.margin = QRect(x1, y, std::min(second, kMarginColumnWidth), last);
    at.height = y + last + kRowTopMargin;
    return at;
}

int CartTableRowDesktop::heightForWidth(int width) const
{
    return places(width).height;
}

QSize CartTableRowDesktop::sizeHint() const
{
    // Asks for at least the width of the wide layout, so a row that has not been given its size
    // yet does not start out with the narrow height.
    const int width = std::max(this->width(), kWideFrom);
    return QSize(width, heightForWidth(width));
}

// Applies places() to the current width and stores what paintEvent() and the tooltips read later.
// It has to run after a change of size, font, direction, name, details or unit box, or the painted
// parts and the controls drift apart.
void CartTableRowDesktop::place()
{
    Places at = places(width());
    wide_ = at.wide;
    const Qt::LayoutDirection direction = layoutDirection();
    const QRect whole = rect();
    const auto mirrored = [&](const QRect& r) { return QStyle::visualRect(direction, whole, r); };
    minus_->setGeometry(mirrored(at.minus));
    qty_->setGeometry(mirrored(at.qty));
    plus_->setGeometry(mirrored(at.plus));
    if (unit_ && !unit_->isHidden())
        unit_->setGeometry(mirrored(at.unit));
    price_->setGeometry(mirrored(at.price));
    remove_->setGeometry(mirrored(at.remove));
    nameRect_ = mirrored(at.name);
    detailsRect_ = mirrored(at.details);
    marginRect_ = mirrored(at.margin);
    totalRect_ = mirrored(at.total);
    captionRects_.clear();
    for (const QRect& r : std::as_const(at.captions))
        captionRects_.append(mirrored(r));
    nameLines_ = at.nameLines;
    shownDetails_ = fontMetrics().elidedText(details_, Qt::ElideRight, at.details.width());
}

// Lists the texts as they appear on the row, cut where the painting cuts them, with the captions
// only in the narrow layout. A margin that is not shown is still in the list as an empty string.
QStringList CartTableRowDesktop::paintedTexts() const
{
    QStringList out = nameLines_;
    out << shownDetails_ << marginText_ << total_;
    if (!wide_) {
        const S& s = S::of(this);
        out << s.posScreen_qty() << s.posScreen_price() << s.cart_marginLabel() << s.posScreen_subtotal();
    }
    return out;
}

void CartTableRowDesktop::paintEvent(QPaintEvent* event)
{
    // First, so that the frame's own painting lies beneath the texts.
    QFrame::paintEvent(event);
    QPainter painter(this);
    const Qt::LayoutDirection direction = layoutDirection();
    const auto aligned = [direction](Qt::Alignment a) { return QStyle::visualAlignment(direction, a); };
    const QColor text = palette().color(QPalette::WindowText);
    painter.setPen(text);
    painter.setFont(nameFont());
    const int lineHeight = QFontMetrics(nameFont()).lineSpacing();
    for (int i = 0; i < nameLines_.size(); ++i)
        painter.drawText(QRect(nameRect_.x(), nameRect_.y() + i * lineHeight, nameRect_.width(), lineHeight),
                         aligned(Qt::AlignLeading | Qt::AlignVCenter), nameLines_[i]);
    painter.setFont(font());
    painter.drawText(detailsRect_, aligned(Qt::AlignLeading | Qt::AlignVCenter), shownDetails_);
    if (!wide_ && captionRects_.size() == 4) {
        const S& s = S::of(this);
        const QString captions[] = {s.posScreen_qty(), s.posScreen_price(), s.cart_marginLabel(), s.posScreen_subtotal()};
        for (int i = 0; i < 4; ++i)
            painter.drawText(captionRects_[i], aligned(Qt::AlignLeading | Qt::AlignVCenter), captions[i]);
    }
    if (!marginText_.isEmpty()) {
        painter.setFont(badgeFont());
        // Painted in the theme's colours: the style sheet's text colour rule
        // would override a palette set on a badge widget.
        const bool dark = palette().color(QPalette::Window).lightness() < 128;
        painter.setPen(marginLevel_ == MarginLevel::plain ? text : cartMarginColour(marginLevel_ == MarginLevel::low, dark));
        painter.drawText(marginRect_, Qt::AlignCenter, marginText_);
        painter.setPen(text);
    }
    painter.setFont(totalFont());
    // In the wide layout the total lines up at the column's far edge; in the narrow one it stands
    // under its caption and starts where that starts.
    painter.drawText(totalRect_, aligned(wide_ ? Qt::AlignTrailing | Qt::AlignVCenter : Qt::AlignLeading | Qt::AlignVCenter),
                     total_);
}

void CartTableRowDesktop::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    place();
}

void CartTableRowDesktop::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    switch (event->type()) {
    // These three can alter text sizes, control sizes or sides, so the geometry is computed again.
    // A new palette changes only colours and needs just the repaint.
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::LayoutDirectionChange:
        place();
        QWidget::update();
        break;
    case QEvent::PaletteChange:
        QWidget::update();
        break;
    default:
        break;
    }
}

bool CartTableRowDesktop::event(QEvent* event)
{
    // The name, details and margin are painted, not widgets, so their tooltips are found by
    // position. The name's tip gives it in full where the row may have cut it.
    if (event->type() == QEvent::ToolTip) {
        const QPoint at = static_cast<QHelpEvent*>(event)->pos();
        QString tip;
        QRect over;
        if (nameRect_.contains(at)) {
            tip = name_;
            over = nameRect_;
        } else if (detailsRect_.contains(at)) {
            tip = detailsTip_;
            over = detailsRect_;
        } else if (marginRect_.contains(at) && !marginText_.isEmpty()) {
            tip = marginTip_;
            over = marginRect_;
        }
        if (tip.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), tip, this, over);
        }
        // Handled even without a tip, so the base class does not look for another one.
        return true;
    }
    return QFrame::event(event);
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
            // Cleared before the commit: the callback may hand back a new item at once, and
            // takeItem() writes the box only when it is not being edited.
            editingQty_ = false;
            commitQuantity();
        }
        if (watched == price_) {
            editingPrice_ = false;
            // Skipped after Enter, which has already committed, and while a new price from the
            // cart is waiting to be written into the box.
            if (!pricePending_)
                commitPrice();
        }
    }
    // The event is only observed; the box still gets it and handles its focus as usual.
    return QFrame::eventFilter(watched, event);
}

// Runs when the quantity box loses the focus. Text that is no number, zero or a negative value
// restores the item's quantity; it does not remove the line.
void CartTableRowDesktop::commitQuantity()
{
    const auto typed = posview::parseNumber(qty_->text());
    if (!typed || *typed <= 0) {
        qty_->setText(posview::quantityText(item_.quantity));
        return;
    }
    const double max = maxQuantity();
    // Too much is refused, not cut down to the limit: with 3 in the cart and a limit of 10, typing
    // 12 brings back 3 and shows the message.
    if (*typed > max) {
        qty_->setText(posview::quantityText(item_.quantity));
        if (inputs_.showError)
            inputs_.showError(S::of(this).cart_stockError_message(limitText(max)));
        return;
    }
    // Merely passing through the box with an unchanged number calls nothing.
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
    // The same tolerance as in takeItem(): 9.99 typed where the item holds 9.9905 differs by
    // 0.0005 and is left alone.
    if (std::abs(*typed - item_.unitPrice) <= 0.001)
        return;
    logger().info(QStringLiteral("Updating unit price for Variation ID %1: newPrice=%2").arg(item_.variationId()).arg(*typed));
    if (inputs_.setPrice)
        inputs_.setPrice(item_.variationId(), *typed);
}

#include "moc_cart_table_row_desktop.cpp"
