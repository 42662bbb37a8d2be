#include "core/list_table/local_list_table.h"

#include "generated/phrases.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/widget_icons.h"

#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>

void paintCellLines(QPainter* painter, const QStyleOptionViewItem& option, const QString& text, const QColor& colour, bool bold)
{
    constexpr int kPadding = 8; // the table's own cell padding
    QFont font = option.font;
    font.setBold(bold);
    const QFontMetrics metrics(font);
    const QRect r = option.rect.adjusted(kPadding, 0, -kPadding, -1);
    const bool selected = option.state & QStyle::State_Selected;
    painter->setPen(colour.isValid() && !selected ? colour
                                                   : option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(font);
    painter->setLayoutDirection(option.direction);
    const Qt::Alignment align = QStyle::visualAlignment(option.direction, option.displayAlignment) & Qt::AlignHorizontal_Mask;
    const QStringList lines = text.split(u'\n');
    const int step = metrics.lineSpacing();
    int y = r.top() + (r.height() - int(lines.size()) * step) / 2;
    for (const QString& line : lines) {
        painter->drawText(QRect(r.left(), y, r.width(), step), int(align | Qt::AlignVCenter),
                          metrics.elidedText(line, Qt::ElideRight, r.width()));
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
        QPalette p = del->palette();
        p.setColor(QPalette::ButtonText, red);
        del->setPalette(p);
        QObject::connect(del, &QPushButton::clicked, box, [onDelete] { onDelete(); });
        flow->addWidget(del);
    }
    return box;
}
