/*
 * Lets the user pick one variation of a product. VariationChoice::of() combines the product's
 * stock and prices with the cart, refresh() turns the result into one entry per variation, and a
 * click or key on an entry emits chosen(). The dialog then calls onSelected and accepts, or stays
 * open if that call throws. Entries never update themselves: after a change to the cart they are
 * replaced by another refresh().
 */
#include "features/pos/views/desktop/widgets/variation_choice_list.h"

#include "core/logging/logger.h"
#include "core/theme/glyphs.h"
#include "features/pos/views/desktop/widgets/pos_view_helpers.h"
#include "generated/l10n/s.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

QList<VariationChoice> VariationChoice::of(const Product& product, const CartState& cart, int locationId,
                                           bool allowOverselling)
{
    QList<VariationChoice> out;
    // Stock restricts the choice just when the product tracks it and overselling is off. The same
    // flag decides whether the stock is shown at all.
    const bool limited = product.enableStock && !allowOverselling;
    for (const ProductVariation& group : product.productVariations)
        for (const VariationDetail& v : group.variations) {
            VariationChoice c;
            c.variation = v;
            double inCart = 0;
            if (const CartItem* line = cart.lineOf(v.id))
                inCart = line->quantity;
            // With 10 at the location and 7 in the cart, 3 remain: selectable and low. With 2 at
            // the location and 5 in the cart the result is held at 0, which rules the variation
            // out if stock is limited.
            c.remaining = qMax(0.0, v.quantityForLocation(locationId) - inCart);
            c.selectable = !limited || c.remaining > 0;
            // Also worked out when stock is not limited, but the entry reads it only together with
            // showStock.
            c.lowStock = c.selectable && c.remaining <= 5;
            c.showStock = limited;
            // The price follows the price group of the cart, so a cart with another group can show
            // other prices.
            c.price = v.effectiveSellPrice(cart.sellingPriceGroupId);
            out.append(c);
        }
    return out;
}

