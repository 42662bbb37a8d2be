/*
 * Builds the dialog for one tax rate and runs its save. The constructor lays out the widgets and
 * fills them from the values TaxRateForm gives for the rate; retranslate() then writes the
 * captions, and does so again on each language change. submit() checks both boxes, hands the input
 * to form_ and waits; the result decides whether the dialog is accepted, stays open with an error
 * bar or is left alone. The submitting flag of form_ is shared: it stops a second save and keeps
 * the button's caption blank while the ring shows.
 */
#include "features/tax_rates/views/tax_rate_form_screen_desktop.h"

#include "core/connectivity/connectivity_service.h"
#include "core/keyboard/force_virtual_keyboard_provider.h"
#include "core/keyboard/virtual_keyboard_util.h"
#include "core/l10n/retranslate.h"
#include "core/widgets/app_utils.h"
#include "core/widgets/custom_text_form_box.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/virtual_keyboard_focus.h"
#include "features/tax_rates/providers/tax_rate_form.h"
#include "features/tax_rates/providers/tax_rate_providers.h"
#include "generated/l10n/s.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

TaxRateFormScreenDesktop::TaxRateFormScreenDesktop(ProviderContainer& container, std::optional<TaxRate> rate,
                                                   QWidget* parent)
    : QDialog(parent), container_(container), rate_(std::move(rate))
{
    setObjectName(QStringLiteral("TaxRateFormScreenDesktop"));
    setMaximumWidth(368);
    setMinimumWidth(340);
    // Made before the first retranslate(), which asks form_ whether a save is running.
    form_ = new TaxRateForm(container_.read(taxRateRepositoryProvider), rate_, this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    title_ = new QLabel(this);
    title_->setProperty("role", "title");
    column->addWidget(title_);
    auto invalid = [this](bool bad) -> std::optional<QString> {
        return bad ? std::optional<QString>(S::of(this).common_validation_invalidValue()) : std::nullopt;
    };
    // fieldErrors() judges a whole form, so each box passes a filler for the other field and looks
    // for its own error alone. A bad amount therefore never marks the name box.
    name_ = new CustomTextFormBox(QString(), [invalid](const QString& t) {
        return invalid(TaxRateForm::fieldErrors({t, QStringLiteral("0"), false}).contains(TaxRateForm::FieldError::nameInvalid));
    }, 1, this);
    amount_ = new CustomTextFormBox(QString(), [invalid](const QString& t) {
        return invalid(TaxRateForm::fieldErrors({QStringLiteral("x"), t, false}).contains(TaxRateForm::FieldError::amountInvalid));
    }, 1, this);
    amount_->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    amount_->lineEdit()->setPlaceholderText(QStringLiteral("0.00"));
    // The sign is a child of the line edit, held at its far end by a layout inside it, so it moves
    // with the box and is not part of the text that submit() reads.
    auto* percent = new QLabel(QStringLiteral("%"), amount_->lineEdit());
    percent->setObjectName(QStringLiteral("amountSuffix"));
    auto* suffix = new QHBoxLayout(amount_->lineEdit());
    suffix->setContentsMargins(8, 0, 8, 0);
    suffix->addStretch(1);
    suffix->addWidget(percent);
    // Room for the sign on both sides, so the text never runs under it in
    // either direction (right to left it sits at the left end).
    const int room = percent->sizeHint().width() + 8;
    // A sign 12 pixels wide gives margins of 20: its width and the 8 pixels the layout keeps
    // outside it.
    amount_->lineEdit()->setTextMargins(room, 0, room, 0);
    forGroup_ = new QCheckBox(this);
    const TaxRateFormValues initial = TaxRateForm::initialValues(rate_);
    name_->setText(initial.name);
    amount_->setText(initial.amount);
    forGroup_->setChecked(initial.forTaxGroup);
    column->addWidget(name_);
    column->addWidget(amount_);
    column->addWidget(forGroup_);
    column->addStretch(1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    cancel_ = new QPushButton(this);
    save_ = new QPushButton(this);
    save_->setProperty("accent", true);
    // Enter in the dialog presses this button.
    save_->setDefault(true);
    // The ring sits inside the save button and takes the place of its caption during a save, so
    // the two must be switched together, as showSubmitting() does.
    saving_ = new ProgressRing(save_, 16);
    auto* inSave = new QHBoxLayout(save_);
    inSave->setContentsMargins(8, 0, 8, 0);
    inSave->addStretch(1);
    inSave->addWidget(saving_);
    inSave->addStretch(1);
    saving_->hide();
    buttons->addWidget(cancel_);
    buttons->addWidget(save_);
    column->addLayout(buttons);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // The returned task is dropped; the coroutine still runs to its end on its own.
    connect(save_, &QPushButton::clicked, this, [this] { submit(); });

    ProviderContainer* c = &container_;
    new VirtualKeyboardFocus(this, [c] {
        return keyboardWanted(c->read(isTouchModeProvider).state(), c->read(forceVirtualKeyboardProvider).state());
    });
    // Must follow the creation of all the widgets: it uses them without a null test, and it gives
    // the title, the check box and the buttons their first text.
    retranslate();
    l10n::onLanguageChange(this, [this] { retranslate(); });
    fitToScreen(this);
}

TaxRateFormScreenDesktop::~TaxRateFormScreenDesktop() = default;

void TaxRateFormScreenDesktop::retranslate()
{
    const S& s = S::of(this);
    setWindowTitle(rate_ ? s.taxRates_form_editTitle() : s.taxRates_form_addTitle());
    title_->setText(windowTitle());
    // The caption is looked up by object name among the box's direct children; a box without one
    // is passed over.
    if (auto* caption = name_->findChild<QLabel*>(QStringLiteral("fieldLabel"), Qt::FindDirectChildrenOnly))
        caption->setText(s.taxRates_form_nameLabel());
    name_->lineEdit()->setPlaceholderText(s.taxRates_form_namePlaceholder());
    if (auto* caption = amount_->findChild<QLabel*>(QStringLiteral("fieldLabel"), Qt::FindDirectChildrenOnly))
        caption->setText(s.taxRates_form_amountLabel());
    forGroup_->setText(s.taxRates_form_forTaxGroupCheckbox());
    cancel_->setText(s.common_cancel());
    // A language change during a save must not bring the caption back beside the ring.
    save_->setText(form_->submitting() ? QString() : s.common_saveChanges());
    // Validating again renews the message in the new language. Boxes without an error are left
    // out, so that an untouched empty field is not marked.
    for (CustomTextFormBox* box : {name_, amount_})
        if (box->errorText())
            box->validate();
}

void TaxRateFormScreenDesktop::showSubmitting(bool on)
{
    save_->setEnabled(!on);
    cancel_->setEnabled(!on);
    saving_->setVisible(on);
    save_->setText(on ? QString() : S::of(this).common_saveChanges());
}

QCoro::Task<void> TaxRateFormScreenDesktop::submit()
{
    // A second call while a save is running ends here, so one press gives one request.
    if (form_->submitting())
        co_return;
    // Both checks run before the test, so both boxes can show their errors at once; joined with &&
    // the second would be skipped after a failed first.
    const bool nameOk = name_->validate();
    const bool amountOk = amount_->validate();
    if (!nameOk || !amountOk)
        co_return;
    // The dialog can be destroyed during the wait; the guarded pointer tells so afterwards, when
    // "this" no longer can.
    QPointer<TaxRateFormScreenDesktop> self(this);
    showSubmitting(true);
    const TaxRateFormValues values{name_->text(), amount_->text(), forGroup_->checkState() == Qt::Checked};
    QCoro::Task<FormSubmitResult> running = form_->submit(values);
    const FormSubmitResult result = co_await std::move(running);
    // Nothing of the dialog may be touched before this test.
    if (!self || result == FormSubmitResult::closed)
        co_return;
    showSubmitting(false);
    if (result == FormSubmitResult::saved) {
        accept();
        co_return;
    }
    // The buttons are usable again by now and the input is unchanged, so the user can correct it
    // and save once more.
    if (result == FormSubmitResult::failed)
        AppUtils::showInfoBar(this, form_->error().detail, InfoBarSeverity::error);
}

#include "moc_tax_rate_form_screen_desktop.cpp"
