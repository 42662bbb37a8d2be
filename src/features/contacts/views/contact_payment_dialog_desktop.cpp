/*
 * Collects a payment in a small form, checks it and posts it through the customer repository.
 * Construction builds the fields and starts loadPaymentMethods(), which fills the method box while
 * the user can already type. Submitting goes through paymentData(), which either returns the
 * request's JSON or sets the error line; submitPayment() then locks the form, waits for the
 * answer, and accepts the dialog or unlocks it with the message. The chosen method lives in
 * methodKey_ and the date in paidOn_, and the request is built from those two rather than from
 * their widgets.
 */
#include "features/contacts/views/contact_payment_dialog_desktop.h"

#include "core/connectivity/connectivity_service.h"
#include "core/forms/form_footer.h"
#include "core/json/json_fields.h"
#include "core/keyboard/force_virtual_keyboard_provider.h"
#include "core/keyboard/virtual_keyboard_util.h"
#include "core/l10n/retranslate.h"
#include "core/logging/logger.h"
#include "core/utils/app_exception.h"
#include "core/widgets/app_utils.h"
#include "core/widgets/custom_date_picker.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/virtual_keyboard_focus.h"
#include "features/contacts/providers/contacts_providers.h"
#include "features/payment_methods/providers/payment_methods_providers.h"
#include "features/payment_methods/repositories/payment_methods_repository.h"
#include "generated/l10n/s.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

ContactPaymentDialogDesktop::ContactPaymentDialogDesktop(ProviderContainer& container, Contact contact, QWidget* parent)
    : QDialog(parent), container_(container), contact_(std::move(contact)), paidOn_(QDateTime::currentDateTime())
{
    setMaximumWidth(480);
    setMinimumWidth(420);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    column->setSpacing(8);
    title_ = new QLabel(this);
    title_->setProperty("role", "title");
    title_->setWordWrap(true);
    column->addWidget(title_);

    amountLabel_ = new QLabel(this);
    column->addWidget(amountLabel_);
    amount_ = new QLineEdit(this);
    amount_->setPlaceholderText(QStringLiteral("0.00"));
    amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    column->addWidget(amount_);
    // textEdited fires for typing and not for setText(), so writing the filtered text back does
    // not call this handler again. Text that is already acceptable is left alone, which keeps the
    // cursor in place.
    connect(amount_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString kept = filterAmount(text);
        if (kept != text)
            amount_->setText(kept);
    });

    date_ = new CustomDatePicker(QString(), paidOn_, QStringLiteral("yyyy-MM-dd HH:mm"), std::nullopt, this);
    connect(date_, &CustomDatePicker::changed, this, [this](const QDateTime& v) { paidOn_ = v; });
    column->addWidget(date_);

    methodLabel_ = new QLabel(this);
    column->addWidget(methodLabel_);
    auto* methodRow = new QHBoxLayout();
    method_ = new QComboBox(this);
    methodsRing_ = new ProgressRing(this);
    methodsRing_->setFixedSize(20, 20);
    methodRow->addWidget(method_, 1);
    methodRow->addWidget(methodsRing_);
    column->addLayout(methodRow);
    // activated fires on a user's choice and not on changes from code, so clearing and refilling
    // the box in loadPaymentMethods() cannot overwrite methodKey_.
    connect(method_, &QComboBox::activated, this, [this](int index) {
        const QString key = method_->itemData(index).toString();
        if (!key.isEmpty())
            methodKey_ = key;
    });

    notesLabel_ = new QLabel(this);
    column->addWidget(notesLabel_);
    notes_ = new QPlainTextEdit(this);
    // Room for two lines of the current font plus 16 pixels for the frame and margins.
    notes_->setFixedHeight(notes_->fontMetrics().lineSpacing() * 2 + 16);
    column->addWidget(notes_);

    error_ = new QLabel(this);
    error_->setProperty("role", "error");
    error_->setWordWrap(true);
    error_->hide();
    column->addWidget(error_);

    footer_ = new FormFooter(this, column);
    cancel_ = footer_->cancelButton();
    save_ = footer_->submitButton();
    connect(footer_, &FormFooter::submitPressed, this, [this] { calls_.start(submitPayment()); });

    // The amount and notes boxes open the on-screen keyboard in touch mode or when it is forced.
    ProviderContainer* c = &container_;
    // The callback reads both providers when it is called, so a switch to touch mode while the
    // dialog is open is taken into account.
    new VirtualKeyboardFocus(this, [c] {
        return keyboardWanted(c->read(isTouchModeProvider).state(), c->read(forceVirtualKeyboardProvider).state());
    });

    retranslate();
    l10n::onLanguageChange(this, [this] { retranslate(); });
    calls_.start(loadPaymentMethods());
    fitToScreen(this);
}

