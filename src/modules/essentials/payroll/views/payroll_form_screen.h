#pragma once

// The page on which a payroll group is made: its name, location, month,
// status and notice, then one card per employee of that location with the
// duration, unit, rate, note, allowance and deduction lines and the net due.
// Nothing is kept here: Save sends the whole group once.
//
// Each card reads its own boxes 500 ms after its last keystroke (an edit in
// another card never drops it), and Save first reads what still waits, so
// the group sent is the one on screen.

#include "core/online_resource/online_service.h"
#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "features/business_details/models/money_format.h"
#include "modules/essentials/payroll/payroll_calc.h"
#include "modules/essentials/payroll/payroll_records.h"

#include <QCoroTask>
#include <QDialog>
#include <QFrame>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

class ProgressRing;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace payroll {
inline const QString kAllowance = QStringLiteral("allowance");
inline const QString kDeduction = QStringLiteral("deduction");
} // namespace payroll

// One employee's card.
class EmployeePayrollCard : public QFrame
{
    Q_OBJECT
public:
    EmployeePayrollCard(EmployeePayrollFormData row, MoneyFormat money, QWidget* parent = nullptr);

    const EmployeePayrollFormData& data() const { return row_; }
    int employeeId() const { return row_.employeeId; }

    QToolButton* header() const { return header_; }
    QWidget* content() const { return content_; }
    QLineEdit* durationBox() const { return duration_; }
    QComboBox* unitBox() const { return unit_; }
    QLineEdit* rateBox() const { return rate_; }
    QPlainTextEdit* noteBox() const { return note_; }
    QLineEdit* netDueBox() const { return netDue_; }
    QPushButton* chooseButton(const QString& kind) const;
    QPushButton* newButton(const QString& kind) const;
    // The lines' rows of a kind, in order (each holds its delete button).
    QList<QWidget*> lineRows(const QString& kind) const;

    // Whether typed values still wait to be read.
    bool pending() const { return timer_.isActive(); }
    // Reads now what waits; nothing when nothing does.
    void flush();
    // Reads the duration, rate and note boxes into the row and recalculates
    // when one of them differs from it.
    void readBoxes();
    // The net due of the row as it stands, into the row and its box.
    void recalculate();
    void addLine(const QString& kind, const AllowanceDeductionItem& item);
    void removeLine(const QString& kind, int index);
    void setUnit(const QString& unit);
    void setSaving(bool saving);
    void setExpanded(bool expanded);

Q_SIGNALS:
    void chooseRequested(int employeeId, const QString& kind);
    void newRequested(int employeeId, const QString& kind);


private:
    struct Section;
    void build();
    void retranslate();
    void renderLines(const QString& kind);
    Section& section(const QString& kind);
    const Section& section(const QString& kind) const;

    EmployeePayrollFormData row_;
    MoneyFormat money_;
    QTimer timer_;
    QToolButton* header_ = nullptr;
    QWidget* content_ = nullptr;
    QLineEdit* duration_ = nullptr;
    QComboBox* unit_ = nullptr;
    QLineEdit* rate_ = nullptr;
    QPlainTextEdit* note_ = nullptr;
    QLineEdit* netDue_ = nullptr;
    QLabel* durationLabel_ = nullptr;
    QLabel* unitLabel_ = nullptr;
    QLabel* rateLabel_ = nullptr;
    QLabel* noteLabel_ = nullptr;
    QLabel* netDueLabel_ = nullptr;
    std::unique_ptr<Section> allowances_;
    std::unique_ptr<Section> deductions_;
    bool saving_ = false;
};

// A line made on the spot: a name, fixed or percent, and its value.
class AddAllowanceDeductionDialog : public QDialog
{
public:
    AddAllowanceDeductionDialog(ProviderContainer& container, QString kind, QWidget* parent = nullptr);

    QLineEdit* nameBox() const { return name_; }
    QComboBox* typeBox() const { return type_; }
    QLineEdit* amountBox() const { return amount_; }
    QPushButton* addButton() const { return add_; }
    // The line once confirmed.
    const std::optional<AllowanceDeductionItem>& item() const { return item_; }
    void confirm();

private:
    void retranslate();
    QString kind_;
    QLabel* title_ = nullptr;
    QLabel* nameLabel_ = nullptr;
    QLabel* typeLabel_ = nullptr;
    QLabel* amountLabel_ = nullptr;
    QLineEdit* name_ = nullptr;
    QComboBox* type_ = nullptr;
    QLineEdit* amount_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* add_ = nullptr;
    std::optional<AllowanceDeductionItem> item_;
};

