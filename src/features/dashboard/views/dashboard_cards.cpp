/*
 * Builds and paints the dashboard's stat cards and table cards. The stats grid creates one card
 * for each figure, its layout places them by width, and the grid itself paints the shadows
 * beneath, because a shadow falls outside its card; a card's hover animation therefore asks the
 * grid to repaint. A table card holds a header line and a single widget that paints all its rows.
 * Frames, glyphs and shadows come from static caches shared by the widgets, so this code belongs
 * on the GUI thread.
 */
#include "features/dashboard/views/dashboard_cards.h"

#include "core/theme/glyphs.h"
#include "core/widgets/font_scale.h"
#include "generated/l10n/s.h"
#include "features/dashboard/views/dashboard_rules.h"

#include <QApplication>
#include <QEnterEvent>
#include <qdrawutil.h>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QVariantAnimation>
#include <QVBoxLayout>

#include <map>
#include <tuple>

namespace {

// A caption on one line, cut with an ellipsis when too long, in `colour`
// (none: the text colour). Painted: the cards' elided labels cost more to
// make and lay out than the cards around them.
class LineText : public QWidget
{
public:
    LineText(const QString& text, const QFont& font, const std::optional<QColor>& colour, QWidget* parent)
        : QWidget(parent), text_(text), colour_(colour)
    {
        setFont(font);
        setToolTip(text);
        // Ignored lets the layout give the text whatever width is left, even less than its hint;
        // the elision at paint time then deals with the shortage. The full text stays in the
        // tooltip.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }
    const QString& text() const { return text_; }
    QSize sizeHint() const override
    {
        // Measured on first use and kept until the font changes. A default QSize is invalid, which
        // marks the hint as not yet measured.
        if (!hint_.isValid())
            hint_ = QSize(fontMetrics().horizontalAdvance(text_), fontMetrics().height());
        return hint_;
    }
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void changeEvent(QEvent* event) override
    {
        // Both caches depend on the font: the hint on its metrics, the elided text on how much
        // fits. The width -1 matches no real width and so forces a new elision at the next paint.
        if (event->type() == QEvent::FontChange) {
            hint_ = QSize();
            elidedWidth_ = -1;
            updateGeometry();
        }
        QWidget::changeEvent(event);
    }
    void paintEvent(QPaintEvent*) override
    {
        if (elidedWidth_ != width()) {
            elided_ = fontMetrics().elidedText(text_, Qt::ElideRight, width());
            elidedWidth_ = width();
        }
        QPainter p(this);
        p.setPen(colour_ ? *colour_ : palette().color(QPalette::WindowText));
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // AlignAbsolute stops Qt from mirroring the side a second time, as the right-to-left case
        // is already settled here.
        p.drawText(rect(), int(Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft)), elided_);
    }

private:
    QString text_;
    std::optional<QColor> colour_;
    mutable QSize hint_;
    QString elided_;
    int elidedWidth_ = -1;
};

// An icon of the icon font on a tile of its colour, faintly tinted.
void drawIconTile(QPainter& p, const QRectF& tile, const QColor& accent, const QPixmap& icon)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QColor tint = accent;
    // 38 of 255 is about 15 percent opacity, so the tile takes on the card's colour behind it.
    tint.setAlpha(38);
    p.setPen(Qt::NoPen);
    p.setBrush(tint);
    const double radius = tile.width() / 4.0;
    p.drawRoundedRect(tile, radius, radius);
    // A pixmap's size is in device pixels and must be divided by its ratio before centring. A 44
    // px picture at ratio 2 is 22 wide, so on a 40 px tile it starts 9 px in.
    const QSizeF logical = QSizeF(icon.size()) / icon.devicePixelRatio();
    p.drawPixmap(QPointF(tile.x() + (tile.width() - logical.width()) / 2, tile.y() + (tile.height() - logical.height()) / 2), icon);
    p.restore();
}

class IconTile : public QWidget
{
public:
    IconTile(const QString& icon, const QColor& accent, int size, QWidget* parent) : QWidget(parent), accent_(accent)
    {
        setFixedSize(size, size);
        // The glyph takes 11/20 of the tile, rounded down: a 32 px tile gets 17 px. It is drawn
        // once here, and painting only copies it.
        const int side = size * 11 / 20;
        pixmap_ = dashboard_paint::glyph(icon, accent, side);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        drawIconTile(p, QRectF(rect()), accent_, pixmap_);
    }

private:
    QColor accent_;
    QPixmap pixmap_;
};

using dashboard_paint::faintText;

