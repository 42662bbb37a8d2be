// The submit step the forms share: a refusal stops before saving, a second
// press while one save runs does nothing, a failed save leaves the form ready
// for another try with the failure's text, and a form closed while saving is
// never touched again.

#include "core/forms/form_submission.h"
#include "core/utils/app_exception.h"
#include "test_support/await_task.h"
#include "test_support/wait.h"

#include <QCoroTimer>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A form whose save waits for `gate` (kept by the test, so that it outlives
// the form) to fire, then fails with `failure` if set.
class GatedForm : public FormSubmission
{
public:
    explicit GatedForm(QTimer& gate) : gate(gate) {}

    QCoro::Task<FormSubmitResult> submit(std::optional<FormError> refuse = std::nullopt)
    {
        std::function<std::optional<FormError>()> refusal = [refuse] { return refuse; };
        std::function<QCoro::Task<void>()> save = [this]() -> QCoro::Task<void> {
            ++saves;
            QTimer* gate = &this->gate;
            std::exception_ptr failure = this->failure;
            co_await *gate;
            if (failure)
                std::rethrow_exception(failure);
        };
        QCoro::Task<FormSubmitResult> running = run(std::move(refusal), std::move(save), QStringLiteral("Error saving: "));
        co_return co_await std::move(running);
    }

    QTimer& gate;
    std::exception_ptr failure;
    int saves = 0;
};

// Starts a submission without waiting for it; its result lands in `out`.
QCoro::Task<void> pressSubmit(GatedForm& form, std::optional<FormSubmitResult>* out)
{
    QCoro::Task<FormSubmitResult> task = form.submit();
    *out = co_await std::move(task);
}

class FormSubmissionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gate.setSingleShot(true);
        gate.setInterval(0);
    }
    QTimer gate;
    std::unique_ptr<GatedForm> form = std::make_unique<GatedForm>(gate);
};

} // namespace

TEST_F(FormSubmissionTest, ARefusalStopsBeforeSavingAndEmptiesTheEarlierError)
{
    form->failure = std::make_exception_ptr(AppException(QStringLiteral("disk full")));
    EXPECT_EQ(awaitTask(form->submit()), FormSubmitResult::failed);
    EXPECT_EQ(form->error().kind, FormError::Kind::saveFailed);

    for (FormError::Kind kind : {FormError::Kind::invalidFields, FormError::Kind::incomplete, FormError::Kind::none}) {
        EXPECT_EQ(awaitTask(form->submit(FormError{kind, {}})), FormSubmitResult::refused);
        EXPECT_EQ(form->error().kind, kind);
        EXPECT_FALSE(form->submitting());
    }
    EXPECT_EQ(form->saves, 1);
}

TEST_F(FormSubmissionTest, ASecondPressWhileSavingDoesNothing)
{
    gate.start(60000); // held until the test lets it go
    std::optional<FormSubmitResult> first;
    auto pending = pressSubmit(*form, &first);
    ASSERT_TRUE(waitUntil([&] { return form->saves == 1; }, 5000));
    EXPECT_TRUE(form->submitting());
    EXPECT_EQ(awaitTask(form->submit()), FormSubmitResult::ignored);
    EXPECT_EQ(form->saves, 1);

    gate.start(0);
    ASSERT_TRUE(waitUntil([&] { return first.has_value(); }, 5000));
    EXPECT_EQ(*first, FormSubmitResult::saved);
    EXPECT_FALSE(form->submitting());
    EXPECT_FALSE(form->error().isSet());
}

TEST_F(FormSubmissionTest, AFailedSaveShowsItsTextFormAndCanBeTriedAgain)
{
    form->failure = std::make_exception_ptr(AppException(QStringLiteral("The unit is no longer stored.")));
    EXPECT_EQ(awaitTask(form->submit()), FormSubmitResult::failed);
    EXPECT_FALSE(form->submitting());
    EXPECT_EQ(form->error(), (FormError{FormError::Kind::saveFailed, QStringLiteral("Exception: The unit is no longer stored.")}));

    form->failure = std::make_exception_ptr(std::runtime_error("plain"));
    EXPECT_EQ(awaitTask(form->submit()), FormSubmitResult::failed);
    EXPECT_EQ(form->error().detail, QStringLiteral("plain"));

    form->dismissError();
    EXPECT_FALSE(form->error().isSet());
    form->failure = nullptr;
    EXPECT_EQ(awaitTask(form->submit()), FormSubmitResult::saved);
    EXPECT_EQ(form->saves, 3);
}

TEST_F(FormSubmissionTest, AFormClosedWhileSavingIsLeftAlone)
{
    gate.start(60000);
    std::optional<FormSubmitResult> result;
    auto pending = pressSubmit(*form, &result);
    ASSERT_TRUE(waitUntil([&] { return form->saves == 1; }, 5000));
    QPointer<GatedForm> watched(form.get());
    form.reset();
    ASSERT_FALSE(watched);
    gate.start(0);
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }, 5000));
    EXPECT_EQ(*result, FormSubmitResult::closed);
}
