/*
 * Draws text over at most maxLines_ lines, ending the last with an ellipsis when the rest does not
 * fit. relayout() has layoutLines() break the text for the current contents width and keeps the
 * result in lines_, which paintEvent() merely draws. Whatever alters the text, line limit, font,
 * direction or size must therefore reach relayout(). heightForWidth() calls layoutLines() itself
 * for a trial width and leaves lines_ untouched.
 */
#include "core/widgets/elided_label.h"

#include "core/widgets/bidi_text.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QFrame(parent), text_(text)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    relayout();
}

void ElidedLabel::setText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    updateGeometry();
    relayout();
}

void ElidedLabel::setMaxLines(int lines)
{
    maxLines_ = qMax(1, lines);
    updateGeometry();
    relayout();
}

void ElidedLabel::setAlignment(Qt::Alignment alignment)
{
    // Alignment moves finished lines without breaking them anew, so a repaint is enough.
    alignment_ = alignment;
    update();
}

QStringList ElidedLabel::layoutLines(int width, bool* elided) const
{
    *elided = false;
    // Empty text gives no lines; text with no width to go in gives one blank line and does not
    // count as elided.
    if (text_.isEmpty() || width <= 0)
        return text_.isEmpty() ? QStringList() : QStringList{QString()};
    const QFontMetrics fm(font());
    if (maxLines_ == 1) {
        const QString single = QString(text_).replace(QLatin1Char('\n'), QLatin1Char(' '));
        const QString cut = fm.elidedText(single, Qt::ElideRight, width);
        *elided = cut != single;
        return {cut};
    }
    QStringList out;
    QTextLayout layout(text_, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(layoutDirection());
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // The last permitted line takes all the text that remains, not just its own share, so that
        // elidedText can tell whether something is left out. With maxLines_ at 3 this happens once
        // out holds 2 lines.
        if (out.size() == maxLines_ - 1) {
            const QString rest = text_.mid(line.textStart()).replace(QLatin1Char('\n'), QLatin1Char(' '));
            const QString cut = fm.elidedText(rest, Qt::ElideRight, width);
            *elided = cut != rest;
            out.append(cut);
            break;
        }
        // Trimming drops the space a line was wrapped at, which would otherwise shift centred or
        // right-aligned text.
        out.append(text_.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return out;
}

QStringList ElidedLabel::visibleLines() const { return lines_; }

void ElidedLabel::relayout()
{
    bool elided = false;
    lines_ = layoutLines(contentsRect().width(), &elided);
    if (elided != elided_) {
        elided_ = elided;
        Q_EMIT elidedChanged(elided);
    }
    // Runs after each relayout, whereas the signal above is emitted only when the state flips.
    onElisionKnown(elided_);
    update();
}

void ElidedLabel::onElisionKnown(bool) {}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetrics fm(font());
    const QMargins m = contentsMargins();
    const int w = fm.horizontalAdvance(QString(text_).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    // Text width is capped at 600, so a 900 pixel text without margins asks for 602. The height is
    // that of one line; heightForWidth() accounts for more.
    return QSize(qMin(w, 600) + m.left() + m.right() + 2, fm.height() + m.top() + m.bottom());
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QFontMetrics fm(font());
    const QMargins m = contentsMargins();
    return QSize(fm.horizontalAdvance(QStringLiteral("…")) + m.left() + m.right(), fm.height() + m.top() + m.bottom());
}

int ElidedLabel::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    bool elided = false;
    // Counting at least one line keeps an empty label as tall as a line.
    const int n = qMax(1, int(layoutLines(width - m.left() - m.right(), &elided).size()));
    return n * QFontMetrics(font()).lineSpacing() + m.top() + m.bottom();
}

void ElidedLabel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (lines_.isEmpty())
        return;
    QPainter p(this);
    p.setPen(palette().color(foregroundRole()));
    const QFontMetrics fm(font());
    const QRect r = contentsRect();
    const int total = int(lines_.size()) * fm.lineSpacing();
    int y = r.top();
    // In a rectangle 100 high starting at 0, two lines of 20 start at 30 when centred and at 60
    // when at the bottom. The + 1 there makes up for QRect::bottom() being top + height - 1.
    if (alignment_ & Qt::AlignVCenter)
        y = r.top() + (r.height() - total) / 2;
    else if (alignment_ & Qt::AlignBottom)
        y = r.bottom() - total + 1;
    // Resolved once against the label's own direction. The result is marked absolute, so the
    // direction set for each line below does not mirror it again.
    const Qt::Alignment h = QStyle::visualAlignment(layoutDirection(), alignment_ & Qt::AlignHorizontal_Mask);
    for (const QString& line : lines_) {
        // Each line in its own direction: "@admin" stays "@admin" in Arabic.
        p.setLayoutDirection(bidi::ownDirection(line));
        p.drawText(QRect(r.left(), y, r.width(), fm.lineSpacing()), int(h | Qt::AlignVCenter), line);
        y += fm.lineSpacing();
    }
}

void ElidedLabel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    relayout();
}

void ElidedLabel::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange)
        relayout();
}

#include "moc_elided_label.cpp"
