#include "features/sells_workflow/views/status_badge.h"

#include "core/theme/contrast.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/widget_icons.h"

#include <QHBoxLayout>
#include <QLabel>

StatusBadge::StatusBadge(const QString& text, const QColor& color, char16_t icon, QWidget* parent)
    : QFrame(parent), color_(color)
{
    setObjectName(QStringLiteral("statusBadge"));
    // White text on the status colour, deepened as far as it takes to read (the
    // bright green of "Paid" and the amber of "Due" are too light for white).
    setStyleSheet(QStringLiteral("#statusBadge { background: %1; border-radius: 4px; }").arg(fill().name()));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(7, 2, 7, 2);
    row->setSpacing(4);
    if (icon) {
        auto* glyph = new QLabel(this);
        glyph->setPixmap(WidgetIcons::glyph(icon, QColor(Qt::white)).pixmap(10, 10));
        row->addWidget(glyph);
    }
    text_ = new ElidedLabel(text, this);
    QFont f = text_->font();
    f.setPointSize(8);
    f.setBold(true);
    text_->setFont(f);
    text_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    text_->setVisible(!text.isEmpty());
    row->addWidget(text_);
}

QString StatusBadge::text() const { return text_->text(); }

QColor StatusBadge::fill() const { return readableOn(color_, QColor(Qt::white)); }

#include "moc_status_badge.cpp"
