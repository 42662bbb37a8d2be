#pragma once

#include "core/widgets/app_table_layout.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QLabel;
class QPushButton;
class QScrollBar;
class ProgressRing;
class AppTableHeader;
class TableFooterBar;

// One column of an AppDataTable over rows of type Row.
template <class Row>
struct AppTableColumn {
    QString key{};                    // identity; "action" marks a column of buttons
    QString title{};                  // header text, through the shared-table phrases
    double width = 100;               // base width in logical pixels
    std::optional<QString> sortKey{}; // sortable when set (and the table has onSort)
    bool numeric = false;             // cell, header and footer aligned to the end
    std::function<QString(const Row&)> text{};                   // the cell's text
    std::function<QWidget*(const Row&, QWidget* parent)> cell{}; // or a view of its own (buttons, badges)
    // Makes the widget `cell` made show another row instead; false when it
    // cannot, and the widget is made again. A table given new rows (a search
    // keystroke, the next page) then keeps the widgets of the rows in sight.
    std::function<bool(QWidget* made, const Row&)> rebind{};
    // Or drawn by the table in the cell's rect (option.rect, its palette,
    // font, direction and selected state), with no widget of its own: a cell
    // that is a little more than text (a dot before a name) costs a page of
    // rows no widgets to lay out and paint at each keystroke. The cell's
    // `text` stays its text for tooltips, the export and the accessibility.
    std::function<void(QPainter*, const QStyleOptionViewItem&, const Row&)> paint{};
    // The text the column's width is measured from, where that is not `text`:
    // a painted cell that lets a part give way when narrow (a note between a
    // time and a place) asks room for what must show whole, not for it all.
    std::function<QString(const Row&)> widthText{};

    TableColumnSpec spec() const { return {key, title, width, sortKey, numeric}; }
};

// The model behind the data table: the texts of the current rows.
class AppTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using TextAt = std::function<QString(int row, int column)>;

    explicit AppTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void setShape(std::vector<TableColumnSpec> columns, int rows, TextAt text, std::vector<bool> hasCell);
    // Other rows under the same columns: rows removed or added at the end and
    // the rest changed, without a reset (the views keep their cell widgets).
    void setRowCount(int rows, TextAt text);
    const std::vector<TableColumnSpec>& columns() const { return columns_; }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(columns_.size()); }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Header texts go through the phrase dictionary of this widget's language.
    void setTranslationPlace(QWidget* place) { place_ = place; }

private:
    std::vector<TableColumnSpec> columns_;
    std::vector<bool> hasCell_;
    int rows_ = 0;
    TextAt text_;
    QPointer<QWidget> place_;
};

// The table of the back-office lists, untyped part. It draws the rows the
// screen holds (one page), reports header clicks and row activation, and shows
// the screen's loading, error and empty states. It never fetches, sorts or
// pages by itself. Use AppDataTable<Row>.
class AppDataTableWidget : public QWidget
{
    Q_OBJECT
public:
    explicit AppDataTableWidget(QWidget* parent = nullptr);
    ~AppDataTableWidget() override;

    void setLoading(bool loading);
    bool isLoading() const { return loading_; }
    void setError(std::optional<QString> error);
    void setEmptyText(const QString& text);
    // The column whose sortKey equals `sortKey` shows the direction arrow.
    void setSort(std::optional<QString> sortKey, bool ascending);
    std::optional<QString> sortKey() const { return sortKey_; }
    bool sortAscending() const { return sortAscending_; }

    QTableView* view() const { return view_; }
    QTableView* pinnedView() const { return pinnedView_; }
    AppTableModel* model() const { return model_; }
    bool isPinned() const { return layout_.pinned; }
    bool isFixedHeightMode() const;
    int rowHeight() const; // without the one-pixel border; 0 in natural mode
    // Rows at least as high as `lines` lines of the table's font (a date over
    // its time, a type over its reference), also when the font grows (another
    // language's); 1, the default, keeps the usual height.
    void setRowLines(int lines);
    int rowLines() const { return rowLines_; }
    // The column titles over the rows; a list whose cells say what they are
    // (a movement's date, type and quantities) may go without them.
    void setHeaderShown(bool shown);
    double columnWidth(const QString& key) const;
    bool isSortable(int column) const;
    bool hasFooter() const;
    QString footerTextAt(int column) const;