// A status as its pill reads it ("-" for none).
QString pillText(const QString& status)
{
    // An empty status is passed on as no status, so the table and cellText() get the same "-" for
    // it.
    return dashboard_rules::statusText(status.isEmpty() ? std::nullopt : std::optional<QString>(status));
}

} // namespace

// The stat cards in rows of as many columns as the width takes (4, 2 or 1),
// all of the height of the tallest. The count follows from the width in the
// same pass as the width itself, and so does the height (height for width):
// nothing is arranged again after a resize, and the page is laid out once.
class DashboardStatCardsLayout : public QLayout
{
public:
    explicit DashboardStatCardsLayout(int spacing) { setSpacing(spacing); setContentsMargins(0, 0, 0, 0); }
    ~DashboardStatCardsLayout() override
    {
        // A layout owns its items but not the widgets in them: this frees the items, while the
        // cards belong to their parent widget.
        while (QLayoutItem* item = takeAt(0))
            delete item;
    }
    int columns() const { return columns_; }

    void addItem(QLayoutItem* item) override { items_.append(item); }
    int count() const override { return int(items_.size()); }
    // Qt walks a layout by asking for rising indexes until it gets null, so an index out of range
    // must give null here and in takeAt().
    QLayoutItem* itemAt(int i) const override { return i >= 0 && i < items_.size() ? items_[i] : nullptr; }
    QLayoutItem* takeAt(int i) override { return i >= 0 && i < items_.size() ? items_.takeAt(i) : nullptr; }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }
    bool hasHeightForWidth() const override { return true; }
    // Rounds the row count up, so a part-filled row counts whole. Eight cards in 4 columns make (8
    // + 3) / 4 = 2 rows, in 2 columns (8 + 1) / 2 = 4. With cards 64 high and a gap of 12 that is
    // 140 and 292. It must use the same statColumns() as setGeometry(), or the reserved height
    // would not match the rows placed.
    int heightForWidth(int width) const override
    {
        const int n = count();
        if (n == 0)
            return 0;
        const int cols = dashboard_rules::statColumns(width);
        const int rows = (n + cols - 1) / cols;
        return rows * cardHeight() + (rows - 1) * spacing();
    }
    QSize sizeHint() const override
    {
        int w = 0;
        for (QLayoutItem* item : items_)
            w = std::max(w, item->sizeHint().width());
        // Asks for the width of four of the widest card with three gaps: cards 100 wide and a gap
        // of 12 give 436.
        return {4 * w + 3 * spacing(), heightForWidth(4 * w + 3 * spacing())};
    }
    QSize minimumSize() const override
    {
        int w = 0;
        for (QLayoutItem* item : items_)
            w = std::max(w, item->minimumSize().width());
        return {w, heightForWidth(w)};
    }
    void setGeometry(const QRect& rect) override
    {
        QLayout::setGeometry(rect);
        columns_ = dashboard_rules::statColumns(rect.width());
        const int gap = spacing();
        // With 4 columns, a gap of 12 and a width of 1003, a cell is (1003 - 36) / 4 = 241. The
        // last column starts at 3 * 253 = 759 and gets 244, so the row ends flush with the edge.
        const int cellWidth = (rect.width() - (columns_ - 1) * gap) / columns_;
        const int h = cardHeight();
        for (int i = 0; i < int(items_.size()); ++i) {
            const int col = i % columns_, row = i / columns_;
            // The last column takes what the division left over.
            const int x = rect.x() + col * (cellWidth + gap);
            const int w = col == columns_ - 1 ? rect.right() + 1 - x : cellWidth;
            const QRect cell(x, rect.y() + row * (h + gap), w, h);
            // Cells are worked out left to right and mirrored here for right-to-left languages.
            // This needs the layout to be installed in a widget already, as parentWidget() is used
            // unchecked.
            items_[i]->setGeometry(QStyle::visualRect(parentWidget()->layoutDirection(), rect, cell));
        }
    }

private:
    int cardHeight() const
    {
        int h = 0;
        for (QLayoutItem* item : items_)
            h = std::max(h, item->sizeHint().height());
        return h;
    }

    QList<QLayoutItem*> items_;
    // Holds 4 until the first setGeometry(), so columns() tells the real count only after a layout
    // pass.
    int columns_ = 4;
};

