/*
 * Lets the cashier pick one variation of a product, with its price and the stock left after what
 * the cart already holds. VariationChoice::of() works out the figures, and refresh() turns each
 * result into an entry that reports a click or a key through its chosen signal. The dialog then
 * runs the caller's onSelected and closes. followBusiness() watches the business details, switches
 * between ring, list and error, and rebuilds the entries when the overselling setting changes. An
 * entry's focus policy doubles as the mark of a choice that can be taken.
 */
#include "features/pos/views/widgets/variation_choice_list.h"

#include "core/logging/logger.h"
#include "core/theme/glyphs.h"
#include "core/widgets/dialog_fit.h"
#include "features/pos/views/widgets/pos_view_helpers.h"
#include "core/providers/provider_container.h"
#include "core/utils/pos_settings.h"
#include "core/widgets/progress_ring.h"
#include "features/business_details/providers/business_details_provider.h"
#include "generated/l10n/s.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

// Flattens the product's groups into one list, in their order. Choices that are sold out stay in
// it, marked as not selectable, so the cashier still sees them.
QList<VariationChoice> VariationChoice::of(const Product& product, const CartState& cart, int locationId,
                                           bool allowOverselling)
{
    QList<VariationChoice> out;
    // Stock restricts the choice only when the product tracks it and overselling is off. Otherwise
    // everything is selectable and no stock is shown.
    const bool limited = product.enableStock && !allowOverselling;
    for (const ProductVariation& group : product.productVariations)
        for (const VariationDetail& v : group.variations) {
            VariationChoice c;
            c.variation = v;
            // The stock counts base units, and so does what the cart holds.
            c.remaining = qMax(0.0, v.quantityForLocation(locationId) - cart.baseQuantityOf(v.id));
            // remaining was held at zero or above: a stock of 8 with 3 in the cart leaves 5, and a
            // stock of 2 with 4 in the cart leaves 0, not -2. With limited stock, the second
            // cannot be picked.
            c.selectable = !limited || c.remaining > 0;
            // The limit is inclusive, so 5 left is low and 5.5 is not. The flag is also set when
            // stock is not limited, but showStock then keeps it off the screen.
            c.lowStock = c.selectable && c.remaining <= 5;
            c.showStock = limited;
            // The price depends on the cart's selling price group, so the same variation can cost
            // something else in another cart.
            c.price = v.effectiveSellPrice(cart.sellingPriceGroupId);
            out.append(c);
        }
    return out;
}

VariationChoiceEntry::VariationChoiceEntry(const VariationChoice& choice, const MoneyFormat& money, QWidget* parent)
    : QFrame(parent), choice_(choice)
{
    setObjectName(QStringLiteral("variationEntry"));
    const S& s = S::of(this);
    const QColor accent = choice.selectable ? palette().color(QPalette::Highlight) : QColor(0x9e, 0x9e, 0x9e);
    // The rules are bound to the object name, so the border and the hover effect stay on the frame
    // and are not repeated around each label inside it.
    setStyleSheet(choice.selectable
                      ? QStringLiteral("#variationEntry { border: 1px solid palette(mid); border-radius: 8px; }"
                                       " #variationEntry:hover { border: 1px solid %1; background: rgba(%2,%3,%4,20); }")
                            .arg(accent.name())
                            .arg(accent.red())
                            .arg(accent.green())
                            .arg(accent.blue())
                      : QStringLiteral("#variationEntry { border: 1px solid palette(mid); border-radius: 8px; color: #9e9e9e; }"));
    setCursor(choice.selectable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // More than keyboard behaviour: keyPressEvent() and focusFirstChoice() read this policy to
    // skip choices that cannot be taken. Giving a sold-out entry a focus policy would make the
    // arrows stop on it.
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
    // A variation without a name is labelled with its id, so that two nameless ones can still be
    // told apart.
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
        // Being sold out is tested before low stock. With limited stock, 0 left gives the red
        // text, 3 the orange one with the number, and 12 the green one.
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
        // The glyph follows the reading direction, so the arrow points onward in right-to-left
        // languages too.
        chevron->setPixmap(posview::icon(isRightToLeft() ? u'\uE76B' : u'\uE76C', accent, 14).pixmap(14, 14));
        row->addWidget(chevron);
    }
}