void ContactPaymentDialogDesktop::retranslate()
{
    const S& s = S::of(this);
    // A contact with an absent or empty name is titled by its id.
    const QString who = contact_.name && !contact_.name->isEmpty() ? *contact_.name : QString::number(contact_.id);
    setWindowTitle(s.paymentDialog_title() + QLatin1Char(' ') + who);
    title_->setText(windowTitle());
    amountLabel_->setText(s.paymentDialog_amountLabel());
    // The picker was built with an empty label, and its caption is reached by object name among
    // its direct children. If there is no such child the caption is left as it is.
    if (auto* caption = date_->findChild<QLabel*>(QStringLiteral("fieldLabel"), Qt::FindDirectChildrenOnly))
        caption->setText(s.paymentDialog_dateLabel());
    methodLabel_->setText(s.contacts_paymentMethodRequired());
    notesLabel_->setText(s.paymentDialog_notesLabel());
    footer_->setTexts(s.common_cancel(), s.contacts_savePayment());
    // Errors worded by this dialog are said again in the new language. A server message has no
    // translation here and stays as it came.
    if (errorKind_ == ErrorKind::methods)
        setError(s.contacts_failedToLoadPaymentMethods(), ErrorKind::methods);
    else if (errorKind_ == ErrorKind::amount)
        setError(s.paymentDialog_validation_invalidAmount(), ErrorKind::amount);
    else if (errorKind_ == ErrorKind::date)
        setError(s.paymentDialog_validation_selectDate(), ErrorKind::date);
}

QString ContactPaymentDialogDesktop::filterAmount(const QString& text)
{
    // All parts of the pattern are optional, so it matches any input and at worst keeps nothing:
    // "12.345" becomes "12.34", "1,5.2" becomes "1,5" and "abc" becomes empty. A lone "." passes
    // here and is refused later by paymentData().
    static const QRegularExpression kLeading(QStringLiteral("^\\d*([.,]\\d{0,2})?"));
    return kLeading.match(text).captured(0);
}

void ContactPaymentDialogDesktop::setError(const QString& message, ErrorKind kind)
{
    // An empty message clears the kind whatever was passed, so setError(QString()) is a full reset
    // despite the default kind.
    errorKind_ = message.isEmpty() ? ErrorKind::none : kind;
    error_->setText(message);
    error_->setVisible(!message.isEmpty());
}

QCoro::Task<void> ContactPaymentDialogDesktop::loadPaymentMethods()
{
    // The dialog can be closed and deleted while the request runs; the check after the wait ends
    // the coroutine before it touches a member.
    QPointer<ContactPaymentDialogDesktop> self(this);
    methodsRing_->show();
    method_->setEnabled(false);
    PaymentMethodMap methods;
    bool failed = false;
    try {
        methods = co_await container_.read(paymentMethodsRepositoryProvider).getPaymentMethods();
    } catch (const std::exception& e) {
        failed = true;
        logger().error(QStringLiteral("Error loading payment methods for contact payment: ") + QString::fromUtf8(e.what()));
    }
    if (!self)
        co_return;
    methodsRing_->hide();
    method_->setEnabled(true);
    if (failed) {
        setError(S::of(this).contacts_failedToLoadPaymentMethods(), ErrorKind::methods);
        co_return;
    }
    // Looks for the current choice and for "cash" in one pass while filling the box, so a choice
    // that is still offered survives a reload.
    bool hasCurrent = false;
    bool hasCash = false;
    method_->clear();
    for (const auto& [key, label] : methods) {
        method_->addItem(label, key);
        hasCurrent = hasCurrent || key == methodKey_;
        hasCash = hasCash || key == QLatin1String("cash");
    }
    // With "card" and "bank" offered and "cash" chosen but missing, the first entry, "card", is
    // taken. An empty list leaves methodKey_ unchanged, and findData() below then gives -1, so
    // nothing is selected.
    if (!hasCurrent && !methods.isEmpty())
        methodKey_ = hasCash ? QStringLiteral("cash") : methods.first().first;
    method_->setCurrentIndex(method_->findData(methodKey_));
}

