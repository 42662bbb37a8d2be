#pragma once

#include "core/list_table/list_shell.h"
#include "core/providers/provider_container.h"
#include "features/purchases/list/models/purchase_list_kind.h"

#include <QDate>
#include <QElapsedTimer>
#include <QJsonObject>

#include <optional>

class QComboBox;
class QCompleter;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// One list screen for the six purchase-side lists (purchases, orders,
// requisitions, purchase and sell returns, expenses): a page at a time from
// the server, or from the offline copy when the server cannot be reached,
// with filters, date presets, summary cards, paging, sorting, row actions and
// the export of every matching row.
class PurchasesListScreenDesktop : public ListShell<QJsonObject>
{
    Q_OBJECT
public:
    PurchasesListScreenDesktop(ProviderContainer& container, PurchaseListKind kind, QWidget* parent = nullptr);

    PurchaseListKind kind() const { return kind_; }
    void setKind(PurchaseListKind kind);
    // The query map of a load: the list key, page, size, sort, search and filters.
    QJsonObject query(const ListRequest& request) const;
    // The actions the current user may use on a row, in menu order.
    QStringList actionsOf(const QJsonObject& row) const;
    void runAction(const QString& action, const QJsonObject& row);
    bool can(const QString& right) const;

    // Filters, as their boxes set them.
    void setLocationFilter(std::optional<qint64> id);
    void setContactFilter(std::optional<qint64> id);
    void setStatusFilter(std::optional<QString> status);
    void setPaymentStatusFilter(std::optional<QString> status);
    void setDatePreset(const QString& preset, std::optional<QDate> from = std::nullopt, std::optional<QDate> to = std::nullopt);

    double grandSum() const { return grandSum_; }
    double pageTotal() const;
    double pageDue() const;
    QStringList cardTexts() const;
    QLabel* pageTotalsLabel() const { return pageTotals_; }
    QPushButton* addButton() const { return add_; }
    QComboBox* locationBox() const { return location_; }
    QComboBox* statusBox() const { return status_; }
    QComboBox* paymentStatusBox() const { return paymentStatus_; }
    QComboBox* dateBox() const { return date_; }
    QDateEdit* fromBox() const { return from_; }
    QDateEdit* toBox() const { return to_; }
    QLineEdit* contactBox() const { return contact_; }
    QWidget* contactField() const { return contactField_; }
    QWidget* statusField() const { return statusField_; }
    QWidget* paymentStatusField() const { return paymentStatusField_; }
    QWidget* cards() const { return cards_; }

    QCoro::Task<void> updateStatus(QJsonObject row);
    QCoro::Task<void> removeRow(QJsonObject row);
    QCoro::Task<void> printRow(QJsonObject row);

    // How a row's status dialog and confirmation answer; tests replace them.
    std::function<QCoro::Task<std::optional<QString>>(QWidget*, QStringList statuses, QString current)> chooseStatus;
    std::function<QCoro::Task<bool>(QWidget*, QString title)> confirmDelete;
    std::function<void(QWidget*, QString title, QString html, QString baseUrl)> showPrintPage;

    // A list shown again at least this long after its copy was refreshed
    // refreshes it (a minute; tests shorten it).
    qint64 copyRefreshGapMs = 60 * 1000;

protected:
    QString titleText() const override;
    void showEvent(QShowEvent* event) override;

private:
    void applyKind();
    void buildFilters();
    void fillLocations();
    void fillContacts();
    void updateSummary();
    // The texts of the filters, the Add button and the cards in the current language.
    void retranslateOwnTexts();
    std::vector<ListColumn<QJsonObject>> columnsFor(PurchaseListKind kind);
    void view(const QJsonObject& row);
    void edit(const QJsonObject& row);
    void editExpense(const QJsonObject& row);
    void openForm(QWidget* page);
    void refreshCopy();

    ProviderContainer& container_;
    PurchaseListKind kind_;
    std::optional<qint64> location_id_;
    std::optional<qint64> contact_id_;
    std::optional<QString> statusValue_;
    std::optional<QString> paymentStatusValue_;
    QString preset_ = QStringLiteral("today");
    std::optional<QDate> customFrom_, customTo_;
    double grandSum_ = 0.0;
    QElapsedTimer copyRefreshed_;
    QList<std::pair<QString, qint64>> contacts_;

    QPushButton* add_ = nullptr;
    QComboBox* location_ = nullptr;
    QLineEdit* contact_ = nullptr;
    QCompleter* contactCompleter_ = nullptr;
    QComboBox* status_ = nullptr;
    QComboBox* paymentStatus_ = nullptr;
    QComboBox* date_ = nullptr;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QWidget* contactField_ = nullptr;
    QLabel* contactLabel_ = nullptr;
    QWidget* statusField_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QWidget* paymentStatusField_ = nullptr;
    QWidget* fromField_ = nullptr;
    QWidget* toField_ = nullptr;
    QWidget* cards_ = nullptr;
    QList<QLabel*> cardLabels_;
    QList<QLabel*> cardValues_;
    QLabel* pageTotals_ = nullptr;
};