void VariationChoiceEntry::mouseReleaseEvent(QMouseEvent* event)
{
    QFrame::mouseReleaseEvent(event);
    // Chosen on release, and only inside the frame: a press can be taken back by dragging off the
    // entry before letting go. The signal comes last, because its handler may close the dialog.
    if (choice_.selectable && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT chosen(choice_.variation);
}

void VariationChoiceEntry::keyPressEvent(QKeyEvent* event)
{
    // The key is consumed here. Passed on, Enter would reach the dialog, which has its own
    // handling for it.
    if (choice_.selectable && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        Q_EMIT chosen(choice_.variation);
        return;
    }
    // The arrows walk the choices that can be taken, as in any list, and stop
    // at either end.
    if ((event->key() == Qt::Key_Down || event->key() == Qt::Key_Up) && parentWidget()) {
        // Siblings come in the order they were created, which is the order shown, because
        // refresh() creates and adds them together. Entries from before a rebuild may still be
        // among them, hidden until they are deleted, hence the visibility test below.
        const QList<VariationChoiceEntry*> all =
            parentWidget()->findChildren<VariationChoiceEntry*>(Qt::FindDirectChildrenOnly);
        const qsizetype here = all.indexOf(this);
        const int step = event->key() == Qt::Key_Down ? 1 : -1;
        // Walks from this entry in the key's direction to the first one that can take the focus.
        // With three entries and the middle one sold out, Down on entry 0 passes 1 and lands on 2;
        // Down on 2 ends the loop and the focus stays.
        for (qsizetype i = here + step; here >= 0 && i >= 0 && i < all.size(); i += step)
            if (all[i]->isVisible() && all[i]->focusPolicy() != Qt::NoFocus) {
                all[i]->setFocus(Qt::OtherFocusReason);
                break;
            }
        // The arrow is consumed even when nothing moved, so that the surrounding scroll area does
        // not act on it.
        return;
    }
    QFrame::keyPressEvent(event);
}

int VariationSelectionDialogDesktop::variationCount() const
{
    // Counts over all groups, including choices that are sold out: groups of 3 and 2 give 5. The
    // pill in the header and the height of the dialog both use this number.
    int count = 0;
    for (const ProductVariation& g : inputs_.product.productVariations)
        count += int(g.variations.size());
    return count;
}

VariationSelectionDialogDesktop::VariationSelectionDialogDesktop(Inputs inputs, QWidget* parent)
    : QDialog(parent), inputs_(std::move(inputs))
{
    setObjectName(QStringLiteral("variationDialog"));
    setModal(true);
    const S& s = S::of(parent ? parent : this);
    setWindowTitle(s.variationDialog_title(inputs_.product.name));
    setMaximumWidth(520);
    const QColor accent = palette().color(QPalette::Highlight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Header: a diagonal gradient of the accent colour, an icon in a
    // translucent circle, the title and a pill with the number of options.
    auto* header = new QFrame(this);
    header->setObjectName(QStringLiteral("variationHeader"));
    header->setStyleSheet(QStringLiteral("#variationHeader { background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 %1,"
                                         " stop:1 %2); border-top-left-radius: 16px; border-top-right-radius: 16px; }"
                                         " QLabel { color: white; background: transparent; }")
                              .arg(accent.name(), accent.darker(135).name()));
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(20, 20, 20, 16);
    headerColumn->setSpacing(0);
    auto* circle = new QLabel(header);
    circle->setObjectName(QStringLiteral("variationHeaderIcon"));
    circle->setFixedSize(56, 56);
    circle->setAlignment(Qt::AlignCenter);
    circle->setStyleSheet(QStringLiteral("background: rgba(255,255,255,51); border-radius: 28px;"));
    circle->setPixmap(posview::icon(u'\uE7B8', Qt::white, 28).pixmap(28, 28));
    headerColumn->addWidget(circle, 0, Qt::AlignHCenter);
    headerColumn->addSpacing(16);
    auto* title = new QLabel(s.variationDialog_title(inputs_.product.name), header);
    title->setObjectName(QStringLiteral("variationTitleText"));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    QFont f = title->font();
    f.setBold(true);
    f.setPointSizeF(20);
    title->setFont(f);
    headerColumn->addWidget(title);
    headerColumn->addSpacing(8);
    auto* pill = new QLabel(s.variationDialog_optionsAvailable(variationCount()), header);
    pill->setObjectName(QStringLiteral("variationOptionsPill"));
    pill->setStyleSheet(QStringLiteral("background: rgba(255,255,255,51); border-radius: 10px; padding: 3px 12px;"));
    headerColumn->addWidget(pill, 0, Qt::AlignHCenter);
    column->addWidget(header);

    // Body: the list, or the profile's loading ring or error.
    auto* bodyFrame = new QFrame(this);
    bodyFrame->setObjectName(QStringLiteral("variationBody"));
    auto* bodyColumn = new QVBoxLayout(bodyFrame);
    bodyColumn->setContentsMargins(20, 20, 20, 20);
    // Page numbers follow the order in which the pages are added: 0 is the ring, 1 the list and 2
    // the error. followBusiness(), bodyState() and errorText() depend on them.
    body_ = new QStackedWidget(bodyFrame);
    auto* loading = new QWidget(body_);
    auto* ringColumn = new QVBoxLayout(loading);
    ringColumn->addStretch();
    ringColumn->addWidget(new ProgressRing(loading, 32), 0, Qt::AlignCenter);
    ringColumn->addStretch();
    body_->addWidget(loading);
    area_ = new QScrollArea(body_);
    area_->setWidgetResizable(true);
    area_->setFrameShape(QFrame::NoFrame);
    // The choices take the keys; the area holding them never keeps the focus
    // (a rebuilt list hands it on as its old entries hide).
    area_->setFocusPolicy(Qt::NoFocus);
    // Has no parent yet; setWidget() gives it to the scroll area. It later becomes the parent of
    // the entries.
    auto* host = new QWidget;
    list_ = new QVBoxLayout(host);
    list_->setContentsMargins(0, 0, 0, 0);
    list_->setSpacing(8);
    area_->setWidget(host);
    body_->addWidget(area_);
    auto* errorPage = new QWidget(body_);
    auto* errorColumn = new QVBoxLayout(errorPage);
    errorColumn->addStretch();
    error_ = new QLabel(errorPage);
    error_->setObjectName(QStringLiteral("variationError"));
    error_->setWordWrap(true);
    error_->setAlignment(Qt::AlignCenter);
    error_->setStyleSheet(QStringLiteral("background: #fde7e9; color: #a4262c; border-radius: 8px; padding: 12px;"));
    errorColumn->addWidget(error_);
    errorColumn->addStretch();
    body_->addWidget(errorPage);
    bodyColumn->addWidget(body_);
    const int count = variationCount();
    // As tall as the content up to 420 px; with more than 7 options at least 320.
    bodyFrame->setMaximumHeight(420);
    if (count > 7)
        bodyFrame->setMinimumHeight(320);
    column->addWidget(bodyFrame, 1);

    // Footer: a light band with a thin line on top and Cancel at its end.
    auto* footer = new QFrame(this);
    footer->setObjectName(QStringLiteral("variationFooter"));
    footer->setStyleSheet(QStringLiteral("#variationFooter { background: palette(alternate-base); border-top: 1px solid palette(mid);"
                                         " border-bottom-left-radius: 16px; border-bottom-right-radius: 16px; }"));
    auto* footerRow = new QHBoxLayout(footer);
    footerRow->setContentsMargins(20, 12, 20, 12);
    footerRow->addStretch();
    cancel_ = new QPushButton(s.common_cancel(), footer);
    cancel_->setObjectName(QStringLiteral("variationCancel"));
    QFont cf = cancel_->font();
    cf.setPointSizeF(14);
    cf.setWeight(QFont::DemiBold);
    cancel_->setFont(cf);
    cancel_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 8px;"
                                          " padding: 6px 18px; } QPushButton:hover { background: %2; }")
                               .arg(accent.name(), accent.darker(125).name()));
    // Enter picks the focused choice: Cancel is for the mouse and Escape.
    cancel_->setAutoDefault(false);
    // Keeps Tab and the initial focus away from the button, so the focus stays free for the
    // choices.
    cancel_->setFocusPolicy(Qt::NoFocus);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    footerRow->addWidget(cancel_);
    column->addWidget(footer);

    // The list is shown and filled from the caller's inputs first, which is all that happens
    // without a container. followBusiness() comes after, because it compares the current page and
    // setting with the business details to decide on a rebuild.
    body_->setCurrentIndex(1);
    refresh();
    followBusiness();
    // The height is estimated from the number of options: 3 give 230 + 60 + 192 = 482, 6 would
    // give 674 and are cut to 640, and 8 use the fixed 320 and give 610.
    resize(520, qMin(640, 230 + 60 + (count > 7 ? 320 : count * 64)));
    fitToScreen(this);
}

