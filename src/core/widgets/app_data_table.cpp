#include "core/widgets/app_data_table.h"

#include "generated/phrases.h"
#include "core/widgets/bidi_text.h"
#include "core/widgets/cut_text_cache.h"
#include "core/widgets/font_scale.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/table_prefs.h"
#include "core/widgets/widget_icons.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
constexpr int kCompactRowHeight = 36;
constexpr int kComfortableRowHeight = 44;
constexpr int kCellPadding = 8;
constexpr int kSortIconSize = 14;

QFont headerFont(const QFont& body)
{
    QFont f = scaledFont(body, 12.5 / 14.0);
    f.setWeight(QFont::DemiBold);
    return f;
}

Qt::Alignment alignmentFor(bool numeric) { return (numeric ? Qt::AlignTrailing : Qt::AlignLeading) | Qt::AlignVCenter; }

// Draws a cell's text on one line, cut with an ellipsis, with a faint bottom
// border; the tooltip shows the whole text only when it was cut.
class CellTextDelegate : public QStyledItemDelegate
{
public:
    CellTextDelegate(const AppDataTableWidget* table, QObject* parent) : QStyledItemDelegate(parent), table_(table) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        const QWidget* w = option.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        // Without text, icon or check mark the style draws a cell's
        // selection, focus frame or background brush, and nothing else: a
        // plain cell (most of a page) is not handed to it, which would lay
        // out its empty parts and look its rules up for nothing.
        const bool plain = !(opt.state & (QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver))
                           && opt.backgroundBrush.style() == Qt::NoBrush
                           && !(opt.features & (QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration));
        if (!plain)
            style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
        painter->save();
        if (!table_->paintCell(painter, opt, index.row(), index.column())) {
            const QRect r = textRect(option);
            const CutTextCache::Text& shown = shown_.text(text, r.width(), opt.font, opt.fontMetrics);
            const bool selected = opt.state & QStyle::State_Selected;
            painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
            painter->setFont(opt.font);
            // Placed by the layout's direction, laid out in the text's own: an
            // e-mail address or "30 Days" reads the same in an Arabic table.
            const Qt::Alignment align = QStyle::visualAlignment(opt.direction, opt.displayAlignment);
            const int x = align & Qt::AlignRight     ? r.right() + 1 - shown.advance
                          : align & Qt::AlignHCenter ? r.left() + (r.width() - shown.advance) / 2
                                                     : r.left();
            painter->drawStaticText(QPoint(x, r.top() + (r.height() - opt.fontMetrics.height()) / 2), shown.text);
        }
        // The border as a one-pixel fill: a line goes through the stroker.
        painter->fillRect(QRect(option.rect.left(), option.rect.bottom(), option.rect.width(), 1),
                          opt.palette.color(QPalette::Midlight));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s;
        if (const QVariant hint = index.data(Qt::SizeHintRole); hint.isValid()) {
            s = hint.toSize();
        } else {
            // Measured on the part a cell can show: never a huge text whole.
            QStyleOptionViewItem opt = option;
            initStyleOption(&opt, index);
            opt.text = CutTextCache::shownPart(opt.text);
            const QWidget* w = option.widget;
            QStyle* style = w ? w->style() : QApplication::style();
            s = style->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), w);
        }
        return QSize(s.width() + 2 * kCellPadding, qMax(s.height() + 8, option.fontMetrics.height() + 9));
    }

    void forgetLaidOutTexts() { shown_.clear(); }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        if (event->type() != QEvent::ToolTip)
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        const QString text = index.data(Qt::DisplayRole).toString();
        // A huge text shows its start: a tooltip lays out all it is given.
        const QString part = CutTextCache::shownPart(text);
        if (!part.trimmed().isEmpty() && (part.size() < text.size() || isCut(part, option)))
            QToolTip::showText(event->globalPos(), part.size() < text.size() ? part + QChar(0x2026) : text, view);
        else
            QToolTip::hideText();
        return true;
    }

    static QRect textRect(const QStyleOptionViewItem& option) { return option.rect.adjusted(kCellPadding, 0, -kCellPadding, -1); }

