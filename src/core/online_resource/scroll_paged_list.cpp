/*
 * Shows rows of cells in a table that grows at its foot, with loading, error and empty pages in
 * the same stack. The model owns the cells, and the delegate paints them straight from it, keeps
 * their laid-out text and turns mouse releases into actionClicked or rowClicked of the list.
 * Scrolling close to the end emits nearEnd; the listener answers with appendRows() and showRows().
 * The show functions record the state in content_, which checkNearEnd() and showCopy() go by, so
 * showCopy() is called after them. Column widths are shared out again by fitColumns() whenever the
 * headers, the size or the scroll range change.
 */
#include "core/online_resource/scroll_paged_list.h"

#include "core/online_resource/online_list_screen.h"
#include "core/widgets/empty_state_widget.h"
#include "core/widgets/error_display_widget.h"
#include "core/widgets/font_scale.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/pull_to_refresh.h"
#include "core/widgets/widget_icons.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStaticText>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolTip>
#include <QHelpEvent>
#include <QVBoxLayout>

namespace {
constexpr int kScrollRowHeight = 52;
constexpr int kScrollCellPadding = 12;
constexpr int kScrollIcon = 16;
constexpr int kScrollButton = 28;
constexpr int kScrollCellRole = Qt::UserRole + 1;

// The edit and delete buttons of a cell, at its end: delete last.
QRect scrollActionRect(const QRect& cell, Qt::LayoutDirection dir, int fromEnd)
{
    const int y = cell.center().y() - kScrollButton / 2;
    // With a cell from 0 to 199, the last button covers 160 to 187 and the one before it 128 to
    // 155, which leaves 4 pixels between them.
    const int end = cell.right() - kScrollCellPadding - fromEnd * (kScrollButton + 4);
    QRect r(end - kScrollButton + 1, y, kScrollButton, kScrollButton);
    // Worked out for left-to-right and mirrored inside the cell for right-to-left. Painting,
    // clicks and tooltips all take the rectangle from here, so a button is pressed where it is
    // drawn.
    return QStyle::visualRect(dir, cell, r);
}
} // namespace

// A cell's lines laid out once for a width and font: drawing them again (a
// row appended below, the pointer moving) shapes no text.
struct ScrollCellCache {
    // -1 stands for a cache not filled yet.
    int width = -1;
    QString fontKey;
    QStaticText first;
    QStaticText second;
};

namespace {
QStaticText scrollLine(const QString& text, const QFont& font, int width)
{
    // Shortened beforehand, because a line that may not wrap would otherwise run past its cell.
    QStaticText line(QFontMetrics(font).elidedText(text, Qt::ElideRight, width));
    QTextOption option;
    option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    line.setTextOption(option);
    // The default format guesses, and a value that looks like markup would be drawn as rich text.
    line.setTextFormat(Qt::PlainText);
    // Lays the text out now for this font. The painter must have the same font set when the line
    // is drawn, or the layout is done again.
    line.prepare(QTransform(), font);
    return line;
}

// `line` in `box` at the alignment's side, centred vertically.
void drawScrollLine(QPainter* p, const QRect& box, Qt::Alignment align, const QStaticText& line)
{
    const QSizeF size = line.size();
    qreal x = box.left();
    if (align & Qt::AlignRight)
        x = box.right() + 1 - size.width();
    else if (align & Qt::AlignHCenter)
        x = box.left() + (box.width() - size.width()) / 2;
    p->drawStaticText(QPointF(x, box.top() + (box.height() - size.height()) / 2), line);
}
} // namespace

