#pragma once

#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "features/sell/models/sell_details_model.h"

#include <QCoroTask>
#include <QWidget>

#include <optional>

class QLabel;
class SellDetailsNotifier;
class QPushButton;
class QVBoxLayout;

// One sale in full: header, customer and location, lines, summary with what
// is still owed, notes; edit (in the point of sale), add payment, delete,
// print, return and close. Emits closedWith(true) after a deletion or a
// completed edit, so that the list it came from reloads.
class SellDetailsScreenDesktop : public QWidget
{
    Q_OBJECT
public:
    SellDetailsScreenDesktop(ProviderContainer& container, qint64 saleId, QWidget* parent = nullptr);

    QCoro::Task<void> reload();
    const std::optional<SellDetailsModel>& sale() const { return sale_; }
    const std::optional<QString>& error() const { return error_; }
    QPushButton* editButton() const { return edit_; }
    QPushButton* addPaymentButton() const { return addPayment_; }
    QPushButton* deleteButton() const { return delete_; }
    QPushButton* returnButton() const { return return_; }
    QPushButton* printButton() const { return print_; }
    QPushButton* closeButton() const { return close_; }
    // What is still owed: the final total less the payments (refunds left out).
    static double dueOf(const SellDetailsModel& sale);
    // "Invoice_" and the invoice number made fit for a file name (no path
    // separators or other marks a file system may read), ".pdf".
    static QString invoiceFileName(const QString& invoiceNo, qint64 saleId);

Q_SIGNALS:
    void closedWith(bool changed);
    // Before closedWith(true) when the sale was deleted here.
    void saleDeleted();
    // After each drawing of the body (tests wait on it).
    void rendered();

private:
    void render();
    void renderBody();
    void onSale(SellDetailsNotifier& notifier);
    void updateCommands();
    void finish(bool changed);
    QCoro::Task<void> addPayment();
    QCoro::Task<void> deleteSale();
    QCoro::Task<void> sellReturn();
    QCoro::Task<void> print();
    QCoro::Task<void> editInPos();

    ProviderContainer& container_;
    qint64 saleId_;
    std::optional<SellDetailsModel> sale_;
    std::optional<QString> error_;
    bool busy_ = false;
    QLabel* title_ = nullptr;
    QWidget* body_ = nullptr;
    QVBoxLayout* bodyLayout_ = nullptr;
    QPushButton* edit_ = nullptr;
    QPushButton* addPayment_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* return_ = nullptr;
    QPushButton* close_ = nullptr;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
