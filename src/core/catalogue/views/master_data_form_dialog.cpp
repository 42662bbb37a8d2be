/*
 * Builds the common shell of a record form (title, error bar, a body for the fields, footer
 * buttons) and carries a save from the submit button to its success or error message. A press on
 * submit starts the virtual submitForm(), and submitWith() waits for the result it is handed. The
 * bound FormSubmission is the shared state: each change it reports makes showState() redraw the
 * busy footer and the error bar. bind() has to come before submitWith(), which reads the form's
 * error when a save fails.
 */
#include "core/catalogue/views/master_data_form_dialog.h"

#include "core/connectivity/connectivity_service.h"
#include "core/forms/form_field_grid.h"
#include "core/forms/form_footer.h"
#include "core/keyboard/force_virtual_keyboard_provider.h"
#include "core/keyboard/virtual_keyboard_util.h"
#include "core/widgets/app_utils.h"
#include "core/widgets/custom_text_form_box.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/form_frame.h"
#include "core/widgets/virtual_keyboard_focus.h"
#include "generated/l10n/s.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

MasterDataFormDialog::MasterDataFormDialog(ProviderContainer& container, QWidget* parent)
    : QDialog(parent), container_(container)
{
    setMaximumSize(368, 756);
    setMinimumWidth(340);
    const FormTop top = addFormTop(this);
    auto* column = static_cast<QVBoxLayout*>(top.column);
    column_ = column;
    title_ = top.title;
    errorBar_ = top.error.bar;
    error_ = top.error.text;
    errorClose_ = top.error.close;
    // A click only tells the form; the bar itself is hidden by showState() once the form's error
    // is no longer set.
    connect(errorClose_, &QToolButton::clicked, this, [this] {
        if (form_)
            form_->dismissError();
    });

    body_ = new QVBoxLayout();
    body_->setSpacing(8);
    column->addLayout(body_);
    column->addStretch(1);

    footer_ = new FormFooter(this, column, {.selectFirst = true});
    connect(footer_, &FormFooter::submitPressed, this, [this] { calls_.start(submitForm()); });

    // The text fields open the on-screen keyboard in touch mode or when it is forced.
    ProviderContainer* c = &container_;
    // Both providers are read each time the predicate runs, so a mode switched while the dialog is
    // open counts too.
    new VirtualKeyboardFocus(this, [c] {
        return keyboardWanted(c->read(isTouchModeProvider).state(), c->read(forceVirtualKeyboardProvider).state());
    });
    fitToScreen(this);
}

void MasterDataFormDialog::letBodyGrow()
{
    // The spacer under the body takes the room otherwise, leaving a gap
    // between a list that could show more and the buttons.
    column_->setStretchFactor(body_, 1);
    // The constructor gave the spacer stretch 1 and the body none; now the body has 1 and every
    // spacer 0, so spare height goes to the body.
    for (int i = 0; i < column_->count(); ++i)
        if (column_->itemAt(i)->spacerItem())
            column_->setStretch(i, 0);
}

QPushButton* MasterDataFormDialog::cancelButton() const { return footer_->cancelButton(); }

QPushButton* MasterDataFormDialog::submitButton() const { return footer_->submitButton(); }

// isHidden() rather than isVisible(): the text is also found before the dialog is on screen. The
// label keeps its last message after the bar is hidden, hence the check.
QString MasterDataFormDialog::errorText() const { return errorBar_->isHidden() ? QString() : error_->text(); }

FormFieldGrid* MasterDataFormDialog::addFields(std::vector<FormField> fields)
{
    auto* grid = new FormFieldGrid(container_, std::move(fields), this, FormFieldGrid::kCatalogueSpacing);
    body_->addWidget(grid);
    // Fields that appear or go change the height needed; before the first show there is nothing to
    // refit.
    connect(grid, &FormFieldGrid::shownChanged, this, [this] {
        if (isVisible())
            adjustSize();
    });
    return grid;
}

CustomTextFormBox* MasterDataFormDialog::addField(std::function<std::optional<QString>(const QString&)> validator, int lines)
{
    auto* box = new CustomTextFormBox(QString(), std::move(validator), lines, this);
    body_->addWidget(box);
    return box;
}

void MasterDataFormDialog::setFieldTexts(CustomTextFormBox* box, const QString& label, const QString& placeholder)
{
    if (auto* caption = box->findChild<QLabel*>(QStringLiteral("fieldLabel"), Qt::FindDirectChildrenOnly))
        caption->setText(label);
    if (box->lineEdit())
        box->lineEdit()->setPlaceholderText(placeholder);
    else if (auto* text = qobject_cast<QPlainTextEdit*>(box->editor()))
        text->setPlaceholderText(placeholder);
    // Only a box already showing a message is validated again, so a change of language puts no
    // error under an untouched field.
    if (box->errorText())
        box->validate(); // the message under the box in the new language
}

void MasterDataFormDialog::setTexts(const QString& title, const QString& submit)
{
    setWindowTitle(title);
    title_->setText(title);
    footer_->setTexts(S::of(this).common_cancel(), submit);
    // The error is worded again through errorMessage(), so an open bar follows the language as
    // well.
    showState();
}

void MasterDataFormDialog::bind(FormSubmission& form)
{
    form_ = &form;
    connect(form_, &NotifierBase::changed, this, [this] { showState(); });
}

void MasterDataFormDialog::showState()
{
    // setTexts() may run before bind().
    if (!form_)
        return;
    const bool busy = form_->submitting();
    footer_->setBusy(busy);
    const FormError& error = form_->error();
    errorBar_->setVisible(error.isSet());
    if (error.isSet())
        error_->setText(errorMessage(error));
}

QCoro::Task<FormSubmitResult> MasterDataFormDialog::submitWith(QCoro::Task<FormSubmitResult> running, QString success)
{
    // The dialog can be destroyed during the wait; after it, no member may be touched until this
    // pointer is checked.
    QPointer<MasterDataFormDialog> self(this);
    // Offline the write waits in the queue, and the dialog says so.
    const bool keptForLater = !container_.read(isConnectedProvider).state();
    const FormSubmitResult result = co_await std::move(running);
    if (!self)
        co_return FormSubmitResult::closed;
    if (result == FormSubmitResult::saved) {
        QWidget* behind = parentWidget();
        const std::optional<SavedOutcome> outcome = savedOutcome();
        const S& s = S::of(this);
        // An outcome reported by the save outranks the connection state read before the wait,
        // which is only the fallback.
        QString text = AppUtils::savedText(s, outcome ? *outcome == SavedOutcome::keptForLater : keptForLater, success);
        InfoBarSeverity severity = InfoBarSeverity::success;
        if (outcome == SavedOutcome::mayHaveBeenSaved) {
            text = s.common_savedAnswerLost();
            severity = InfoBarSeverity::warning;
        }
        accept();
        // The dialog is closed by now, so the message goes over the parent when there is one.
        if (!text.isEmpty())
            AppUtils::showInfoBar(behind ? behind : this, text, severity);
    } else if (result == FormSubmitResult::failed) {
        AppUtils::showInfoBar(this, errorMessage(form_->error()), InfoBarSeverity::error);
    }
    co_return result;
}

#include "moc_master_data_form_dialog.cpp"