private:
    const AppDataTableWidget* table_;
    // Laying a cell's text out was most of a table's paint: each is laid out once.
    mutable CutTextCache shown_;

    // A text of several lines (drawn by a column's painter) is cut when it
    // has more lines than a row holds or a line wider than the cell.
    bool isCut(const QString& text, const QStyleOptionViewItem& option) const
    {
        const int width = textRect(option).width();
        if (!text.contains(u'\n'))
            return option.fontMetrics.horizontalAdvance(text) > width;
        const QStringList lines = text.split(u'\n');
        if (lines.size() > table_->rowLines())
            return true;
        return std::any_of(lines.cbegin(), lines.cend(),
                           [&](const QString& line) { return option.fontMetrics.horizontalAdvance(line) > width; });
    }
};
} // namespace

// ---------------------------------------------------------------- model

void AppTableModel::setShape(std::vector<TableColumnSpec> columns, int rows, TextAt text, std::vector<bool> hasCell)
{
    beginResetModel();
    columns_ = std::move(columns);
    rows_ = rows;
    text_ = std::move(text);
    hasCell_ = std::move(hasCell);
    endResetModel();
}

void AppTableModel::setRowCount(int rows, TextAt text)
{
    const int before = rows_;
    if (rows < before) {
        beginRemoveRows({}, rows, before - 1);
        rows_ = rows;
        endRemoveRows();
    }
    text_ = std::move(text);
    if (rows > before) {
        beginInsertRows({}, before, rows - 1);
        rows_ = rows;
        endInsertRows();
    }
    const int kept = std::min(before, rows);
    if (kept > 0 && !columns_.empty())
        Q_EMIT dataChanged(index(0, 0), index(kept - 1, int(columns_.size()) - 1));
}

QVariant AppTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_ || index.column() >= int(columns_.size()))
        return {};
    const TableColumnSpec& c = columns_[size_t(index.column())];
    switch (role) {
    case Qt::DisplayRole: {
        if (size_t(index.column()) < hasCell_.size() && hasCell_[size_t(index.column())])
            return {};
        const QString t = text_ ? text_(index.row(), index.column()) : QString();
        return t.trimmed().isEmpty() ? QString() : t;
    }
    case Qt::TextAlignmentRole: return QVariant::fromValue(alignmentFor(c.numeric));
    default: return {};
    }
}

QVariant AppTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= int(columns_.size()))
        return {};
    const TableColumnSpec& c = columns_[size_t(section)];
    if (role == Qt::DisplayRole)
        return l10n::tr(place_, c.title);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(alignmentFor(c.numeric));
    return {};
}

// ---------------------------------------------------------------- header