// The rows as cells; headers with their alignment.
class ScrollRowsModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Each row must hold a cell for every title, since data() and the delegate index it by the
    // model's column.
    std::vector<std::vector<ScrollCell>> rows;
    std::vector<QString> titles;
    // Runs parallel to titles: one entry for each column.
    std::vector<Qt::Alignment> aligns;
    Qt::LayoutDirection direction = Qt::LeftToRight; // the header's, which mirrors "leading"
    int hoverRow = -1; // the row under the pointer, highlighted whole

    // A table has no rows below a cell, so a valid parent answers 0.
    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(titles.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        const ScrollCell& c = rows[size_t(index.row())][size_t(index.column())];
        switch (role) {
        case Qt::DisplayRole:
            return c.text;
        case Qt::ToolTipRole:
            return c.tooltip.isEmpty() ? QVariant() : QVariant(c.tooltip);
        case kScrollCellRole:
            // The address of the cell itself, not a copy; it is dead once clear() has dropped the
            // row.
            return QVariant::fromValue(static_cast<const void*>(&c));
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        if (o != Qt::Horizontal || section < 0 || size_t(section) >= titles.size())
            return {};
        if (role == Qt::DisplayRole)
            return titles[size_t(section)];
        // Left and right are swapped here for a right-to-left page, so aligns can stay as the
        // caller gave them.
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(QStyle::visualAlignment(direction, aligns[size_t(section)]) | Qt::AlignVCenter);
        return {};
    }
    void append(std::vector<std::vector<ScrollCell>> more)
    {
        // The last row is counted in: 20 rows and 10 more announce 20 to 29. `more` has to hold at
        // least one row for this range to be valid.
        beginInsertRows({}, int(rows.size()), int(rows.size() + more.size()) - 1);
        for (auto& r : more)
            rows.push_back(std::move(r));
        endInsertRows();
    }
    void clear()
    {
        // Otherwise the old number would highlight a row of the next list before the pointer has
        // entered it.
        hoverRow = -1;
        // Nothing to drop, so the view is spared a reset.
        if (rows.empty())
            return;
        beginResetModel();
        rows.clear();
        endResetModel();
    }
    void setHeaders(std::vector<QString> t, std::vector<Qt::Alignment> a)
    {
        // A new number of columns needs a full reset, since the view keeps a section for each one.
        // With the same number only the header is told, and the rows are left alone.
        const bool reshape = t.size() != titles.size();
        if (reshape)
            beginResetModel();
        titles = std::move(t);
        aligns = std::move(a);
        if (reshape)
            endResetModel();
        else if (!titles.empty())
            Q_EMIT headerDataChanged(Qt::Horizontal, 0, int(titles.size()) - 1);
    }
};

