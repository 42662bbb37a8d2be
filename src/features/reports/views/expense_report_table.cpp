/*
 * Shows expense rows as a read-only grid whose rows are all two lines high. The model holds
 * finished strings and tells the view exactly which rows came, went or changed. The delegate
 * breaks each text into at most two lines, remembers the result and paints it; shownLines asks the
 * same delegate, so it goes by the same breaking rules as the painting. The table shares its width
 * out among the columns at every resize and sets its row height again when the font changes.
 */
#include "features/reports/views/expense_report_table.h"

#include "core/widgets/cut_text_cache.h"

#include <QEvent>
#include <QHash>
#include <QHeaderView>
#include <QPainter>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QTextLayout>

#include <algorithm>

namespace {

// Pixels kept free at the left and at the right of the text: a cell 100 wide leaves 84 for its
// lines.
constexpr int kExpenseCellPadding = 8;

// The lines a cell of `width` pixels shows of `text`: its first line (wrapped
// at the width when it is longer), then the rest on a second line, cut with an
// ellipsis where the text goes on beyond it.
QStringList expenseTwoLines(const QString& text, int width, const QFont& font, const QFontMetrics& metrics)
{
    if (text.isEmpty() || width <= 0)
        return {};
    // A split gives at least one part, so takeFirst always has something to take.
    QStringList paragraphs = text.split(QLatin1Char('\n'));
    QString first = paragraphs.takeFirst();
    if (metrics.horizontalAdvance(first) > width) {
        // Only one line is laid out, just to learn where it ends. The wrap mode breaks between
        // words where it can and inside a word that is wider than the cell.
        QTextLayout layout(first, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(width);
        const int end = line.textStart() + line.textLength();
        layout.endLayout();
        // What did not fit goes in front of the remaining paragraphs, so it becomes the second
        // line, and a paragraph after it counts as text not shown.
        const QString rest = first.mid(end).trimmed();
        first = first.left(end).trimmed();
        if (!rest.isEmpty())
            paragraphs.prepend(rest);
    }
    if (paragraphs.isEmpty())
        return {first};
    QString second = paragraphs.takeFirst();
    // Lines beyond the second are not shown: say so with an ellipsis.
    if (!paragraphs.isEmpty())
        second += QChar(0x2026);
    // Cuts a second line that is itself too wide. For short parts, "a\nb\nc" gives "a" and "b…".
    return {first, metrics.elidedText(second, Qt::ElideRight, width)};
}

} // namespace

// ---------------------------------------------------------------- model

void ExpenseReportModel::setRows(QList<QStringList> rows)
{
    // Changes the rows in place instead of resetting the model, which would make the view drop its
    // current cell. Going from 15 rows to 4 removes rows 4 to 14 and overwrites 0 to 3.
    const int before = int(rows_.size());
    const int after = int(rows.size());
    // Short rows are filled up with empty cells, because data() indexes a row by column without
    // checking its length.
    for (QStringList& row : rows)
        while (row.size() < kColumns)
            row.append(QString());
    if (after < before) {
        beginRemoveRows({}, after, before - 1);
        rows_.resize(after);
        endRemoveRows();
    }
    const int kept = std::min(before, after);
    for (int r = 0; r < kept; ++r)
        rows_[r] = std::move(rows[r]);
    if (after > before) {
        beginInsertRows({}, before, after - 1);
        for (int r = before; r < after; ++r)
            rows_.append(std::move(rows[r]));
        endInsertRows();
    }
    // Covers only the overwritten rows, as the insertion has announced the new ones. With none
    // kept, there is no last row to name.
    if (kept > 0)
        Q_EMIT dataChanged(index(0, 0), index(kept - 1, kColumns - 1));
}

void ExpenseReportModel::setHeaders(QStringList headers)
{
    if (headers == headers_)
        return;
    headers_ = std::move(headers);
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
}

QVariant ExpenseReportModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows_.size() || index.column() >= kColumns)
        return {};
    const QString& text = rows_[index.row()][index.column()];
    switch (role) {
    case Qt::DisplayRole:
        return text;
    case Qt::ToolTipRole:
        // Only the notes offer their full text as a tooltip, since the cell may cut them; notes of
        // blanks alone give none.
        return index.column() == kNotesColumn && !text.trimmed().isEmpty() ? QVariant(text) : QVariant();
    case Qt::TextAlignmentRole:
        // Leading and trailing, not left and right, so that amounts change sides in a
        // right-to-left layout. headerData uses the same rule to keep titles above their cells.
        return QVariant::fromValue(Qt::Alignment((index.column() == kAmountColumn ? Qt::AlignTrailing : Qt::AlignLeading)
                                                 | Qt::AlignVCenter));
    default:
        return {};
    }
}

QVariant ExpenseReportModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumns)
        return {};
    if (role == Qt::DisplayRole)
        return section < headers_.size() ? headers_[section] : QString();
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment((section == kAmountColumn ? Qt::AlignTrailing : Qt::AlignLeading)
                                                 | Qt::AlignVCenter));
    return {};
}

// ---------------------------------------------------------------- cells

