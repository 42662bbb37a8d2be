/*
 * Builds the layout tree from which a PDF document is measured and painted. The factory functions
 * at the end hide the node classes of the unnamed namespace and hand them the document's direction
 * where they need it. A parent asks its children for heights and natural widths and gives each a
 * rectangle, so paint() has to repeat the arithmetic of height(), or content overlaps. Nodes are
 * shared as const; the only state that changes after construction is the layout cache in Text,
 * which is written without a lock, so a tree belongs to one thread at a time.
 */
#include "core/printing/pdf/pdf_nodes.h"

#include "core/printing/pdf/pdf_text_utils.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>

// End gives right in a left-to-right document and left in a right-to-left one; center ignores the
// direction. Start leaves the switch and takes the last return, which also answers for a value
// outside the enumeration.
Qt::Alignment absoluteAlign(HAlign align, bool rtl)
{
    switch (align) {
    case HAlign::center: return Qt::AlignHCenter;
    case HAlign::end: return rtl ? Qt::AlignLeft : Qt::AlignRight;
    case HAlign::start: break;
    }
    return rtl ? Qt::AlignRight : Qt::AlignLeft;
}

namespace {

// Stands for an absent value, so builders can return a node instead of null and parents need no
// null check. Its zero height makes Column leave it out together with its gap, while in FlexRow
// and Cells it still holds its share of the width.
class Empty : public PdfNode
{
public:
    double height(double) const override { return 0; }
    double naturalWidth(double) const override { return 0; }
    void paint(QPainter&, const QRectF&) const override {}
};

// Reports no natural width, so that a spacer in a Column does not widen the column when that is
// measured for alignment.
class Spacer : public PdfNode
{
public:
    explicit Spacer(double h) : h_(h) {}
    double height(double) const override { return h_; }
    double naturalWidth(double) const override { return 0; }
    void paint(QPainter&, const QRectF&) const override {}

private:
    double h_;
};

// Lays the text out with QTextLayout so that shaping, bidi and wrapping are
// Qt's own; the layout is cached per width.
class Text : public PdfNode
{
public:
    // Two directions are kept apart: direction is the reading order inside the text, while
    // rtlDocument_ decides which side of the page start and end mean. A phone number on an Arabic
    // page is read left-to-right but still stands at the right when aligned to the start.
    Text(const PdfContext& ctx, QString text, PdfTextStyle style, HAlign align, int maxLines,
         Qt::LayoutDirection direction)
        : device_(ctx.device), text_(std::move(text)), style_(std::move(style)), maxLines_(maxLines),
          direction_(direction), rtlDocument_(ctx.rtl), align_(align)
    {
    }

    double height(double width) const override { return layout(width).height; }
    // The widest line after wrapping at maxWidth, so a long text reports the width its wrapped
    // lines really take, which can be less than maxWidth.
    double naturalWidth(double maxWidth) const override { return std::min(maxWidth, layout(maxWidth).widest); }

    void paint(QPainter& p, const QRectF& r) const override
    {
        // The reference points into cache_, which the next layout() at another width overwrites.
        // Nothing in the loop below may measure this node at a different width.
        const Laid& l = layout(r.width());
        p.setPen(style_.color);
        for (const Line& line : l.lines) {
            double x = r.left();
            const Qt::Alignment a = absoluteAlign(align_, rtlDocument_);
            // A paragraph 60 wide in a rectangle 100 wide moves by 20 when centred and by 40 when
            // it goes to the right.
            if (a & Qt::AlignHCenter)
                x += (r.width() - line.width) / 2;
            else if (a & Qt::AlignRight)
                x += r.width() - line.width;
            line.layout->draw(&p, QPointF(x - line.offset, r.top() + line.y));
        }
    }

private:
    // One paragraph, not one visual line: the layout holds all the wrapped lines, y is the
    // paragraph's top within the node and width that of its widest line.
    struct Line {
        std::shared_ptr<QTextLayout> layout;
        double y = 0;
        double width = 0;
        double offset = 0;
    };
    struct Laid {
        // Negative, so that the first call to layout() matches no real width and does the work.
        double width = -1;
        double height = 0;
        double widest = 0;
        QList<Line> lines;
    };

