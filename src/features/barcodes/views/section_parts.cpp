/*
 * Builds the bold heading label and the sunken horizontal line that split a form into sections;
 * the parent passed in owns each widget.
 */
#include "features/barcodes/views/section_parts.h"

#include <QFrame>
#include <QLabel>

QLabel* sectionHeading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

QFrame* sectionDivider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}