    // What is shown instead of the body: "error", "empty" or "" for the rows.
    QString statusKind() const;
    QString statusText() const;
    QPushButton* retryButton() const { return retry_; }
    QWidget* processingCard() const { return processing_; }

    // No rows and no footer from here on: for an owner whose part that gives
    // the cell texts is being destroyed while the views still paint.
    void detachRows();
    // The cells' texts laid out for drawing are let go of (the rows are gone
    // for a while, a list whose screen the user left).
    void forgetLaidOutTexts();

    // Test seam: the window width that picks the layout mode.
    void setWindowWidthForTesting(std::optional<int> width);

    // Draws a cell of a column given `paint` (the table's delegate calls
    // it); false for the other columns.
    virtual bool paintCell(QPainter* painter, const QStyleOptionViewItem& option, int row, int column) const;
    // The text a cell's column is sized by: its shown text, unless the
    // column says another (AppTableColumn::widthText).
    virtual QString widthTextAt(int row, int column) const;

Q_SIGNALS:
    void retryRequested();

protected:
    // Called by AppDataTable<Row> when its columns or rows changed.
    void setShape(std::vector<TableColumnSpec> columns, int rows, AppTableModel::TextAt text,
                  std::vector<bool> hasCell, bool hasFooter, bool sortable);
    // Other rows under the shape set last: the cell widgets of the rows in
    // sight are handed to rebindCellWidget, and made again where it says no.
    // False when there is no shape to keep (the caller sets one).
    bool setRowsInPlace(int rows, AppTableModel::TextAt text);
    virtual QWidget* createCellWidget(int row, int column, QWidget* parent);
    virtual bool rebindCellWidget(int row, int column, QWidget* made);
    virtual void sortClicked(int column);
    virtual void rowActivated(int row);
    virtual std::optional<QString> footerFor(int column) const;
    virtual bool hasRetry() const;
    void refreshStatus() { updateStatus(); }

    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class AppTableHeader;
    friend class TableFooterBar;
    void relayout();
    std::vector<double> wantedWidths() const;
    void rebuildCellWidgets();
    void ensureVisibleCells();
    void buildCell(int row, int column);
    static void dropCellWidget(QTableView* view, const QModelIndex& index);
    void updateStatus();
    void placeOverlays();
    int windowWidth() const;

    AppTableModel* model_ = nullptr;
    QTableView* view_ = nullptr;
    QTableView* pinnedView_ = nullptr;
    AppTableHeader* header_ = nullptr;
    AppTableHeader* pinnedHeader_ = nullptr;
    TableFooterBar* footer_ = nullptr;
    TableFooterBar* pinnedFooter_ = nullptr;
    QScrollBar* hScroll_ = nullptr;
    QWidget* hScrollSpacer_ = nullptr;
    QWidget* status_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QPushButton* retry_ = nullptr;
    QWidget* processing_ = nullptr;

    std::vector<bool> hasCell_;
    std::vector<bool> cellsBuilt_;
    bool shapeSet_ = false; // setShape was called since the last detachRows
    TableLayout layout_;
    bool hasFooter_ = false;
    bool sortable_ = false;
    bool loading_ = false;
    bool syncing_ = false;
    std::optional<QString> error_;
    QString emptyText_ = QStringLiteral("No data available in table");
    std::optional<QString> sortKey_;
    bool sortAscending_ = true;
    std::optional<int> windowWidthForTesting_;
    int lastAvailable_ = -1;
    int rowLines_ = 1;
};

// The data table over rows of type Row. The screen rebuilds it with setRows,
// setLoading, setError and setSort as its own state changes.
template <class Row>
class AppDataTable : public AppDataTableWidget
{
public:
    using Column = AppTableColumn<Row>;

    explicit AppDataTable(std::vector<Column> columns = {}, QWidget* parent = nullptr)
        : AppDataTableWidget(parent), columns_(std::move(columns))
    {
        QObject::connect(this, &AppDataTableWidget::retryRequested, this, [this] {
            if (onRetry_)
                onRetry_();
        });
        rebuild();
    }
    // The views outlive this part of the object: they must not read rows that are gone.
    ~AppDataTable() override { detachRows(); }