std::optional<QJsonObject> ContactPaymentDialogDesktop::paymentData()
{
    // Removes the message of an earlier attempt, or of a failed method load, before the new
    // checks.
    setError(QString());
    QString text = amount_->text();
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double amount = text.toDouble(&ok);
    // Zero is refused as well as unreadable text. The negated comparison also catches a value that
    // is not a number, which would slip past a test for amount <= 0.
    if (!ok || !(amount > 0)) {
        setError(S::of(this).paymentDialog_validation_invalidAmount(), ErrorKind::amount);
        return std::nullopt;
    }
    if (!paidOn_.isValid()) {
        setError(S::of(this).paymentDialog_validation_selectDate(), ErrorKind::date);
        return std::nullopt;
    }
    // The id goes out as a double, which holds whole numbers exactly up to 2 to the power of 53.
    // The time is written without a zone or offset, and a note of nothing but blanks is left out.
    QJsonObject data{{QStringLiteral("contact_id"), double(contact_.id)},
                     {QStringLiteral("amount"), amount},
                     {QStringLiteral("method"), methodKey_},
                     {QStringLiteral("paid_on"), paidOn_.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}};
    const QString note = notes_->toPlainText().trimmed();
    if (!note.isEmpty())
        data.insert(QStringLiteral("note"), note);
    return data;
}

// The text boxes become read-only rather than disabled, so what was typed can still be read and
// selected during the request.
void ContactPaymentDialogDesktop::setSaving(bool saving)
{
    amount_->setReadOnly(saving);
    notes_->setReadOnly(saving);
    date_->setEnabled(!saving);
    method_->setEnabled(!saving);
    footer_->setBusy(saving);
}

QCoro::Task<void> ContactPaymentDialogDesktop::submitPayment()
{
    // The request is built before the form is locked, so invalid input returns with the fields
    // still open for correction.
    const std::optional<QJsonObject> data = paymentData();
    if (!data)
        co_return;
    setSaving(true);
    QPointer<ContactPaymentDialogDesktop> self(this);
    // Once accepted the dialog goes out of view, so the success message needs the parent to show
    // on. A Qt parent deletes its children, so as long as self is set the parent is still there
    // too.
    QWidget* anchor = parentWidget();
    const QString name = contact_.name && !contact_.name->isEmpty() ? *contact_.name : QStringLiteral("Contact");
    std::optional<contacts::PaymentLine> line;
    QString failure;
    try {
        line = co_await container_.read(customerRepositoryProvider).addContactPayment(*data);
    } catch (const std::exception& e) {
        failure = withoutExceptionPrefix(QString::fromUtf8(e.what()));
    }
    if (!self)
        co_return;
    if (line) {
        const QString amount = jsonfields::textOrEmpty(line->amount);
        const QString message = S::of(this).paymentDialog_successMessage(amount, name);
        // The message is put together before accept(), whose listeners may close or delete things;
        // the info bar follows once the dialog has finished.
        accept();
        AppUtils::showInfoBar(anchor ? anchor : this, message, InfoBarSeverity::success);
        co_return;
    }
    // The default kind marks this as a server message, which retranslate() leaves alone. Unlocking
    // afterwards keeps the input, so the user can try again.
    setError(failure);
    setSaving(false);
}

#include "moc_contact_payment_dialog_desktop.cpp"