namespace {

// A shadow under a card of 12 px corners, blurred over `spread` pixels:
// rings of a faint black drawn once, then stretched to each card as a
// nine-patch.
struct CardShadow {
    QPixmap pixmap;
    int spread;
};
// Each combination is drawn once and kept for the life of the program. References into a std::map
// stay valid when other entries are added, so the returned one can be held.
const CardShadow& cardShadow(bool lifted, int strength)
{
    static std::map<std::pair<bool, int>, CardShadow> made;
    auto [it, fresh] = made.try_emplace({lifted, strength});
    if (fresh) {
        const int spread = lifted ? 11 : 4;
        const int core = 2 * 12 + 2;
        QImage image(core + 2 * spread, core + 2 * spread, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const QRectF base(spread, spread, core, core);
        // Runs from the outermost ring inwards, so the black piles up towards the card. With
        // spread 4 the weights are 0.1, 0.2, 0.3 and 0.4; at strength 28 they give alphas 2, 5, 8
        // and 11.
        for (int i = spread; i >= 1; --i) {
            // Outer rings fainter; together they add up to about the shadow's strength.
            const double weight = double(spread - i + 1) / (spread * (spread + 1) / 2.0);
            // The lower bound of 1 keeps faint rings from vanishing: with spread 11 and strength
            // 28 the outermost is 28 / 66, which would be cut to 0.
            p.setBrush(QColor(0, 0, 0, std::max(1, int(strength * weight))));
            p.drawRoundedRect(base.adjusted(-i, -i, i, i), 12 + i, 12 + i);
        }
        p.setBrush(QColor(0, 0, 0, strength));
        p.drawRoundedRect(base, 12, 12);
        p.end();
        it->second = CardShadow{QPixmap::fromImage(image), spread};
    }
    return it->second;
}

} // namespace

namespace dashboard_paint {
// A QColor made from a plain RGB number ignores the alpha byte, so these six-digit values are
// opaque.
QColor faintText(bool dark) { return dark ? QColor(0x9CA3AF) : QColor(0x6B7280); }

QPixmap glyph(const QString& name, const QColor& colour, int size)
{
    // Everything that changes the picture is in the key, so a new theme colour or pixel ratio
    // draws a new glyph and never reuses a wrong one. Entries are not removed: keep to a small set
    // of colours and sizes.
    static std::map<std::tuple<QString, QRgb, int, qreal>, QPixmap> drawn;
    // The application's ratio is the highest among the screens, so a glyph is never too coarse for
    // any of them.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    const auto key = std::tuple(name, colour.rgba(), size, ratio);
    auto it = drawn.find(key);
    if (it == drawn.end()) {
        const QIcon icon = glyphs::iconByName(name, colour, size);
        it = drawn.emplace(key, icon.pixmap(QSize(size, size), ratio)).first;
    }
    return it->second;
}

// Paints a rounded card with a 1 px border over `area`. The usual case joins four corner pictures
// with plain fills; areas that are too small, off the pixel grid or under a transformed painter go
// through drawWhole() instead, which works for them all but costs more.
void cardFrame(QPainter& p, const QRectF& area, bool dark)
{
    constexpr int kRadius = 12;
    const QColor border = dark ? QColor(0x374151) : QColor(0xE5E7EB);
    const QColor fill = dark ? QColor(0x1F2937) : QColor(0xFFFFFF);
    const QRect r = area.toAlignedRect();
    const auto drawWhole = [&](const QRectF& box) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(border, 1));
        p.setBrush(fill);
        // A 1 px pen is centred on the path, so the path is moved in by half a pixel to make the
        // border cover whole pixels inside the box.
        p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
        p.restore();
    };
    // A card is mostly flat colour: its four corners are one picture drawn
    // once, its edges and inside plain fills. A large rounded shape filled
    // with antialiasing is rasterized line by line over all of its area.
    const int corner = kRadius + 1;
    // A corner is 13 px, the radius and the border, so a side needs 27 px for two corners and
    // something between them. The other tests hold because copied corners and filled strips meet
    // without seams only on whole, untransformed pixels.
    if (r.width() < 2 * corner + 1 || r.height() < 2 * corner + 1 || !p.transform().isIdentity() || QRectF(r) != area) {
        drawWhole(area);
        return;
    }
    const qreal ratio = p.device() ? p.device()->devicePixelRatioF() : 1.0;
    static std::map<std::pair<bool, qreal>, QPixmap> corners;
    // operator[] adds a null pixmap for a new theme and ratio, which the test below then takes as
    // the sign to draw it.
    QPixmap& picture = corners[{dark, ratio}];
    if (picture.isNull()) {
        picture = QPixmap(QSize(2 * corner + 1, 2 * corner + 1) * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        QPainter cp(&picture);
        cp.setRenderHint(QPainter::Antialiasing);
        cp.setPen(QPen(border, 1));
        cp.setBrush(fill);
        cp.drawRoundedRect(QRectF(0.5, 0.5, 2 * corner, 2 * corner), kRadius, kRadius);
    }
    const auto part = [&](int x, int y, int sx, int sy) {
        // The source rectangle is in the pixmap's device pixels, hence the factor, while the
        // target is in the painter's logical units.
        p.drawPixmap(QRectF(x, y, corner, corner), picture, QRectF(sx * ratio, sy * ratio, corner * ratio, corner * ratio));
    };
    const int right = r.right() + 1 - corner, bottom = r.bottom() + 1 - corner;
    part(r.left(), r.top(), 0, 0);
    // The picture is 27 px wide: the left corners use 0 to 12, the middle pixel 13 is skipped, and
    // the right corners begin at 14.
    part(right, r.top(), corner + 1, 0);
    part(r.left(), bottom, 0, corner + 1);
    part(right, bottom, corner + 1, corner + 1);
    // Seven fills cover what the corners leave. For a card of 200 by 64 the inner part is 174 by
    // 38: four border lines, a band of 12 px above and one below, and the middle, which spans the
    // full width within the border.
    const int innerW = r.width() - 2 * corner, innerH = r.height() - 2 * corner;
    // The edges: a line of the border, the rest of the band the card's colour.
    p.fillRect(QRect(r.left() + corner, r.top(), innerW, 1), border);
    p.fillRect(QRect(r.left() + corner, r.bottom(), innerW, 1), border);
    p.fillRect(QRect(r.left(), r.top() + corner, 1, innerH), border);
    p.fillRect(QRect(r.right(), r.top() + corner, 1, innerH), border);
    p.fillRect(QRect(r.left() + corner, r.top() + 1, innerW, corner - 1), fill);
    p.fillRect(QRect(r.left() + corner, bottom, innerW, corner - 1), fill);
    p.fillRect(QRect(r.left() + 1, r.top() + corner, r.width() - 2, innerH), fill);
}
} // namespace dashboard_paint

