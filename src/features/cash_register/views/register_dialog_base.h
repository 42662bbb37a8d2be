#pragma once

#include "core/providers/task_scope.h"
#include "features/business_details/models/business_details.h"
#include "features/cash_register/models/cash_register.h"

#include <QCoroTask>
#include <QDialog>

#include <optional>

class ProviderContainer;
class ProgressRing;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class RegisterFiguresView;

// What the two register dialogs share: the signed-in user's current register,
// read afresh through the repository when the dialog opens (nothing when the
// register state holds none), the business profile, the figures, and the
// print button.
class RegisterDialogBase : public QDialog
{
    Q_OBJECT
public:
    enum class Body { Loading, Figures, NoShift, RegisterError, BusinessError };

    Body body() const { return body_; }
    const std::optional<CashRegister>& shownRegister() const { return register_; }
    QPushButton* printButton() const { return print_; }
    RegisterFiguresView* figures() const { return figures_; }
    QLabel* message() const { return message_; }
    bool isPrinting() const { return printing_; }

    // The register the dialogs show: when the register state holds one, the
    // open register as the repository answers now; else none, unasked.
    static QCoro::Task<std::optional<CashRegister>> detailedRegister(ProviderContainer& container);

protected:
    RegisterDialogBase(ProviderContainer& container, QWidget* parent);
    // Starts loading; `missingSymbol` is shown with amounts of a business without one.
    void load(QString missingSymbol, bool showClosingTime);
    // Called once the figures are shown (to add the form below them).
    virtual void figuresShown() {}
    virtual void setBusy(bool busy);
    // The error info bar of a failed print.
    virtual void printFailed(const QString& error) = 0;

    ProviderContainer& container_;
    QVBoxLayout* content_;
    QPushButton* print_;
    QLabel* message_;
    ProgressRing* ring_;
    RegisterFiguresView* figures_ = nullptr;
    std::optional<CashRegister> register_;
    std::optional<BusinessDetails> business_;
    Body body_ = Body::Loading;
    bool printing_ = false;

private:
    QCoro::Task<void> loadAll(QString missingSymbol, bool showClosingTime);
    QCoro::Task<void> printRegister();
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
