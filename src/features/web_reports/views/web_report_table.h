#pragma once

// One table of a server-described report: paged, sorted and searched by the
// server in the DataTables protocol, its page summed in a footer, exported
// in chunks of 500 rows. The page size is kept for every such table alike
// (the table id "web_report"). Each request carries its own "draw": an
// answer to an older page, sort or search never replaces a newer one.

#include "core/list_table/list_shell.h"
#include "features/web_reports/models/web_report_query.h"

#include <QHash>
#include <QJsonObject>

class ProviderContainer;

class WebReportTable : public ListShell<QJsonObject>
{
public:
    static inline const QString kPrefsKey = QStringLiteral("web_report");

    WebReportTable(ProviderContainer& container, QJsonObject table, WebReportParams filters, QString reportTitle,
                   QWidget* parent = nullptr);

    // The query of a page as it stands (`start`, `length`), without a draw of its own.
    WebReportParams query(int start, int length) const;
    // The draw of the last request sent.
    int lastDraw() const { return draw_; }
    // The shown columns' indexes in the table's "columns" that have a total on this page.
    QList<int> totalledColumns() const { return totalled_; }

    // The sum of the cells' data-orig-value over `rows` for the column keyed
    // `key`, or none when no row carries one.
    static std::optional<double> pageTotal(const std::vector<QJsonObject>& rows, const QString& key);
    // "#,##0.00".
    static QString totalText(double total);

private:
    // `shown`: a page for the table, not a chunk of an export.
    QCoro::Task<ListPage<QJsonObject>> readPage(ListRequest request, bool shown);
    void applyColumns();

    ProviderContainer& container_;
    QJsonObject table_;
    QJsonArray columns_;
    QList<int> visible_;
    WebReportParams filters_;
    int draw_ = 0;
    QList<int> totalled_;
    QHash<QString, double> totals_; // of the page on show, by column key
};