    const Laid& layout(double width) const
    {
        // Parents ask for the same width several times, once to measure and again to paint. The
        // tolerance absorbs rounding in widths that were derived twice; a different width throws
        // the old layout away.
        if (std::abs(cache_.width - width) < 0.01)
            return cache_;
        cache_ = Laid{};
        cache_.width = width;
        if (text_.isEmpty())
            return cache_;
        // The metrics are those of the PDF device, so lines break in the drawing where they broke
        // when measured. The pitch is at least 1.2 times the point size: a 10 point font gets 12
        // or more per line.
        const QFontMetricsF m(style_.font, device_);
        // Cairo's own line gap is generous: its height is the line pitch.
        const double lineHeight = std::max(m.height(), style_.font.pointSizeF() * 1.2);
        double y = 0;
        int count = 0;
        for (const QString& paragraph : text_.split(QLatin1Char('\n'))) {
            auto tl = std::make_shared<QTextLayout>(paragraph, style_.font, device_);
            QTextOption option;
            option.setTextDirection(direction_);
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            // AlignAbsolute stops Qt from turning left into right in a right-to-left paragraph.
            // The lines then start at x 0 and paint() alone moves the block; aligned here as well,
            // the text would be shifted twice.
            option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
            tl->setTextOption(option);
            tl->beginLayout();
            double innerY = 0;
            QList<std::pair<double, double>> spans;
            while (true) {
                QTextLine line = tl->createLine();
                if (!line.isValid())
                    break;
                // The count runs on across paragraphs, so a limit of 3 can be used up by one line
                // of the first and two of the second. The line past the limit already exists by
                // now; it is asked to hold no columns and adds nothing to the height.
                if (maxLines_ > 0 && count >= maxLines_) {
                    line.setNumColumns(0);
                    break;
                }
                // The floor of 1 keeps a column without room from passing a zero or negative width
                // to Qt.
                line.setLineWidth(std::max(1.0, width));
                line.setPosition(QPointF(0, innerY + (lineHeight - line.height()) / 2));
                spans.append({line.naturalTextWidth(), 0.0});
                innerY += lineHeight;
                ++count;
            }
            tl->endLayout();
            double widest = 0;
            for (const auto& s : spans)
                widest = std::max(widest, s.first);
            // One draw per paragraph: its lines share the paragraph's offset.
            Line line{tl, y, widest, 0.0};
            cache_.lines.append(line);
            cache_.widest = std::max(cache_.widest, widest);
            y += innerY;
            // Once the limit is reached the remaining paragraphs are not laid out at all, so they
            // count neither in the height nor in the natural width.
            if (maxLines_ > 0 && count >= maxLines_)
                break;
        }
        cache_.height = y;
        return cache_;
    }

