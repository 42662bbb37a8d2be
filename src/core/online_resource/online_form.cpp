/*
 * Turns a spec of typed fields into a dialog and carries a press of its primary button through to
 * a result. build() lays out the error bar, the field grid and the footer, whose submit signal
 * starts submit() as a task held in calls_. submit() reads the grid's values, puts them to the
 * refusal, makes the body and sends it, straight through save or through online_write::run when
 * the spec has a look-up. The outcome then either keeps the form open with a message or closes it
 * with a result code for the list behind.
 */
#include "core/online_resource/online_form.h"

#include "core/connectivity/connectivity_service.h"
#include "core/forms/form_field_grid.h"
#include "core/forms/form_footer.h"
#include "core/keyboard/force_virtual_keyboard_provider.h"
#include "core/keyboard/virtual_keyboard_util.h"
#include "core/logging/logger.h"
#include "core/online_resource/online_screen_frame.h"
#include "core/online_resource/online_service.h"
#include "core/online_resource/online_write.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/form_frame.h"
#include "core/widgets/info_bar.h"
#include "core/widgets/virtual_keyboard_focus.h"
#include "generated/l10n/s.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

OnlineFormDialog::OnlineFormDialog(ProviderContainer& container, OnlineFormSpec spec, QWidget* parent)
    : QDialog(parent), container_(container), spec_(std::move(spec))
{
    setObjectName(spec_.objectName);
    // Must come first: the calls below go through fields_, title_ and footer_, which are null
    // until build() has filled them.
    build();
    fields_->setValues(spec_.values);
    retranslate();
    // Asked for once the form stands with its values: choices that come at
    // once (an answer at hand) find their input and keep its value.
    fields_->loadChoices();
    online_keyboard::follow(this, container_);
    fitToScreen(this);
}

// submit() holds its own reference to this flag, so it can still read false here after the members
// are gone.
OnlineFormDialog::~OnlineFormDialog() { *alive_ = false; }

void OnlineFormDialog::build()
{
    setMaximumWidth(spec_.maxWidth);
    // The minimum never exceeds the maximum: a maxWidth of 500 gives 420 to 500, one of 360 fixes
    // the width at 360.
    setMinimumWidth(std::min(spec_.maxWidth, 420));
    const FormTop top = addFormTop(this);
    QBoxLayout* column = top.column;
    title_ = top.title;
    errorBar_ = top.error.bar;
    error_ = top.error.text;
    errorClose_ = top.error.close;
    connect(errorClose_, &QToolButton::clicked, errorBar_, &QWidget::hide);

    fields_ = new FormFieldGrid(container_, spec_.fields, this);
    column->addWidget(fields_);
    // Fields that come and go with the values change the height the form needs; a dialog not yet
    // on screen is not resized here.
    connect(fields_, &FormFieldGrid::shownChanged, this, [this] {
        if (isVisible())
            adjustSize();
    });
    column->addStretch(1);

    footer_ = new FormFooter(this, column);
    connect(footer_, &FormFooter::submitPressed, this, [this] { calls_.start(submit()); });
}

QWidget* OnlineFormDialog::input(const QString& key) const { return fields_->input(key); }

QPushButton* OnlineFormDialog::cancelButton() const { return footer_->cancelButton(); }

QPushButton* OnlineFormDialog::saveButton() const { return footer_->submitButton(); }

void OnlineFormDialog::retranslate()
{
    const S& s = S::of(this);
    // The spec holds pointers to members of S, not texts, so each call words them anew in the
    // current language.
    setWindowTitle(spec_.title ? (s.*spec_.title)() : QString());
    title_->setText(windowTitle());
    footer_->setTexts(s.common_cancel(), spec_.button ? (s.*spec_.button)() : s.common_saveChanges());
    fields_->retranslate();
}

void OnlineFormDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
    QDialog::changeEvent(event);
}

QJsonObject OnlineFormDialog::values() const { return fields_->values(); }

void OnlineFormDialog::setValue(const QString& key, const QJsonValue& value) { fields_->setValue(key, value); }

// isHidden() tells whether the bar itself was hidden, so an error is reported even while the
// dialog is not on screen. Once the bar is closed, the label's old text no longer counts.
QString OnlineFormDialog::errorText() const { return errorBar_->isHidden() ? QString() : error_->text(); }

void OnlineFormDialog::showError(const QString& text)
{
    error_->setText(text);
    // An empty text is how the bar is cleared.
    errorBar_->setVisible(!text.isEmpty());
}

