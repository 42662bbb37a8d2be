#include "features/pos/views/widgets/pos_product_card_desktop.h"

#include "core/theme/glyphs.h"
#include "core/widgets/font_scale.h"
#include "features/pos/views/widgets/pos_view_helpers.h"
#include "features/pos/views/widgets/product_image_cache.h"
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
    const Product& p = inputs_.product;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(4);
    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("cardPicture"));
    picture_->setAlignment(Qt::AlignCenter);
    // The picture takes what the lines leave. Its pixmap must not become its
    // minimum: a card that shrinks (a scroll bar appearing, a narrower
    // window) would otherwise press the lines below onto each other.
    picture_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    picture_->setMinimumHeight(kMinPictureHeight);
    column->addWidget(picture_, 1);

    name_ = new QLabel(this);
    name_->setObjectName(QStringLiteral("cardName"));
    QFont bold = name_->font();
    bold.setBold(true);
    name_->setFont(bold);
    name_->setAlignment(Qt::AlignCenter);
    // Up to two lines, cut at the end: a centred line wider than the card
    // would lose both of its ends.
    name_->setMinimumWidth(10);
    name_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    column->addWidget(name_);
    if (!p.sku.isEmpty()) {
        sku_ = new QLabel(this);
        sku_->setObjectName(QStringLiteral("cardSku"));
        column->addWidget(sku_);
    }
    stock_ = new QLabel(this);
    stock_->setObjectName(QStringLiteral("cardStock"));
    column->addWidget(stock_);
    // The SKU and stock lines are secondary: a little smaller than the name,
    // so that a stock line in a wide script still fits a small tile.
    QFont secondary = stock_->font();
    secondary = scaledFont(secondary, 0.9);
    for (QLabel* line : {sku_, stock_}) {
        if (!line)
            continue;
        line->setFont(secondary);
        line->setAlignment(Qt::AlignCenter);
        line->setMinimumWidth(10);
        line->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }

    setToolTip(p.name + QLatin1Char('\n') + inputs_.money.format(price()));
    applyStock();

    const QString url = p.imageUrl.value_or(QString());
    if (!url.isEmpty() && !url.contains(QLatin1String("default.png")) && images) {
        if (auto cached = images->cached(url))
            showPicture(*cached);
        else {
            showPicture(QPixmap());
            images->request(url, this, [this](const QPixmap& pixmap) { showPicture(pixmap); });
        }
    } else {
        showPicture(QPixmap());
    }
}

double PosProductCardDesktop::remainingStock() const
{
    return posview::stockLeft(inputs_.product, inputs_.locationId, inputs_.inCartQuantity);
}

double PosProductCardDesktop::price() const
{
    const auto v = posview::firstVariation(inputs_.product);
    return v ? v->effectiveSellPrice(inputs_.priceGroupId) : 0.0;
}

QString PosProductCardDesktop::unitLabel(const Product& product)
{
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
    pixmap_ = pixmap;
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
        const QPixmap filled = pixmap.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        painter.drawPixmap((side - filled.width()) / 2, (side - filled.height()) / 2, filled);
    }
    painter.end();
    picture_->setPixmap(square);
}

namespace {
// The height `text` needs in `label`'s font, fallback fonts included (an
// Arabic name drawn in another font than the Latin one may need more).
int neededHeight(const QLabel* label, const QString& text, int lines)
{
    const QFontMetrics metrics(label->font());
    const int measured = metrics.boundingRect(QRect(0, 0, 100000, 100000), Qt::AlignCenter, text).height();
    return qMax(lines * metrics.lineSpacing(), measured) + 1;
}
} // namespace

void PosProductCardDesktop::layoutLines()
{
    // The lines' width, less a little for glyphs that reach past their advance
    // (the joiner an elided Arabic word keeps before the ellipsis).
    const int width = qMax(10, contentsRect().width() - 16 - 4);
    const QString name = posview::elidedLines(inputs_.product.name.toUpper(), name_->font(), width, 2);
    name_->setText(name);
    name_->setFixedHeight(neededHeight(name_, name, 2));
    if (sku_) {
        const QString sku = QStringLiteral("(") + inputs_.product.sku + QStringLiteral(")");
        const QString shown = sku_->fontMetrics().elidedText(sku, Qt::ElideRight, width);
        sku_->setText(shown);
        sku_->setToolTip(shown == sku ? QString() : sku);
        sku_->setFixedHeight(neededHeight(sku_, shown, 1));
    }
    // A stock line wider than the tile (Arabic "... في المخزون" on a small
    // tile) goes on to a second line instead of losing its end.
    const QString stock = stockText();
    const QString shown = posview::elidedLines(stock, stock_->font(), width, 2);
    stock_->setText(shown);
    stock_->setToolTip(QString(shown).replace(QLatin1Char('\n'), QLatin1Char(' ')) == stock ? QString() : stock);
    stock_->setFixedHeight(neededHeight(stock_, shown, int(shown.count(QLatin1Char('\n'))) + 1));
}

void PosProductCardDesktop::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    layoutLines();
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
    outOfStock_ = inputs_.product.enableStock && remainingStock() <= 0 && !inputs_.allowOverselling;
    layoutLines();
    stock_->setStyleSheet(outOfStock_ ? QStringLiteral("color: #c42b1c;") : QString());
    setCursor(outOfStock_ ? Qt::ForbiddenCursor : Qt::PointingHandCursor);
    if (outOfStock_) {
        auto* dim = new QGraphicsOpacityEffect(this);
        dim->setOpacity(0.55);
        setGraphicsEffect(dim);
    } else {
        setGraphicsEffect(nullptr);
    }
    applyLook();
}

void PosProductCardDesktop::applyLook()
{
    const QColor border = hovered_ && !outOfStock_ ? palette().color(QPalette::Highlight)
                                                   : palette().color(QPalette::Mid);
    setStyleSheet(QStringLiteral("#posProductCard { background: palette(base); border: %1px solid %2; border-radius: 8px; }"
                                 " QLabel { background: transparent; }")
                      .arg(hovered_ && !outOfStock_ ? 2 : 1)
                      .arg(border.name()));
}

void PosProductCardDesktop::mouseReleaseEvent(QMouseEvent* event)
{
    QFrame::mouseReleaseEvent(event);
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

#include "moc_pos_product_card_desktop.cpp"
