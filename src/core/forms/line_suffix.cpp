#include "core/forms/line_suffix.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

QLabel* addLineSuffix(QLineEdit* line, const QString& sign)
{
    auto* label = new QLabel(sign, line);
    label->setObjectName(QStringLiteral("lineSuffix"));
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(8, 0, 8, 0);
    row->addStretch(1);
    row->addWidget(label);
    const int room = label->sizeHint().width() + 8;
    line->setTextMargins(room, 0, room, 0);
    return label;
}