// Draws a cell (lines, icon or buttons), the hover and the divider; a click
// on a button is the row's action, any other the row's.
class ScrollCellDelegate : public QStyledItemDelegate
{
public:
    ScrollCellDelegate(ScrollPagedListBase* list, ScrollRowsModel* model)
        : QStyledItemDelegate(list), list_(list), model_(model)
    {
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const ScrollCell& c = model_->rows[size_t(index.row())][size_t(index.column())];
        const QPalette& pal = option.palette;
        p->save();
        // Tested before the hover, so a marked row keeps its mark under the pointer.
        if (option.state & QStyle::State_Selected) {
            // A record just saved: the highlight, lightened so that the cell's own colours still read.
            QColor mark = pal.color(QPalette::Highlight);
            mark.setAlpha(60);
            p->fillRect(option.rect, mark);
        } else if (index.row() == model_->hoverRow) {
            p->fillRect(option.rect, pal.color(QPalette::AlternateBase));
        }
        p->setPen(pal.color(QPalette::Midlight));
        p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        const QRect inner = option.rect.adjusted(kScrollCellPadding, 0, -kScrollCellPadding, 0);
        // Placed by the page's direction; each text laid out in its own (a
        // phone number stays in its order in a right-to-left page).
        const Qt::Alignment align =
            QStyle::visualAlignment(option.direction, model_->aligns[size_t(index.column())]) | Qt::AlignAbsolute;
        // One kind of content for each cell, in this order: a glyph, else the buttons, else text.
        if (c.glyph) {
            const QIcon icon = WidgetIcons::glyph(c.glyph, c.color);
            QRect r(0, 0, kScrollIcon, kScrollIcon);
            r.moveCenter(inner.center());
            icon.paint(p, r);
        } else if (c.edit || c.remove) {
            // Counts up only past a delete button, so an edit button alone takes the place at the
            // end. editorEvent() and helpEvent() count the same way, and the three must change
            // together.
            int fromEnd = 0;
            if (c.remove)
                WidgetIcons::glyph(glyphs::kDelete, QColor(0xF4, 0x43, 0x36))
                    .paint(p, iconIn(scrollActionRect(option.rect, option.direction, fromEnd++)));
            if (c.edit)
                WidgetIcons::glyph(glyphs::kEdit, pal.color(QPalette::WindowText))
                    .paint(p, iconIn(scrollActionRect(option.rect, option.direction, fromEnd)));
        } else {
            QFont first = option.font;
            first.setBold(c.strong);
            QFont caption = option.font;
            caption = scaledFont(caption, 0.85);
            // A captionOnly cell draws its main text in the caption's font and colour, and
            // `strong` has no effect on it.
            const QFont& top = c.captionOnly ? caption : first;
            const QColor captionColor = pal.color(QPalette::PlaceholderText);
            // Made at the first paint, so rows that were never scrolled into view cost no layout.
            if (!c.drawn)
                c.drawn = std::make_shared<ScrollCellCache>();
            ScrollCellCache& cache = *c.drawn;
            // Both fonts are in the key, so a change of font size lays the lines out again at the
            // same width. The text is not: a cell whose text changed after it was painted would
            // also need `drawn` reset.
            const QString fontKey = top.key() + caption.key();
            if (cache.width != inner.width() || cache.fontKey != fontKey) {
                cache.width = inner.width();
                cache.fontKey = fontKey;
                cache.first = scrollLine(c.text, top, inner.width());
                cache.second = c.caption.isEmpty() ? QStaticText() : scrollLine(c.caption, caption, inner.width());
            }
            p->setFont(top);
            p->setPen(c.captionOnly ? captionColor : pal.color(QPalette::Text));
            if (c.caption.isEmpty()) {
                drawScrollLine(p, inner, align, cache.first);
            } else {
                const int h1 = QFontMetrics(top).height();
                const int h2 = QFontMetrics(caption).height();
                // Centres the two lines and the 2 pixels between them as one block: in a row from
                // 0 to 51 with heights 18 and 15, the first starts at 25 - 17 = 8 and the second
                // at 28.
                const int y = inner.center().y() - (h1 + h2 + 2) / 2;
                drawScrollLine(p, QRect(inner.left(), y, inner.width(), h1), align, cache.first);
                p->setFont(caption);
                p->setPen(captionColor);
                drawScrollLine(p, QRect(inner.left(), y + h1 + 2, inner.width(), h2), align, cache.second);
            }
        }
        p->restore();
    }
    // Only a hint: the row height comes from the fixed sections of the vertical header and the
    // width from fitColumns().
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {80, kScrollRowHeight}; }
    bool editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option, const QModelIndex& index) override
    {
        // Acting on the release alone gives one signal for a press and its release.
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            return false;
        const ScrollCell& c = model_->rows[size_t(index.row())][size_t(index.column())];
        const QPoint at = mouse->position().toPoint();
        int fromEnd = 0;
        if (c.remove && scrollActionRect(option.rect, option.direction, fromEnd++).contains(at)) {
            // A slot may clear the rows, so nothing reads `c` after the emit.
            Q_EMIT list_->actionClicked(index.row(), false);
            return true;
        }
        if (c.edit && scrollActionRect(option.rect, option.direction, fromEnd).contains(at)) {
            Q_EMIT list_->actionClicked(index.row(), true);
            return true;
        }
        Q_EMIT list_->rowClicked(index.row());
        return true;
    }
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        const ScrollCell& c = model_->rows[size_t(index.row())][size_t(index.column())];
        int fromEnd = 0;
        QString tip;
        if (c.remove && scrollActionRect(option.rect, option.direction, fromEnd++).contains(event->pos()))
            tip = c.removeTip;
        else if (c.edit && scrollActionRect(option.rect, option.direction, fromEnd).contains(event->pos()))
            tip = c.editTip;
        // A button without a tip of its own falls back on the cell's tooltip.
        if (!tip.isEmpty()) {
            QToolTip::showText(event->globalPos(), tip, view);
            return true;
        }
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }

