/*
 * Shows a header row with a toggle button, a count badge and a clear button above a wrapping area
 * of filter fields. The toggle's checked state is the only record of whether the panel is open,
 * and user clicks and setExpanded both end in the same code. The panel knows nothing of the
 * filters themselves: it announces that clearing was asked for, and its owner reports the new
 * count through setActiveCount.
 */
#include "core/widgets/filter_panel.h"

#include "core/l10n/tr.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/pill_badge.h"
#include "core/widgets/widget_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

FilterPanel::FilterPanel(std::vector<QWidget*> children, int activeCount, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FilterPanel"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(8);

    auto* headerRow = new QHBoxLayout();
    headerRow->setSpacing(8);
    header_ = new QToolButton(this);
    header_->setObjectName(QStringLiteral("filterHeader"));
    header_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header_->setAutoRaise(true);
    header_->setCheckable(true);
    header_->setIcon(WidgetIcons::glyph(glyphs::kFilter, QPalette::ButtonText));
    header_->setText(l10n::tr(this, QStringLiteral("Filters")));
    QFont f = header_->font();
    f.setWeight(QFont::DemiBold);
    header_->setFont(f);
    badge_ = new PillBadge(QString(), true, this);
    badge_->setObjectName(QStringLiteral("filterBadge"));
    clear_ = new QToolButton(this);
    clear_->setObjectName(QStringLiteral("filterClear"));
    clear_->setProperty("link", true);
    clear_->setAutoRaise(true);
    clear_->setCursor(Qt::PointingHandCursor);
    clear_->setText(l10n::tr(this, QStringLiteral("Clear")));
    headerRow->addWidget(header_);
    headerRow->addWidget(badge_);
    headerRow->addWidget(clear_);
    headerRow->addStretch();
    outer->addLayout(headerRow);

    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("filterContent"));
    auto* flow = new FlowLayout(content_, 16, 12);
    // Bottom alignment lines up the input fields of a run even when some have a caption above them
    // and others do not.
    flow->setAlignBottom(true);
    for (QWidget* child : children) {
        // The fields now belong to the content area and are deleted with it.
        child->setParent(content_);
        flow->addWidget(child);
    }
    outer->addWidget(content_);

    connect(header_, &QToolButton::toggled, this, &FilterPanel::setExpanded);
    connect(clear_, &QToolButton::clicked, this, &FilterPanel::clearRequested);
    // The button starts unchecked, so no toggled signal comes from this call; it is needed to hide
    // the content and set the property.
    setExpanded(false);
    setActiveCount(activeCount);
}

void FilterPanel::setActiveCount(int count)
{
    activeCount_ = count;
    badge_->setText(QString::number(count));
    // At zero or below both the badge and the clear button disappear.
    badge_->setVisible(count > 0);
    clear_->setVisible(count > 0);
}

bool FilterPanel::isExpanded() const { return header_->isChecked(); }

void FilterPanel::setExpanded(bool expanded)
{
    // setChecked emits toggled, which calls this method again with the same value. The comparison
    // then finds them equal and ends the recursion, and the outer call just repeats the last two
    // steps.
    if (header_->isChecked() != expanded)
        header_->setChecked(expanded);
    header_->setProperty("expanded", expanded);
    content_->setVisible(expanded);
}

// Ownership of the field passes to the returned box, whose fixed width keeps neighbouring fields
// in even columns.
QWidget* filterField(const QString& label, QWidget* field, QWidget* parent)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("filterField"));
    box->setFixedWidth(200);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    auto* caption = new QLabel(label, box);
    caption->setObjectName(QStringLiteral("filterFieldLabel"));
    caption->setBuddy(field);
    field->setParent(box);
    v->addWidget(caption);
    v->addWidget(field);
    return box;
}
