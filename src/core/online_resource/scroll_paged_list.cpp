#include "core/online_resource/scroll_paged_list.h"

#include "core/online_resource/online_list_screen.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/empty_state_widget.h"
#include "core/widgets/error_display_widget.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/widget_icons.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

ScrollRow::ScrollRow(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("scrollRow"));
    setCursor(Qt::PointingHandCursor);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void ScrollRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
    QFrame::mouseReleaseEvent(event);
}

void ScrollRow::enterEvent(QEnterEvent* event)
{
    setBackgroundRole(QPalette::AlternateBase);
    QFrame::enterEvent(event);
}

void ScrollRow::leaveEvent(QEvent* event)
{
    setBackgroundRole(QPalette::Base);
    QFrame::leaveEvent(event);
}

namespace scroll_cells {

QWidget* text(const QString& text, QWidget* parent, bool strong, Qt::Alignment align)
{
    auto* label = new ElidedLabel(text, parent);
    label->setMaxLines(1);
    label->setAlignment(align | Qt::AlignVCenter);
    if (strong) {
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
    }
    return label;
}

QWidget* twoLines(const QString& first, const QString& second, QWidget* parent, bool strongFirst)
{
    auto* box = new QWidget(parent);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(2);
    v->addWidget(scroll_cells::text(first, box, strongFirst));
    auto* caption = static_cast<ElidedLabel*>(scroll_cells::text(second, box));
    QFont f = caption->font();
    f.setPointSizeF(f.pointSizeF() * 0.85);
    caption->setFont(f);
    caption->setForegroundRole(QPalette::PlaceholderText);
    v->addWidget(caption);
    if (!strongFirst) {
        auto* top = static_cast<ElidedLabel*>(v->itemAt(0)->widget());
        top->setFont(f);
        top->setForegroundRole(QPalette::PlaceholderText);
    }
    return box;
}

QWidget* icon(char16_t glyph, const QColor& color, const QString& tooltip, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(WidgetIcons::glyph(glyph, color).pixmap(16, 16));
    label->setAlignment(Qt::AlignCenter);
    label->setToolTip(tooltip);
    return label;
}

QWidget* editDelete(QWidget* parent, const QString& editTip, const QString& deleteTip, std::function<void()> edit,
                    std::function<void()> remove, bool editShown, bool deleteShown)
{
    auto* box = new QWidget(parent);
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    h->addStretch(1);
    const auto button = [box, h](char16_t glyph, const QIcon& icon, const QString& tip, std::function<void()> run) {
        auto* b = new QToolButton(box);
        b->setObjectName(glyph == glyphs::kEdit ? QStringLiteral("editButton") : QStringLiteral("deleteButton"));
        b->setIcon(icon);
        b->setIconSize(QSize(16, 16));
        b->setAutoRaise(true);
        b->setToolTip(tip);
        QObject::connect(b, &QToolButton::clicked, box, [run] { run(); });
        h->addWidget(b);
    };
    if (editShown)
        button(glyphs::kEdit, WidgetIcons::glyph(glyphs::kEdit), editTip, std::move(edit));
    if (deleteShown)
        button(glyphs::kDelete, WidgetIcons::glyph(glyphs::kDelete, QColor(0xF4, 0x43, 0x36)), deleteTip, std::move(remove));
    return box;
}

} // namespace scroll_cells

ScrollPagedListBase::ScrollPagedListBase(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("scrollPagedList"));
    setFrameShape(QFrame::StyledPanel);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    offline_ = new QLabel(this);
    offline_->setObjectName(QStringLiteral("offlineCopy"));
    offline_->setContentsMargins(12, 6, 12, 6);
    offline_->setWordWrap(true);
    offline_->hide();
    v->addWidget(offline_);
    header_ = new QWidget(this);
    header_->setObjectName(QStringLiteral("scrollHeader"));
    auto* hl = new QHBoxLayout(header_);
    hl->setContentsMargins(12, 8, 12, 8);
    v->addWidget(header_);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    v->addWidget(divider);

    stack_ = new QStackedWidget(this);
    v->addWidget(stack_, 1);
    loadingPage_ = new QWidget(stack_);
    auto* lv = new QVBoxLayout(loadingPage_);
    lv->addStretch(1);
    lv->addWidget(new ProgressRing(loadingPage_, 48), 0, Qt::AlignCenter);
    lv->addStretch(1);
    stack_->addWidget(loadingPage_);

    scroll_ = new QScrollArea(stack_);
    scroll_->setObjectName(QStringLiteral("scrollRows"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rowsHost_ = new QWidget(scroll_);
    rowsLayout_ = new QVBoxLayout(rowsHost_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(0);
    moreRing_ = new QWidget(rowsHost_);
    auto* mv = new QHBoxLayout(moreRing_);
    mv->addWidget(new ProgressRing(moreRing_, 20), 0, Qt::AlignCenter);
    moreRing_->hide();
    rowsLayout_->addWidget(moreRing_);
    rowsLayout_->addStretch(1);
    scroll_->setWidget(rowsHost_);
    stack_->addWidget(scroll_);

    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { checkNearEnd(); });
    // The header's columns stay over the rows' when the scroll bar takes its width.
    connect(scroll_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this, hl](int, int max) {
        const int bar = max > 0 ? scroll_->verticalScrollBar()->sizeHint().width() : 0;
        hl->setContentsMargins(12, 8, 12 + bar, 8);
    });
    auto* pull = new PullToRefresh(scroll_);
    connect(pull, &PullToRefresh::pulled, this, &ScrollPagedListBase::pulled);
}