    QPaintDevice* device_;
    QString text_;
    PdfTextStyle style_;
    int maxLines_;
    Qt::LayoutDirection direction_;
    bool rtlDocument_;
    HAlign align_;
    mutable Laid cache_;
};

// Stacks its children from the top, giving each the full width and exactly the height it asks for.
class Column : public PdfNode
{
public:
    Column(QList<NodePtr> children, double gap) : children_(std::move(children)), gap_(gap) {}
    double height(double width) const override
    {
        double h = 0;
        int shown = 0;
        for (const NodePtr& c : children_) {
            const double ch = c->height(width);
            if (ch <= 0)
                continue;
            h += ch;
            ++shown;
        }
        // Gaps stand only between children that have a height. Heights of 10, 0 and 10 with a gap
        // of 4 give 24, not 28.
        return h + gap_ * std::max(0, shown - 1);
    }
    double naturalWidth(double maxWidth) const override
    {
        double w = 0;
        for (const NodePtr& c : children_)
            w = std::max(w, c->naturalWidth(maxWidth));
        return w;
    }
    void paint(QPainter& p, const QRectF& r) const override
    {
        double y = r.top();
        for (const NodePtr& c : children_) {
            const double ch = c->height(r.width());
            // The same test as in height(). Without it a child of no height would still advance y
            // by a gap and push the rest past the measured end.
            if (ch <= 0)
                continue;
            c->paint(p, QRectF(r.left(), y, r.width(), ch));
            y += ch + gap_;
        }
    }

private:
    QList<NodePtr> children_;
    double gap_;
};

class FlexRow : public PdfNode
{
public:
    FlexRow(bool rtl, QList<std::pair<NodePtr, double>> children) : rtl_(rtl), children_(std::move(children))
    {
        // Reads the member, since the parameter has been moved from by now. Negative flex counts
        // as 0 here and in shares(), so the shares still add up to the full width.
        for (const auto& c : children_)
            total_ += std::max(0.0, c.second);
    }
    double height(double width) const override
    {
        double h = 0;
        for (const auto& [node, w] : shares(width))
            h = std::max(h, node->height(w));
        return h;
    }
    void paint(QPainter& p, const QRectF& r) const override
    {
        // In a right-to-left document x is the right edge of the next child and walks left, so the
        // order of the children in the list stays the reading order.
        double x = rtl_ ? r.right() : r.left();
        for (const auto& [node, w] : shares(r.width())) {
            const double left = rtl_ ? x - w : x;
            node->paint(p, QRectF(left, r.top(), w, node->height(w)));
            x = rtl_ ? x - w : x + w;
        }
    }

private:
    QList<std::pair<NodePtr, double>> shares(double width) const
    {
        QList<std::pair<NodePtr, double>> out;
        // Flex 1 and 2 in a width of 300 give 100 and 200. When no child has a positive flex each
        // gets 0, which avoids a division by zero.
        for (const auto& [node, flex] : children_)
            out.append({node, total_ > 0 ? width * std::max(0.0, flex) / total_ : 0});
        return out;
    }
    bool rtl_;
    QList<std::pair<NodePtr, double>> children_;
    double total_ = 0;
};

// Shrinks the child to its natural width and places it in the rectangle. A child that reports the
// whole of maxWidth, the default in PdfNode, fills the line, and the alignment has no visible
// effect on it.
class Aligned : public PdfNode
{
public:
    Aligned(NodePtr child, HAlign align, bool rtl) : child_(std::move(child)), align_(absoluteAlign(align, rtl)) {}
    // Measured at the natural width because paint() draws the child at that width; a height taken
    // at the full width could belong to other line breaks.
    double height(double width) const override { return child_->height(child_->naturalWidth(width)); }
    double naturalWidth(double maxWidth) const override { return child_->naturalWidth(maxWidth); }
    void paint(QPainter& p, const QRectF& r) const override
    {
        const double w = child_->naturalWidth(r.width());
        double x = r.left();
        if (align_ & Qt::AlignHCenter)
            x += (r.width() - w) / 2;
        else if (align_ & Qt::AlignRight)
            x += r.width() - w;
        const double h = child_->height(w);
        child_->paint(p, QRectF(x, r.top() + (r.height() - h) / 2, w, h));
    }

private:
    NodePtr child_;
    Qt::Alignment align_;
};

// Padding, border and background around one child. The border takes up space of its own on each
// side, in addition to the padding.
class Box : public PdfNode
{
public:
    Box(NodePtr child, BoxStyle s) : child_(std::move(child)), s_(s)
    {
        // Settled once here, so that the rest of the class can use paddingH without looking at the
        // negative default again.
        if (s_.paddingH < 0)
            s_.paddingH = s_.padding;
    }
    double height(double width) const override
    {
        const double h = child_->height(inner(width));
        // A child without height makes the whole box vanish, or an empty value would leave a bare
        // frame. Otherwise a child 50 high with padding 12 and a border of 1 gives 76.
        return h <= 0 ? 0 : h + 2 * (s_.padding + s_.borderWidth);
    }
    double naturalWidth(double maxWidth) const override
    {
        return std::min(maxWidth, child_->naturalWidth(inner(maxWidth)) + 2 * (s_.paddingH + s_.borderWidth));
    }
    void paint(QPainter& p, const QRectF& r) const override
    {
        const double half = s_.borderWidth / 2;
        // A pen is drawn centred on its path, so the frame moves in by half the border width and
        // the stroke stays inside the rectangle the parent reserved.
        const QRectF frame = r.adjusted(half, half, -half, -half);
        p.save();
        p.setPen(s_.borderWidth > 0 ? QPen(s_.borderColor, s_.borderWidth) : QPen(Qt::NoPen));
        p.setBrush(s_.background.alpha() > 0 ? QBrush(s_.background) : QBrush(Qt::NoBrush));
        if (s_.borderWidth > 0 || s_.background.alpha() > 0) {
            if (s_.radius > 0)
                p.drawRoundedRect(frame, s_.radius, s_.radius);
            else
                p.drawRect(frame);
        }
        p.restore();
        const double pad = s_.borderWidth + s_.padding;
        const double padH = s_.borderWidth + s_.paddingH;
        const QRectF in = r.adjusted(padH, pad, -padH, -pad);
        child_->paint(p, QRectF(in.left(), in.top(), in.width(), child_->height(in.width())));
    }

private:
    // A width of 100 with a horizontal padding of 4 and a border of 0.5 leaves 91. height() and
    // paint() must take off the same amounts, or the text wraps differently when drawn.
    double inner(double width) const { return std::max(1.0, width - 2 * (s_.paddingH + s_.borderWidth)); }
    NodePtr child_;
    BoxStyle s_;
};

class Rule : public PdfNode
{
public:
    Rule(double band, double thickness, QColor color) : band_(band), thickness_(thickness), color_(color) {}
    double height(double) const override { return band_; }
    void paint(QPainter& p, const QRectF& r) const override
    {
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(color_);
        // A filled rectangle instead of a stroked line, centred in the band: a thickness of 1.5 in
        // a band of 8 covers 3.25 to 4.75.
        p.drawRect(QRectF(r.left(), r.center().y() - thickness_ / 2, r.width(), thickness_));
        p.restore();
    }

private:
    double band_, thickness_;
    QColor color_;
};

// An image in a box of fixed height. A null image takes no height and no width, so a parent can
// treat it like an empty node.
class Image : public PdfNode
{
public:
    Image(QImage image, double h) : image_(std::move(image)), h_(h) {}
    double height(double) const override { return image_.isNull() ? 0 : h_; }
    double naturalWidth(double maxWidth) const override
    {
        if (image_.isNull() || image_.height() == 0)
            return 0;
        // A picture of 200 by 100 pixels in a box 50 high asks for a width of 100. The height test
        // above guards this division.
        return std::min(maxWidth, h_ * image_.width() / image_.height());
    }
    void paint(QPainter& p, const QRectF& r) const override
    {
        if (image_.isNull())
            return;
        // When the width was capped the picture shrinks as a whole and is centred, with free space
        // above and below, because height() still reports the full box height.
        QSizeF s = QSizeF(image_.size()).scaled(r.size(), Qt::KeepAspectRatio);
        const QRectF target(r.center().x() - s.width() / 2, r.center().y() - s.height() / 2, s.width(), s.height());
        p.drawImage(target, image_);
    }

private:
    QImage image_;
    double h_;
};

// Hands a rectangle of known size to a callback, which must not be empty. The width is capped by
// the space and centred in it, while the height stays as given.
class Fixed : public PdfNode
{
public:
    Fixed(double w, double h, std::function<void(QPainter&, const QRectF&)> draw) : w_(w), h_(h), draw_(std::move(draw)) {}
    double height(double) const override { return h_; }
    double naturalWidth(double maxWidth) const override { return std::min(maxWidth, w_); }
    void paint(QPainter& p, const QRectF& r) const override
    {
        const double w = std::min(w_, r.width());
        draw_(p, QRectF(r.left() + (r.width() - w) / 2, r.top(), w, h_));
    }

private:
    double w_, h_;
    std::function<void(QPainter&, const QRectF&)> draw_;
};

// Two parts at opposite edges of one line. The end part gets all the width left over, which can be
// more than its text needs, so a text that is to touch the end edge must itself be built with
// HAlign::end.
class Spread : public PdfNode
{
public:
    Spread(bool rtl, NodePtr start, NodePtr end, double gap, double fixedStart)
        : rtl_(rtl), start_(std::move(start)), end_(std::move(end)), gap_(gap), fixedStart_(fixedStart)
    {
    }
    double height(double width) const override
    {
        const auto [sw, ew] = widths(width);
        return std::max(start_->height(sw), end_->height(ew));
    }
    void paint(QPainter& p, const QRectF& r) const override
    {
        const auto [sw, ew] = widths(r.width());
        const QRectF startRect = rtl_ ? QRectF(r.right() - sw, r.top(), sw, start_->height(sw))
                                      : QRectF(r.left(), r.top(), sw, start_->height(sw));
        const QRectF endRect = rtl_ ? QRectF(r.left(), r.top(), ew, end_->height(ew))
                                    : QRectF(r.right() - ew, r.top(), ew, end_->height(ew));
        start_->paint(p, startRect);
        end_->paint(p, endRect);
    }

private:
    std::pair<double, double> widths(double width) const
    {
        if (fixedStart_ > 0) {
            // The start part keeps its fixed width unless the value would
            // then have to break (an invoice number in a narrow column):
            // then it gives up what it does not need itself.
            double sw = std::min(fixedStart_, width);
            const double valueWidth = end_->naturalWidth(width);
            // With a width of 200, a fixed start of 90, a gap of 4 and a value of 120, only 106
            // are left for the value, so the start shrinks to 76. A label that needs 80 stops that
            // at 82; the value then gets 114 and wraps.
            if (valueWidth > width - sw - gap_)
                sw = std::max(start_->naturalWidth(sw) + 2, width - valueWidth - gap_);
            return {sw, std::max(1.0, width - sw - gap_)};
        }
        // The start part may take up to 60 percent before it wraps, so a long label cannot crowd
        // out the value.
        const double sw = start_->naturalWidth(width * 0.6);
        return {sw, std::max(1.0, width - sw - gap_)};
    }
    bool rtl_;
    NodePtr start_, end_;
    double gap_;
    double fixedStart_;
};

// A label and its value on one line while both fit, with a gap between
// them and room kept at the end edge so that a neighbouring column's text
// never touches the value; when they do not fit, the value goes on its own
// line under the label instead of being squeezed against it.
class LabelValue : public PdfNode
{
public:
    LabelValue(bool rtl, NodePtr label, NodePtr value, double gap, double labelWidth, double endRoom)
        : rtl_(rtl), label_(std::move(label)), value_(std::move(value)), gap_(gap), labelWidth_(labelWidth),
          endRoom_(endRoom)
    {
    }
    double height(double width) const override
    {
        const Split s = split(width);
        if (s.inline_)
            return std::max(label_->height(s.labelWidth), value_->height(s.valueWidth));
        return label_->height(s.usable) + value_->height(s.usable);
    }
    double naturalWidth(double maxWidth) const override
    {
        const Split s = split(maxWidth);
        if (s.inline_)
            return std::min(maxWidth, s.labelWidth + value_->naturalWidth(s.valueWidth) + endRoom_);
        return std::min(maxWidth, std::max(label_->naturalWidth(s.usable), value_->naturalWidth(s.usable)) + endRoom_);
    }
    void paint(QPainter& p, const QRectF& r) const override
    {
        const Split s = split(r.width());
        // The room at the end edge is on the left in a right-to-left document.
        const double start = rtl_ ? r.right() : r.left();
        // Turns an offset from the start edge into a rectangle, so that the code below is written
        // once for both directions.
        auto place = [&](double offset, double w, double top, double h) {
            return rtl_ ? QRectF(start - offset - w, top, w, h) : QRectF(start + offset, top, w, h);
        };
        if (s.inline_) {
            label_->paint(p, place(0, s.labelWidth, r.top(), label_->height(s.labelWidth)));
            value_->paint(p, place(s.labelWidth + gap_, s.valueWidth, r.top(), value_->height(s.valueWidth)));
            return;
        }
        const double lh = label_->height(s.usable);
        label_->paint(p, place(0, s.usable, r.top(), lh));
        value_->paint(p, place(0, s.usable, r.top() + lh, value_->height(s.usable)));
    }

private:
    struct Split {
        bool inline_ = true;
        double usable = 0;
        double labelWidth = 0;
        double valueWidth = 0;
    };
    // height() and paint() both go through here, so they agree on whether the value stands beside
    // the label or under it.
    Split split(double width) const
    {
        Split s;
        s.usable = std::max(1.0, width - endRoom_);
        const double labelNeeds = label_->naturalWidth(s.usable);
        const double valueNeeds = value_->naturalWidth(s.usable);
        // Measured texts can be a hair wider than their natural width says.
        constexpr double kSlack = 1;
        // With a gap of 4, an end room of 8, a label of 60 and a value of 100, the sum is 165. A
        // width of 170 leaves 162 usable, so the value goes under the label; the two widths then
        // stay 0 and only usable may be read.
        if (labelNeeds + gap_ + valueNeeds + kSlack > s.usable) {
            s.inline_ = false;
            return s;
        }
        // Labels line up in a column of their own where the line has room.
        s.labelWidth = labelNeeds;
        // For the same texts and a label column of 90, a width of 260 leaves 252 usable: 195 fits,
        // so the label gets 90 and the value 158. At a width of 188 only 180 are usable, so the
        // label keeps its own 60.
        if (labelWidth_ > labelNeeds && labelWidth_ + gap_ + valueNeeds + kSlack <= s.usable)
            s.labelWidth = labelWidth_;
        s.valueWidth = std::max(1.0, s.usable - s.labelWidth - gap_);
        return s;
    }
    bool rtl_;
    NodePtr label_, value_;
    double gap_, labelWidth_, endRoom_;
};

// One table row. All cells take the height of the tallest, and rows line up with each other only
// when they are built with the same shares and drawn at the same width.
class Cells : public PdfNode
{
public:
    Cells(bool rtl, QList<std::pair<NodePtr, double>> columns, double padH, double padV, double grid, QColor bg)
        : rtl_(rtl), columns_(std::move(columns)), padH_(padH), padV_(padV), grid_(grid), bg_(bg)
    {
        for (const auto& c : columns_)
            total_ += c.second;
    }
    double height(double width) const override
    {
        double h = 0;
        for (qsizetype i = 0; i < columns_.size(); ++i)
            h = std::max(h, columns_[i].first->height(std::max(1.0, colWidth(width, i) - 2 * padH_)));
        return h + 2 * padV_ + grid_;
    }
    void paint(QPainter& p, const QRectF& r) const override
    {
        if (bg_.alpha() > 0)
            p.fillRect(r, bg_);
        double x = rtl_ ? r.right() : r.left();
        // The inverse of height(): what remains after padding and grid is the tallest cell, and
        // shorter cells are centred in it.
        const double contentH = r.height() - 2 * padV_ - grid_;
        for (qsizetype i = 0; i < columns_.size(); ++i) {
            const double w = colWidth(r.width(), i);
            const double left = rtl_ ? x - w : x;
            const double innerW = std::max(1.0, w - 2 * padH_);
            const NodePtr& cell = columns_[i].first;
            const double h = cell->height(innerW);
            cell->paint(p, QRectF(left + padH_, r.top() + grid_ / 2 + padV_ + (contentH - h) / 2, innerW, h));
            if (grid_ > 0) {
                p.save();
                p.setPen(QPen(Qt::black, grid_));
                p.setBrush(Qt::NoBrush);
                // Each cell draws its full outline over the height of the row, so the lines of
                // neighbouring cells coincide at their common edge.
                p.drawRect(QRectF(left, r.top(), w, r.height()));
                p.restore();
            }
            x = rtl_ ? x - w : x + w;
        }
    }

private:
    double colWidth(double width, qsizetype i) const { return total_ > 0 ? width * columns_[i].second / total_ : 0; }
    bool rtl_;
    QList<std::pair<NodePtr, double>> columns_;
    double padH_, padV_, grid_;
    QColor bg_;
    double total_ = 0;
};

} // namespace