// ---- DashboardTable ----------------------------------------------------------

// The rows of a table card, painted: a bold header band, then the rows, every
// second one shaded in the light theme, a line under each; a status on a red
// pill; texts cut with an ellipsis where the column is too narrow.
class DashboardTable : public QWidget
{
public:
    static constexpr int kPadding = 8;

    DashboardTable(std::vector<DashboardTableColumn> columns, std::vector<DashboardTableRow> rows, QWidget* parent)
        : QWidget(parent), columns_(std::move(columns)), rows_(std::move(rows))
    {
        setObjectName(QStringLiteral("tableCardTable"));
        // The height is fixed by the number of rows, while the width follows the card, and the
        // columns share it by their flex.
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        bold_ = font();
        bold_.setBold(true);
        for (const DashboardTableColumn& c : columns_)
            flexTotal_ += dashboard_rules::columnFlex(c.label);
    }

    int rowCount() const { return int(rows_.size()); }
    const DashboardTableColumn& column(int c) const { return columns_[c]; }
    // Neither index is checked here or in paintEvent(), so every row must bring a cell for each
    // column.
    const DashboardTableCell& cell(int row, int c) const { return rows_[row][c]; }
    // `row` counts data rows from 0 without the header, so the second, fourth and so on are
    // shaded.
    static bool shades(int row, bool dark) { return !dark && row % 2 == 1; }
    int rowHeight() const
    {
        const int text = std::max(fontMetrics().height(), QFontMetrics(bold_).height());
        // The extra 4 px are room for the pill, which is 4 px higher than its bold text. With text
        // 16 high a row is 36, and 20 remain inside the padding, just the height of a pill.
        return text + 2 * kPadding + 4;
    }
    // One more row than the data, for the header band.
    QSize sizeHint() const override { return {200, rowHeight() * (rowCount() + 1)}; }
    QSize minimumSizeHint() const override { return {60, sizeHint().height()}; }

protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::FontChange) {
            // The bold font is derived from the widget's font and has to be made again, or header
            // and pills would keep the old size and rowHeight() would go wrong.
            bold_ = font();
            bold_.setBold(true);
            updateGeometry();
        }
        QWidget::changeEvent(event);
    }

    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        const bool dark = dashboard_rules::darkPalette(palette());
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const int h = rowHeight();
        const QColor line = dark ? QColor(0x374151) : QColor(0xE5E7EB);
        // The columns' edges, in the order of reading.
        std::vector<int> edges{0};
        int flexSoFar = 0;
        for (const DashboardTableColumn& c : columns_) {
            flexSoFar += dashboard_rules::columnFlex(c.label);
            // Each edge comes from the running total and not from rounded widths, so rounding
            // errors do not add up. Flexes 2, 1, 1 in a width of 401 give edges 0, 200, 300 and
            // 401: the last column ends at the widget's edge.
            edges.push_back(flexTotal_ > 0 ? width() * flexSoFar / flexTotal_ : width());
        }
        const QFontMetrics plainMetrics(font()), boldMetrics(bold_);
        // Band 0 is the header and band r shows data row r - 1. Bands outside the repainted area
        // are skipped, so a partial repaint costs only the rows it touches.
        for (int r = 0; r <= rowCount(); ++r) {
            const QRect band(0, r * h, width(), h);
            if (!band.intersects(event->rect()))
                continue;
            if (r > 0 && shades(r - 1, dark))
                p.fillRect(band, QColor(0xF9FAFB));
            p.fillRect(QRect(0, band.bottom(), width(), 1), line);
            for (int c = 0; c < int(columns_.size()); ++c) {
                QRect box(edges[c] + kPadding, band.top() + kPadding, edges[c + 1] - edges[c] - 2 * kPadding,
                          h - 2 * kPadding);
                // Mirrors the box within the widget: in a width of 400, a box at 8 that is 184
                // wide moves to 400 - 8 - 184 = 208.
                if (rtl)
                    box.moveLeft(width() - box.left() - box.width());
                const Qt::Alignment logical = (columns_[c].numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
                // The result is a physical side marked as absolute, so drawText() does not flip it
                // again and drawPill() can test it for AlignRight directly.
                const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), logical);
                if (r == 0) {
                    p.setFont(bold_);
                    p.setPen(palette().color(QPalette::WindowText));
                    p.drawText(box, int(align), boldMetrics.elidedText(columns_[c].label, Qt::ElideRight, box.width()));
                    continue;
                }
                const DashboardTableCell& cellData = rows_[r - 1][c];
                if (cellData.pill) {
                    drawPill(p, box, align, cellData.text);
                    continue;
                }
                p.setFont(font());
                p.setPen(cellData.color ? *cellData.color : palette().color(QPalette::WindowText));
                p.drawText(box, int(align), plainMetrics.elidedText(cellData.text, Qt::ElideRight, box.width()));
            }
        }
    }