    void setColumns(std::vector<Column> columns)
    {
        columns_ = std::move(columns);
        rebuild();
    }
    void setRows(std::vector<Row> rows)
    {
        rows_ = std::move(rows);
        if (!setRowsInPlace(int(rows_.size()), textAt()))
            rebuild();
    }
    // The rows on show made again, every cell widget included (their texts
    // in the language now in use).
    void remakeRows() { rebuild(); }
    bool paintCell(QPainter* painter, const QStyleOptionViewItem& option, int row, int column) const override
    {
        if (column < 0 || size_t(column) >= columns_.size() || row < 0 || size_t(row) >= rows_.size())
            return false;
        const Column& c = columns_[size_t(column)];
        if (!c.paint)
            return false;
        c.paint(painter, option, rows_[size_t(row)]);
        return true;
    }
    QString widthTextAt(int row, int column) const override
    {
        if (column >= 0 && size_t(column) < columns_.size() && row >= 0 && size_t(row) < rows_.size())
            if (const Column& c = columns_[size_t(column)]; c.widthText)
                return c.widthText(rows_[size_t(row)]);
        return AppDataTableWidget::widthTextAt(row, column);
    }
    const std::vector<Row>& rows() const { return rows_; }
    const std::vector<Column>& columns() const { return columns_; }

    // Header click on a sortable column: the screen decides the new sort.
    void setOnSort(std::function<void(const Column&)> fn)
    {
        onSort_ = std::move(fn);
        rebuild();
    }
    // Double click (or Enter) on a row.
    void setOnRowDoubleTap(std::function<void(const Row&)> fn) { onRowDoubleTap_ = std::move(fn); }
    // Footer text of each column (totals); the footer row exists only with this.
    void setFooterText(std::function<std::optional<QString>(const Column&)> fn)
    {
        footerText_ = std::move(fn);
        rebuild();
    }
    // Offered as "Retry" under an error.
    void setOnRetry(std::function<void()> fn)
    {
        onRetry_ = std::move(fn);
        refreshStatus();
    }

protected:
    QWidget* createCellWidget(int row, int column, QWidget* parent) override
    {
        const Column& c = columns_.at(size_t(column));
        if (!c.cell || row < 0 || size_t(row) >= rows_.size())
            return nullptr;
        return c.cell(rows_[size_t(row)], parent);
    }
    bool rebindCellWidget(int row, int column, QWidget* made) override
    {
        const Column& c = columns_.at(size_t(column));
        if (!c.rebind || row < 0 || size_t(row) >= rows_.size())
            return false;
        return c.rebind(made, rows_[size_t(row)]);
    }
    void sortClicked(int column) override
    {
        if (onSort_ && column >= 0 && size_t(column) < columns_.size())
            onSort_(columns_[size_t(column)]);
    }
    void rowActivated(int row) override
    {
        if (onRowDoubleTap_ && row >= 0 && size_t(row) < rows_.size())
            onRowDoubleTap_(rows_[size_t(row)]);
    }
    std::optional<QString> footerFor(int column) const override
    {
        if (!footerText_ || column < 0 || size_t(column) >= columns_.size())
            return std::nullopt;
        return footerText_(columns_[size_t(column)]);
    }
    bool hasRetry() const override { return bool(onRetry_); }

private:
    void rebuild()
    {
        std::vector<TableColumnSpec> specs;
        std::vector<bool> hasCell;
        for (const Column& c : columns_) {
            specs.push_back(c.spec());
            hasCell.push_back(bool(c.cell));
        }
        setShape(std::move(specs), int(rows_.size()), textAt(), std::move(hasCell), bool(footerText_), bool(onSort_));
    }
    AppTableModel::TextAt textAt()
    {
        return [this](int r, int c) -> QString {
            const Column& col = columns_.at(size_t(c));
            return col.text ? col.text(rows_.at(size_t(r))) : QString();
        };
    }
    std::vector<Column> columns_;
    std::vector<Row> rows_;
    std::function<void(const Column&)> onSort_;
    std::function<void(const Row&)> onRowDoubleTap_;
    std::function<std::optional<QString>(const Column&)> footerText_;
    std::function<void()> onRetry_;
};
