/*
 * Turns an agent into the texts a form shows, checks the commission text and turns the texts into
 * the body of a request. The functions share no state beyond a fixed array of keys, so each call
 * depends on its arguments alone. percentError belongs before dataMap, because dataMap reads a
 * commission it cannot parse as 0.
 */
#include "features/sales_commission_agents/providers/agent_form.h"

#include "core/utils/formatters.h"

QString AgentForm::percentText(double percent)
{
    // 15 significant digits hide the noise of binary fractions: 0.1 + 0.2 is shown as "0.3", not
    // "0.30000000000000004".
    QString text = QString::number(percent, 'g', 15);
    // 12.5 stays "12.5" and 5 becomes "5.0"; a text with an exponent is left alone, as ".0" behind
    // it would not be a number.
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

AgentFormValues AgentForm::initialValues(const std::optional<SalesCommissionAgent>& agent)
{
    // Without an agent all texts start empty, the commission too, so that it has to be typed.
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
    // Blank is told apart from invalid because the form has a message for each.
    if (text.trimmed().isEmpty())
        return PercentError::required;
    const std::optional<double> v = Formatters::parseDecimal(text);
    // Both limits belong to the range: 0 and 100 pass, 100.5 and -1 do not.
    if (!v || *v < 0 || *v > 100)
        return PercentError::invalid;
    return std::nullopt;
}

QJsonObject AgentForm::dataMap(const AgentFormValues& values, bool editing)
{
    QJsonObject data;
    data.insert(QStringLiteral("first_name"), values.firstName.trimmed());
    const auto optionalText = [&data, editing](const char* key, const QString& text) {
        // A text of blanks counts as empty: "  " as the surname adds no key on a create and a null
        // on an edit.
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

namespace {
// The order is that of the members of AgentFormValues; valuesOf and fromValues both go by
// position.
const char* const kAgentFormKeys[] = {"first_name", "last_name", "surname", "email", "contact_no", "address", "cmmsn_percent"};
} // namespace

QJsonObject AgentForm::valuesOf(const AgentFormValues& v)
{
    const QString texts[] = {v.firstName, v.lastName, v.surname, v.email, v.contactNo, v.address, v.cmmsnPercent};
    QJsonObject out;
    // 7 is the length of both arrays, so a new field needs a key, a text, a higher bound here and
    // an entry in fromValues.
    for (int i = 0; i < 7; ++i)
        out.insert(QLatin1String(kAgentFormKeys[i]), texts[i]);
    return out;
}

AgentFormValues AgentForm::fromValues(const QJsonObject& values)
{
    // A key that is missing or holds no string gives an empty text.
    const auto text = [&values](int i) { return values.value(QLatin1String(kAgentFormKeys[i])).toString(); };
    return AgentFormValues{text(0), text(1), text(2), text(3), text(4), text(5), text(6)};
}
