/*
 * Shows the page position between a back and a forward button and reports the page a click asks
 * for. A click leaves current_ alone: it only emits pageChanged, and the owner moves the control
 * by calling setPages(), which stores both numbers and has refresh() redo visibility, icons,
 * enabled state and text. A change of layout direction runs the same refresh().
 */
#include "core/widgets/custom_paginator.h"

#include "core/widgets/widget_icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

CustomPaginator::CustomPaginator(int currentPage, int totalPages, QWidget* parent, Texts texts)
    : QWidget(parent), texts_(std::move(texts))
{
    setObjectName(QStringLiteral("CustomPaginator"));
    // pageInfoText() calls this function without a check, and an empty std::function throws when
    // called, so the default must be in place before setPages() runs below.
    if (!texts_.pageInfo)
        texts_.pageInfo = [](int c, int t) { return QStringLiteral("Page %1 of %2").arg(c).arg(t); };
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    row_ = new QWidget(this);
    auto* row = new QHBoxLayout(row_);
    row->setContentsMargins(0, 4, 0, 4);
    previous_ = new QToolButton(row_);
    previous_->setObjectName(QStringLiteral("previousPage"));
    previous_->setAutoRaise(true);
    previous_->setToolTip(texts_.previousPage);
    previous_->setAccessibleName(texts_.previousPage);
    info_ = new QLabel(row_);
    info_->setObjectName(QStringLiteral("pageInfo"));
    next_ = new QToolButton(row_);
    next_->setObjectName(QStringLiteral("nextPage"));
    next_->setAutoRaise(true);
    next_->setToolTip(texts_.nextPage);
    next_->setAccessibleName(texts_.nextPage);
    row->addWidget(previous_);
    row->addWidget(info_);
    row->addWidget(next_);
    outer->addStretch();
    outer->addWidget(row_);
    outer->addStretch();
    connect(previous_, &QToolButton::clicked, this, [this] {
        if (current_ >= 2)
            Q_EMIT pageChanged(current_ - 1);
    });
    connect(next_, &QToolButton::clicked, this, [this] {
        if (current_ < total_)
            Q_EMIT pageChanged(current_ + 1);
    });
    setPages(currentPage, totalPages);
}

void CustomPaginator::setPages(int currentPage, int totalPages)
{
    // Both numbers are kept as given, without clamping: page 7 of 5 leaves next_ disabled, since 7
    // < 5 is false, while previous_ offers page 6.
    current_ = currentPage;
    total_ = totalPages;
    refresh();
}

QString CustomPaginator::pageInfoText() const { return texts_.pageInfo(current_, total_); }

void CustomPaginator::refresh()
{
    // Only the inner row is hidden, so the paginator's own visibility stays with its owner.
    row_->setVisible(total_ > 1);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // "Previous" points backwards in the reading direction.
    previous_->setIcon(WidgetIcons::glyph(rtl ? glyphs::kChevronRight : glyphs::kChevronLeft, QPalette::ButtonText));
    next_->setIcon(WidgetIcons::glyph(rtl ? glyphs::kChevronLeft : glyphs::kChevronRight, QPalette::ButtonText));
    previous_->setEnabled(current_ >= 2);
    next_->setEnabled(current_ < total_);
    info_->setText(pageInfoText());
}

void CustomPaginator::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        refresh();
}
