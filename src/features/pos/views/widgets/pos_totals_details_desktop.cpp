/*
 * Builds three groups of figures over a row of inputs and keeps the value labels in a hash by
 * message key, through which setCart, the colouring and value() reach them. Figures flow in
 * through setCart; edits flow out only as signals, and the cart itself is never changed here. The
 * discount and shipping signals carry no value, so a receiver has to read the boxes. Size, palette
 * and language events restyle or retext the labels already built.
 */
#include "features/pos/views/widgets/pos_totals_details_desktop.h"

#include "generated/catalogue_texts.h"

#include "core/theme/app_theme.h"
#include "core/theme/glyphs.h"
#include "features/pos/views/widgets/pos_view_helpers.h"
#include "features/pos/views/widgets/steady_label.h"
#include "generated/l10n/s.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

PosTotalsDetailsDesktop::PosTotalsDetailsDesktop(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("posTotals"));
    const S& s = S::of(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 6, 8, 6);
    column->setSpacing(6);
    auto* groups = new QHBoxLayout;
    groups->setSpacing(12);
    groupsRows_.append(groups);
    struct Row {
        QString key;
        l10n::Message label;
        bool heavy = false;
    };
    // Builds one titled group: the title spans both columns in grid row 0 and the figures follow
    // from row 1. Each row is also entered in values_ and rows_ under its key, and its labels in
    // texts_, which is how setCart and applySize find them later. A row left out of these would
    // miss its updates or the compact font.
    auto group = [&](char16_t glyph, l10n::Message title, const QList<Row>& rows) {
        auto* box = new QWidget(this);
        auto* grid = new QGridLayout(box);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setVerticalSpacing(1);
        auto* head = new QHBoxLayout;
        auto* icon = new QLabel(box);
        icon->setPixmap(posview::icon(glyph, palette().color(QPalette::Highlight), 14).pixmap(14, 14));
        auto* t = new QLabel(box);
        l10n::keepText(t, title);
        QFont f = t->font();
        f.setWeight(QFont::DemiBold);
        t->setFont(f);
        texts_.append(t);
        head->addWidget(icon);
        head->addWidget(t, 1);
        grid->addLayout(head, 0, 0, 1, 2);
        int r = 1;
        for (const Row& row : rows) {
            auto* l = new QLabel(box);
            l10n::keepText(l, row.label);
            auto* v = new SteadyLabel(box);
            v->setObjectName(row.key);
            v->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
            QFont vf = v->font();
            vf.setWeight(row.heavy ? QFont::Bold : QFont::DemiBold);
            v->setFont(vf);
            if (row.heavy) {
                QFont lf = l->font();
                lf.setBold(true);
                l->setFont(lf);
            }
            // An explicit minimum overrides the one a label takes from its text, so a long caption
            // can be squeezed in a narrow window instead of forcing the whole widget wider.
            l->setMinimumWidth(10);
            texts_.append(l);
            texts_.append(v);
            grid->addWidget(l, r, 0);
            grid->addWidget(v, r, 1, Qt::AlignTrailing | Qt::AlignVCenter);
            values_.insert(row.key, v);
            rows_.insert(row.key, l);
            ++r;
        }
        // A group with a hidden row keeps its title level with the others.
        grid->setRowStretch(r, 1);
        groups->addWidget(box, 1);
    };
    group(u'\uE7BF', &S::totals_section_items,
          {{QStringLiteral("totals_itemsCount"), &S::totals_itemsCount},
           {QStringLiteral("totals_totalPieces"), &S::totals_totalPieces},
           {QStringLiteral("totals_totalBeforeDiscount"), &S::totals_totalBeforeDiscount}});
    group(u'\uE8EC', &S::totals_section_discounts,
          {{QStringLiteral("totals_lineItemsDiscount"), &S::totals_lineItemsDiscount},
           {QStringLiteral("totals_additionalDiscountValue"), &S::totals_additionalDiscountValue},
           {QStringLiteral("totals_totalDiscounts"), &S::totals_totalDiscounts, true}});
    group(u'\uE806', &S::totals_section_shipping,
          {{QStringLiteral("totals_orderTax"), &S::totals_orderTax},
           {QStringLiteral("totals_totalShipping"), &S::totals_totalShipping}});
    column->addLayout(groups);
    // Has to follow the three groups: it looks the discount labels up by key, and operator[] on a
    // key not yet there would insert a null pointer.
    colourDiscounts();

    auto* inputs = new QHBoxLayout;
    inputs->setSpacing(6);
    discount_ = new QLineEdit(this);
    discount_->setObjectName(QStringLiteral("discountBox"));
    l10n::keepPlaceholder(discount_, &S::totals_additionalDiscountLabel);
    discount_->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    discount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    type_ = new QComboBox(this);
    type_->setObjectName(QStringLiteral("discountType"));
    // The order is relied on elsewhere: setDiscountType selects index 0 for fixed and 1 for
    // percentage, and changeEvent retranslates index 0. The item data holds the type sent with
    // discountTypeChanged, so the shown text can change freely.
    type_->addItem(s.totals_discountType_fixed(), CartItem::kFixed);
    type_->addItem(QStringLiteral("%"), CartItem::kPercentage);
    shipping_ = new QLineEdit(this);
    shipping_->setObjectName(QStringLiteral("shippingBox"));
    l10n::keepPlaceholder(shipping_, &S::totals_shippingCostLabel);
    shipping_->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    shipping_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    shippingDetails_ = new QToolButton(this);
    shippingDetails_->setObjectName(QStringLiteral("shippingDetailsButton"));
    shippingDetails_->setIcon(posview::icon(u'\uE70F', palette().color(QPalette::WindowText), 16));
    options_ = new QToolButton(this);
    options_->setObjectName(QStringLiteral("additionalOptionsButton"));
    options_->setIcon(posview::icon(u'\uE713', palette().color(QPalette::WindowText), 16));
    l10n::keepToolTip(options_, &S::pos_additionalOptions);
    auto* discountGroup = new QHBoxLayout;
    discountGroup->addWidget(discount_, 1);
    discountGroup->addWidget(type_);
    auto* shippingGroup = new QHBoxLayout;
    shippingGroup->addWidget(shipping_, 1);
    shippingGroup->addWidget(shippingDetails_);
    inputs->addLayout(discountGroup, 5);
    inputs->addLayout(shippingGroup, 4);
    inputs->addWidget(options_);
    column->addLayout(inputs);

    for (QLineEdit* box : {discount_, shipping_}) {
        // textEdited comes only from the user's typing, so the setText below does not call this
        // again. Typing a third decimal, as in "12.345", puts back "12.34". Writing only on a
        // difference matters because setText moves the cursor to the end.
        connect(box, &QLineEdit::textEdited, this, [box](const QString& t) {
            const QString kept = posview::keepMoneyPrefix(t, 2);
            if (kept != t)
                box->setText(kept);
        });
        // The filter reports the loss of focus. Enter leaves the focus where it is, so one value
        // can be signalled twice, first by Enter and again on leaving the box.
        box->installEventFilter(this);
    }
    connect(discount_, &QLineEdit::returnPressed, this, &PosTotalsDetailsDesktop::discountChanged);
    connect(shipping_, &QLineEdit::returnPressed, this, &PosTotalsDetailsDesktop::shippingChanged);
    // activated is sent only for a choice by the user, so a type set through setDiscountType is
    // not reported back as a change.
    connect(type_, &QComboBox::activated, this,
            [this](int index) { Q_EMIT discountTypeChanged(type_->itemData(index).toString()); });
    connect(shippingDetails_, &QToolButton::clicked, this, &PosTotalsDetailsDesktop::shippingDetailsRequested);
    connect(options_, &QToolButton::clicked, this, &PosTotalsDetailsDesktop::optionsRequested);
    // Gives each row a figure before the first real cart arrives.
    setCart(CartState(), MoneyFormat());
}

