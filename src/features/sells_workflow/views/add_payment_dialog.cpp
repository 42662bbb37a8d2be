/*
 * Asks for a payment on a sale and returns it as a JSON object. ask() runs the dialog; confirm()
 * checks the amount, stores the answer and closes, and ask() then hands that answer to its caller,
 * or nothing if the dialog was left without one. Prefill and check round the amount due in the
 * same way, so the offered amount passes unchanged when at least a cent is owed. The list of
 * payment methods follows its provider while the dialog is open, and the chosen key is kept apart
 * from the combo box.
 */
#include "features/sells_workflow/views/add_payment_dialog.h"

#include "core/forms/form_footer.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/progress_ring.h"
#include "features/payment_methods/providers/payment_methods_providers.h"
#include "generated/l10n/s.h"

#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <cmath>

// "1,234.50" gives 1234.5, "1,234,567" gives 1234567, and "1,234", with its lone comma, gives
// 1.234. Text that is no number gives 0.0, which amountError() then refuses.
double AddPaymentDialog::parseAmount(const QString& raw)
{
    QString text = raw.trimmed();
    // "1,234.50": a comma before a point (or several commas) separates
    // thousands; a lone comma is the decimal point ("12,5").
    static const QRegularExpression thousands(QStringLiteral("^[0-9]{1,3}(,[0-9]{3})+(\\.[0-9]*)?$"));
    if (thousands.match(text).hasMatch() && (text.contains(QLatin1Char('.')) || text.count(QLatin1Char(',')) > 1))
        text.remove(QLatin1Char(','));
    else
        text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok && std::isfinite(value) ? value : 0.0;
}

// Returns the text to show, or nothing if the amount is acceptable. Unreadable input gets the same
// message as zero or a negative amount, because parseAmount() reports both as values that are not
// above 0.
std::optional<QString> AddPaymentDialog::amountError(const QString& text, double due)
{
    if (text.trimmed().isEmpty())
        return S::of(nullptr).payment_validation_amountRequired();
    const double amount = parseAmount(text);
    if (amount <= 0)
        return S::of(nullptr).payment_validation_mustBePositive();
    // Compared in cents, so that a due amount computed as 9.999999 accepts its own 10.00 no more than it should.
    if (std::llround(amount * 100) > std::llround(std::floor(due * 100 + 1e-6)))
        return S::of(nullptr).payment_validation_moreThanDue();
    return std::nullopt;
}

// The small addend absorbs binary noise: 0.29 * 100 is stored as 28.999999999999996 and would
// otherwise be floored to 28 cents. A negative due offers "0.00".
QString AddPaymentDialog::prefillOf(double due)
{
    // Rounded down to the cent: a due of 9.999999 offers 9.99, never more than is owed.
    const double cents = std::floor(std::max(0.0, due) * 100 + 1e-6);
    return QString::number(cents / 100.0, 'f', 2);
}

AddPaymentDialog::AddPaymentDialog(ProviderContainer& container, double dueAmount, MoneyFormat format, QWidget* parent)
    : QDialog(parent), due_(dueAmount)
{
    const S& s = S::of(this);
    setWindowTitle(s.sellDetails_addPaymentButton());
    setMaximumWidth(400);
    setMinimumWidth(360);
    auto* column = new QVBoxLayout(this);
    auto* title = new QLabel(s.sellDetails_addPaymentButton(), this);
    title->setProperty("role", "title");
    column->addWidget(title);
    column->addWidget(new QLabel(s.payment_amountDueLabel(format.format(dueAmount)), this));
    amount_ = new QLineEdit(prefillOf(dueAmount), this);
    amount_->setObjectName(QStringLiteral("amountField"));
    amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    column->addWidget(amount_);
    error_ = new QLabel(this);
    error_->setStyleSheet(QStringLiteral("color: #DD4B39;"));
    error_->hide();
    column->addWidget(error_);
    column->addSpacing(16);
    column->addWidget(new QLabel(s.payment_methodPlaceholder(), this));
    method_ = new QComboBox(this);
    method_->setObjectName(QStringLiteral("methodBox"));
    column->addWidget(method_);
    auto* methodError = new QLabel(this);
    methodError->setStyleSheet(QStringLiteral("color: #DD4B39;"));
    methodError->hide();
    column->addWidget(methodError);
    column->addSpacing(16);
    column->addWidget(new QLabel(s.salesScreens_notes(), this));
    note_ = new QPlainTextEdit(this);
    note_->setFixedHeight(56);
    column->addWidget(note_);
    auto* footer = new FormFooter(this, column, {.submitMinWidth = 0});
    footer->setTexts(s.common_cancel(), s.common_confirm());
    footer->setFirstFocus(amount_);
    cancel_ = footer->cancelButton();
    confirm_ = footer->submitButton();

    // Runs for each state of the provider, so it must give the same result when repeated: either
    // the box or the error text is visible, and the entries are rebuilt from scratch.
    auto fill = [this, methodError](PaymentMethodsNotifier& n) {
        const auto& state = n.state();
        method_->setVisible(!state.hasError());
        methodError->setVisible(state.hasError());
        if (state.hasError())
            methodError->setText(S::of(this).common_errorDetail(state.error()));
        method_->clear();
        if (const auto* methods = state.valueOrNull())
            for (const auto& [key, label] : *methods)
                method_->addItem(label, key);
        // Clearing the box lost the selection, so it is found again by key. An unknown key gives
        // index -1, which shows no selection but leaves method_key_ as it is.
        method_->setCurrentIndex(method_->findData(method_key_));
    };
    container.listen<PaymentMethodsNotifier>(paymentMethodsProvider, this, fill, true);
    // activated fires for the user's choice and not for changes made in code, so refilling the box
    // above does not overwrite the remembered key.
    connect(method_, &QComboBox::activated, this, [this](int i) { method_key_ = method_->itemData(i).toString(); });
    connect(footer, &FormFooter::submitPressed, this, &AddPaymentDialog::confirm);
    amount_->setFocus();
    fitToScreen(this);
}

// A refused amount leaves the dialog open with the reason shown and answer_ untouched.
void AddPaymentDialog::confirm()
{
    if (const auto problem = amountError(amount_->text(), due_)) {
        error_->setText(*problem);
        error_->show();
        return;
    }
    error_->hide();
    QJsonObject answer;
    // Parsed by the same function as in the check, so the value handed on is the one that was
    // compared with the due amount.
    answer.insert(QStringLiteral("amount"), parseAmount(amount_->text()));
    answer.insert(QStringLiteral("method"), method_key_);
    answer.insert(QStringLiteral("note"), note_->toPlainText());
    // The local time at confirmation, as text without a time zone.
    answer.insert(QStringLiteral("paid_on"), QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    // Stored before accept(), because ask() reads the answer once the dialog has ended.
    answer_ = answer;
    accept();
}

// The caller gets std::nullopt when the dialog ends without an answer. Sending the payment is left
// to the caller.
QCoro::Task<std::optional<QJsonObject>> AddPaymentDialog::ask(QWidget* parent, ProviderContainer& container, double dueAmount,
                                                              MoneyFormat format)
{
    auto* dialog = new AddPaymentDialog(container, dueAmount, format, parent);
    const DialogRun<AddPaymentDialog> run = co_await runDialog(dialog);
    if (AddPaymentDialog* answered = run.answered())
        co_return answered->answer();
    co_return std::nullopt;
}

#include "moc_add_payment_dialog.cpp"