// Where the form reads and sends (the providers by default; a test's own).
struct PayrollFormSources {
    std::function<QCoro::Task<MoneyFormat>()> money;
    std::function<QCoro::Task<std::vector<std::pair<int, QString>>>()> locations;
    std::function<QCoro::Task<QList<User>>(int locationId)> employees;
    std::function<QCoro::Task<QList<AllowanceDeduction>>()> catalogue;
    std::function<QCoro::Task<void>(QJsonObject body)> store;
    // One page of the groups, where a group whose save may have been booked is looked for.
    std::function<QCoro::Task<OnlinePage<PayrollGroup>>(int page)> groups;

    static PayrollFormSources of(ProviderContainer& container);
};

class PayrollFormScreen : public QWidget
{
    Q_OBJECT
public:
    enum Outcome { Left = 0, Saved = 1, MaybeSaved = 2 };

    explicit PayrollFormScreen(ProviderContainer& container, QWidget* parent = nullptr);
    PayrollFormScreen(ProviderContainer& container, PayrollFormSources sources, QWidget* parent = nullptr);
    ~PayrollFormScreen() override;

    // Whether the business profile, the locations and the catalogue were read.
    bool isReady() const { return ready_; }

    QLineEdit* nameBox() const { return name_; }
    QComboBox* locationBox() const { return location_; }
    QDateEdit* monthBox() const { return month_; }
    QComboBox* statusBox() const { return status_; }
    QCheckBox* notifySwitch() const { return notify_; }
    QPushButton* addEmployeeButton() const { return addEmployee_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }
    QToolButton* errorCloseButton() const { return errorClose_; }
    QLabel* errorTitleLabel() const { return errorTitle_; }
    QString generalError() const;
    QString nameError() const;
    QString locationError() const;
    QString monthError() const;
    bool saving() const { return saving_; }

    void setLocation(std::optional<int> locationId);
    std::optional<int> locationId() const { return locationId_; }
    const std::vector<EmployeePayrollCard*>& cards() const { return cards_; }
    EmployeePayrollCard* card(int employeeId) const;
    const QList<AllowanceDeduction>& catalogue(const QString& kind) const;

    // The employee dialog of the chosen location, then the card of the chosen one.
    QCoro::Task<void> addEmployee();
    void addEmployeeRow(const User& user);
    // The catalogue's entries not yet on the employee's card, then the chosen one.
    QCoro::Task<void> chooseLine(int employeeId, QString kind);
    void appendDefinition(int employeeId, const QString& kind, const AllowanceDeduction& definition);
    // A line made on the spot; the catalogue of the form learns it for the other cards.
    QCoro::Task<void> newLine(int employeeId, QString kind);
    void appendNewLine(int employeeId, const QString& kind, const AllowanceDeductionItem& item);

    // Every card's waiting values read, then the request body as it would be sent.
    QJsonObject body();
    QCoro::Task<void> save();

    // The dialog now open over the form, if any (tests answer it).
    QDialog* openDialog() const { return dialog_; }

Q_SIGNALS:
    void closedWith(int outcome);
    void becameReady();


private:
    void build();
    void retranslate();
    QCoro::Task<void> start();
    void clearEmployees();
    void renderEmployees();
    void setSaving(bool saving);
    void setGeneralError(const QString& text);
    void finish(int outcome);
    std::vector<EmployeePayrollFormData> rows() const;

    ProviderContainer& container_;
    PayrollFormSources sources_;
    MoneyFormat money_;
    std::optional<int> locationId_;
    std::vector<EmployeePayrollCard*> cards_;
    QList<AllowanceDeduction> allowanceCatalogue_;
    QList<AllowanceDeduction> deductionCatalogue_;
    bool saving_ = false;
    bool ready_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    QPointer<QDialog> dialog_;

    QPushButton* back_ = nullptr;
    QLabel* title_ = nullptr;
    QWidget* body_ = nullptr;
    QLabel* loading_ = nullptr;
    QFrame* errorBar_ = nullptr;
    QLabel* errorTitle_ = nullptr;
    QLabel* errorText_ = nullptr;
    QToolButton* errorClose_ = nullptr;
    QLabel* detailsTitle_ = nullptr;
    QLabel* nameLabel_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLabel* nameError_ = nullptr;
    QLabel* locationLabel_ = nullptr;
    QComboBox* location_ = nullptr;
    QLabel* locationNote_ = nullptr;
    QLabel* locationError_ = nullptr;
    QLabel* monthLabel_ = nullptr;
    QDateEdit* month_ = nullptr;
    QLabel* monthError_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QComboBox* status_ = nullptr;
    QCheckBox* notify_ = nullptr;
    QLabel* employeesTitle_ = nullptr;
    QPushButton* addEmployee_ = nullptr;
    QLabel* hint_ = nullptr;
    QVBoxLayout* cardsLayout_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* save_ = nullptr;
    ProgressRing* ring_ = nullptr;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
