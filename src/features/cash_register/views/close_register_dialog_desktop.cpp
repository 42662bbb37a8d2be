/*
 * Shows the running shift figures with a form below them and closes the register from what the
 * cashier enters. The constructor builds the form hidden and starts the load; figuresShown()
 * reveals it once there are figures to compare the counted cash with. Confirming validates the
 * amount, sets the closing flag and awaits the notifier; success accepts the dialog, while failure
 * makes the form usable again and shows the message. The closing and printing flags block a second
 * submit and decide which button shows an ellipsis.
 */
#include "features/cash_register/views/close_register_dialog_desktop.h"

#include "core/connectivity/connectivity_service.h"
#include "core/forms/form_footer.h"
#include "core/keyboard/force_virtual_keyboard_provider.h"
#include "core/logging/logger.h"
#include "core/providers/provider_container.h"
#include "core/widgets/font_scale.h"
#include "core/widgets/info_bar.h"
#include "core/widgets/virtual_keyboard_focus.h"
#include "features/business_details/models/money_format.h"
#include "features/cash_register/providers/cash_register_providers.h"
#include "generated/l10n/s.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// "Confirm & Close": the ampersand is text, not a shortcut marker.
QString confirmText(const S& s) { return s.closeRegisterDialog_confirmCloseButton().replace(QLatin1Char('&'), QStringLiteral("&&")); }

} // namespace

CloseRegisterDialogDesktop::CloseRegisterDialogDesktop(ProviderContainer& container, QWidget* parent)
    : RegisterDialogBase(container, parent)
{
    const S& s = S::of(this);
    setObjectName(QStringLiteral("CloseRegisterDialogDesktop"));
    setWindowTitle(s.closeRegisterDialog_title());
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(s.closeRegisterDialog_title(), this);
    QFont f = title->font();
    f = scaledFont(f, 1.3);
    f.setBold(true);
    title->setFont(f);
    layout->addWidget(title);
    layout->addLayout(content_, 1);

    form_ = new QWidget(this);
    auto* form = new QVBoxLayout(form_);
    form->setContentsMargins(0, 8, 0, 0);
    amount_ = new QLineEdit(form_);
    amount_->setPlaceholderText(s.closeRegisterDialog_actualCashAmountLabel());
    amount_->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Digits with at most one separator, dot or comma: "12,50" and ".5" can be typed, "1.234,5"
    // cannot. The empty text and a lone separator pass as well, which is why validateForm() checks
    // again on submit.
    amount_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d*[\\.,]?\\d*$")), amount_));
    // The currency symbol stands inside the box, after the amount.
    symbol_ = new QLabel(amount_);
    symbol_->setObjectName(QStringLiteral("amountSymbol"));
    symbol_->setEnabled(false);
    // A layout set on the line edit itself places the label within its frame; the stretch pushes
    // it to the trailing end.
    auto* inside = new QHBoxLayout(amount_);
    inside->setContentsMargins(6, 0, 6, 0);
    inside->addStretch();
    inside->addWidget(symbol_);
    form->addWidget(amount_);
    amountError_ = new QLabel(form_);
    amountError_->setStyleSheet(QStringLiteral("color: #c42b1c;"));
    amountError_->hide();
    form->addWidget(amountError_);
    auto digits = [this](QLineEdit* e) {
        e->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        e->setInputMethodHints(Qt::ImhDigitsOnly);
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^\\d*$")), e));
    };
    cardSlips_ = new QLineEdit(form_);
    cardSlips_->setPlaceholderText(s.closeRegisterDialog_cardSlipsLabel());
    digits(cardSlips_);
    form->addWidget(cardSlips_);
    cheques_ = new QLineEdit(form_);
    cheques_->setPlaceholderText(s.closeRegisterDialog_chequesLabel());
    digits(cheques_);
    form->addWidget(cheques_);
    note_ = new QPlainTextEdit(form_);
    note_->setPlaceholderText(s.closeRegisterDialog_closingNotesLabel());
    // Tab would otherwise insert a tab character and keep the keyboard user inside the note.
    note_->setTabChangesFocus(true);
    note_->setFixedHeight(note_->fontMetrics().lineSpacing() * 2 + 16);
    form->addWidget(note_);
    // Stays hidden until figuresShown().
    form_->hide();
    layout->addWidget(form_);

    print_->setText(s.common_print());
    footer_ = new FormFooter(this, layout, {.ring = 20, .submitMinWidth = 0});
    footer_->addButton(print_);
    footer_->setTexts(s.common_cancel(), confirmText(s));
    cancel_ = footer_->cancelButton();
    confirm_ = footer_->submitButton();
    confirm_->setStyleSheet(QStringLiteral("QPushButton { font-weight: bold; }"));

    // textEdited reports the user's typing, not setText(), so the message goes away as soon as the
    // amount is being corrected.
    connect(amount_, &QLineEdit::textEdited, this, [this] {
        if (amountError_->isVisible())
            amountError_->hide();
    });
    connect(footer_, &FormFooter::submitPressed, this, [this] { calls_.start(confirmClose()); });

    ProviderContainer* c = &container_;
    // Both states are read each time the function is called, so a change of touch mode or of the
    // keyboard setting counts while the dialog is open.
    new VirtualKeyboardFocus(this, [c] {
        return keyboardWanted(c->read(isTouchModeProvider).state(), c->read(forceVirtualKeyboardProvider).state());
    });
    // Comes last because the overrides of figuresShown() and setBusy() use the form's widgets and
    // the footer created above.
    load(QStringLiteral("$"), false);
}