private:
    void drawPill(QPainter& p, const QRect& box, Qt::Alignment align, const QString& status)
    {
        const QString text = pillText(status);
        // A missing status is plain text: a red pill would draw the eye to nothing.
        if (text == QLatin1String("-")) {
            p.setFont(font());
            p.setPen(palette().color(QPalette::WindowText));
            p.drawText(box, int(align), text);
            return;
        }
        const QFontMetrics m(bold_);
        // The 20 px are the pill's side padding, 10 on each side. The bound at 0 covers a column
        // narrower than that padding.
        const QString shown = m.elidedText(text, Qt::ElideRight, std::max(0, box.width() - 20));
        const int w = std::min(box.width(), m.horizontalAdvance(shown) + 20);
        const int ph = m.height() + 4;
        QRect pill(0, box.top() + (box.height() - ph) / 2, w, ph);
        // QRect::right() is the last pixel inside, hence the + 1: in a box of 100 starting at 0, a
        // pill of 60 starts at 99 - 60 + 1 = 40.
        pill.moveLeft(align & Qt::AlignRight ? box.right() - w + 1 : box.left());
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xC41E2E));
        p.drawRoundedRect(QRectF(pill), 9, 9);
        p.setFont(bold_);
        p.setPen(Qt::white);
        p.drawText(pill, Qt::AlignCenter, shown);
        p.restore();
    }

    std::vector<DashboardTableColumn> columns_;
    std::vector<DashboardTableRow> rows_;
    QFont bold_;
    int flexTotal_ = 0;
};

// ---- StatsCardDesktop -----------------------------------------------------

namespace {
constexpr int kStatTile = 40;
constexpr int kStatGap = 12;
const QMargins kStatMargins(14, 12, 14, 12);
} // namespace

