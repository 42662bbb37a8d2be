#pragma once

#include "core/list_table/list_shell.h"
#include "core/widgets/app_table_layout.h"

#include <QLabel>
#include <QWidget>

#include <functional>
#include <vector>

class DensityToggle;

// One column of a LocalListTable: its text drives the cell, search, sort and export.
template <class Row>
struct LocalColumn {
    QString title;
    double width = 120;
    std::function<QString(const Row&)> value;
    bool numeric = false; // sorted as a number ("1,234.50"), aligned to the end
};

// A whole in-memory list as one part of a page (a tab among others): the list
// shell without its title row and refresh, its rows given whole by setRows and
// searched, sorted (by column position, ascending first), paged and exported
// there. The columns are named by their position ("0", "1", ...); the actions
// column, when there is one, comes last. The page size is kept under
// tableId().
template <class Row>
class LocalListTable : public ListShell<Row>
{
public:
    using Actions = std::function<QWidget*(const Row&, QWidget* parent)>;

    LocalListTable(const QString& title, std::vector<LocalColumn<Row>> columns, QWidget* parent = nullptr,
                   Actions actions = {}, double actionsWidth = 150)
        : ListShell<Row>(title, {idOf(title), idOf(title) + QStringLiteral("_hidden_cols")}, parent), title_(title)
    {
        this->setObjectName(QStringLiteral("LocalListTable"));
        this->setEmbedded();
        this->setSearchDelay(0);
        this->setNewSortAscending(true);
        std::vector<ListColumn<Row>> cols;
        for (size_t i = 0; i < columns.size(); ++i) {
            const QString key = QString::number(i);
            cols.push_back(listColumn<Row>(key, columns[i].title, columns[i].width, columns[i].value, key, columns[i].numeric));
        }
        if (actions) {
            ListColumn<Row> action;
            action.key = kActionColumnKey;
            action.title = QStringLiteral("Action");
            action.width = actionsWidth;
            action.cell = std::move(actions);
            action.hideable = false;
            cols.push_back(std::move(action));
        }
        this->setColumns(std::move(cols));
        this->setSort(QStringLiteral("0"), true);
        setRows({});
    }

    QString title() const { return title_; }
    QString tableId() const { return idOf(title_); }

    // The rows in the order they were given until a header is clicked (a
    // statement whose running balance reads from top to bottom).
    void keepGivenOrder() { this->setSort(QString(), true); }
    // Column `column` drawn in place of its plain text (two lines, a colour
    // of its own, see paintCellLines); its text still drives search, sort and export.
    void setColumnPainter(int column, std::function<void(QPainter*, const QStyleOptionViewItem&, const Row&)> paint)
    {
        changeColumn(column, [&paint](ListColumn<Row>& c) { c.paint = std::move(paint); });
    }
    // Column `column` as wide as `width` (measured from the rows it shows,
    // a date in the user's language).
    void setColumnWidth(int column, double width)
    {
        if (column >= 0 && size_t(column) < this->allColumns().size() && this->allColumns()[size_t(column)].width == width)
            return;
        changeColumn(column, [width](ListColumn<Row>& c) { c.width = width; });
    }
    // What column `column` is measured by where that is not its text (the
    // longer of a date and a time drawn one over the other).
    void setColumnWidthText(int column, std::function<QString(const Row&)> text)
    {
        changeColumn(column, [&text](ListColumn<Row>& c) { c.widthText = std::move(text); });
    }
    // What column `column` gives an export in place of its text (an amount
    // as a number, an empty cell for an absent value).
    void setColumnExport(int column, std::function<QVariant(const Row&)> value)
    {
        changeColumn(column, [&value](ListColumn<Row>& c) { c.exportValue = std::move(value); });
    }
    // The columns' titles again, in their order (after a change of language);
    // the actions column keeps its own.
    void setColumnTitles(const QStringList& titles)
    {
        std::vector<ListColumn<Row>> cols = this->allColumns();
        for (size_t i = 0; i < cols.size() && i < size_t(titles.size()); ++i)
            if (cols[i].key != kActionColumnKey)
                cols[i].title = titles[qsizetype(i)];
        this->setColumns(std::move(cols));
    }

    // A new list keeps the search, sort and page (pulled back when the list shrank).
    void setRows(std::vector<Row> rows)
    {
        whole_ = std::move(rows);
        this->showAllRows(whole_);
    }
    // The whole list as it was given (the shown page is table()->rows()).
    const std::vector<Row>& rows() const { return whole_; }

    // The name an export goes under (the title given is the key the page size is kept by).
    using ListShellBase::setTitle;

    int currentPage() const { return this->page(); }
    int pageCount() const { return this->lastPage(); }
    int sortColumn() const { return this->sortKey().toInt(); }
    void setPage(int page) { this->goToPage(page); }
    void setPerPage(int size) { this->choosePageSize(size); }
    using ListShellBase::sortBy;
    // Same as a click on the header of column `column`.
    void sortBy(int column) { ListShellBase::sortBy(QString::number(column)); }
    QString summaryText() const { return this->pagerLabel()->text(); }
    QString pageText() const { return this->pageCountLabel()->text(); }
    // The density toggle at the end of the export buttons.
    DensityToggle* densityToggle() const { return this->exportDensityToggle(); }
    // Every row the search keeps (all pages), in the shown order, as the texts on show.
    TableExportData exportData() const { return this->heldRowsExport(); }

private:
    static QString idOf(const QString& title) { return QStringLiteral("local_") + title; }
    template <class Change>
    void changeColumn(int column, Change change)
    {
        std::vector<ListColumn<Row>> cols = this->allColumns();
        if (column < 0 || size_t(column) >= cols.size())
            return;
        change(cols[size_t(column)]);
        this->setColumns(std::move(cols));
    }

    QString title_;
    std::vector<Row> whole_;
};

// A cell's text drawn as its lines (a date over its time, a type over its
// reference), the block centred in the row's height and each line cut to the
// cell's width; in `colour` (unless selected) and bold when asked. With
// `maxLines`, as cellLines lays it out.
void paintCellLines(QPainter* painter, const QStyleOptionViewItem& option, const QString& text, const QColor& colour = {},
                    bool bold = false, int maxLines = 0);

// The lines a cell `width` pixels wide shows of `text` in `font`: with
// `maxLines` 0 each of its lines, cut with an ellipsis; else at most
// `maxLines`, a line too long for the width wrapped onto the next (at a word
// where it can), and the last cut with an ellipsis where the text goes on.
QStringList cellLines(const QString& text, int width, const QFont& font, int maxLines = 0);

// The room a cell of `cellWidth` pixels gives its text, between the table's padding.
int cellTextWidth(int cellWidth);

// The usual edit and delete buttons of a row, 6 pixels apart, wrapping when
// narrow; a button appears only for a callback that is given.
QWidget* editDeleteActions(std::function<void()> onEdit, std::function<void()> onDelete, QWidget* parent = nullptr);