class AppTableHeader : public QHeaderView
{
public:
    AppTableHeader(AppDataTableWidget* table, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), table_(table)
    {
        setObjectName(QStringLiteral("AppTableHeader"));
        setSectionsClickable(true);
        setHighlightSections(false);
        setSortIndicatorShown(false);
        setMouseTracking(true);
        setSectionResizeMode(QHeaderView::Fixed);
        setStretchLastSection(false);
        setMinimumSectionSize(8);
        setDefaultAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logical) const override
    {
        if (!rect.isValid())
            return;
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = rect;
        opt.section = logical;
        opt.text.clear();
        opt.sortIndicator = QStyleOptionHeader::None;
        painter->save();
        style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
        painter->setFont(headerFont(font()));
        const QString title = model() ? model()->headerData(logical, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
        const bool numeric = table_->model()->columns().size() > size_t(logical)
                             && table_->model()->columns()[size_t(logical)].numeric;
        const bool sortable = table_->isSortable(logical);
        QRect area = rect.adjusted(kCellPadding, 0, -kCellPadding, 0);
        const int icon = sortable ? kSortIconSize + 4 : 0;
        const QFontMetrics fm(painter->font());
        const QString shown = CutTextCache::cut(title, qMax(0, area.width() - icon), fm);
        const int textWidth = fm.horizontalAdvance(shown);
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // Logical positions (from the leading edge), mirrored at the end for right to left.
        const int leadOffset = numeric ? area.width() - icon - textWidth : 0;
        QRect textRect(area.left() + leadOffset, area.top(), textWidth, area.height());
        QRect iconRect(textRect.right() + 5, area.center().y() - kSortIconSize / 2, kSortIconSize, kSortIconSize);
        if (rtl) {
            textRect = QStyle::visualRect(Qt::RightToLeft, area, textRect);
            iconRect = QStyle::visualRect(Qt::RightToLeft, area, iconRect);
        }
        painter->setPen(palette().color(QPalette::ButtonText));
        painter->setLayoutDirection(bidi::ownDirection(shown));
        painter->drawText(textRect, int(Qt::AlignVCenter | Qt::AlignLeft | Qt::AlignAbsolute | Qt::TextSingleLine), shown);
        painter->setLayoutDirection(layoutDirection());
        if (sortable) {
            const auto& col = table_->model()->columns()[size_t(logical)];
            const bool current = table_->sortKey() && col.sortKey && *table_->sortKey() == *col.sortKey;
            QIcon glyph;
            if (current)
                glyph = WidgetIcons::glyph(table_->sortAscending() ? glyphs::kArrowUp : glyphs::kArrowDown,
                                           palette().color(QPalette::Highlight));
            else {
                QColor faint = palette().color(QPalette::ButtonText);
                faint.setAlphaF(0.35f);
                glyph = WidgetIcons::glyph(glyphs::kUnfold, faint);
            }
            glyph.paint(painter, iconRect);
        }
        painter->restore();
    }

    void mouseMoveEvent(QMouseEvent* e) override
    {
        const int logical = logicalIndexAt(e->position().toPoint());
        setCursor(logical >= 0 && table_->isSortable(logical) ? Qt::PointingHandCursor : Qt::ArrowCursor);
        QHeaderView::mouseMoveEvent(e);
    }

    QSize sizeHint() const override
    {
        QSize s = QHeaderView::sizeHint();
        s.setHeight(QFontMetrics(headerFont(font())).height() + 16);
        return s;
    }

private:
    AppDataTableWidget* table_;
};

// ---------------------------------------------------------------- footer

// The totals row under the body, its cells aligned with the header's sections
// (and scrolling sideways with them).
class TableFooterBar : public QWidget
{
public:
    TableFooterBar(AppDataTableWidget* table, QTableView* view, QWidget* parent)
        : QWidget(parent), table_(table), view_(view)
    {
        setObjectName(QStringLiteral("AppTableFooter"));
        setAttribute(Qt::WA_StyledBackground);
        setAutoFillBackground(true);
        setBackgroundRole(QPalette::Button);
        setFixedHeight(fontMetrics().height() + 16);
        connect(view->horizontalHeader(), &QHeaderView::sectionResized, this, qOverload<>(&QWidget::update));
        connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, qOverload<>(&QWidget::update));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(rect().topLeft(), rect().topRight());
        QHeaderView* header = view_->horizontalHeader();
        const int origin = header->viewport()->mapTo(table_, QPoint(0, 0)).x() - mapTo(table_, QPoint(0, 0)).x();
        p.setPen(palette().color(QPalette::ButtonText));
        const QFontMetrics fm(font());
        for (int c = 0; c < header->count(); ++c) {
            if (header->isSectionHidden(c))
                continue;
            const int x = origin + header->sectionViewportPosition(c);
            const QRect cell(x + kCellPadding, 0, header->sectionSize(c) - 2 * kCellPadding, height());
            const bool numeric = size_t(c) < table_->model()->columns().size() && table_->model()->columns()[size_t(c)].numeric;
            const QString text = CutTextCache::cut(table_->footerTextAt(c), qMax(0, cell.width()), fm);
            p.setLayoutDirection(bidi::ownDirection(text));
            p.drawText(cell, int(QStyle::visualAlignment(layoutDirection(), alignmentFor(numeric)) | Qt::TextSingleLine), text);
        }
    }

private:
    AppDataTableWidget* table_;
    QTableView* view_;
};

// ---------------------------------------------------------------- table

namespace {
// A body whose background is filled once: the viewport's own fill left out
// under the shaded (odd) rows, which the style fills again for each of their
// cells. A keystroke repaints every row in sight, and filling the viewport
// twice there was a good part of it.
class TableBodyView : public QTableView
{
public:
    explicit TableBodyView(QWidget* parent) : QTableView(parent)
    {
        viewport()->setAutoFillBackground(false);
        viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QWidget* vp = viewport();
        QRegion plain = event->region();
        const QPalette& pal = vp->palette();
        // Only where an opaque shade (or selection) is sure to cover the base.
        if (alternatingRowColors() && pal.brush(QPalette::AlternateBase).isOpaque() && pal.brush(QPalette::Highlight).isOpaque()) {
            const int cellsRight = horizontalHeader()->length() - horizontalHeader()->offset();
            const QRect bounds = plain.boundingRect();
            int row = rowAt(bounds.top());
            const int last = rowAt(bounds.bottom());
            if (row >= 0) {
                for (const int end = last < 0 ? model()->rowCount() - 1 : last; row <= end; ++row) {
                    if (row % 2 == 0 || isRowHidden(row))
                        continue;
                    plain -= QRect(0, rowViewportPosition(row), std::min(cellsRight, vp->width()), rowHeight(row));
                }
            }
        }
        {
            QPainter p(vp);
            const QBrush& base = pal.brush(vp->backgroundRole());
            for (const QRect& r : plain)
                p.fillRect(r, base);
        }
        QTableView::paintEvent(event);
    }
};

QTableView* makeView(AppDataTableWidget* parent, AppTableModel* model)
{
    auto* v = new TableBodyView(parent);
    v->setModel(model);
    v->setItemDelegate(new CellTextDelegate(parent, v));
    v->setShowGrid(false);
    v->setAlternatingRowColors(true);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    v->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    v->verticalHeader()->hide();
    v->setWordWrap(false);
    v->setTextElideMode(Qt::ElideRight);
    v->setFrameShape(QFrame::NoFrame);
    return v;
}
} // namespace