void VariationSelectionDialogDesktop::followBusiness()
{
    // Without a container there is nothing to follow, and the overselling choice passed in by the
    // caller stays in force.
    if (!inputs_.container)
        return;
    // Reads the whole state afresh on each call, so the same code serves the first look and every
    // later notification.
    auto apply = [this] {
        const auto& v = inputs_.container->read(businessDetailsProvider).state();
        // The entries are kept while the ring covers them; they are rebuilt when the list page
        // returns.
        if (v.isLoading()) {
            body_->setCurrentIndex(0);
            return;
        }
        if (v.hasError()) {
            // Fixed English, as the other point-of-sale data errors.
            error_->setText(S::of(this).sellReturn_businessLoadError(v.error()));
            body_->setCurrentIndex(2);
            return;
        }
        const std::optional<BusinessDetails>& details = v.value();
        // Missing details or missing settings count as overselling not allowed, so stock limits
        // apply until a setting lifts them.
        const bool allow = details && details->posSettings
                           && settingOn(details->posSettings->value(QStringLiteral("allow_overselling")));
        // Worked out before the two lines below overwrite what it compares. A notice that changes
        // neither the setting nor the page skips the rebuild, so the entry the cashier has moved
        // to keeps the focus.
        const bool changed = allow != inputs_.allowOverselling || body_->currentIndex() != 1;
        inputs_.allowOverselling = allow;
        body_->setCurrentIndex(1);
        if (changed)
            refresh();
    };
    inputs_.container->listen<BusinessDetailsNotifier>(businessDetailsProvider, this,
                                                       [apply](BusinessDetailsNotifier&) { apply(); });
    // Applies the present state at once, without waiting for a notification.
    apply();
}