// Colours, texts and focus policy are settled here once from the choice; only a new entry can show
// a different state.
VariationChoiceEntry::VariationChoiceEntry(const VariationChoice& choice, const MoneyFormat& money, QWidget* parent)
    : QFrame(parent), choice_(choice)
{
    setObjectName(QStringLiteral("variationEntry"));
    const S& s = S::of(this);
    const QColor accent = choice.selectable ? palette().color(QPalette::Highlight) : QColor(0x9e, 0x9e, 0x9e);
    setStyleSheet(choice.selectable
                      ? QStringLiteral("#variationEntry { border: 1px solid palette(mid); border-radius: 8px; }"
                                       " #variationEntry:hover { border: 1px solid %1; background: rgba(%2,%3,%4,20); }")
                            .arg(accent.name())
                            .arg(accent.red())
                            .arg(accent.green())
                            .arg(accent.blue())
                      : QStringLiteral("#variationEntry { border: 1px solid palette(mid); border-radius: 8px; color: #9e9e9e; }"));
    setCursor(choice.selectable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The focus policy doubles as the mark of a choice that can be taken: the arrow keys and
    // refresh() skip entries with NoFocus.
    setFocusPolicy(choice.selectable ? Qt::StrongFocus : Qt::NoFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    auto* tile = new QLabel(this);
    tile->setFixedSize(36, 36);
    tile->setAlignment(Qt::AlignCenter);
    tile->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px;").arg(accent.name()));
    tile->setPixmap(posview::icon(u'\uE7B8', Qt::white, 18).pixmap(18, 18));
    row->addWidget(tile);
    auto* texts = new QVBoxLayout;
    const VariationDetail& v = choice.variation;
    auto* title = new QLabel(v.name ? *v.name : s.variationDialog_variationLabel(QString::number(v.id)), this);
    title->setObjectName(QStringLiteral("variationTitle"));
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    texts->addWidget(title);
    auto* chips = new QHBoxLayout;
    auto* sku = new QLabel(v.subSku && !v.subSku->isEmpty() ? *v.subSku : s.variationDialog_skuLabel(), this);
    sku->setObjectName(QStringLiteral("variationSku"));
    sku->setStyleSheet(QStringLiteral("border: 1px solid palette(mid); border-radius: 4px; padding: 0 4px;"));
    chips->addWidget(sku);
    if (choice.showStock) {
        const QString remaining = posview::quantityText(choice.remaining);
        QString color;
        // Sold out is tested first, then low stock, so exactly one text and colour apply. Without
        // showStock, stockText_ stays empty and no chip is added.
        if (!choice.selectable) {
            stockText_ = s.variationDialog_stock_outOfStock();
            color = QStringLiteral("#c42b1c");
        } else if (choice.lowStock) {
            stockText_ = s.variationDialog_stock_lowStock(remaining);
            color = QStringLiteral("#ca5010");
        } else {
            stockText_ = s.variationDialog_stock_available(remaining);
            color = QStringLiteral("#107c10");
        }
        auto* stock = new QLabel(stockText_, this);
        stock->setObjectName(QStringLiteral("variationStock"));
        stock->setStyleSheet(QStringLiteral("color: %1; border: 1px solid %1; border-radius: 4px; padding: 0 4px;").arg(color));
        chips->addWidget(stock);
    }
    chips->addStretch();
    texts->addLayout(chips);
    row->addLayout(texts, 1);
    auto* price = new QLabel(money.format(choice.price), this);
    price->setObjectName(QStringLiteral("variationPrice"));
    QFont pf = price->font();
    pf.setBold(true);
    price->setFont(pf);
    price->setStyleSheet(QStringLiteral("color: %1;").arg(accent.name()));
    row->addWidget(price);
    if (choice.selectable) {
        auto* chevron = new QLabel(this);
        // The arrow points in the reading direction, so it is swapped for right-to-left languages.
        chevron->setPixmap(posview::icon(isRightToLeft() ? u'\uE76B' : u'\uE76C', accent, 14).pixmap(14, 14));
        row->addWidget(chevron);
    }
}

void VariationChoiceEntry::mouseReleaseEvent(QMouseEvent* event)
{
    QFrame::mouseReleaseEvent(event);
    // A choice that cannot be taken ignores clicks, and a release outside the entry cancels the
    // press.
    if (choice_.selectable && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT chosen(choice_.variation);
}

void VariationChoiceEntry::keyPressEvent(QKeyEvent* event)
{
    if (choice_.selectable && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        Q_EMIT chosen(choice_.variation);
        return;
    }
    // The arrows walk the choices that can be taken, as in any list, and stop
    // at either end.
    if ((event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) && parentWidget()) {
        // The entries are direct children of one host widget, in the order refresh() created them,
        // which is also their order on screen.
        const QList<VariationChoiceEntry*> all =
            parentWidget()->findChildren<VariationChoiceEntry*>(Qt::FindDirectChildrenOnly);
        const qsizetype here = all.indexOf(this);
        const int step = event->key() == Qt::Key_Down ? 1 : -1;
        // If the middle one of three choices is sold out, Down on the first goes straight to the
        // third. The visibility test passes over old entries that refresh() has hidden but that
        // are not deleted yet.
        for (qsizetype i = here + step; here >= 0 && i >= 0 && i < all.size(); i += step)
            if (all[i]->isVisible() && all[i]->focusPolicy() != Qt::NoFocus) {
                all[i]->setFocus(Qt::OtherFocusReason);
                break;
            }
        // The key counts as handled even when there is nowhere to go, so it is not passed on to
        // the scroll area around the list.
        return;
    }
    QFrame::keyPressEvent(event);
}

VariationSelectionDialogDesktop::VariationSelectionDialogDesktop(Inputs inputs, QWidget* parent)
    : QDialog(parent), inputs_(std::move(inputs))
{
    setObjectName(QStringLiteral("variationDialog"));
    setModal(true);
    const S& s = S::of(this);
    setWindowTitle(s.variationDialog_title(inputs_.product.name));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 10);
    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("variationHeader"));
    header->setStyleSheet(QStringLiteral("#variationHeader { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #0078d4,"
                                         " stop:1 #00a2ed); } QLabel { color: white; }"));
    auto* headerRow = new QHBoxLayout(header);
    auto* titles = new QVBoxLayout;
    auto* title = new QLabel(s.variationDialog_title(inputs_.product.name) + QStringLiteral(" — ") + inputs_.product.name, header);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.15);
    title->setFont(f);
    // Counts the variations of all groups, including those that are sold out; the header and the
    // starting height use it.
    int count = 0;
    for (const ProductVariation& g : inputs_.product.productVariations)
        count += int(g.variations.size());
    titles->addWidget(title);
    titles->addWidget(new QLabel(s.variationDialog_optionsAvailable(count), header));
    headerRow->addLayout(titles, 1);
    auto* close = new QPushButton(header);
    close->setObjectName(QStringLiteral("variationClose"));
    close->setFlat(true);
    close->setIcon(posview::icon(u'\uE711', Qt::white, 14));
    // Enter picks the focused choice; the close button is for the mouse (Escape
    // closes from the keyboard), so it must not be the dialog's default.
    close->setAutoDefault(false);
    close->setFocusPolicy(Qt::NoFocus);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    headerRow->addWidget(close, 0, Qt::AlignTop);
    column->addWidget(header);
    auto* area = new QScrollArea(this);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    auto* host = new QWidget;
    list_ = new QVBoxLayout(host);
    list_->setContentsMargins(12, 10, 12, 0);
    list_->setSpacing(8);
    area->setWidget(host);
    column->addWidget(area, 1);
    // Needs list_ and its host widget, so it cannot run before the scroll area is set up.
    refresh();
    // Three variations give 140 + 3 * 64 = 332 pixels. From seven on, which would need 588, the
    // height stays at 560 and the list scrolls.
    resize(520, qMin(560, 140 + count * 64));
}