// Draws a cell's lines straight onto the view (the table has no selection and
// no hover, so there is no item background to draw), each laid out once.
class ExpenseReportTable::Delegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static QRect textRect(const QRect& cell) { return cell.adjusted(kExpenseCellPadding, 0, -kExpenseCellPadding, 0); }

    // Returns the lines for a text at a width, working them out once. The reference points into
    // the cache, which the next call may clear or rearrange, so finish with it before calling
    // again.
    const QStringList& lines(const QString& text, int width, const QFont& font, const QFontMetrics& metrics) const
    {
        // The font is not part of the key, so a new font empties both caches. The limit of 2048
        // entries keeps them from growing as widths and texts change.
        if (font != font_ || lines_.size() >= 2048) {
            lines_.clear();
            shown_ = CutTextCache();
            font_ = font;
        }
        QString key = text;
        // Keeps text and width apart: without it, "Rent 1" at width 84 and "Rent 18" at width 4
        // would share the key "Rent 184".
        key += QChar(0x1F);
        key += QString::number(width);
        auto it = lines_.constFind(key);
        if (it == lines_.constEnd())
            it = lines_.insert(key, expenseTwoLines(text, width, font, metrics));
        return *it;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QString text = index.data(Qt::DisplayRole).toString();
        const QRect r = textRect(option.rect);
        const QWidget* view = option.widget;
        const bool current = view && view->hasFocus() && (option.state & QStyle::State_HasFocus);
        // An empty cell still goes on when the keyboard is on it, so that its ring is drawn.
        if (text.isEmpty() && !current)
            return;
        const QFontMetrics& metrics = option.fontMetrics;
        const QStringList& shown = lines(text, r.width(), option.font, metrics);
        painter->save();
        painter->setFont(option.font);
        painter->setPen(option.palette.color(QPalette::Text));
        const auto align = QStyle::visualAlignment(option.direction,
                                                   index.data(Qt::TextAlignmentRole).value<Qt::Alignment>());
        const int pitch = metrics.lineSpacing();
        // Centres the block of lines, leaving out the gap after the last one. With a line spacing
        // of 16, no leading and a cell 44 high, two lines start 6 down and one line starts 14
        // down.
        int y = r.top() + (r.height() - (int(shown.size()) * pitch - metrics.leading())) / 2;
        for (const QString& line : shown) {
            const CutTextCache::Text& laid = shown_.text(line, r.width(), option.font, metrics);
            // QRect::right() is the last pixel inside the rectangle, so one is added to get the
            // edge the text should end at.
            const int x = align & Qt::AlignRight ? r.right() + 1 - laid.advance : r.left();
            painter->drawStaticText(QPoint(x, y), laid.text);
            y += pitch;
        }
        // The cell the keyboard is on, while the table has the focus.
        if (current) {
            QColor ring = option.palette.color(QPalette::Highlight);
            painter->setPen(QPen(ring, 1));
            painter->setBrush(Qt::NoBrush);
            // A one-pixel outline reaches one pixel beyond the rectangle's size, so right and
            // bottom are drawn in by 2 to keep the ring inside the cell.
            painter->drawRect(option.rect.adjusted(1, 1, -2, -2));
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        // The same height as in fitRows; change both together.
        return {option.rect.width(), option.fontMetrics.lineSpacing() * 2 + 12};
    }

private:
    // Mutable because painting is const yet fills these caches.
    mutable QHash<QString, QStringList> lines_;
    mutable CutTextCache shown_;
    mutable QFont font_;
};

// ---------------------------------------------------------------- table

ExpenseReportTable::ExpenseReportTable(QWidget* parent) : QTableView(parent)
{
    setObjectName(QStringLiteral("expenseReportTable"));
    model_ = new ExpenseReportModel(this);
    delegate_ = new Delegate(this);
    setModel(model_);
    setItemDelegate(delegate_);
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The keyboard walks the cells (a screen reader reads each); the mouse
    // leaves the focus where it is.
    setFocusPolicy(Qt::TabFocus);
    // Tab leaves the table instead of stepping through its cells; the arrow keys do the stepping.
    setTabKeyNavigation(false);
    setWordWrap(true);
    setShowGrid(true);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    QHeaderView* header = horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(false);
    header->setHighlightSections(false);
    header->setSectionsClickable(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    fitRows();
}

ExpenseReportTable::~ExpenseReportTable() = default;

QStringList ExpenseReportTable::shownLines(int row, int column) const
{
    const QModelIndex index = model_->index(row, column);
    if (!index.isValid())
        return {};
    const QRect r = Delegate::textRect(visualRect(index));
    return delegate_->lines(index.data(Qt::DisplayRole).toString(), r.width(), font(), fontMetrics());
}

void ExpenseReportTable::fitRows()
{
    // Rows of two lines, without measuring each cell.
    verticalHeader()->setDefaultSectionSize(fontMetrics().lineSpacing() * 2 + 12);
}

// Shares the width out in fifteenths, and the last column takes what rounding leaves. At 1000
// pixels the first five get 133, 133, 200, 200 and 200, and the last gets 134. At 300 the
// remainder is 40, but the last column stays at 60, so the table scrolls sideways.
void ExpenseReportTable::spreadColumns()
{
    const int total = viewport()->width();
    static constexpr int kParts[] = {2, 2, 3, 3, 3, 2};
    int used = 0;
    for (int c = 0; c < ExpenseReportModel::kColumns - 1; ++c) {
        const int w = total * kParts[c] / 15;
        setColumnWidth(c, w);
        used += w;
    }
    setColumnWidth(ExpenseReportModel::kColumns - 1, std::max(60, total - used));
}

void ExpenseReportTable::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    // Runs after the base class has handled the new size. Widths dragged by hand therefore last
    // until the next resize.
    spreadColumns();
}

void ExpenseReportTable::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    // Row height depends on the font's line spacing. The cached lines need no call here, as the
    // delegate drops them when it next sees a different font.
    if (event->type() == QEvent::FontChange)
        fitRows();
}