AppDataTableWidget::AppDataTableWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("AppDataTable"));
    setAttribute(Qt::WA_StyledBackground);
    model_ = new AppTableModel(this);
    model_->setTranslationPlace(this);

    pinnedView_ = makeView(this, model_);
    pinnedView_->setObjectName(QStringLiteral("pinnedActions"));
    pinnedView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    pinnedView_->setFocusPolicy(Qt::NoFocus);
    pinnedHeader_ = new AppTableHeader(this, pinnedView_);
    pinnedView_->setHorizontalHeader(pinnedHeader_);

    view_ = makeView(this, model_);
    view_->setObjectName(QStringLiteral("tableBody"));
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    header_ = new AppTableHeader(this, view_);
    view_->setHorizontalHeader(header_);
    pinnedView_->setSelectionModel(view_->selectionModel());

    footer_ = new TableFooterBar(this, view_, this);
    pinnedFooter_ = new TableFooterBar(this, pinnedView_, this);
    hScroll_ = new QScrollBar(Qt::Horizontal, this);
    hScroll_->setObjectName(QStringLiteral("tableHorizontalScroll"));
    hScrollSpacer_ = new QWidget(this);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    grid->addWidget(pinnedView_, 0, 0);
    grid->addWidget(view_, 0, 1);
    grid->addWidget(pinnedFooter_, 1, 0);
    grid->addWidget(footer_, 1, 1);
    grid->addWidget(hScrollSpacer_, 2, 0);
    grid->addWidget(hScroll_, 2, 1);
    grid->setColumnStretch(1, 1);

    // The external scrollbar drives the body's own (hidden) one, so that it can
    // sit under the footer.
    QScrollBar* inner = view_->horizontalScrollBar();
    connect(inner, &QScrollBar::rangeChanged, hScroll_, [this, inner](int min, int max) {
        hScroll_->setRange(min, max);
        hScroll_->setPageStep(inner->pageStep());
        hScroll_->setSingleStep(inner->singleStep());
    });
    connect(inner, &QScrollBar::valueChanged, hScroll_, &QScrollBar::setValue);
    connect(hScroll_, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);

    // The pinned column scrolls vertically in step with the body.
    auto sync = [this](QScrollBar* from, QScrollBar* to) {
        connect(from, &QScrollBar::valueChanged, to, [this, to](int value) {
            if (syncing_ || std::abs(to->value() - value) < 1)
                return;
            syncing_ = true;
            to->setValue(std::clamp(value, to->minimum(), to->maximum()));
            syncing_ = false;
        });
    };
    sync(view_->verticalScrollBar(), pinnedView_->verticalScrollBar());
    connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { ensureVisibleCells(); });
    sync(pinnedView_->verticalScrollBar(), view_->verticalScrollBar());

    for (QTableView* v : {view_, pinnedView_}) {
        connect(v, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { rowActivated(i.row()); });
        v->installEventFilter(this);
        v->viewport()->installEventFilter(this);
    }
    connect(header_, &QHeaderView::sectionClicked, this, [this](int c) {
        if (isSortable(c))
            sortClicked(c);
    });
    connect(pinnedHeader_, &QHeaderView::sectionClicked, this, [this](int c) {
        if (isSortable(c))
            sortClicked(c);
    });

    status_ = new QWidget(this);
    status_->setObjectName(QStringLiteral("tableStatus"));
    auto* sv = new QVBoxLayout(status_);
    // The message spans the table's width, so that a short one stays on one line.
    sv->setAlignment(Qt::AlignVCenter);
    statusLabel_ = new QLabel(status_);
    statusLabel_->setAlignment(Qt::AlignCenter);
    statusLabel_->setWordWrap(true);
    retry_ = new QPushButton(l10n::tr(this, QStringLiteral("Retry")), status_);
    retry_->setObjectName(QStringLiteral("retryButton"));
    sv->addWidget(statusLabel_);
    sv->addSpacing(8);
    sv->addWidget(retry_, 0, Qt::AlignHCenter);
    connect(retry_, &QPushButton::clicked, this, &AppDataTableWidget::retryRequested);
    status_->hide();

    processing_ = new QFrame(this);
    processing_->setObjectName(QStringLiteral("processingCard"));
    static_cast<QFrame*>(processing_)->setFrameShape(QFrame::StyledPanel);
    processing_->setAutoFillBackground(true);
    processing_->setBackgroundRole(QPalette::Base);
    auto* pl = new QHBoxLayout(processing_);
    pl->setContentsMargins(12, 8, 12, 8);
    pl->addWidget(new ProgressRing(processing_, 18));
    auto* processingText = new QLabel(l10n::tr(this, QStringLiteral("Processing...")), processing_);
    processingText->setObjectName(QStringLiteral("processingText"));
    pl->addWidget(processingText);
    processing_->hide();

    connect(TablePrefs::notifier(), &TablePrefsSignals::compactChanged, this, [this] { relayout(); });
    relayout();
}

