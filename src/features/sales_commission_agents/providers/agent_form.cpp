#include "features/sales_commission_agents/providers/agent_form.h"

#include "core/json/json_fields.h"
#include "core/logging/logger.h"
#include "core/utils/formatters.h"
#include "core/utils/validators.h"
#include "features/sales_commission_agents/repositories/sales_commission_agent_repository.h"

AgentForm::AgentForm(SalesCommissionAgentRepository& repository, std::optional<SalesCommissionAgent> agent, QObject* parent)
    : FormSubmission(parent), repository_(repository), agent_(std::move(agent))
{
}

QString AgentForm::percentText(double percent)
{
    QString text = QString::number(percent, 'g', 15);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

AgentFormValues AgentForm::initialValues(const std::optional<SalesCommissionAgent>& agent)
{
    if (!agent)
        return {};
    return AgentFormValues{agent->firstName,
                           agent->lastName.value_or(QString()),
                           agent->surname.value_or(QString()),
                           agent->email.value_or(QString()),
                           agent->contactNo.value_or(QString()),
                           agent->address.value_or(QString()),
                           percentText(agent->cmmsnPercent)};
}

std::optional<AgentForm::PercentError> AgentForm::percentError(const QString& text)
{
    if (text.trimmed().isEmpty())
        return PercentError::required;
    const std::optional<double> v = Formatters::parseDecimal(text);
    if (!v || *v < 0 || *v > 100)
        return PercentError::invalid;
    return std::nullopt;
}

QJsonObject AgentForm::dataMap(const AgentFormValues& values, bool editing)
{
    QJsonObject data;
    data.insert(QStringLiteral("first_name"), values.firstName.trimmed());
    const auto optionalText = [&data, editing](const char* key, const QString& text) {
        const QString t = text.trimmed();
        if (!t.isEmpty())
            data.insert(QString::fromLatin1(key), t);
        else if (editing)
            data.insert(QString::fromLatin1(key), QJsonValue());
    };
    optionalText("last_name", values.lastName);
    optionalText("surname", values.surname);
    const QString email = values.email.trimmed();
    data.insert(QStringLiteral("email"), email.isEmpty() ? QJsonValue() : QJsonValue(email));
    optionalText("contact_no", values.contactNo);
    optionalText("address", values.address);
    data.insert(QStringLiteral("cmmsn_percent"), Formatters::parseDecimal(values.cmmsnPercent).value_or(0.0));
    return data;
}

QCoro::Task<FormSubmitResult> AgentForm::submit(AgentFormValues values)
{
    std::function<std::optional<FormError>()> refusal = [values]() -> std::optional<FormError> {
        const bool badEmail = Validators::isValidEmail(values.email, QStringLiteral("x")).has_value();
        if (values.firstName.trimmed().isEmpty() || badEmail || percentError(values.cmmsnPercent))
            return FormError{FormError::Kind::invalidFields, {}};
        return std::nullopt;
    };
    SalesCommissionAgentRepository* repository = &repository_;
    const std::optional<SalesCommissionAgent> agent = agent_;
    std::function<QCoro::Task<void>()> save = [repository, agent, values]() -> QCoro::Task<void> {
        const QJsonObject data = dataMap(values, agent.has_value());
        // The body names a person: its values stay out of the normal log.
        logger().info(QStringLiteral("Submitting Sales Commission Agent Form Data."));
        logger().debug(QStringLiteral("Submitting Sales Commission Agent Form Data: ") + jsonfields::compactText(data));
        if (agent)
            co_await repository->updateAgent(agent->id.value_or(0), data);
        else
            co_await repository->createAgent(data);
    };
    QCoro::Task<FormSubmitResult> running = run(std::move(refusal), std::move(save), QStringLiteral("Error submitting SCA form: "));
    co_return co_await std::move(running);
}