// Title, value and glyph are set once here, which is why their measured sizes are thrown away only
// when the font changes.
StatsCardDesktop::StatsCardDesktop(const QString& title, const QString& value, const QString& icon, const QColor& accent,
                                   std::function<void()> onTap, QWidget* parent)
    : QFrame(parent), title_(title.toUpper()), value_(value), accent_(accent), onTap_(std::move(onTap))
{
    setObjectName(QStringLiteral("statsCard"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    icon_ = dashboard_paint::glyph(icon, accent, kStatTile * 11 / 20);
    setToolTip(title_);

    liftAnimation_ = new QVariantAnimation(this);
    liftAnimation_->setDuration(180);
    // Each animation step stores the lift and repaints the grid, which reads it through lift().
    // The area leaves room for the shadow at full lift, which is moved down 5 px and spreads 11,
    // so it reaches 16 px below the card.
    connect(liftAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        lift_ = v.toDouble();
        // The shadow lies on the grid, around the card.
        if (QWidget* grid = parentWidget())
            grid->update(geometry().adjusted(-16, -16, 16, 20));
    });
}

QString StatsCardDesktop::title() const { return title_; }
QString StatsCardDesktop::value() const { return value_; }

// Computes the fonts and text sizes on first need, for both sizeHint() and paintEvent(), whichever
// comes first. Both must call it before they use those fields.
void StatsCardDesktop::measure() const
{
    if (measured_)
        return;
    captionFont_ = scaledFont(font(), 0.85);
    captionFont_.setWeight(QFont::DemiBold);
    valueFont_ = font();
    valueFont_.setBold(true);
    valueFont_ = scaledFont(valueFont_, 1.45);
    const QFontMetrics caption(captionFont_), figure(valueFont_);
    captionHeight_ = caption.height();
    valueHeight_ = figure.height() + 2;
    // The natural width at full size; painting compares it with the room there is to find how far
    // the value must shrink.
    valueWidth_ = figure.horizontalAdvance(value_);
    measured_ = true;
}

QSize StatsCardDesktop::sizeHint() const
{
    measure();
    // The width is 14 + 40 + 12 + 20 + 14 = 100 whatever the text. The height is the taller of
    // tile and texts with the margins: a caption of 16 and a value of 28 make 46, so the card is
    // 70 high.
    const int column = captionHeight_ + 2 + valueHeight_;
    // The texts give way to the width: a card is as narrow as its icon and a little text.
    return {kStatMargins.left() + kStatTile + kStatGap + 20 + kStatMargins.right(),
            kStatMargins.top() + std::max(kStatTile, column) + kStatMargins.bottom()};
}

QSize StatsCardDesktop::minimumSizeHint() const { return sizeHint(); }

void StatsCardDesktop::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::FontChange) {
        // The new fonts are worked out at the next measure(); the elided title has to go as well,
        // since the same width now holds a different amount of text.
        measured_ = false;
        elidedWidth_ = -1;
        updateGeometry();
    }
    QFrame::changeEvent(event);
}

void StatsCardDesktop::setHovered(bool hovered)
{
    // Without this test a repeated event would start the animation over.
    if (hovered_ == hovered)
        return;
    hovered_ = hovered;
    liftAnimation_->stop();
    // Starts from the present lift, not from an end point, so a pointer leaving at 0.4 lowers the
    // card from 0.4 without a jump.
    liftAnimation_->setStartValue(lift_);
    liftAnimation_->setEndValue(hovered ? 1.0 : 0.0);
    liftAnimation_->start();
}

void StatsCardDesktop::paintEvent(QPaintEvent*)
{
    measure();
    QPainter p(this);
    const bool dark = dashboard_rules::darkPalette(palette());
    dashboard_paint::cardFrame(p, QRectF(rect()), dark);
    const Qt::LayoutDirection direction = layoutDirection();
    // For a card of 200 by 64 the inner area is 172 by 40, the tile sits at 14, and the texts
    // start at 66 with 120 px to fill. All of it is worked out left to right and mirrored piece by
    // piece with visualRect().
    const QRect inner = rect().marginsRemoved(kStatMargins);
    const QRect tile(inner.left(), inner.top() + (inner.height() - kStatTile) / 2, kStatTile, kStatTile);
    drawIconTile(p, QRectF(QStyle::visualRect(direction, rect(), tile)), accent_, icon_);

    // The title over the value, the two as one column beside the tile.
    const int columnHeight = captionHeight_ + 2 + valueHeight_;
    const int x = inner.left() + kStatTile + kStatGap;
    const int width = std::max(20, inner.right() + 1 - x);
    const int top = inner.top() + std::max(0, (inner.height() - columnHeight) / 2);
    const bool rtl = direction == Qt::RightToLeft;
    const QRect caption = QStyle::visualRect(direction, rect(), QRect(x, top, width, captionHeight_));
    // The title is cut again only when its width changes, so the repaints of an unchanged card
    // reuse it.
    if (elidedWidth_ != width) {
        elidedTitle_ = QFontMetrics(captionFont_).elidedText(title_, Qt::ElideRight, width);
        elidedWidth_ = width;
    }
    p.setFont(captionFont_);
    p.setPen(faintText(dark));
    p.drawText(caption, int(Qt::AlignVCenter | Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft)), elidedTitle_);

    // The value in bold, shrunk as a whole when wider than its space, never grown.
    const QRect figure = QStyle::visualRect(direction, rect(), QRect(x, top + captionHeight_ + 2, width, valueHeight_));
    // A value 150 wide in a space of 120 is drawn at 0.8. The smallest width is 20, so the scale
    // stays above 0 and the divisions below hold.
    const double scale = valueWidth_ > width && valueWidth_ > 0 ? double(width) / valueWidth_ : 1.0;
    p.save();
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(valueFont_);
    p.setPen(palette().color(QPalette::WindowText));
    // The origin goes to the edge where reading starts, at mid-height, so that scaling pulls the
    // value towards that edge and keeps it centred vertically.
    p.translate(rtl ? figure.right() + 1 : figure.left(), figure.top() + figure.height() / 2.0);
    p.scale(scale, scale);
    // The box is given in scaled units, so the height is divided by the scale: 28 at 0.8 becomes
    // 35, which lands on 28 again when painted.
    const QRectF box(rtl ? -valueWidth_ : 0, -figure.height() / 2.0 / scale, valueWidth_, figure.height() / scale);
    p.drawText(box, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), value_);
    p.restore();
}