int VariationSelectionDialogDesktop::bodyState() const { return body_->currentIndex(); }

// The label keeps an old message after recovery, so the text is returned only while the error page
// is current.
QString VariationSelectionDialogDesktop::errorText() const { return body_->currentIndex() == 2 ? error_->text() : QString(); }

void VariationSelectionDialogDesktop::refresh()
{
    // Entries go later: a choice that changed the cart may still be on the stack.
    for (VariationChoiceEntry* old : entries_) {
        old->hide();
        old->deleteLater();
    }
    entries_.clear();
    // Removes only the layout's items, including the closing stretch; the entries themselves were
    // dealt with above.
    while (QLayoutItem* item = list_->takeAt(0))
        delete item;
    // The cart is asked for on every rebuild, so the remaining stock reflects what it holds now.
    // Without a cart function an empty cart is used.
    const CartState cart = inputs_.cart ? inputs_.cart() : CartState();
    for (const VariationChoice& c :
         VariationChoice::of(inputs_.product, cart, inputs_.locationId, inputs_.allowOverselling)) {
        // All entries share the list's host as their parent, which is what lets keyPressEvent()
        // find its neighbours.
        auto* entry = new VariationChoiceEntry(c, inputs_.money, list_->parentWidget());
        connect(entry, &VariationChoiceEntry::chosen, this, [this](const VariationDetail& v) {
            try {
                // The callback runs before accept(), so a failure leaves the dialog open for
                // another try. The exception is caught here because it must not pass through Qt's
                // signal and event handling.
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
    // Keeps a short list at the top of the area instead of spreading its entries over the height.
    list_->addStretch();
    // The first choice that can be picked takes the focus, so the keyboard
    // works at once; again once the new entries are shown (they show through
    // the event loop), unless the cashier has moved to another one meanwhile.
    focusFirstChoice();
    QTimer::singleShot(0, this, [this] {
        // entries_ holds only the new entries, so a focus left on an old one, or on nothing, fails
        // this test and the first choice is focused again.
        if (!entries_.contains(qobject_cast<VariationChoiceEntry*>(focusWidget())))
            focusFirstChoice();
    });
}

void VariationSelectionDialogDesktop::focusFirstChoice()
{
    // If every choice is sold out, no entry matches and the focus is left where it is.
    for (VariationChoiceEntry* entry : entries_)
        if (entry->focusPolicy() != Qt::NoFocus) {
            entry->setFocus(Qt::OtherFocusReason);
            return;
        }
}

#include "moc_variation_choice_list.cpp"