void VariationSelectionDialogDesktop::refresh()
{
    // Entries go later: a choice that changed the cart may still be on the stack.
    for (VariationChoiceEntry* old : entries_) {
        // Hidden at once, because deleteLater() leaves the old entry among the host's children
        // until the event loop runs again.
        old->hide();
        old->deleteLater();
    }
    entries_.clear();
    // takeAt() hands over the layout item, so it must be deleted here. This frees the item and not
    // its widget, and also clears the stretch left by the previous refresh.
    while (QLayoutItem* item = list_->takeAt(0))
        delete item;
    // The cart is asked for anew on every refresh. Without a cart function an empty cart is
    // assumed, so the full stock counts as remaining.
    const CartState cart = inputs_.cart ? inputs_.cart() : CartState();
    for (const VariationChoice& c :
         VariationChoice::of(inputs_.product, cart, inputs_.locationId, inputs_.allowOverselling)) {
        // The parent is the host widget, which keyPressEvent() relies on to find the neighbouring
        // entries.
        auto* entry = new VariationChoiceEntry(c, inputs_.money, list_->parentWidget());
        connect(entry, &VariationChoiceEntry::chosen, this, [this](const VariationDetail& v) {
            // Exceptions are caught here because Qt does not support throwing out of a slot.
            // accept() is then skipped, so the dialog stays open for another try.
            try {
                if (inputs_.onSelected)
                    inputs_.onSelected(v);
                accept();
            } catch (const std::exception& e) {
                logger().error(QStringLiteral("Variation selection failed: ") + QString::fromUtf8(e.what()));
            }
        });
        list_->addWidget(entry);
        entries_.append(entry);
    }
    // Takes up the spare height, so a few entries stay together at the top.
    list_->addStretch();
    // The first choice that can be picked takes the focus, so the keyboard
    // works at once.
    for (VariationChoiceEntry* entry : entries_)
        if (entry->focusPolicy() != Qt::NoFocus) {
            entry->setFocus(Qt::OtherFocusReason);
            break;
        }
}