// Picks the currency symbol of the loaded business, or "$" when there is no business or its symbol
// is blank, and then opens the form for input.
void CloseRegisterDialogDesktop::figuresShown()
{
    QString symbol = business_ ? MoneyFormat::of(*business_, locale()).symbol.trimmed() : QString();
    if (symbol.isEmpty())
        symbol = QStringLiteral("$");
    symbol_->setText(symbol);
    // Keeps the typed amount from running under the symbol. A symbol 12 pixels wide reserves 22,
    // on the right, or on the left in a right-to-left layout, where the trailing end is mirrored.
    const int room = symbol_->sizeHint().width() + 10;
    if (amount_->layoutDirection() == Qt::RightToLeft)
        amount_->setTextMargins(room, 0, 0, 0);
    else
        amount_->setTextMargins(0, 0, room, 0);
    form_->show();
    amount_->setFocus();
}

// Reads printing_ and closing_ to choose the texts, so whoever changes one of these flags has to
// do so before calling this.
void CloseRegisterDialogDesktop::setBusy(bool busy)
{
    RegisterDialogBase::setBusy(busy);
    const S& s = S::of(this);
    print_->setText(printing_ ? QStringLiteral("\u2026") : s.common_print());
    footer_->setBusy(busy, closing_ ? QStringLiteral("\u2026") : confirmText(s));
}

void CloseRegisterDialogDesktop::printFailed(const QString& error)
{
    showInfoBar(this, S::of(this).common_error(), error, InfoBarSeverity::error);
}

// Checks the amount alone; slips, cheques and note are optional. An empty amount is reported as
// required, one that is not a number as invalid.
bool CloseRegisterDialogDesktop::validateForm()
{
    const S& s = S::of(this);
    amountError_->hide();
    const QString text = amount_->text().replace(QLatin1Char(','), QLatin1Char('.'));
    QString error;
    bool ok = false;
    if (text.isEmpty())
        error = s.common_validation_requiredField();
    else if (text.toDouble(&ok), !ok)
        error = s.common_validation_invalidValue();
    if (error.isEmpty())
        return true;
    amountError_->setText(error);
    amountError_->show();
    return false;
}

// Runs from the submit button to the end of the request. The form is read in full before the
// await, so the values sent are those that were on screen at the press.
QCoro::Task<void> CloseRegisterDialogDesktop::confirmClose()
{
    // Ignores a press while a close or a print is already running.
    if (closing_ || printing_ || !validateForm())
        co_return;
    const double amount = amount_->text().replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    const QString noteText = note_->toPlainText();
    const std::optional<QString> note = noteText.isEmpty() ? std::nullopt : std::optional<QString>(noteText);
    // An empty field does not parse and is sent as not stated, which differs from an entered "0".
    auto count = [](const QLineEdit* e) -> std::optional<qint64> {
        bool ok = false;
        const qint64 v = e->text().toLongLong(&ok);
        return ok ? std::optional<qint64>(v) : std::nullopt;
    };
    const std::optional<qint64> slips = count(cardSlips_);
    const std::optional<qint64> cheques = count(cheques_);
    // The dialog can be destroyed while the request is pending; the guarded pointer then turns
    // null and no member may be touched.
    QPointer<CloseRegisterDialogDesktop> self(this);
    closing_ = true;
    setBusy(true);
    CashRegisterNotifier& notifier = container_.read(cashRegisterProvider);
    std::optional<QString> failure;
    try {
        co_await notifier.closeRegister(note, amount, slips, cheques);
    } catch (const AppException& e) {
        failure = e.message();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    if (!failure) {
        accept();
        co_return;
    }
    // Cleared before setBusy(), which would otherwise keep the ellipsis on the confirm button.
    closing_ = false;
    setBusy(false);
    logger().error(QStringLiteral("Error closing register: ") + *failure);
    showInfoBar(this, S::of(this).closeRegisterDialog_error_closeFailedTitle(), *failure, InfoBarSeverity::error);
}

void openCloseRegisterDialog(ProviderContainer& container, QWidget* parent)
{
    CloseRegisterDialogDesktop dialog(container, parent);
    dialog.exec();
}

#include "moc_close_register_dialog_desktop.cpp"
