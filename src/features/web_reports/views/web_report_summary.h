#pragma once

// The summary of a server-described report: cards of label-and-value rows.
// A panel either carries its own cards with [[placeholders]] filled from its
// data through dotted paths (amounts in the business's money format), or
// asks the server for finished cards ("html" panels). The panels are read
// one after another; one failing fails the summary. Two cards share a line
// when the view is wider than 900 pixels.

#include "core/providers/task_scope.h"
#include "features/web_reports/views/report_state_pages.h"
#include "features/web_reports/models/web_report_query.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QWidget>

#include <functional>
#include <optional>

class ProviderContainer;
class QGridLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
struct TableExportData;

class WebReportSummary : public QWidget
{
    Q_OBJECT
public:
    using ParamsOf = std::function<WebReportParams(const QJsonObject& panel)>;

    WebReportSummary(ProviderContainer& container, QJsonArray panels, ParamsOf paramsOf, QString reportTitle,
                     QWidget* parent = nullptr);

    bool isLoading() const { return loading_; }
    std::optional<QString> error() const { return error_; }
    // Some card on show came from the offline copy.
    bool showsCopy() const { return showsCopy_; }
    // The cards on show, each {"title", "rows"}.
    const QJsonArray& sections() const { return sections_; }
    // Title rows and rows of two cells, as the export buttons write them.
    TableExportData exportData() const;
    QCoro::Task<void> fetch();
    QPushButton* refreshButton() const { return refresh_; }
    QList<QWidget*> cards() const { return cards_; }

    // The width of a card in a view `available` wide.
    static int cardWidth(int available);
    // The cell with each [[name]] replaced by its fill value (none: empty).
    static QString filled(const QString& cell, const QHash<QString, QString>& values);

Q_SIGNALS:
    void loaded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void redraw();
    void layoutCards();
    void retranslate();

    ProviderContainer& container_;
    QJsonArray panels_;
    ParamsOf paramsOf_;
    QString title_;
    QJsonArray sections_;
    bool loading_ = true;
    bool showsCopy_ = false;
    std::optional<QString> error_;

    QStackedWidget* stack_ = nullptr;
    ReportStatePages states_; // the ring, and the failure with Retry
    QWidget* readyPage_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QWidget* cardsHost_ = nullptr;
    QGridLayout* grid_ = nullptr;
    QList<QWidget*> cards_;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
