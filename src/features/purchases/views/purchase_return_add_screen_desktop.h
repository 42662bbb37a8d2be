#pragma once

#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "features/purchases/models/purchase_records.h"
#include "features/purchases/models/purchase_return.h"

#include <QDateTime>
#include <QHash>
#include <QWidget>

#include <optional>

class QDateEdit;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

// The page on which goods of one purchase go back to its supplier: the
// lines with what may still be returned, a quantity per line, the date and
// an optional reference, the return's totals, and the submit (online only).
// A unit goes back at what was paid for it, the order's discount and tax
// counted (from the purchase's details). A return is sent under a reference
// of its own (typed, else made here once per page), so that one whose answer
// was lost is looked up rather than sent twice; the page says when it may
// have been made. It closes with true after a return was made.
class PurchaseReturnAddScreenDesktop : public QWidget
{
    Q_OBJECT
public:
    PurchaseReturnAddScreenDesktop(ProviderContainer& container, qint64 purchaseId, QWidget* parent = nullptr);

    qint64 purchaseId() const { return purchaseId_; }
    const QList<PurchaseReturnLine>& lines() const { return lines_; }
    PurchaseReturnTotals totals() const { return purchaseReturnTotals(lines_); }
    // A quantity as typed for the line with `lineId`: none counts 0, clamped to 0..returnable.
    void setReturnQuantity(qint64 lineId, std::optional<double> value);
    QCoro::Task<void> submit();
    // Money in the business currency and the screen's language.
    QString money(double amount) const;

    QDoubleSpinBox* quantityBox(qint64 lineId) const { return boxes_.value(lineId); }
    QLineEdit* refBox() const { return ref_; }
    QDateEdit* dateBox() const { return date_; }
    QPushButton* submitButton() const { return submit_; }
    QLabel* subtotalLabel() const { return subtotal_; }
    QLabel* taxLabel() const { return tax_; }
    QLabel* totalLabel() const { return total_; }
    QLabel* itemsMessage() const { return noItems_; }
    QLabel* messageLabel() const { return message_; }
    // What the page says of a return whose answer was lost (hidden otherwise).
    QLabel* noticeLabel() const { return notice_; }
    // The reference the next submit sends: the typed one, else the page's own.
    QString reference() const;
    QWidget* loadingRing() const { return ring_; }
    bool isSubmitting() const { return submitting_; }

Q_SIGNALS:
    void closedWith(bool done);

private:
    void onState();
    void take(const PurchaseReturn& purchase, const PurchaseData& details);
    QCoro::Task<void> checkUnconfirmed();
    void showNotice(const QString& text);
    void buildForm();
    void updateTotals();
    void finish(bool done);

    ProviderContainer& container_;
    qint64 purchaseId_;
    std::optional<PurchaseReturn> taken_;
    std::optional<QString> purchaseRefNo_;
    QString ownReference_;
    QList<PurchaseReturnLine> lines_;
    std::optional<qint64> taxId_;
    bool submitting_ = false;
    QStackedWidget* stack_ = nullptr;
    QLabel* message_ = nullptr;
    QPushButton* retry_ = nullptr;
    QWidget* ring_ = nullptr;
    QWidget* form_ = nullptr;
    QVBoxLayout* items_ = nullptr;
    QLabel* noItems_ = nullptr;
    QLabel* notice_ = nullptr;
    QLabel* original_ = nullptr;
    QDateEdit* date_ = nullptr;
    QLineEdit* ref_ = nullptr;
    QLabel* subtotal_ = nullptr;
    QLabel* tax_ = nullptr;
    QLabel* total_ = nullptr;
    QPushButton* submit_ = nullptr;
    QHash<qint64, QDoubleSpinBox*> boxes_;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
