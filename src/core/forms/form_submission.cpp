#include "core/forms/form_submission.h"

#include "core/logging/logger.h"
#include "core/utils/app_exception.h"

#include <QPointer>

void FormSubmission::dismissError()
{
    FormSubmitState next = state();
    next.error = {};
    setState(next);
}

QString FormSubmission::errorTextForm(const std::exception& e)
{
    if (const auto* app = dynamic_cast<const AppException*>(&e))
        return QStringLiteral("Exception: ") + app->message();
    return QString::fromUtf8(e.what());
}

QCoro::Task<FormSubmitResult> FormSubmission::run(std::function<std::optional<FormError>()> refusal,
                                                  std::function<QCoro::Task<void>()> save, QString failureLog)
{
    if (state().submitting)
        co_return FormSubmitResult::ignored;
    setState(FormSubmitState{});
    if (refusal) {
        if (std::optional<FormError> stop = refusal()) {
            setState(FormSubmitState{false, *stop});
            co_return FormSubmitResult::refused;
        }
    }
    setState(FormSubmitState{true, {}});
    QPointer<NotifierBase> self(this);
    std::optional<FormError> failure;
    try {
        QCoro::Task<void> saving = save();
        co_await std::move(saving);
    } catch (const std::exception& e) {
        logger().error(failureLog + errorTextForm(e) + QLatin1Char('\n') + stackTraceOf(e));
        failure = FormError{FormError::Kind::saveFailed, errorTextForm(e)};
    }
    if (!self)
        co_return FormSubmitResult::closed;
    setState(FormSubmitState{false, failure.value_or(FormError{})});
    co_return failure ? FormSubmitResult::failed : FormSubmitResult::saved;
}