void StatsCardDesktop::enterEvent(QEnterEvent* event)
{
    QFrame::enterEvent(event);
    setHovered(true);
}

void StatsCardDesktop::leaveEvent(QEvent* event)
{
    QFrame::leaveEvent(event);
    setHovered(false);
}

void StatsCardDesktop::mouseReleaseEvent(QMouseEvent* event)
{
    QFrame::mouseReleaseEvent(event);
    // Qt sends the release to the widget that was pressed, even when the pointer has moved off, so
    // the position test lets the user cancel a tap by dragging away. An empty callback is allowed.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_)
        onTap_();
}

// ---- DashboardStatsGrid ----------------------------------------------------

DashboardStatsGrid::DashboardStatsGrid(const TotalsData& totals, const MoneyFormatter& money, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("dashboardStatsGrid"));
    const S& s = S::of(parent);
    struct Stat {
        QString (S::*title)() const;
        std::optional<double> value;
        QRgb accent;
        const char* icon;
    };
    // The order here is the order of the cards on screen. Titles are member pointers, looked up in
    // the current language when the cards are made.
    const Stat stats[] = {
        {&S::dashboard_stat_totalSales, totals.totalSell, 0x0EA5E9, "point_of_sale"},
        {&S::dashboard_stat_net, totals.netIncome, 0x16A34A, "trending_up"},
        {&S::dashboard_stat_invoiceDue, totals.invoiceDue, 0xF59E0B, "receipt_long"},
        {&S::dashboard_stat_totalSellReturn, totals.totalSellReturn, 0xEF4444, "assignment_return"},
        {&S::dashboard_stat_totalPurchase, totals.totalPurchase, 0x0EA5E9, "shopping_cart"},
        {&S::dashboard_stat_purchaseDue, totals.purchaseDue, 0xF59E0B, "pending_actions"},
        {&S::dashboard_stat_totalPurchaseReturn, totals.totalPurchaseReturn, 0xEF4444, "keyboard_return"},
        {&S::dashboard_stat_expense, totals.totalExpense, 0xEF4444, "money_off"},
    };
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // Figures the server could not work out are no zeros: its words stand
    // over the cards, and what it left out shows as a dash.
    const QString failure = totals.error ? totals.error->trimmed() : QString();
    if (!failure.isEmpty()) {
        error_ = new QLabel(failure, this);
        error_->setObjectName(QStringLiteral("totalsError"));
        error_->setWordWrap(true);
        error_->setStyleSheet(QStringLiteral("QLabel { background: #FEE2E2; color: #991B1B; border-radius: 8px; "
                                             "padding: 8px 12px; font-weight: 600; }"));
        column->addWidget(error_);
    }
    grid_ = new DashboardStatCardsLayout(12);
    column->addLayout(grid_);
    for (const Stat& st : stats) {
        // The dash appears only when there is both an error and a missing value. A figure that did
        // arrive is still formatted beside the error, and a missing one without an error is left
        // to the formatter.
        const QString value = !failure.isEmpty() && !st.value ? QStringLiteral("\u2014") : money(st.value);
        // A tap on a figure opens nothing.
        cards_.push_back(new StatsCardDesktop((s.*st.title)(), value, QString::fromLatin1(st.icon), QColor::fromRgb(st.accent), [] {}, this));
        // The cards are children of this widget and not of the layout, so a card's parentWidget()
        // is the grid that paints its shadow.
        grid_->addWidget(cards_.back());
    }
}

int DashboardStatsGrid::columns() const { return grid_->columns(); }

