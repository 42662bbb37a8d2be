/*
 * Builds one row with a small, muted caption at the start and the value aligned to the opposite
 * end.
 */
#include "core/widgets/key_value_info_tile.h"

#include "core/widgets/elided_label.h"
#include "core/widgets/font_scale.h"

#include <QHBoxLayout>
#include <QLabel>

KeyValueInfoTile::KeyValueInfoTile(const QString& label, const QString& value, std::optional<QFont::Weight> valueWeight,
                                   QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("KeyValueInfoTile"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(8);
    auto* caption = new QLabel(label, this);
    caption->setObjectName(QStringLiteral("tileLabel"));
    caption->setForegroundRole(QPalette::PlaceholderText);
    QFont cf = caption->font();
    cf = scaledFont(cf, 0.9);
    caption->setFont(cf);
    value_ = new ElidedLabel(value, this);
    value_->setObjectName(QStringLiteral("tileValue"));
    // Leading and trailing follow the layout direction, so the value moves to the left edge in
    // right-to-left languages.
    value_->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    // The width hint is ignored: a long value gives way to the caption and is elided rather than
    // stretching the row.
    value_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont vf = value_->font();
    vf.setWeight(valueWeight.value_or(QFont::DemiBold));
    value_->setFont(vf);
    row->addWidget(caption);
    row->addWidget(value_, 1);
}