void ScrollPagedListBase::checkNearEnd()
{
    const QScrollBar* bar = scroll_->verticalScrollBar();
    if (content_ == Content::rows && bar->maximum() > 0 && bar->value() >= 0.9 * bar->maximum())
        Q_EMIT nearEnd();
}

QString ScrollPagedListBase::offlineText() const
{
    return offline_->isVisible() || !offline_->isHidden() ? offline_->text() : QString();
}

void ScrollPagedListBase::setHeaders(const std::vector<std::pair<QString, int>>& titles,
                                     const std::vector<Qt::Alignment>& aligns)
{
    auto* hl = static_cast<QHBoxLayout*>(header_->layout());
    while (QLayoutItem* item = hl->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (size_t i = 0; i < titles.size(); ++i) {
        QWidget* cell = scroll_cells::text(titles[i].first, header_, true, aligns[i] & Qt::AlignHorizontal_Mask);
        hl->addWidget(cell, titles[i].second);
    }
}

void ScrollPagedListBase::showLoading()
{
    content_ = Content::loading;
    stack_->setCurrentWidget(loadingPage_);
}

void ScrollPagedListBase::showError(const QString& message)
{
    content_ = Content::error;
    errorText_ = message;
    if (errorPage_) {
        stack_->removeWidget(errorPage_);
        errorPage_->deleteLater();
    }
    errorPage_ = new ErrorDisplayWidget(message, [this] { Q_EMIT retried(); }, std::nullopt, stack_);
    stack_->addWidget(errorPage_);
    stack_->setCurrentWidget(errorPage_);
}

void ScrollPagedListBase::showEmpty(const QString& message, char16_t glyph)
{
    content_ = Content::empty;
    emptyText_ = message;
    if (emptyPage_) {
        stack_->removeWidget(emptyPage_);
        emptyPage_->deleteLater();
    }
    emptyPage_ = new EmptyStateWidget(message, WidgetIcons::glyph(glyph, QPalette::Highlight), nullptr, stack_);
    stack_->addWidget(emptyPage_);
    stack_->setCurrentWidget(emptyPage_);
}

void ScrollPagedListBase::showRows(bool loadingMore)
{
    content_ = Content::rows;
    moreRing_->setVisible(loadingMore);
    stack_->setCurrentWidget(scroll_);
}

void ScrollPagedListBase::showCopy(const OnlineCopy& copy)
{
    if (!copy.offline()) {
        offline_->hide();
        return;
    }
    const auto [title, detail] = online_list::offlineTexts(this, copy);
    offline_->setText(detail.isEmpty() ? title : title + QLatin1Char('\n') + detail);
    offline_->show();
}

void ScrollPagedListBase::clearRows()
{
    for (ScrollRow* r : rows_) {
        rowsLayout_->removeWidget(r);
        delete r;
    }
    rows_.clear();
}

QWidget* ScrollPagedListBase::rowParent() const { return rowsHost_; }

ScrollRow* ScrollPagedListBase::appendRow(const std::vector<QWidget*>& cells, const std::vector<int>& stretches)
{
    auto* row = new ScrollRow(rowsHost_);
    auto* v = new QVBoxLayout(row);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(12, 8, 12, 8);
    for (size_t i = 0; i < cells.size(); ++i) {
        cells[i]->setParent(row);
        cells[i]->setMinimumWidth(0);
        cells[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        line->addWidget(cells[i], stretches[i]);
    }
    v->addLayout(line);
    auto* divider = new QFrame(row);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Midlight);
    v->addWidget(divider);
    // Before the "loading more" ring and the closing stretch.
    rowsLayout_->insertWidget(int(rows_.size()), row);
    rows_.push_back(row);
    return row;
}

#include "moc_scroll_paged_list.cpp"