// Runs before the child cards paint, so the shadows lie under them.
void DashboardStatsGrid::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    // The dark theme needs a much stronger black for the shadow to show on its background.
    const int strength = dashboard_rules::darkPalette(palette()) ? 90 : 28;
    for (const StatsCardDesktop* card : cards_) {
        const double lift = card->lift();
        // The shadow sinks as the card lifts: 2 px at rest, 4 at half lift, as 1.5 rounds to 2,
        // and 5 at full lift.
        const QRect base = card->geometry().translated(0, 2 + int(std::lround(3 * lift)));
        if (!base.adjusted(-12, -12, 12, 12).intersects(event->rect()))
            continue;
        // At rest, lifted, or on the way between the two.
        for (const bool lifted : {false, true}) {
            // The two shadows are blended by opacity: at a lift of 0.25 the resting one is drawn
            // at 0.75 and the lifted one at 0.25. At either end one of them is 0 and is skipped.
            const double opacity = lifted ? lift : 1 - lift;
            if (opacity <= 0)
                continue;
            const CardShadow& shadow = cardShadow(lifted, strength);
            const int e = shadow.spread + 13;
            p.setOpacity(opacity);
            qDrawBorderPixmap(&p, base.adjusted(-shadow.spread, -shadow.spread, shadow.spread, shadow.spread),
                              QMargins(e, e, e, e), shadow.pixmap);
        }
    }
}

// ---- DashboardDataTableCardDesktop ---------------------------------------------

DashboardDataTableCardDesktop::DashboardDataTableCardDesktop(const QString& title, const QString& icon, const QColor& iconColor,
                                                             std::vector<DashboardTableColumn> columns,
                                                             std::vector<DashboardTableRow> rows, int rowLimit,
                                                             QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("dashboardTableCard"));
    const bool dark = dashboard_rules::darkPalette(palette());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(10);
    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(new IconTile(icon, iconColor, 32, this));
    QFont hf = font();
    hf.setBold(true);
    hf = scaledFont(hf, 1.1);
    title_ = new LineText(title, hf, std::nullopt, this);
    title_->setObjectName(QStringLiteral("tableCardTitle"));
    header->addWidget(title_, 1);
    layout->addLayout(header);

    // An empty table ends the constructor here with no table widget, which is why the accessors
    // below test table_ first.
    if (rows.empty()) {
        auto* empty = new QLabel(S::of(parent).dataTable_noData(), this);
        empty->setObjectName(QStringLiteral("tableCardEmpty"));
        empty->setAlignment(Qt::AlignCenter);
        empty->setMinimumHeight(72);
        QPalette faint = empty->palette();
        faint.setColor(QPalette::WindowText, faintText(dark));
        empty->setPalette(faint);
        layout->addWidget(empty);
        return;
    }
    shownRows_ = std::min(int(rows.size()), rowLimit);
    // Rows past the limit are dropped before the table is made, so it neither stores them nor
    // counts them in its height.
    rows.resize(shownRows_);
    table_ = new DashboardTable(std::move(columns), std::move(rows), this);
    layout->addWidget(table_);
}

// The cast holds because the constructor puts a LineText in title_ before it can return early.
QString DashboardDataTableCardDesktop::title() const { return static_cast<LineText*>(title_)->text(); }

// Row 0 is the header and 1 to shownRows_ are the data; other rows give an empty string. The
// column is not checked and must exist. A pill returns the text painted on it, not the raw status.
QString DashboardDataTableCardDesktop::cellText(int row, int column) const
{
    if (!table_ || row < 0 || row > shownRows_)
        return {};
    if (row == 0)
        return table_->column(column).label;
    const DashboardTableCell& c = table_->cell(row - 1, column);
    return c.pill ? pillText(c.text) : c.text;
}

// The row plays no part, since alignment belongs to the whole column, header included.
bool DashboardDataTableCardDesktop::cellAtEnd(int, int column) const { return table_ && table_->column(column).numeric; }

bool DashboardDataTableCardDesktop::cellIsPill(int row, int column) const
{
    return table_ && row >= 1 && row <= shownRows_ && table_->cell(row - 1, column).pill;
}

// Counts data rows from 0, unlike cellText(), where 0 is the header: shaded(1) speaks of the row
// that cellText() reads as 2.
bool DashboardDataTableCardDesktop::shaded(int row) const
{
    return row >= 0 && row < shownRows_ && DashboardTable::shades(row, dashboard_rules::darkPalette(palette()));
}

void DashboardDataTableCardDesktop::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    dashboard_paint::cardFrame(p, QRectF(rect()), dashboard_rules::darkPalette(palette()));
}

#include "moc_dashboard_cards.cpp"