AppDataTableWidget::~AppDataTableWidget()
{
    // The views, headers and scrollbars are children: they go after this part
    // of the widget, and what they still emit or filter while they go must
    // not reach it.
    QScrollBar* bodyScroll = view_->verticalScrollBar();
    QScrollBar* pinnedScroll = pinnedView_->verticalScrollBar();
    for (QTableView* v : {view_, pinnedView_}) {
        v->removeEventFilter(this);
        v->viewport()->removeEventFilter(this);
        disconnect(v, nullptr, this, nullptr);
    }
    disconnect(header_, nullptr, this, nullptr);
    disconnect(pinnedHeader_, nullptr, this, nullptr);
    disconnect(bodyScroll, nullptr, this, nullptr);
    disconnect(bodyScroll, nullptr, pinnedScroll, nullptr);
    disconnect(pinnedScroll, nullptr, bodyScroll, nullptr);
    disconnect(view_->horizontalScrollBar(), nullptr, hScroll_, nullptr);
}

void AppDataTableWidget::detachRows()
{
    hasCell_.clear();
    hasFooter_ = false;
    shapeSet_ = false;
    model_->setShape(model_->columns(), 0, {}, {});
}

void AppDataTableWidget::forgetLaidOutTexts()
{
    for (QTableView* v : {view_, pinnedView_})
        if (auto* cells = dynamic_cast<CellTextDelegate*>(v->itemDelegate()))
            cells->forgetLaidOutTexts();
}

void AppDataTableWidget::setShape(std::vector<TableColumnSpec> columns, int rows, AppTableModel::TextAt text,
                                  std::vector<bool> hasCell, bool hasFooter, bool sortable)
{
    hasCell_ = hasCell;
    hasFooter_ = hasFooter;
    sortable_ = sortable;
    shapeSet_ = true;
    model_->setShape(std::move(columns), rows, std::move(text), std::move(hasCell));
    lastAvailable_ = -1;
    relayout();
    rebuildCellWidgets();
    updateStatus();
}

bool AppDataTableWidget::setRowsInPlace(int rows, AppTableModel::TextAt text)
{
    // Rows of natural height are measured again by a reset only.
    if (!shapeSet_ || !isFixedHeightMode())
        return false;
    const int before = model_->rowCount();
    // The widgets of removed rows go with them.
    model_->setRowCount(rows, std::move(text));
    cellsBuilt_.resize(size_t(rows), false);
    const auto& cols = model_->columns();
    for (int r = 0; r < std::min(before, rows); ++r) {
        if (!cellsBuilt_[size_t(r)])
            continue;
        for (int c = 0; c < int(cols.size()); ++c) {
            if (size_t(c) >= hasCell_.size() || !hasCell_[size_t(c)])
                continue;
            QTableView* target = layout_.pinned && c == 0 ? pinnedView_ : view_;
            const QModelIndex index = model_->index(r, c);
            QWidget* holder = target->indexWidget(index);
            QLayoutItem* item = holder && holder->layout() ? holder->layout()->itemAt(0) : nullptr;
            if (item && item->widget() && rebindCellWidget(r, c, item->widget()))
                continue;
            if (holder)
                dropCellWidget(target, index);
            buildCell(r, c);
        }
    }
    // Another list: no row stays chosen, as after a reset.
    for (QTableView* v : {view_, pinnedView_})
        if (v->selectionModel())
            v->selectionModel()->clear();
    relayout();
    ensureVisibleCells();
    updateStatus();
    return true;
}

