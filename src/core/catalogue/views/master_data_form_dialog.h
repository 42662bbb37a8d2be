#pragma once

#include "core/forms/form_field.h"
#include "core/forms/form_submission.h"
#include "core/forms/saved_outcome.h"
#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"

#include <QCoroTask>
#include <QDialog>

#include <functional>
#include <optional>

class CustomTextFormBox;
class FormFieldGrid;
class FormFooter;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// The frame the catalogue's add and edit dialogs share: a title, the form's
// error bar (closable), the fields, and the form footer (Cancel and the
// submit button, which turn off and show a progress ring while a submission
// runs; the first field has the focus). The on-screen
// keyboard follows the focus of the text fields (touch mode or forced). A
// form derives from it, adds its fields to body() and runs its submission
// through submitWith().
class MasterDataFormDialog : public QDialog
{
    Q_OBJECT
public:
    QLabel* titleLabel() const { return title_; }
    // The text of the error bar; empty while it is hidden.
    QString errorText() const;
    QToolButton* errorCloseButton() const { return errorClose_; }
    QPushButton* cancelButton() const;
    QPushButton* submitButton() const;

protected:
    MasterDataFormDialog(ProviderContainer& container, QWidget* parent);
    // The form whose state the buttons and the error bar show; call once, in the constructor.
    void bind(FormSubmission& form);

    QVBoxLayout* body() const { return body_; }
    // The body takes the height the dialog has beyond what its content needs.
    void letBodyGrow();
    // The inputs of `fields` in the body, spaced as the catalogue's forms are.
    FormFieldGrid* addFields(std::vector<FormField> fields);
    // A labelled box in the body.
    CustomTextFormBox* addField(std::function<std::optional<QString>(const QString&)> validator, int lines = 1);
    static void setFieldTexts(CustomTextFormBox* box, const QString& label, const QString& placeholder);
    void setTexts(const QString& title, const QString& submit);
    // One press of the submit button (the keyboard focus is already taken away).
    virtual QCoro::Task<void> submitForm() = 0;
    // The form's own error in the user's language.
    virtual QString errorMessage(const FormError& error) const = 0;
    // What became of the record the last save wrote, when the save knows it
    // (none: kept for later when there is no connection).
    virtual std::optional<SavedOutcome> savedOutcome() const { return std::nullopt; }
    // After a save: the success bar over the page behind (none for an empty
    // `success` sent) and accept(); after a failed save also an error bar.
    QCoro::Task<FormSubmitResult> submitWith(QCoro::Task<FormSubmitResult> running, QString success);

    ProviderContainer& container_;

private:
    void showState();

    FormSubmission* form_ = nullptr;
    QLabel* title_ = nullptr;
    QWidget* errorBar_ = nullptr;
    QLabel* error_ = nullptr;
    QToolButton* errorClose_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QVBoxLayout* body_ = nullptr;
    FormFooter* footer_ = nullptr;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