// Rewrites all figures from the cart on each call and keeps no copy of it, so it must be called
// again after a change to the cart or the money format.
void PosTotalsDetailsDesktop::setCart(const CartState& cart, const MoneyFormat& money)
{
    double pieces = 0;
    for (const CartItem& item : cart.items)
        pieces += item.quantity;
    values_[QStringLiteral("totals_itemsCount")]->setFigure(QString::number(cart.items.size()));
    // The fraction is cut after summing, not per line: 2.5 and 1.5 pieces show 4, while 2.5 and
    // 1.25 show 3.
    values_[QStringLiteral("totals_totalPieces")]->setFigure(QString::number(qint64(std::trunc(pieces))));
    values_[QStringLiteral("totals_totalBeforeDiscount")]->setFigure(money.format(cart.subtotalBeforeDiscounts()));
    const QString minus = QStringLiteral("- ");
    const QString plus = QStringLiteral("+ ");
    values_[QStringLiteral("totals_lineItemsDiscount")]->setFigure(money.withSign(minus, cart.totalLineDiscount()));
    values_[QStringLiteral("totals_additionalDiscountValue")]->setFigure(money.withSign(minus, cart.overallDiscountAmount()));
    values_[QStringLiteral("totals_totalDiscounts")]->setFigure(
        money.withSign(minus, cart.totalLineDiscount() + cart.overallDiscountAmount()));
    const double orderTax = cart.overallTaxAmount();
    values_[QStringLiteral("totals_orderTax")]->setFigure(money.withSign(plus, orderTax));
    // The value and its caption are separate widgets in the grid, so both have to be hidden when
    // there is no tax; otherwise one would stand alone.
    values_[QStringLiteral("totals_orderTax")]->setVisible(orderTax > 0);
    rows_[QStringLiteral("totals_orderTax")]->setVisible(orderTax > 0);
    values_[QStringLiteral("totals_totalShipping")]->setFigure(money.withSign(plus, cart.shippingCharges));
}