QWidget* AppDataTableWidget::createCellWidget(int, int, QWidget*) { return nullptr; }
bool AppDataTableWidget::rebindCellWidget(int, int, QWidget*) { return false; }
bool AppDataTableWidget::paintCell(QPainter*, const QStyleOptionViewItem&, int, int) const { return false; }
void AppDataTableWidget::sortClicked(int) {}
void AppDataTableWidget::rowActivated(int) {}
std::optional<QString> AppDataTableWidget::footerFor(int) const { return std::nullopt; }
bool AppDataTableWidget::hasRetry() const { return false; }

void AppDataTableWidget::setLoading(bool loading)
{
    loading_ = loading;
    updateStatus();
}

void AppDataTableWidget::setError(std::optional<QString> error)
{
    error_ = std::move(error);
    updateStatus();
}

void AppDataTableWidget::setEmptyText(const QString& text)
{
    emptyText_ = text;
    updateStatus();
}

void AppDataTableWidget::setSort(std::optional<QString> sortKey, bool ascending)
{
    sortKey_ = std::move(sortKey);
    sortAscending_ = ascending;
    header_->viewport()->update();
    pinnedHeader_->viewport()->update();
}

void AppDataTableWidget::setWindowWidthForTesting(std::optional<int> width)
{
    windowWidthForTesting_ = width;
    lastAvailable_ = -1;
    relayout();
}

int AppDataTableWidget::windowWidth() const
{
    if (windowWidthForTesting_)
        return *windowWidthForTesting_;
    return window()->width();
}

bool AppDataTableWidget::isFixedHeightMode() const { return windowWidth() >= kFixedHeightMinWindowWidth; }

int AppDataTableWidget::rowHeight() const
{
    if (!isFixedHeightMode())
        return 0;
    const int usual = TablePrefs::compact() ? kCompactRowHeight : kComfortableRowHeight;
    if (rowLines_ <= 1)
        return usual;
    return std::max(usual, rowLines_ * view_->fontMetrics().lineSpacing() + 12);
}

void AppDataTableWidget::setHeaderShown(bool shown)
{
    header_->setVisible(shown);
    pinnedHeader_->setVisible(shown);
}

void AppDataTableWidget::setRowLines(int lines)
{
    lines = std::max(1, lines);
    if (lines == rowLines_)
        return;
    rowLines_ = lines;
    relayout();
}

double AppDataTableWidget::columnWidth(const QString& key) const
{
    const auto& cols = model_->columns();
    for (size_t i = 0; i < cols.size() && i < layout_.widths.size(); ++i)
        if (cols[i].key == key)
            return layout_.widths[i];
    return 0;
}

QString AppDataTableWidget::widthTextAt(int row, int column) const
{
    return model_->data(model_->index(row, column), Qt::DisplayRole).toString();
}

bool AppDataTableWidget::isSortable(int column) const
{
    const auto& cols = model_->columns();
    return sortable_ && column >= 0 && size_t(column) < cols.size() && cols[size_t(column)].sortKey.has_value();
}

bool AppDataTableWidget::hasFooter() const { return hasFooter_ && model_->rowCount() > 0; }

QString AppDataTableWidget::footerTextAt(int column) const
{
    const std::optional<QString> t = footerFor(column);
    return t ? l10n::tr(this, *t) : QString();
}

QString AppDataTableWidget::statusKind() const
{
    if (model_->rowCount() > 0)
        return {};
    if (error_)
        return QStringLiteral("error");
    return loading_ ? QString() : QStringLiteral("empty");
}

QString AppDataTableWidget::statusText() const
{
    const QString kind = statusKind();
    if (kind == QLatin1String("error"))
        return *error_;
    if (kind == QLatin1String("empty"))
        return l10n::tr(this, emptyText_);
    return {};
}

