/*
 * Builds one row with a caption at the start, a stretch, and at the end either a caller's widget
 * or a text label made here.
 */
#include "core/widgets/key_value_row.h"

#include <QHBoxLayout>
#include <QLabel>

KeyValueRow::KeyValueRow(const QString& label, const QString& value, QWidget* valueView, std::optional<QFont> labelStyle,
                         std::optional<QFont> valueStyle, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("KeyValueRow"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(8);
    auto* caption = new QLabel(label, this);
    caption->setObjectName(QStringLiteral("rowLabel"));
    if (labelStyle)
        caption->setFont(*labelStyle);
    row->addWidget(caption);
    row->addStretch(1);
    // A given view wins: `value` and `valueStyle` then go unused and valueLabel_ stays null.
    // setParent makes the row its owner, so it is deleted with the row. Exactly one of the two
    // value pointers is set.
    if (valueView) {
        valueView_ = valueView;
        valueView->setParent(this);
        row->addWidget(valueView, 0, Qt::AlignTrailing | Qt::AlignVCenter);
    } else {
        valueLabel_ = new QLabel(value, this);
        valueLabel_->setObjectName(QStringLiteral("rowValue"));
        valueLabel_->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        valueLabel_->setWordWrap(true);
        if (valueStyle)
            valueLabel_->setFont(*valueStyle);
        row->addWidget(valueLabel_, 0);
    }
}
