/*
 * Lays out a small caption and its value side by side in one row, the value taking the width the
 * caption leaves.
 */
#include "core/widgets/info_tile.h"

#include "core/widgets/elided_label.h"
#include "core/widgets/font_scale.h"

#include <QHBoxLayout>
#include <QLabel>

InfoTile::InfoTile(const QString& label, const QString& value, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("InfoTile"));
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
    value_->setMaxLines(2);
    value_->setAlignment(Qt::AlignLeading | Qt::AlignTop);
    // Ignored makes the layout disregard the text's own width, so a long value is cut to the space
    // there is instead of widening the tile.
    value_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont vf = value_->font();
    vf.setWeight(QFont::DemiBold);
    value_->setFont(vf);
    // Top alignment keeps the caption level with the first line when the value takes two.
    row->addWidget(caption, 0, Qt::AlignTop);
    row->addWidget(value_, 1);
}
