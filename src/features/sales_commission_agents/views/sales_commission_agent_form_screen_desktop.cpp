/*
 * Shows the dialog that adds or edits one commission agent. The constructor creates the boxes with
 * their checks, fills them from the agent and then sets the labels; a change of language runs
 * retranslate() again. On submit the checks run first, then values() gathers the texts for form_,
 * and the base class's submitWith() awaits the outcome. Errors become texts in errorMessage().
 */
#include "features/sales_commission_agents/views/sales_commission_agent_form_screen_desktop.h"

#include "core/l10n/retranslate.h"
#include "core/utils/validators.h"
#include "core/widgets/custom_text_form_box.h"
#include "features/sales_commission_agents/providers/sales_commission_agent_providers.h"
#include "features/sales_commission_agents/repositories/sales_commission_agent_repository.h"
#include "generated/l10n/s.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

SalesCommissionAgentFormScreenDesktop::SalesCommissionAgentFormScreenDesktop(ProviderContainer& container,
                                                                             std::optional<SalesCommissionAgent> agent,
                                                                             QWidget* parent)
    : MasterDataFormDialog(container, parent), form_(container.read(salesCommissionAgentRepositoryProvider), std::move(agent), this)
{
    bind(form_);
    setObjectName(QStringLiteral("SalesCommissionAgentForm"));
    // The screen the parent is on decides the width; without a parent it is the primary screen.
    const QRect screen = (parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen())->availableGeometry();
    setMinimumWidth(400);
    // Half the screen, but not below the minimum width: 1920 pixels give 960, while 700 would give
    // 350 and so become 400.
    setMaximumWidth(qMax(400, screen.width() / 2));
    // A check returns the text of the error, or nothing when the value passes. The text is looked
    // up when the check runs, so it is in the language of that moment.
    firstName_ = addField([this](const QString& t) -> std::optional<QString> {
        if (t.trimmed().isEmpty())
            return S::of(this).roleScreens_firstNameIsRequired();
        return std::nullopt;
    });
    // Last name and surname share a row.
    lastName_ = addField({});
    surname_ = addField({});
    auto* names = new QHBoxLayout;
    names->setSpacing(16);
    // addField() has already put both boxes into the body's column; they leave it first because a
    // widget belongs to one layout at a time.
    body()->removeWidget(lastName_);
    body()->removeWidget(surname_);
    // Equal stretch factors give the two boxes the same share of the row.
    names->addWidget(lastName_, 1);
    names->addWidget(surname_, 1);
    // Added before the e-mail box is created, which places the row between the first name and the
    // e-mail.
    body()->addLayout(names);
    email_ = addField([this](const QString& t) { return Validators::isValidEmail(t, S::of(this).validation_emailInvalid()); });
    contactNo_ = addField({});
    address_ = addField({}, 2);
    percent_ = addField([this](const QString& t) -> std::optional<QString> {
        // AgentForm decides what is wrong and the dialog chooses the words, so the rule itself
        // needs no translations.
        const std::optional<AgentForm::PercentError> e = AgentForm::percentError(t);
        if (!e)
            return std::nullopt;
        const S& s = S::of(this);
        return *e == AgentForm::PercentError::required ? s.salesCommissionAgents_form_cmmsnPercentRequired()
                                                       : s.salesCommissionAgents_form_cmmsnPercentInvalid();
    });
    percent_->setProperty("keyboardLayout", QStringLiteral("decimal"));
    // For a new agent these are all empty texts; for an existing one a value that is not set also
    // shows as empty.
    const AgentFormValues initial = AgentForm::initialValues(form_.agent());
    firstName_->setText(initial.firstName);
    lastName_->setText(initial.lastName);
    surname_->setText(initial.surname);
    email_->setText(initial.email);
    contactNo_->setText(initial.contactNo);
    address_->setText(initial.address);
    percent_->setText(initial.cmmsnPercent);
    // The boxes were created without labels, so this has to run once here, and after the last
    // addField(), since it uses all seven pointers.
    retranslate();
    l10n::onLanguageChange(this, [this] { retranslate(); });
}

void SalesCommissionAgentFormScreenDesktop::retranslate()
{
    const S& s = S::of(this);
    // The title and the button depend on whether an agent is being edited, so they are chosen anew
    // at each change of language.
    setTexts(form_.editing() ? s.salesCommissionAgents_form_editTitle() : s.salesCommissionAgents_form_addTitle(),
             form_.editing() ? s.common_saveChanges() : s.common_add());
    setFieldTexts(firstName_, s.roleScreens_firstNameRequired(), s.salesCommissionAgents_form_firstNamePlaceholder());
    setFieldTexts(lastName_, s.roleScreens_lastName(), s.salesCommissionAgents_form_lastNamePlaceholder());
    setFieldTexts(surname_, s.salesCommissionAgents_form_surnameLabel(), s.salesCommissionAgents_form_surnamePlaceholder());
    setFieldTexts(email_, s.common_email(), s.roleScreens_enterEmailAddress());
    setFieldTexts(contactNo_, s.salesCommissionAgents_form_contactNoLabel(), s.salesCommissionAgents_form_contactNoPlaceholder());
    setFieldTexts(address_, s.roleScreens_address(), s.salesCommissionAgents_form_addressPlaceholder());
    setFieldTexts(percent_, s.salesCommissionAgents_form_cmmsnPercentLabel(), s.salesCommissionAgents_form_cmmsnPercentPlaceholder());
}

// The texts go in the order of the members of AgentFormValues. All are strings, so two swapped
// entries would still compile and send one value under the other's key.
AgentFormValues SalesCommissionAgentFormScreenDesktop::values() const
{
    return AgentFormValues{firstName_->text(), lastName_->text(), surname_->text(), email_->text(),
                           contactNo_->text(),  address_->text(),  percent_->text()};
}

QString SalesCommissionAgentFormScreenDesktop::errorMessage(const FormError& error) const
{
    const S& s = S::of(this);
    // The boxes show what is wrong with each value, so this message is a general one.
    if (error.kind == FormError::Kind::invalidFields)
        return s.roleScreens_correctFormErrors();
    // Other kinds give an empty text; a failed save gets a message that includes its detail.
    if (error.kind != FormError::Kind::saveFailed)
        return QString();
    return s.salesCommissionAgents_form_error_submitting(error.detail);
}

QCoro::Task<void> SalesCommissionAgentFormScreenDesktop::submitForm()
{
    // These are the boxes with a check; the other four accept any text. Running all three shows
    // their errors together rather than one per attempt.
    for (CustomTextFormBox* box : {firstName_, email_, percent_})
        box->validate();
    const S& s = S::of(this);
    // Copied into a string before the first suspension, so nothing after the co_await depends on
    // the reference to the translations.
    const QString success =
        form_.editing() ? s.salesCommissionAgents_form_success_edit() : s.salesCommissionAgents_form_success_add();
    QCoro::Task<FormSubmitResult> running = form_.submit(values());
    co_await submitWith(std::move(running), success);
}

#include "moc_sales_commission_agent_form_screen_desktop.cpp"
