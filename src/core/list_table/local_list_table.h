#pragma once

#include "core/widgets/app_data_table.h"
#include "core/export/table_export_data.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class PageSizeBox;
class DensityToggle;
class ExportButtons;

// One column of a LocalListTable: its text drives the cell, search, sort and export.
template <class Row>
struct LocalColumn {
    QString title;
    double width = 120;
    std::function<QString(const Row&)> value;
    bool numeric = false; // sorted as a number ("1,234.50"), aligned to the end
};

// What a local list shows for one state: filtered and sorted row positions and the current page.
struct LocalListView {
    std::vector<int> ordered;  // positions into the whole list, filtered and sorted
    std::vector<int> pageRows; // the slice of `ordered` on the current page
    int page = 1;              // the current page after clamping
    int pageCount = 1;
    int from = 0;              // 1-based position of the first row shown (0 when empty)
    int to = 0;
};

// Search: every whitespace-separated term of `query` (case-insensitive) must
// occur in the row's column texts joined by single spaces. Sort: by column
// `sortColumn` (numbers for numeric columns, unreadable ones as 0; else
// lower-cased text), stable. Paging: `perPage` rows (-1 for all), `page` pulled
// back into range.
LocalListView computeLocalListView(const std::vector<QStringList>& texts, const std::vector<bool>& numeric,
                                   const QString& query, int sortColumn, bool ascending, int perPage, int page);

// A whole in-memory list as a searchable, sortable, paged table with export,
// untyped part. Use LocalListTable<Row>.
class LocalListTableBase : public QWidget
{
    Q_OBJECT
public:
    QString title() const { return title_; }
    QString tableId() const { return QStringLiteral("local_") + title_; }
    int perPage() const { return perPage_; }
    int currentPage() const { return view_.page; }
    int pageCount() const { return view_.pageCount; }
    int sortColumn() const { return sortColumn_; }
    bool sortAscending() const { return ascending_; }
    QString summaryText() const;
    QString pageText() const;
    // Every filtered row in the shown order (all pages), as the texts on show.
    TableExportData exportData() const;

    QLineEdit* searchBox() const { return search_; }
    PageSizeBox* pageSizeBox() const { return pageSize_; }
    QPushButton* previousButton() const { return previous_; }
    QPushButton* nextButton() const { return next_; }
    ExportButtons* exportButtons() const { return exportButtons_; }
    // The density toggle at the end of the export buttons.
    DensityToggle* densityToggle() const;

    void setPerPage(int size);
    void setPage(int page);
    // Same as a click on the header of column `column`.
    void sortBy(int column);

protected:
    LocalListTableBase(const QString& title, QWidget* parent);
    void setTable(AppDataTableWidget* table);
    void setTexts(std::vector<QStringList> texts, std::vector<bool> numeric, QStringList headers);
    // The rows at these positions of the whole list are the current page.
    virtual void showPage(const std::vector<int>& positions) = 0;
    void recompute();
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QString title_;
    std::vector<QStringList> texts_;
    std::vector<bool> numeric_;
    QStringList headers_;
    int sortColumn_ = 0;
    bool ascending_ = true;
    int page_ = 1;
    int perPage_;
    LocalListView view_;

    QLabel* showLabel_ = nullptr;
    QLabel* entriesLabel_ = nullptr;
    PageSizeBox* pageSize_ = nullptr;
    ExportButtons* exportButtons_ = nullptr;
    QLineEdit* search_ = nullptr;
    QLabel* summary_ = nullptr;
    QPushButton* previous_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QPushButton* next_ = nullptr;
    QWidget* tableSlot_ = nullptr;
    AppDataTableWidget* table_ = nullptr;
};

template <class Row>
class LocalListTable : public LocalListTableBase
{
public:
    using Actions = std::function<QWidget*(const Row&, QWidget* parent)>;

    LocalListTable(const QString& title, std::vector<LocalColumn<Row>> columns, QWidget* parent = nullptr,
                   Actions actions = {}, double actionsWidth = 150)
        : LocalListTableBase(title, parent), columns_(std::move(columns)), actions_(std::move(actions))
    {
        std::vector<typename AppDataTable<Row>::Column> cols;
        for (size_t i = 0; i < columns_.size(); ++i) {
            const LocalColumn<Row>& lc = columns_[i];
            const QString key = QString::number(i);
            cols.push_back({key, lc.title, lc.width, key, lc.numeric, lc.value, {}});
        }
        if (actions_)
            cols.push_back({kActionColumnKey, QStringLiteral("Action"), actionsWidth, std::nullopt, false, {}, actions_});
        table_ = new AppDataTable<Row>(std::move(cols));
        table_->setEmptyText(QStringLiteral("No data available in table"));
        table_->setOnSort([this](const typename AppDataTable<Row>::Column& c) {
            bool ok = false;
            const int index = c.key.toInt(&ok);
            if (ok)
                sortBy(index);
        });
        setTable(table_);
        setRows({});
    }

    // A new list keeps the search, sort and page (pulled back when the list shrank).
    void setRows(std::vector<Row> rows)
    {
        rows_ = std::move(rows);
        std::vector<QStringList> texts;
        texts.reserve(rows_.size());
        for (const Row& r : rows_) {
            QStringList line;
            for (const LocalColumn<Row>& c : columns_)
                line.append(c.value ? c.value(r) : QString());
            texts.push_back(std::move(line));
        }
        std::vector<bool> numeric;
        QStringList headers;
        for (const LocalColumn<Row>& c : columns_) {
            numeric.push_back(c.numeric);
            headers.append(c.title);
        }
        setTexts(std::move(texts), std::move(numeric), std::move(headers));
    }
    const std::vector<Row>& rows() const { return rows_; }
    void setOnRowDoubleTap(std::function<void(const Row&)> fn) { table_->setOnRowDoubleTap(std::move(fn)); }
    AppDataTable<Row>* table() const { return table_; }

protected:
    void showPage(const std::vector<int>& positions) override
    {
        std::vector<Row> page;
        page.reserve(positions.size());
        for (int p : positions)
            page.push_back(rows_[size_t(p)]);
        table_->setSort(QString::number(sortColumn()), sortAscending());
        table_->setRows(std::move(page));
    }

private:
    std::vector<LocalColumn<Row>> columns_;
    Actions actions_;
    std::vector<Row> rows_;
    AppDataTable<Row>* table_ = nullptr;
};

// The usual edit and delete buttons of a row, 6 pixels apart, wrapping when
// narrow; a button appears only for a callback that is given.
QWidget* editDeleteActions(std::function<void()> onEdit, std::function<void()> onDelete, QWidget* parent = nullptr);
