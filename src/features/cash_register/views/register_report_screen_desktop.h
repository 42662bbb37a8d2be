#pragma once

#include "core/list_table/list_shell.h"
#include "features/business_details/models/business_details.h"
#include "features/cash_register/models/register_report_rows.h"
#include "features/cash_register/repositories/register_report_repository.h"

#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class ProviderContainer;
class QComboBox;
class QDateEdit;
class QDialog;
class QLabel;
class QPushButton;
class S;

// The business's registers from the server, page by page, filtered by user,
// status and date range: opening and closing times, location, user, the sales
// per payment method and their total, a footer of the page's sums, export of
// the whole filtered list, each register's details, and closing the signed-in
// user's own open register. The pager, page size, states and export are the
// list shell's.
class RegisterReportScreenDesktop : public ListShell<register_report::RegisterRow>
{
    Q_OBJECT
public:
    // The page size until the user chooses another.
    static constexpr int kPageSize = 25;

    explicit RegisterReportScreenDesktop(ProviderContainer& container, QWidget* parent = nullptr);

    // Today for the date ranges (tests set it; the local date by default).
    void setToday(std::function<QDate()> today) { today_ = std::move(today); }
    // What opens the close dialog (tests replace it); the report reloads after it.
    void setCloseDialog(std::function<void(QWidget*)> open) { openClose_ = std::move(open); }
    // What shows the server's HTML page of a register (tests replace the web view).
    using HtmlViewer = std::function<void(QWidget* parent, const QString& title, const QString& html, const QString& baseUrl)>;
    void setHtmlViewer(HtmlViewer show) { showHtml_ = std::move(show); }
    // Called with the local details dialog once it is built, before it runs (tests press its buttons).
    void setLocalViewShown(std::function<void(QDialog*)> shown) { localViewShown_ = std::move(shown); }

    QComboBox* userFilter() const { return user_; }
    QComboBox* statusFilter() const { return status_; }
    QComboBox* rangeFilter() const { return range_; }
    QDateEdit* fromDate() const { return from_; }
    QDateEdit* toDate() const { return to_; }
    QLabel* pageIndicator() const { return pageCountLabel(); }
    // The action buttons of a row on show ("View", "Close").
    QList<QPushButton*> actionButtons(int row) const;
    // Whether the signed-in user may view / close registers (refused while the
    // permission profile is loading or failed to load).
    bool mayView() const;
    bool mayClose() const;

    // The filters' date range as sent, in "yyyy-MM-dd".
    std::optional<std::pair<QString, QString>> sentRange() const;

    // The sales of a register by payment method that are not 0, with their
    // titles without "Total" (the local view when the server has no page).
    static QList<std::pair<QString, double>> methodLines(const S& s, const register_report::RegisterRow& row,
                                                         const std::optional<QJsonObject>& customLabels = std::nullopt);
    // A method's title in the UI language; a custom payment keeps the business's label.
    static QString shownMethodTitle(const S& s, const QString& key, const std::optional<QJsonObject>& customLabels,
                                    bool withTotal);

    // Reads the current page again.
    void fetch() { reload(true); }

protected:
    QString titleText() const override;

private:
    void retranslate();
    void buildColumns();
    QCoro::Task<ListPage<register_report::RegisterRow>> fetchPage(ListRequest request);
    QCoro::Task<ListPage<register_report::RegisterRow>> fetchAll();
    RegisterReportRepository::Filter currentFilter() const;
    QWidget* actionsOf(const register_report::RegisterRow& row, QWidget* parent);
    QString userText(const CashRegister& r) const;
    QString dateFormat() const;
    std::optional<QJsonObject> customLabels() const;
    QCoro::Task<void> view(register_report::RegisterRow row);
    void viewLocal(const register_report::RegisterRow& row);
    QCoro::Task<void> printFrom(QPointer<QDialog> dialog, QPushButton* print, QPushButton* closeButton, CashRegister reg,
                                BusinessDetails business);
    void closeRegister();
    QString money(double amount) const;

    ProviderContainer& container_;
    std::function<QDate()> today_;
    std::function<void(QWidget*)> openClose_;
    HtmlViewer showHtml_;
    std::function<void(QDialog*)> localViewShown_;
    QList<std::pair<QWidget*, std::function<QString(const S&)>>> filterFields_;
    QComboBox* user_;
    QComboBox* status_;
    QComboBox* range_;
    QDateEdit* from_;
    QDateEdit* to_;
    // The pickers with their labels.
    QWidget* fromField_;
    QWidget* toField_;

    std::optional<qint64> userFilter_;
    std::optional<QString> statusFilter_;
    QString rangeKey_ = QStringLiteral("today");
    std::optional<QDate> customStart_;
    std::optional<QDate> customEnd_;
    QHash<qint64, QString> userNames_;
    QHash<qint64, QString> userEmails_;
    QHash<qint64, QString> locationNames_;
};