void OnlineFormDialog::setSaving(bool saving)
{
    saving_ = saving;
    fields_->setSaving(saving);
    footer_->setBusy(saving);
    if (!saving)
        retranslate();
}

QCoro::Task<void> OnlineFormDialog::submit()
{
    // Nothing is awaited between this test and setSaving(true), so two presses cannot both get
    // through. The ignored press emits no submitEnded.
    if (saving_)
        co_return;
    showError(QString());
    // Taking the focus away closes the on-screen keyboard first.
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    const QJsonObject current = values();
    const S& s = S::of(this);
    // The refusal sees the field values, not the request body, and runs before sends_ is raised.
    if (spec_.refusal) {
        if (const std::optional<QString> refused = spec_.refusal(s, current)) {
            showError(*refused);
            Q_EMIT submitEnded();
            co_return;
        }
    }
    if (!spec_.save) {
        Q_EMIT submitEnded();
        co_return;
    }
    setSaving(true);
    ++sends_;
    const std::shared_ptr<bool> alive = alive_;
    QJsonObject body = spec_.body ? spec_.body(current) : current;
    std::optional<QString> failure;
    bool lost = false;
    bool unknown = false;
    bool foundOnServer = false;
    try {
        if (spec_.booked) {
            // Copied out of spec_ so that the closures do not depend on the dialog. Both capture
            // the same body, so the look-up asks about exactly the record that is sent.
            auto save = spec_.save;
            auto booked = spec_.booked;
            std::function<QCoro::Task<void>()> send = [save, body] { return save(body); };
            OnlineBooked found = [booked, body] { return booked(body); };
            QCoro::Task<OnlineWriteOutcome> running = online_write::run(container_, spec_.objectName, body, std::move(send),
                                                                        std::move(found));
            const OnlineWriteOutcome outcome = co_await running;
            // The detail goes to the log only; the user is shown the wording for a record that may
            // have been saved.
            unknown = !outcome.done();
            foundOnServer = outcome.kind == OnlineWriteOutcome::Kind::found;
            if (unknown)
                failure = outcome.detail;
        } else {
            QCoro::Task<void> saving = spec_.save(std::move(body));
            co_await saving;
        }
    } catch (const OnlineLookUpError& e) {
        // Leaves unknown and lost false, so a failed look-up ends as an ordinary error in the open
        // form.
        failure = s.online_lookUpFailed(e.message());
    } catch (const LostAnswerError& e) {
        lost = true;
        failure = e.message();
    } catch (const std::exception& e) {
        // A form closed while its save failed has no language to word it in.
        failure = *alive ? onlineFailureText(e, this) : QString();
    }
    // Everything below uses members. A form destroyed during the wait stops here, without
    // submitEnded.
    if (!*alive)
        co_return;
    setSaving(false);
    // unknown and lost set failure as well, so they are tested before it; otherwise both would end
    // as plain errors.
    if (unknown) {
        logger().warning(QStringLiteral("[OnlineForm] %1: may have been saved (%2); the next press looks it up first.")
                             .arg(objectName(), *failure));
        showError(s.online_maybeSavedLookFirst());
        Q_EMIT maybeSaved();
    } else if (lost) {
        logger().warning(QStringLiteral("[OnlineForm] %1: the answer was lost (%2); the list is read again.")
                             .arg(objectName(), *failure));
        // The value 2 is neither Rejected (0) nor Accepted (1), which lets the list's handler tell
        // this ending apart.
        done(kMaybeSaved);
    } else if (failure) {
        logger().error(QStringLiteral("[OnlineForm] Error saving %1: %2").arg(objectName(), *failure));
        showError(*failure);
    } else {
        // Taken before accept(), whose finished signal runs the page's handlers; the page may be
        // gone once it returns, and then no bar is shown.
        QPointer<QWidget> page(parentWidget());
        // Found after an unknown outcome: the user is told it was there, not that it was sent.
        const QString message = foundOnServer ? s.online_savedFoundOnServer() : spec_.saved ? (s.*spec_.saved)() : QString();
        if (foundOnServer)
            logger().info(QStringLiteral("[OnlineForm] %1: the server already had the record.").arg(objectName()));
        accept();
        if (page)
            showInfoBar(page, s.common_success(), message, InfoBarSeverity::success);
    }
    Q_EMIT submitEnded();
}

#include "moc_online_form.cpp"