NodePtr emptyNode() { return std::make_shared<Empty>(); }
NodePtr spacer(double height) { return std::make_shared<Spacer>(height); }

NodePtr text(const PdfContext& ctx, const QString& value, const PdfTextStyle& style, HAlign align, int maxLines,
             std::optional<Qt::LayoutDirection> direction)
{
    // Returned before any formatting, so an empty value takes no line in a column.
    if (value.isEmpty())
        return emptyNode();
    // A text without Arabic (a number, a date, a phone number, an English
    // heading) keeps its left-to-right order also on an Arabic page; only
    // its placement follows the page's direction.
    const Qt::LayoutDirection dir =
        direction.value_or(pdf_text_utils::containsArabic(value) ? Qt::RightToLeft : Qt::LeftToRight);
    return std::make_shared<Text>(ctx, pdf_text_utils::formatMixedText(value, ctx.rtl), style, align, maxLines, dir);
}

NodePtr column(QList<NodePtr> children, double gap) { return std::make_shared<Column>(std::move(children), gap); }
NodePtr flexRow(const PdfContext& ctx, QList<std::pair<NodePtr, double>> children)
{
    return std::make_shared<FlexRow>(ctx.rtl, std::move(children));
}
// Takes the direction itself instead of a context, since nothing is measured here on a device.
NodePtr aligned(NodePtr child, HAlign align, bool rtl) { return std::make_shared<Aligned>(std::move(child), align, rtl); }
NodePtr box(NodePtr child, BoxStyle style) { return std::make_shared<Box>(std::move(child), style); }
NodePtr rule(double bandHeight, double thickness, QColor color)
{
    return std::make_shared<Rule>(bandHeight, thickness, color);
}
NodePtr image(QImage img, double boxHeight) { return std::make_shared<Image>(std::move(img), boxHeight); }
NodePtr fixed(double width, double height, std::function<void(QPainter&, const QRectF&)> draw)
{
    return std::make_shared<Fixed>(width, height, std::move(draw));
}
NodePtr spread(const PdfContext& ctx, NodePtr start, NodePtr end, double gap, double fixedStartWidth)
{
    return std::make_shared<Spread>(ctx.rtl, std::move(start), std::move(end), gap, fixedStartWidth);
}
NodePtr labelValue(const PdfContext& ctx, NodePtr label, NodePtr value, double gap, double labelWidth, double endRoom)
{
    return std::make_shared<LabelValue>(ctx.rtl, std::move(label), std::move(value), gap, labelWidth, endRoom);
}
NodePtr cells(const PdfContext& ctx, QList<std::pair<NodePtr, double>> columns, double padH, double padV,
              double gridWidth, QColor background)
{
    return std::make_shared<Cells>(ctx.rtl, std::move(columns), padH, padV, gridWidth, background);
}