private:
    static QRect iconIn(const QRect& button)
    {
        QRect r(0, 0, kScrollIcon, kScrollIcon);
        r.moveCenter(button.center());
        return r;
    }

    ScrollPagedListBase* list_;
    ScrollRowsModel* model_;
};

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

    model_ = new ScrollRowsModel(this);
    // changeEvent() follows later changes only, so the starting direction is taken here.
    model_->direction = layoutDirection();
    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("scrollRows"));
    table_->setModel(model_);
    table_->setItemDelegate(new ScrollCellDelegate(this, model_));
    table_->setShowGrid(false);
    table_->setFrameShape(QFrame::NoFrame);
    // Clicks select nothing in this mode; markRow() switches it when a row is to be highlighted.
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setFocusPolicy(Qt::NoFocus);
    // Without tracking, `entered` comes only while a mouse button is held down, and the hover
    // would not follow the pointer.
    table_->setMouseTracking(true);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Two lines of the program's font and their margins, at the least the usual row.
    table_->verticalHeader()->setDefaultSectionSize(std::max(kScrollRowHeight, QFontMetrics(table_->font()).height() * 2 + 20));
    QHeaderView* header = table_->horizontalHeader();
    // The user cannot drag the columns; their widths come from fitColumns().
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setHighlightSections(false);
    header->setSectionsClickable(false);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    header->setFixedHeight(40);

    stack_ = new QStackedWidget(this);
    v->addWidget(stack_, 1);
    // Made once and used again, unlike the error and empty pages, which are built for each
    // message.
    loadingPage_ = new QWidget(stack_);
    auto* lv = new QVBoxLayout(loadingPage_);
    lv->addStretch(1);
    lv->addWidget(new ProgressRing(loadingPage_, 48), 0, Qt::AlignCenter);
    lv->addStretch(1);
    stack_->addWidget(loadingPage_);
    rowsPage_ = new QWidget(stack_);
    auto* rv = new QVBoxLayout(rowsPage_);
    rv->setContentsMargins(0, 0, 0, 0);
    rv->setSpacing(0);
    rv->addWidget(table_, 1);
    // Over the rows' foot rather than under them: showing it moves no row,
    // so nothing is drawn again but the ring.
    moreRing_ = new ProgressRing(rowsPage_, 20);
    moreRing_->hide();
    stack_->addWidget(rowsPage_);
    stack_->setCurrentWidget(loadingPage_);

    // `entered` comes for each cell; the test spares a repaint while the pointer moves along one
    // row.
    connect(table_, &QAbstractItemView::entered, this, [this](const QModelIndex& index) {
        if (index.row() != model_->hoverRow) {
            model_->hoverRow = index.row();
            table_->viewport()->update();
        }
    });
    // The pointer leaves the viewport, not the table around it, so the Leave event is caught
    // there.
    table_->viewport()->installEventFilter(this);
    connect(table_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { checkNearEnd(); });
    // A scroll bar that comes or goes changes the viewport's width without resizing this widget.
    connect(table_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { fitColumns(); });
    auto* pull = new PullToRefresh(table_);
    connect(pull, &PullToRefresh::pulled, this, &ScrollPagedListBase::pulled);
}

ScrollPagedListBase::~ScrollPagedListBase() = default;

int ScrollPagedListBase::rowCount() const { return model_->rowCount(); }

const ScrollCell& ScrollPagedListBase::cellAt(int row, int column) const
{
    // at() throws for a row or column that is not there.
    return model_->rows.at(size_t(row)).at(size_t(column));
}

// isHidden() reads the ring's own flag, which showRows() sets. isVisible() would also be false
// whenever a parent is not on screen.
bool ScrollPagedListBase::isLoadingMore() const { return !moreRing_->isHidden(); }

void ScrollPagedListBase::pressAction(int row, bool edit)
{
    // A row in which no cell has this button emits nothing, just as the user would find nothing to
    // press.
    const ScrollCell* found = nullptr;
    for (const ScrollCell& c : model_->rows.at(size_t(row)))
        if (edit ? c.edit : c.remove)
            found = &c;
    if (found)
        Q_EMIT actionClicked(row, edit);
}

void ScrollPagedListBase::checkNearEnd()
{
    const QScrollBar* bar = table_->verticalScrollBar();
    // With a maximum of 1000 this starts at 900. A maximum of 0 means that all rows fit, and the
    // comparison alone would then hold at once. Each further move of the bar past that point emits
    // again, so the listener has to put up with repeats.
    if (content_ == Content::rows && bar->maximum() > 0 && bar->value() >= 0.9 * bar->maximum())
        Q_EMIT nearEnd();
}

QString ScrollPagedListBase::offlineText() const { return offline_->isHidden() ? QString() : offline_->text(); }

void ScrollPagedListBase::setHeaders(const std::vector<std::pair<QString, int>>& titles,
                                     const std::vector<Qt::Alignment>& aligns)
{
    std::vector<QString> t;
    // The widths are shared out by these numbers, so they are replaced together with the titles.
    stretches_.clear();
    for (const auto& [title, stretch] : titles) {
        t.push_back(title);
        stretches_.push_back(stretch);
    }
    model_->setHeaders(std::move(t), aligns);
    fitColumns();
}

void ScrollPagedListBase::fitColumns()
{
    int sum = 0;
    for (int s : stretches_)
        sum += s;
    // No columns yet, or only zero shares: there is nothing to divide by.
    if (sum <= 0)
        return;
    const int width = table_->viewport()->width();
    int used = 0;
    for (size_t i = 0; i < stretches_.size(); ++i) {
        // Whole-number division drops pixels, and the last column takes what is left: 1000 over
        // shares 1, 1, 1 gives 333, 333 and 334, with no strip open at the end.
        const int w = i + 1 == stretches_.size() ? width - used : width * stretches_[i] / sum;
        table_->setColumnWidth(int(i), w);
        used += w;
    }
}

