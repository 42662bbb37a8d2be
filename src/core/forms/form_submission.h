#pragma once

#include "core/providers/notifier.h"

#include <QCoroTask>
#include <QString>

#include <exception>
#include <functional>
#include <optional>

// What a form shows at its top after a submission stopped. The view turns the
// kind into its own catalogue text; `detail` is the failure's text form
// ("Exception: " and the message) for a failed save.
struct FormError {
    enum class Kind {
        none,
        invalidFields, // a field validator refused its text
        incomplete,    // a rule across fields (a sub-category without parent, ...)
        saveFailed,
    };
    Kind kind = Kind::none;
    QString detail;

    bool isSet() const { return kind != Kind::none; }
    bool operator==(const FormError&) const = default;
};

struct FormSubmitState {
    bool submitting = false;
    FormError error;
    bool operator==(const FormSubmitState&) const = default;
};

// How one press of the submit button ended.
enum class FormSubmitResult {
    ignored, // a submission was already running
    refused, // stopped before saving; the state's error says why
    saved,   // the view shows its success bar and closes with true
    failed,  // the save failed; the state's error carries it
    closed,  // the form went away while saving: nothing more to show
};

// The submit step the master-data forms share. The state (the submitting
// flag and the form's error) is what the view binds its button, progress ring
// and error bar to. A second press while one submission runs does nothing:
// the flag is tested and set without any wait in between.
class FormSubmission : public Notifier<FormSubmitState>
{
public:
    explicit FormSubmission(QObject* parent = nullptr) { setParent(parent); }

    bool submitting() const { return state().submitting; }
    const FormError& error() const { return state().error; }
    // The close control of the error bar.
    void dismissError();

    // "Exception: " and the message for the system's own exceptions, the
    // plain text of any other.
    static QString errorTextForm(const std::exception& e);

protected:
    // Empties the error; `refusal` may stop the submission with an error of
    // its own; then the flag is set while `save` runs. A failure of `save` is
    // logged as `failureLog` followed by the error and its stack. Once the
    // form object is gone, nothing of it is touched again.
    QCoro::Task<FormSubmitResult> run(std::function<std::optional<FormError>()> refusal,
                                      std::function<QCoro::Task<void>()> save, QString failureLog);
};
