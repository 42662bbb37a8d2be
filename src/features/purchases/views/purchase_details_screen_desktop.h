#pragma once

#include "core/providers/provider_container.h"
#include "core/printing/models/pdf_page_type.h"
#include "core/providers/task_scope.h"
#include "features/purchases/models/purchase_records.h"

#include <QByteArray>
#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

struct BusinessDetails;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

// One purchase, read-only: summary, basic information, lines, financial
// summary and payments. Its header starts a return, prints labels (when the
// start-up gave the label printing), prints the invoice and refreshes.
class PurchaseDetailsScreenDesktop : public QWidget
{
    Q_OBJECT
public:
    PurchaseDetailsScreenDesktop(ProviderContainer& container, qint64 purchaseId, QWidget* parent = nullptr);

    qint64 purchaseId() const { return purchaseId_; }
    const std::optional<PurchaseDetails>& purchase() const { return purchase_; }
    void refresh();
    // Whether the purchase may be returned: received and of type "purchase" (any letter case).
    static bool canReturn(const PurchaseData& p);
    // The label of a payment method: the business's own, else the catalogue's, else as stored.
    QString methodLabel(const QString& method) const;
    // The amount as money: the business symbol and a blank, its precision, the screen's language.
    QString money(double amount) const;
    static double toDouble(const QJsonValue& v);
    static double paidAmount(const PurchaseData& p);
    // Percent of the final total paid, 0 to 100 (0 when the total is 0 or less).
    static double paidPercent(const PurchaseData& p);

    QCoro::Task<void> printInvoice(PdfPageType type);
    void openReturn();

    QLabel* titleLabel() const { return title_; }
    QPushButton* returnButton() const { return return_; }
    QPushButton* labelsButton() const { return labels_; }
    QPushButton* printButton() const { return print_; }
    QPushButton* refreshButton() const { return refresh_; }
    QWidget* content() const { return content_; }
    QLabel* messageLabel() const { return message_; }
    QWidget* loadingRing() const { return ring_; }
    QString contentText() const;
    bool isPrinting() const;

    // The system print dialog with the invoice; tests replace it.
    std::function<QCoro::Task<void>(QWidget*, QByteArray pdf, QString jobName, PdfPageType type)> printPdf;
    // The paper size question; none when cancelled. Tests replace it.
    std::function<QCoro::Task<std::optional<PdfPageType>>(QWidget*)> choosePageType;

Q_SIGNALS:
    // The page closed; `changed` when a return was made from it.
    void closedWith(bool changed);

private:
    void onPurchase();
    void render();
    void updateCommands();
    void finish();

    ProviderContainer& container_;
    qint64 purchaseId_;
    std::optional<PurchaseDetails> purchase_;
    std::optional<QString> error_;
    bool changed_ = false;
    QLabel* title_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* return_ = nullptr;
    QPushButton* labels_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QLabel* message_ = nullptr;
    QPushButton* retry_ = nullptr;
    QWidget* ring_ = nullptr;
    QWidget* content_ = nullptr;
    QVBoxLayout* contentLayout_ = nullptr;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