bool ScrollPagedListBase::eventFilter(QObject* watched, QEvent* event)
{
    // `entered` tells only of cells reached, so the highlight of the last one is taken away here.
    if (watched == table_->viewport() && event->type() == QEvent::Leave && model_->hoverRow != -1) {
        model_->hoverRow = -1;
        table_->viewport()->update();
    }
    return QFrame::eventFilter(watched, event);
}

void ScrollPagedListBase::changeEvent(QEvent* event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange && model_->direction != layoutDirection()) {
        model_->direction = layoutDirection();
        // The header's alignments depend on the direction, so the view has to ask for them again.
        // The cells need no such call: they are painted by the direction in their style option.
        if (!model_->titles.empty())
            Q_EMIT model_->headerDataChanged(Qt::Horizontal, 0, int(model_->titles.size()) - 1);
    }
}

void ScrollPagedListBase::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    fitColumns();
}

namespace {
// The page of a state, made anew for its message.
void replacePage(QStackedWidget* stack, QWidget*& page, QWidget* next)
{
    // Null the first time. Later the old page is taken out of the stack at once but deleted only
    // from the event loop, because its own retry button may be what led here.
    if (page) {
        stack->removeWidget(page);
        page->deleteLater();
    }
    page = next;
    stack->addWidget(page);
    stack->setCurrentWidget(page);
}
} // namespace

void ScrollPagedListBase::showLoading()
{
    // The rows stay in the model until clearRows(), but nearEnd keeps quiet while this state
    // lasts.
    content_ = Content::loading;
    stack_->setCurrentWidget(loadingPage_);
}

void ScrollPagedListBase::showError(const QString& message)
{
    content_ = Content::error;
    errorText_ = message;
    replacePage(stack_, errorPage_, new ErrorDisplayWidget(message, [this] { Q_EMIT retried(); }, std::nullopt, stack_));
}

void ScrollPagedListBase::showEmpty(const QString& message, char16_t glyph)
{
    content_ = Content::empty;
    emptyText_ = message;
    replacePage(stack_, emptyPage_,
                new EmptyStateWidget(message, WidgetIcons::glyph(glyph, QPalette::Highlight), nullptr, stack_));
}

void ScrollPagedListBase::showRows(bool loadingMore)
{
    content_ = Content::rows;
    if (loadingMore) {
        const QSize ring = moreRing_->sizeHint();
        // Centred, 8 pixels above the foot: on a page of 600 by 400, a ring 20 by 20 stands at
        // 290, 372.
        moreRing_->setGeometry((rowsPage_->width() - ring.width()) / 2, rowsPage_->height() - ring.height() - 8,
                               ring.width(), ring.height());
        // The table is a sibling on the same page and could otherwise cover the ring.
        moreRing_->raise();
    }
    moreRing_->setVisible(loadingMore);
    stack_->setCurrentWidget(rowsPage_);
}

void ScrollPagedListBase::showCopy(const OnlineCopy& copy)
{
    // The copy's time stands over its rows only: never over an error or an empty list.
    if (!copy.offline() || content_ != Content::rows) {
        // Also takes away the line of an earlier offline copy once a fresh answer is shown.
        offline_->hide();
        return;
    }
    const auto [title, detail] = online_list::offlineTexts(this, copy);
    offline_->setText(detail.isEmpty() ? title : title + QLatin1Char('\n') + detail);
    offline_->show();
}

void ScrollPagedListBase::markRow(int row)
{
    // Any row out of range, such as -1, removes the mark. Rows must therefore be appended before
    // one of them can be marked.
    if (row < 0 || row >= rowCount()) {
        table_->clearSelection();
        table_->setSelectionMode(QAbstractItemView::NoSelection);
        return;
    }
    // Behaviour and mode are set first: with selection off, or with single items selectable,
    // selectRow() would select nothing.
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->selectRow(row);
    table_->scrollTo(table_->model()->index(row, 0), QAbstractItemView::PositionAtCenter);
}

int ScrollPagedListBase::markedRow() const
{
    // selectedRows() lists only rows selected over their whole width, which is how markRow()
    // selects them.
    const QModelIndexList rows = table_->selectionModel() ? table_->selectionModel()->selectedRows() : QModelIndexList();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// The model's reset drops the selection as well, so markedRow() answers -1 afterwards.
void ScrollPagedListBase::clearRows() { model_->clear(); }

// Adds to the model only; the page in front changes when one of the show functions is called.
void ScrollPagedListBase::appendRows(std::vector<std::vector<ScrollCell>> rows) { model_->append(std::move(rows)); }

#include "moc_scroll_paged_list.cpp"