// Uses the hash's value(), which gives null for an unknown key and adds nothing, unlike
// operator[].
QLabel* PosTotalsDetailsDesktop::value(const QString& key) const { return values_.value(key); }

// Whatever is not the percentage type, an empty string included, selects fixed.
void PosTotalsDetailsDesktop::setDiscountType(const QString& type)
{
    type_->setCurrentIndex(type == CartItem::kPercentage ? 1 : 0);
}

// Locks the amount and its type together; the shipping box stays editable.
void PosTotalsDetailsDesktop::setCanEditDiscount(bool can)
{
    discount_->setEnabled(can);
    type_->setEnabled(can);
}

void PosTotalsDetailsDesktop::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A width of 649 is compact and 650 is not. Fonts and spacing are touched only when this limit
    // is crossed, not on each step of a resize.
    const bool compact = width() < kCompactBelow;
    if (compact != compact_) {
        compact_ = compact;
        applySize();
    }
}

void PosTotalsDetailsDesktop::applySize()
{
    for (QLabel* l : texts_) {
        QFont f = l->font();
        // At 96 dpi a point is 96/72 px, so 8.25 pt gives 11 px and 9 pt gives 12 px. Starting
        // from the label's own font keeps the bold and demi-bold weights.
        f.setPointSizeF(compact_ ? 8.25 : 9.0); // 11 and 12 px
        l->setFont(f);
    }
    for (QLayout* l : groupsRows_)
        l->setSpacing(compact_ ? 8 : 12);
}

// Only listens: the event is passed on, so the box still does its own focus handling. Focus is
// also lost when the window is deactivated, so the signals can come without the user moving to
// another field.
bool PosTotalsDetailsDesktop::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        if (watched == discount_)
            Q_EMIT discountChanged();
        if (watched == shipping_)
            Q_EMIT shippingChanged();
    }
    return QWidget::eventFilter(watched, event);
}

// The discounts are told in the theme's green, which reads on either look's
// background; a change of look while the screen is open recolours them.
void PosTotalsDetailsDesktop::colourDiscounts()
{
    const bool dark = palette().color(QPalette::Window).lightness() < 128;
    // The field starts at -1, which matches neither look, so the first call always sets the
    // colour. Later palette changes that stay on the same side of the lightness limit end here
    // without restyling.
    if (discountsDark_ == int(dark))
        return;
    discountsDark_ = int(dark);
    const QString rule = QStringLiteral("color: %1;").arg(AppTheme::tokens(dark).value(QStringLiteral("success")));
    for (const QString& key : {QStringLiteral("totals_lineItemsDiscount"), QStringLiteral("totals_additionalDiscountValue"),
                               QStringLiteral("totals_totalDiscounts")})
        values_[key]->setStyleSheet(rule);
}

void PosTotalsDetailsDesktop::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        colourDiscounts();
    // Changing the text in place keeps the item's data and the current selection; "%" needs no
    // translation.
    if (event->type() == QEvent::LanguageChange)
        type_->setItemText(0, S::of(this).totals_discountType_fixed());
}

#include "moc_pos_totals_details_desktop.cpp"
