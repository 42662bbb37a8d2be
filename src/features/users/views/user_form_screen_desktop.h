#pragma once

#include "core/forms/form_field.h"
#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "core/session/user.h"

#include <QCoroTask>
#include <QDialog>
#include <QMap>

#include <functional>
#include <optional>
#include <vector>

class ProviderContainer;
class QComboBox;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class UserFormNotifier;
struct UserFormState;
class CustomDatePicker;
class FormFooter;

// A field of the user form: its typed declaration and the glyph its card shows.
struct UserCard {
    FormField field;
    char16_t icon = 0;
};

// The five-step dialog in which a user is added (no user) or edited: the
// step rail on the left, the current step on the right, Cancel and save
// below. It completes with Accepted after a successful save.
class UserFormDialogContentDesktop : public QDialog
{
    Q_OBJECT
public:
    UserFormDialogContentDesktop(ProviderContainer& container, std::optional<User> user, QWidget* parent = nullptr);
    ~UserFormDialogContentDesktop() override;

    static constexpr int kSteps = 5;

    int currentStep() const { return currentStep_; }
    void setCurrentStep(int step);
    const QMap<int, bool>& stepErrors() const { return stepErrors_; }
    UserFormNotifier& notifier() const { return *notifier_; }

    // Widgets, for tests and screenshots.
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* stepButton(int step) const { return stepItems_.at(size_t(step)).frame; }
    QPushButton* previousButton(int step) const { return navigation_.at(size_t(step)).first; }
    QPushButton* nextButton(int step) const { return navigation_.at(size_t(step)).second; }
    QLineEdit* textBox(const QString& key) const;
    QPlainTextEdit* areaBox(const QString& key) const;
    QComboBox* comboBox(const QString& key) const;
    QCheckBox* optionBox(const QString& key) const;
    QList<QCheckBox*> locationBoxes() const;
    QLabel* errorLabel(const QString& key) const;
    QLabel* errorBarText() const { return errorText_; }
    QWidget* errorBar() const { return errorBar_; }
    QLabel* titleLabel() const { return title_; }
    QWidget* page(int step) const;

    // The step of each field key that validation reports.
    static std::optional<int> stepOfError(const QString& key);

private:
    struct Field {
        QString key;
        QFrame* card = nullptr;
        QLabel* label = nullptr;
        QLabel* error = nullptr;
        QLineEdit* line = nullptr;
        QPlainTextEdit* area = nullptr;
        QComboBox* combo = nullptr;
        QCheckBox* check = nullptr;
        CustomDatePicker* date = nullptr;
        std::function<void()> retranslate;
    };
    struct StepItem {
        QPushButton* frame = nullptr;
        QLabel* badge = nullptr;
        QLabel* title = nullptr;
        QLabel* subtitle = nullptr;
        int height = 56; // its title and the lines of its subtitle
    };

    void build();
    QWidget* buildBasicInfoStep();
    QWidget* buildRolesAndSalesStep();
    QWidget* buildPersonalInfoStep();
    QWidget* buildAddressStep();
    QWidget* buildCustomFieldsStep();
    QWidget* stepWrapper(int step, QWidget* content, bool isFirst, bool isLast);
    QFrame* section(const QString& key, char16_t icon, QVBoxLayout** body);

    // The card of one declared field: a band naming it over its box and the
    // message under it, or a switch with its title and description.
    Field& card(QWidget* parent, const UserCard& declared);
    // One card, or two side by side.
    QWidget* cards(QWidget* parent, const std::vector<UserCard>& row);

    void render();
    void renderSteps();
    void renderRoles();
    void renderLocations();
    void renderContacts();
    void retranslate();
    QCoro::Task<void> loadContacts();
    QCoro::Task<void> handleSave();
    void checkForValidationErrors();

    ProviderContainer& container_;
    std::optional<User> user_;
    UserFormNotifier* notifier_ = nullptr;
    std::vector<ProviderSubscription> subscriptions_;

    int currentStep_ = 0;
    QMap<int, bool> stepErrors_;
    bool rendering_ = false;

    QLabel* headerIcon_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    std::vector<StepItem> stepItems_;
    std::vector<std::pair<QPushButton*, QPushButton*>> navigation_;
    std::vector<std::pair<QLabel*, QLabel*>> stepHeaders_;
    std::vector<QWidget*> pages_;
    int shownStep_ = 0;
    QScrollArea* scroll_ = nullptr;
    QFrame* errorBar_ = nullptr;
    QLabel* errorTitle_ = nullptr;
    QLabel* errorText_ = nullptr;
    FormFooter* footer_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* save_ = nullptr;
    std::vector<std::unique_ptr<Field>> fields_;
    QMap<QString, QLabel*> sectionTitles_;

    QWidget* loginDetails_ = nullptr;
    QFrame* roleSection_ = nullptr;
    QFrame* contactSection_ = nullptr;
    QLabel* rolesState_ = nullptr;
    QLabel* contactsState_ = nullptr;
    QFrame* locationBox_ = nullptr;
    QLabel* locationsHeader_ = nullptr;
    // Shown while the stored copy does not know the user's locations.
    QLabel* locationsUnknown_ = nullptr;
    QVBoxLayout* locationList_ = nullptr;
    QScrollArea* locationScroll_ = nullptr;
    QLabel* locationsError_ = nullptr;
    QList<QCheckBox*> locationChecks_;
    QList<std::pair<qint64, QString>> contacts_;
    bool contactsLoaded_ = false;
    QString contactsFailure_;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};

// Opens the form for `user` (none: a new user) as a modal dialog over
// `context`; true after a successful save, false after Cancel.
QCoro::Task<bool> showUserFormDialog(QWidget* context, ProviderContainer& container, std::optional<User> user);
