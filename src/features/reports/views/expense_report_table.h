#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QTableView>

#include <memory>

// The rows of the expense report's page on show, as texts made once per row
// (the screen formats dates and amounts in the business currency and
// precision before handing them over). Six columns: date, reference,
// category, location, notes and amount; the amount sits at the end of its
// cell, the notes show whole in their tooltip and to screen readers.
class ExpenseReportModel : public QAbstractTableModel
{
public:
    static constexpr int kColumns = 6;
    static constexpr int kNotesColumn = 4;
    static constexpr int kAmountColumn = 5;

    using QAbstractTableModel::QAbstractTableModel;

    // The page's rows, each of kColumns texts. Rows kept from the page before
    // are changed in place, so the header and the view's geometry stay.
    void setRows(QList<QStringList> rows);
    void setHeaders(QStringList headers);
    const QList<QStringList>& rows() const { return rows_; }
    const QStringList& headers() const { return headers_; }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kColumns; }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<QStringList> rows_;
    QStringList headers_;
};

// The table of the page: a fixed header over rows of two lines, whose cells
// draw their texts as laid out once (a new page of the same texts, or a
// repaint, lays nothing out again). Column widths follow the table's width:
// medium, medium, large, large, large, medium.
class ExpenseReportTable : public QTableView
{
public:
    explicit ExpenseReportTable(QWidget* parent = nullptr);
    ~ExpenseReportTable() override;

    ExpenseReportModel* reportModel() const { return model_; }
    // The texts a cell shows for `width` pixels: at most two lines, the
    // second cut with an ellipsis when the text goes on.
    QStringList shownLines(int row, int column) const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class Delegate;
    void spreadColumns();
    void fitRows();

    ExpenseReportModel* model_ = nullptr;
    Delegate* delegate_ = nullptr;
};
