/*
 * Shows one product as a card with picture, name, SKU and stock, and emits tapped() when it is
 * clicked and can be sold. applyStock() works out outOfStock_ from the stock at the location less
 * the quantity in the cart; the border, the cursor and the click handling all follow that flag. It
 * has to run again whenever the quantity changes, which setInCartQuantity() does. The name and
 * picture depend on the card's size and are laid out again on every resize.
 */
#include "features/pos/views/desktop/widgets/pos_product_card_desktop.h"

#include "core/theme/glyphs.h"
#include "features/pos/views/desktop/widgets/pos_view_helpers.h"
#include "features/pos/views/desktop/widgets/product_image_cache.h"
#include "generated/l10n/s.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

PosProductCardDesktop::PosProductCardDesktop(Inputs inputs, ProductImageCache* images, QWidget* parent)
    : QFrame(parent), inputs_(std::move(inputs))
{
    setObjectName(QStringLiteral("posProductCard"));
    // Read from inputs_, because the parameter has been moved from.
    const Product& p = inputs_.product;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(3);
    picture_ = new QLabel(this);
    picture_->setAlignment(Qt::AlignCenter);
    picture_->setMinimumHeight(40);
    picture_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    column->addWidget(picture_, 1);

    name_ = new QLabel(this);
    name_->setObjectName(QStringLiteral("cardName"));
    QFont bold = name_->font();
    bold.setBold(true);
    name_->setFont(bold);
    name_->setAlignment(Qt::AlignCenter);
    // Up to two lines, cut at the end: a centred line wider than the card
    // would lose both of its ends.
    name_->setFixedHeight(2 * name_->fontMetrics().lineSpacing());
    name_->setMinimumWidth(10);
    // The ignored width lets the layout make the label narrower than its text, so a long name does
    // not widen the card.
    name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    column->addWidget(name_);
    // A first pass with the width known so far; resizeEvent() cuts the name again for the real
    // one.
    layoutName();
    if (!p.sku.isEmpty()) {
        auto* sku = new QLabel(QStringLiteral("(") + p.sku + QStringLiteral(")"), this);
        sku->setObjectName(QStringLiteral("cardSku"));
        sku->setAlignment(Qt::AlignCenter);
        sku->setMinimumWidth(10);
        column->addWidget(sku);
    }
    stock_ = new QLabel(this);
    stock_->setObjectName(QStringLiteral("cardStock"));
    stock_->setAlignment(Qt::AlignCenter);
    stock_->setMinimumWidth(10);
    column->addWidget(stock_);

    setToolTip(p.name + QLatin1Char('\n') + inputs_.money.format(price()));
    applyStock();

    const QString url = p.imageUrl.value_or(QString());
    // An address containing "default.png" counts as having no picture, as does a missing image
    // cache. Both get the placeholder.
    if (!url.isEmpty() && !url.contains(QLatin1String("default.png")) && images) {
        if (auto cached = images->cached(url))
            showPicture(*cached);
        else {
            // The placeholder stands until the request delivers a picture.
            showPicture(QPixmap());
            images->request(url, this, [this](const QPixmap& pixmap) { showPicture(pixmap); });
        }
    } else {
        showPicture(QPixmap());
    }
}

// Can be negative: 3 in stock with 5 in the cart gives -2, and stockText() shows it as -2.00.
double PosProductCardDesktop::remainingStock() const
{
    return inputs_.product.totalQuantityForLocation(inputs_.locationId) - inputs_.inCartQuantity;
}

// The first variation stands for the whole product; a product without variations is priced 0.
double PosProductCardDesktop::price() const
{
    const auto v = posview::firstVariation(inputs_.product);
    return v ? v->effectiveSellPrice(inputs_.priceGroupId) : 0.0;
}

QString PosProductCardDesktop::unitLabel(const Product& product)
{
    // The short name wins over the actual name, and an empty one counts as missing. "UN" is used
    // when neither is there.
    if (product.unit) {
        if (product.unit->shortName && !product.unit->shortName->isEmpty())
            return *product.unit->shortName;
        if (product.unit->actualName && !product.unit->actualName->isEmpty())
            return *product.unit->actualName;
    }
    return QStringLiteral("UN");
}

QString PosProductCardDesktop::stockText() const
{
    const S& s = S::of(this);
    if (!inputs_.product.enableStock)
        return s.pos_card_noStockTracking();
    return s.pos_card_inStock(QString::number(remainingStock(), 'f', 2), unitLabel(inputs_.product));
}

