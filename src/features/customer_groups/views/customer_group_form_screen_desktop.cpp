/*
 * Builds a dialog for one customer group, checks its two fields and sends the result to the
 * repository. The presence of a group decides between editing and adding, for the titles, the
 * button text and the repository call alike. A save runs from submitForm through requestMap, which
 * stops it when a field is refused, and then suspends until the repository answers. After that the
 * dialog either closes with a message on its parent or stays open with the error and its buttons
 * usable again.
 */
#include "features/customer_groups/views/customer_group_form_screen_desktop.h"

#include "core/l10n/retranslate.h"
#include "core/logging/logger.h"
#include "core/connectivity/connectivity_service.h"
#include "core/keyboard/force_virtual_keyboard_provider.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/virtual_keyboard_focus.h"
#include "core/keyboard/virtual_keyboard_util.h"
#include "core/widgets/app_utils.h"
#include "core/widgets/custom_text_form_box.h"
#include "features/customer_groups/providers/customer_group_providers.h"
#include "features/customer_groups/repositories/customer_group_repository.h"
#include "generated/l10n/s.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

CustomerGroupFormScreenDesktop::CustomerGroupFormScreenDesktop(ProviderContainer& container,
                                                               std::optional<CustomerGroup> group, QWidget* parent)
    : QDialog(parent), container_(container), group_(std::move(group))
{
    setMaximumSize(368, 756);
    setMinimumWidth(340);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 16);
    title_ = new QLabel(this);
    title_->setProperty("role", "title");
    column->addWidget(title_);
    error_ = new QLabel(this);
    error_->setProperty("role", "error");
    error_->setWordWrap(true);
    error_->hide();
    column->addWidget(error_);
    // The validator looks its text up at each call instead of keeping it, which lets retranslate
    // renew a shown message just by validating again.
    name_ = new CustomTextFormBox(QString(), [this](const QString& t) -> std::optional<QString> {
        const S& s = S::of(this);
        if (t.trimmed().isEmpty())
            return s.customerGroups_form_nameRequired();
        return std::nullopt;
    }, 1, this);
    amount_ = new CustomTextFormBox(QString(), [this](const QString& t) -> std::optional<QString> {
        const S& s = S::of(this);
        if (t.trimmed().isEmpty())
            return s.customerGroups_form_amountRequired();
        bool ok = false;
        t.trimmed().toDouble(&ok);
        if (!ok)
            return s.customerGroups_form_amountInvalid();
        return std::nullopt;
    }, 1, this);
    // The hint suits the keyboard to numbers but does not restrict typed or pasted text; the
    // validator above decides.
    amount_->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // A group without an amount leaves the box empty, not at zero, so the user has to enter one
    // before saving.
    if (group_) {
        name_->setText(group_->name);
        amount_->setText(group_->amount ? amountText(*group_->amount) : QString());
    }
    column->addWidget(name_);
    column->addWidget(amount_);
    column->addStretch(1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    cancel_ = new QPushButton(this);
    save_ = new QPushButton(this);
    save_->setProperty("accent", true);
    save_->setDefault(true);
    buttons->addWidget(cancel_);
    buttons->addWidget(save_);
    column->addLayout(buttons);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(save_, &QPushButton::clicked, this, [this] { submitForm(); });

    // Both fields open the on-screen keyboard in touch mode or when it is forced.
    ProviderContainer* c = &container_;
    // The callback reads both providers at each call, so a change of mode takes effect while the
    // dialog is open. It holds a plain pointer, so the container must outlive the dialog.
    new VirtualKeyboardFocus(this, [c] {
        return keyboardWanted(c->read(isTouchModeProvider).state(), c->read(forceVirtualKeyboardProvider).state());
    });
    // Comes after all widgets exist, because retranslate writes to the title, both boxes and both
    // buttons without null checks.
    retranslate();
    l10n::onLanguageChange(this, [this] { retranslate(); });
    fitToScreen(this);
}