std::vector<double> AppDataTableWidget::wantedWidths() const
{
    // The title (with the sort arrow) and the longest text of the rows shown,
    // with the cell's padding: a column of widgets or painted cells says nothing.
    const std::vector<TableColumnSpec>& cols = model_->columns();
    std::vector<double> wanted(cols.size(), 0.0);
    const QFontMetrics title(headerFont(font()));
    const QFontMetrics body(view_->font());
    const int rows = model_->rowCount();
    for (int c = 0; c < int(cols.size()); ++c) {
        if (c < int(hasCell_.size()) && hasCell_[size_t(c)])
            continue;
        int widest = title.horizontalAdvance(model_->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString())
                     + (isSortable(c) ? kSortIconSize + 4 : 0);
        for (int r = 0; r < rows; ++r)
            widest = qMax(widest, body.horizontalAdvance(CutTextCache::shownPart(widthTextAt(r, c))));
        // Nothing more: a glyph that reaches past its advance draws into the
        // padding, and a list whose columns all but fit beside the side pane
        // at 1366 wide would cut its longest name for the spare.
        wanted[size_t(c)] = widest + 2 * kCellPadding;
    }
    return wanted;
}

void AppDataTableWidget::relayout()
{
    const bool fixed = isFixedHeightMode();
    const int scrollbar = view_->verticalScrollBar()->sizeHint().width();
    // The view's frame (the style sheet's border) takes its pixels too: the
    // columns filled the view past its viewport, which scrolled sideways.
    const int available = qMax(0, width() - scrollbar - 2 * view_->frameWidth());
    std::vector<TableColumnSpec> cols = model_->columns();
    const bool wasPinned = layout_.pinned;
    layout_ = computeTableLayout(cols, available, fixed, fixed ? wantedWidths() : std::vector<double>{});
    lastAvailable_ = available;

    // Round to whole pixels while keeping the total, so that filled columns meet the edge exactly.
    double carry = 0;
    int firstPx = 0;
    for (int c = 0; c < int(cols.size()); ++c) {
        const double exact = layout_.widths[size_t(c)] + carry;
        const int px = int(std::floor(exact + 0.5));
        carry = exact - px;
        if (c == 0)
            firstPx = px;
        header_->resizeSection(c, qMax(1, px));
        pinnedHeader_->resizeSection(c, qMax(1, px));
        const bool mainShows = !(layout_.pinned && c == 0);
        view_->setColumnHidden(c, !mainShows);
        pinnedView_->setColumnHidden(c, !(layout_.pinned && c == 0));
    }
    pinnedView_->setVisible(layout_.pinned);
    hScrollSpacer_->setVisible(layout_.pinned);
    if (layout_.pinned && !cols.empty()) {
        const int strip = firstPx + 1;
        pinnedView_->setFixedWidth(strip);
        pinnedFooter_->setFixedWidth(strip);
        hScrollSpacer_->setFixedWidth(strip);
        pinnedView_->setProperty("pinned", true);
    }
    const bool footer = hasFooter();
    footer_->setVisible(footer);
    pinnedFooter_->setVisible(footer && layout_.pinned);

    for (QTableView* v : {view_, pinnedView_}) {
        QHeaderView* vh = v->verticalHeader();
        if (fixed) {
            vh->setMinimumSectionSize(1);
            vh->setSectionResizeMode(QHeaderView::Fixed);
            vh->setDefaultSectionSize(rowHeight() + 1);
        } else {
            vh->setSectionResizeMode(QHeaderView::ResizeToContents);
        }
    }
    setProperty("compactRows", fixed && TablePrefs::compact());
    if (wasPinned != layout_.pinned)
        rebuildCellWidgets();
    footer_->update();
    pinnedFooter_->update();
    placeOverlays();
}

void AppDataTableWidget::rebuildCellWidgets()
{
    // Drop what was built for the previous layout; the model's reset already
    // removed the widgets of rows that are gone.
    const auto& cols = model_->columns();
    for (int r = 0; r < int(cellsBuilt_.size()) && r < model_->rowCount(); ++r) {
        if (!cellsBuilt_[size_t(r)])
            continue;
        for (int c = 0; c < int(cols.size()); ++c) {
            const QModelIndex index = model_->index(r, c);
            for (QTableView* v : {view_, pinnedView_})
                if (v->indexWidget(index))
                    dropCellWidget(v, index);
        }
    }
    cellsBuilt_.assign(size_t(model_->rowCount()), false);
    ensureVisibleCells();
}

