/*
 * Lays out and paints the text of table cells, and builds the row of edit and delete buttons.
 * paintCellLines takes the padding off the cell, has cellLines turn the text into lines that fit,
 * and draws them as one centred block. The layout depends on the text, width, font and line limit
 * alone, so it can be worked out without a painter. Measuring and drawing must use the same font
 * and width, or lines are cut in the wrong place.
 */
#include "core/list_table/local_list_table.h"

#include "generated/phrases.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/widget_icons.h"

#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTextLayout>

namespace {
constexpr int kCellLinesPadding = 8; // the table's own cell padding
} // namespace

// A cell of 100 pixels leaves 84 for text. Below 17 pixels the result is zero or negative, for
// which cellLines gives no lines.
int cellTextWidth(int cellWidth) { return cellWidth - 2 * kCellLinesPadding; }

QStringList cellLines(const QString& text, int width, const QFont& font, int maxLines)
{
    if (text.isEmpty() || width <= 0)
        return {};
    const QFontMetrics metrics(font);
    QStringList paragraphs = text.split(u'\n');
    QStringList shown;
    if (maxLines <= 0) {
        for (const QString& line : paragraphs)
            shown << metrics.elidedText(line, Qt::ElideRight, width);
        return shown;
    }
    // Runs for the lines before the last, which is handled below because it alone may need an
    // ellipsis. With maxLines 1 the loop is skipped.
    while (!paragraphs.isEmpty() && shown.size() < maxLines - 1) {
        QString line = paragraphs.takeFirst();
        if (metrics.horizontalAdvance(line) > width) {
            QTextLayout layout(line, font);
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            QTextLine first = layout.createLine();
            // The width has to be set before the line's length is read, since it decides where the
            // line breaks.
            first.setLineWidth(width);
            const int end = first.textStart() + first.textLength();
            layout.endLayout();
            const QString rest = line.mid(end).trimmed();
            line = line.left(end).trimmed();
            // The remainder goes back to the front, so it becomes the next line and counts towards
            // maxLines like any other.
            if (!rest.isEmpty())
                paragraphs.prepend(rest);
        }
        shown << line;
    }
    // With maxLines 2, "a\nb\nc" shows "a" and then "b" with an ellipsis, since "c" is still
    // waiting.
    if (!paragraphs.isEmpty()) {
        QString last = paragraphs.takeFirst();
        // Lines beyond the last shown are not shown: say so with an ellipsis.
        if (!paragraphs.isEmpty())
            last += QChar(0x2026);
        shown << metrics.elidedText(last, Qt::ElideRight, width);
    }
    return shown;
}

void paintCellLines(QPainter* painter, const QStyleOptionViewItem& option, const QString& text, const QColor& colour, bool bold,
                    int maxLines)
{
    QFont font = option.font;
    font.setBold(bold);
    const QFontMetrics metrics(font);
    const QRect r = option.rect.adjusted(kCellLinesPadding, 0, -kCellLinesPadding, -1);
    const bool selected = option.state & QStyle::State_Selected;
    // The given colour gives way to the palette's highlighted text on a selected row, so that it
    // stays readable on the selection background.
    painter->setPen(colour.isValid() && !selected ? colour
                                                   : option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(font);
    painter->setLayoutDirection(option.direction);
    // Leading and trailing become left or right for the text direction. The vertical part is
    // dropped because each line is centred in its own strip.
    const Qt::Alignment align = QStyle::visualAlignment(option.direction, option.displayAlignment) & Qt::AlignHorizontal_Mask;
    const QStringList lines = cellLines(text, r.width(), font, maxLines);
    const int step = metrics.lineSpacing();
    // Two lines of 16 pixels in a height of 40 start 4 pixels down. A block taller than the row
    // starts above it and overflows at both ends.
    int y = r.top() + (r.height() - int(lines.size()) * step) / 2;
    for (const QString& line : lines) {
        painter->drawText(QRect(r.left(), y, r.width(), step), int(align | Qt::AlignVCenter), line);
        y += step;
    }
}

QWidget* editDeleteActions(std::function<void()> onEdit, std::function<void()> onDelete, QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("editDeleteActions"));
    auto* flow = new FlowLayout(box, 6, 6);
    if (onEdit) {
        auto* edit = new QPushButton(WidgetIcons::glyph(glyphs::kEdit, QPalette::ButtonText), l10n::tr(box, QStringLiteral("Edit")), box);
        edit->setObjectName(QStringLiteral("editAction"));
        edit->setFlat(true);
        edit->setCursor(Qt::PointingHandCursor);
        // The box is the connection's context and the lambda holds its own copy of the callback,
        // so the connection ends with the box.
        QObject::connect(edit, &QPushButton::clicked, box, [onEdit] { onEdit(); });
        flow->addWidget(edit);
    }
    if (onDelete) {
        const QColor red(0xc4, 0x2b, 0x1c);
        auto* del = new QPushButton(WidgetIcons::glyph(glyphs::kDelete, red), l10n::tr(box, QStringLiteral("Delete")), box);
        del->setObjectName(QStringLiteral("deleteAction"));
        del->setProperty("severity", QStringLiteral("danger"));
        del->setFlat(true);
        del->setCursor(Qt::PointingHandCursor);
        // The palette colours the label to match the glyph, which was already made in the same
        // red.
        QPalette p = del->palette();
        p.setColor(QPalette::ButtonText, red);
        del->setPalette(p);
        QObject::connect(del, &QPushButton::clicked, box, [onDelete] { onDelete(); });
        flow->addWidget(del);
    }
    return box;
}