// The shortest form of 12 is "12", which becomes "12.0", while 12.5 stays "12.5". Text with an
// exponent, such as "1e+20", is left alone, and the test for "n" does the same for "nan" and
// "inf".
QString CustomerGroupFormScreenDesktop::amountText(double amount)
{
    QString text = QString::number(amount, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')) && !text.contains(QLatin1Char('n')))
        text += QStringLiteral(".0"); // a whole amount reads "12.0"
    return text;
}

void CustomerGroupFormScreenDesktop::retranslate()
{
    const S& s = S::of(this);
    setWindowTitle(group_ ? s.customerGroups_form_editTitle() : s.customerGroups_form_addTitle());
    title_->setText(windowTitle());
    const std::pair<CustomTextFormBox*, std::pair<QString, QString>> fields[] = {
        {name_, {s.customerGroups_form_nameLabel(), s.customerGroups_form_namePlaceholder()}},
        {amount_, {s.customerGroups_form_amountLabel(), s.customerGroups_form_amountPlaceholder()}},
    };
    for (const auto& [box, texts] : fields) {
        // The caption is looked up by object name among the box's direct children; a box without
        // one is passed over.
        if (auto* caption = box->findChild<QLabel*>(QStringLiteral("fieldLabel"), Qt::FindDirectChildrenOnly))
            caption->setText(texts.first);
        box->lineEdit()->setPlaceholderText(texts.second);
        // Only a box that already shows an error is checked again, so a change of language does
        // not mark fields the user has not reached yet.
        if (box->errorText())
            box->validate(); // the message under the box in the new language
    }
    cancel_->setText(s.common_cancel());
    save_->setText(group_ ? s.common_saveChanges() : s.common_add());
}

std::optional<QJsonObject> CustomerGroupFormScreenDesktop::requestMap()
{
    // Both results are taken before they are tested. Joining the calls with && would skip the
    // second box after a failure in the first and show one message at a time.
    const bool nameOk = name_->validate();
    const bool amountOk = amount_->validate();
    if (!nameOk || !amountOk)
        return std::nullopt;
    bool ok = false;
    const double amount = amount_->text().trimmed().toDouble(&ok);
    // The type is percentage and the price group is null for an edited group as well as for a new
    // one, since the form has no fields for them.
    return QJsonObject{{QStringLiteral("name"), name_->text().trimmed()},
                       {QStringLiteral("price_calculation_type"), QStringLiteral("percentage")},
                       {QStringLiteral("amount"), ok ? amount : 0.0},
                       {QStringLiteral("selling_price_group_id"), QJsonValue()}};
}

QCoro::Task<void> CustomerGroupFormScreenDesktop::submitForm()
{
    const std::optional<QJsonObject> data = requestMap();
    if (!data)
        co_return;
    error_->hide();
    // Both buttons stay disabled while the request runs, so a second click can neither send the
    // group twice nor cancel halfway.
    cancel_->setEnabled(false);
    save_->setEnabled(false);
    // The dialog can be destroyed while the coroutine is suspended. This pointer then turns null,
    // and the code after the waits tests it before touching a member.
    QPointer<CustomerGroupFormScreenDesktop> self(this);
    QWidget* anchor = parentWidget();
    CustomerGroupRepository& repository = container_.read(customerGroupRepositoryProvider);
    const bool editing = group_.has_value();
    QString failure;
    bool done = false;
    server_first::Outcome outcome = server_first::Outcome::sent;
    try {
        CustomerGroup saved;
        if (editing)
            saved = co_await repository.updateCustomerGroup(group_->id.value_or(0), *data);
        else
            saved = co_await repository.createCustomerGroup(*data);
        // Set before the outcome is asked for: if that second call throws, the save still counts
        // as done and the outcome keeps its initial value, sent.
        done = true;
        // Kept here, or sent with its answer lost: said as such, never as added.
        outcome = co_await repository.outcomeOf(saved.id.value_or(0));
    } catch (const std::exception& e) {
        if (!done) {
            failure = QString::fromUtf8(e.what());
            logger().error(QStringLiteral("[CustomerGroupForm] Save failed: ") + failure);
        }
    }
    if (!self)
        co_return;
    if (done) {
        const S& s = S::of(this);
        QString message = editing ? s.customerGroups_form_success_edit() : s.customerGroups_form_success_add();
        InfoBarSeverity severity = InfoBarSeverity::success;
        if (outcome == server_first::Outcome::keptForLater) {
            message = s.common_savedForLater();
        } else if (outcome == server_first::Outcome::mayHaveBeenSaved) {
            message = s.common_savedAnswerLost();
            severity = InfoBarSeverity::warning;
        }
        accept();
        // The message goes to the parent when there is one, because the dialog itself has just
        // been closed by accept.
        AppUtils::showInfoBar(anchor ? anchor : this, message, severity);
        co_return;
    }
    // The prefix is dropped from the text on screen; the log line above keeps it.
    failure.remove(QStringLiteral("Exception: "));
    error_->setText(failure);
    error_->show();
    cancel_->setEnabled(true);
    save_->setEnabled(true);
}

#include "moc_customer_group_form_screen_desktop.cpp"