void AppDataTableWidget::ensureVisibleCells()
{
    const auto& cols = model_->columns();
    const bool anyCell = std::any_of(hasCell_.begin(), hasCell_.end(), [](bool b) { return b; });
    const int rows = model_->rowCount();
    if (!anyCell || rows == 0)
        return;
    if (int(cellsBuilt_.size()) != rows)
        cellsBuilt_.assign(size_t(rows), false);
    // Cells of views are built as their rows come into sight, with some ahead.
    constexpr int kAhead = 3;
    int first = view_->rowAt(0);
    int last = view_->rowAt(view_->viewport()->height() - 1);
    if (first < 0)
        first = 0;
    if (last < 0)
        last = qMin(rows - 1, first + kAhead + 10);
    last = qMin(rows - 1, last + kAhead);
    first = qMax(0, first - kAhead);
    for (int r = first; r <= last; ++r) {
        if (cellsBuilt_[size_t(r)])
            continue;
        cellsBuilt_[size_t(r)] = true;
        for (int c = 0; c < int(cols.size()); ++c)
            if (size_t(c) < hasCell_.size() && hasCell_[size_t(c)])
                buildCell(r, c);
    }
}

void AppDataTableWidget::dropCellWidget(QTableView* view, const QModelIndex& index)
{
    // The view forgets the widget without deleting it: it would stay on the
    // viewport, drawn over the rows, one more at each change.
    QPointer<QWidget> old = view->indexWidget(index);
    view->setIndexWidget(index, nullptr);
    if (old) {
        old->hide();
        old->deleteLater();
    }
}

void AppDataTableWidget::buildCell(int r, int c)
{
    QTableView* target = layout_.pinned && c == 0 ? pinnedView_ : view_;
    const QModelIndex index = model_->index(r, c);
    // Made inside the view: a cell's texts take the language of the table they are in.
    auto* holder = new QWidget(target->viewport());
    holder->setObjectName(QStringLiteral("cellHolder"));
    auto* hl = new QHBoxLayout(holder);
    const int vmargin = isFixedHeightMode() ? 2 : 4;
    hl->setContentsMargins(kCellPadding / 2, vmargin, kCellPadding / 2, vmargin);
    if (QWidget* content = createCellWidget(r, c, holder)) {
        hl->addWidget(content, 1,
                      (model_->columns()[size_t(c)].numeric ? Qt::AlignTrailing : Qt::AlignLeading) | Qt::AlignVCenter);
        target->setIndexWidget(index, holder);
    } else {
        delete holder;
    }
}

void AppDataTableWidget::updateStatus()
{
    const QString kind = statusKind();
    status_->setVisible(!kind.isEmpty());
    status_->setProperty("severity", kind == QLatin1String("error") ? QStringLiteral("error") : QString());
    statusLabel_->setText(statusText());
    retry_->setVisible(kind == QLatin1String("error") && hasRetry());
    processing_->setVisible(loading_);
    const bool footer = hasFooter();
    footer_->setVisible(footer);
    pinnedFooter_->setVisible(footer && layout_.pinned);
    placeOverlays();
}

void AppDataTableWidget::placeOverlays()
{
    if (status_->isVisibleTo(this)) {
        QRect area;
        if (layout_.pinned) {
            area = QRect(0, 40, width(), qMax(0, view_->height() - 40));
        } else {
            const QWidget* vp = view_->viewport();
            area = QRect(vp->mapTo(this, QPoint(0, 0)), vp->size());
        }
        status_->setGeometry(area);
        status_->raise();
    }
    if (processing_->isVisibleTo(this)) {
        const QSize s = processing_->sizeHint();
        processing_->setGeometry((width() - s.width()) / 2, 44, s.width(), s.height());
        processing_->raise();
    }
}

void AppDataTableWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void AppDataTableWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange) {
        retry_->setText(l10n::tr(this, QStringLiteral("Retry")));
        updateStatus();
    }
}

bool AppDataTableWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Rows of several lines follow the body's font (set on the table or on its view).
    if (rowLines_ > 1 && watched == view_ && event->type() == QEvent::FontChange)
        relayout();
    if (event->type() == QEvent::Resize && (watched == view_->viewport() || watched == pinnedView_->viewport())) {
        placeOverlays();
        ensureVisibleCells();
    }
    if (event->type() == QEvent::KeyPress && (watched == view_ || watched == pinnedView_)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && view_->currentIndex().isValid()) {
            rowActivated(view_->currentIndex().row());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

#include "moc_app_data_table.cpp"