void PosProductCardDesktop::showPicture(const QPixmap& pixmap)
{
    // The unscaled picture is kept, so each resize starts from the full image and does not blur it
    // further. resizeEvent() passes pixmap_ itself, which makes this a harmless self-assignment.
    pixmap_ = pixmap;
    // The largest square that fits the label, but at least 24 pixels: a label of 300 by 120 gives
    // 120.
    const int side = qMax(24, qMin(picture_->width(), picture_->height()));
    QPixmap square(side, side);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, side, side), 8, 8);
    painter.setClipPath(clip);
    if (pixmap.isNull()) {
        painter.fillRect(square.rect(), palette().color(QPalette::AlternateBase).darker(104));
        const int glyph = side / 2;
        painter.drawPixmap((side - glyph) / 2, (side - glyph) / 2,
                           posview::icon(u'\uEB9F', palette().color(QPalette::PlaceholderText), glyph).pixmap(glyph, glyph));
    } else {
        // The picture covers the square and the excess is cut evenly on both sides. With a side of
        // 100, a 400 by 200 picture is scaled to 200 by 100 and drawn from x = -50.
        const QPixmap filled = pixmap.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        painter.drawPixmap((side - filled.width()) / 2, (side - filled.height()) / 2, filled);
    }
    // Painting must have ended before the pixmap is handed on.
    painter.end();
    picture_->setPixmap(square);
}

void PosProductCardDesktop::layoutName()
{
    // The 16 is the column's left and right margin of 8 each. A card not yet laid out can be
    // narrower than that, hence the minimum of 10 below.
    const int width = contentsRect().width() - 16;
    name_->setText(posview::elidedLines(inputs_.product.name.toUpper(), name_->font(), qMax(10, width), 2));
}

void PosProductCardDesktop::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    layoutName();
    showPicture(pixmap_);
}

void PosProductCardDesktop::setInCartQuantity(double quantity)
{
    if (quantity == inputs_.inCartQuantity)
        return;
    inputs_.inCartQuantity = quantity;
    applyStock();
}

void PosProductCardDesktop::applyStock()
{
    // All three conditions are needed: a product without stock tracking, or one that may be
    // oversold, stays sellable at zero or below.
    outOfStock_ = inputs_.product.enableStock && remainingStock() <= 0 && !inputs_.allowOverselling;
    stock_->setText(stockText());
    stock_->setStyleSheet(outOfStock_ ? QStringLiteral("color: #c42b1c;") : QString());
    setCursor(outOfStock_ ? Qt::ForbiddenCursor : Qt::PointingHandCursor);
    if (outOfStock_) {
        // The widget owns its effect and deletes the old one when another is set, so a new one is
        // made each time and no pointer to it is kept.
        auto* dim = new QGraphicsOpacityEffect(this);
        dim->setOpacity(0.55);
        setGraphicsEffect(dim);
    } else {
        setGraphicsEffect(nullptr);
    }
    // The border depends on outOfStock_ too, so it is redrawn after the flag has changed.
    applyLook();
}

void PosProductCardDesktop::applyLook()
{
    const QColor border = hovered_ && !outOfStock_ ? palette().color(QPalette::Highlight)
                                                   : palette().color(QPalette::Mid);
    // The rule names the card's object, so the border and background do not spread to the labels
    // inside it.
    setStyleSheet(QStringLiteral("#posProductCard { background: palette(base); border: %1px solid %2; border-radius: 8px; }"
                                 " QLabel { background: transparent; }")
                      .arg(hovered_ && !outOfStock_ ? 2 : 1)
                      .arg(border.name()));
}

void PosProductCardDesktop::mouseReleaseEvent(QMouseEvent* event)
{
    QFrame::mouseReleaseEvent(event);
    // The click counts on release: a press that is dragged off the card before letting go does
    // nothing.
    if (event->button() == Qt::LeftButton && !outOfStock_ && rect().contains(event->position().toPoint()))
        Q_EMIT tapped(inputs_.product);
}

void PosProductCardDesktop::enterEvent(QEnterEvent* event)
{
    QFrame::enterEvent(event);
    hovered_ = true;
    applyLook();
}

void PosProductCardDesktop::leaveEvent(QEvent* event)
{
    QFrame::leaveEvent(event);
    hovered_ = false;
    applyLook();
}
