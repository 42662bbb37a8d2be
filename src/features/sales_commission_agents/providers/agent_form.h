#pragma once

#include "core/forms/form_submission.h"
#include "features/sales_commission_agents/models/sales_commission_agent.h"

#include <QJsonObject>

#include <optional>

class SalesCommissionAgentRepository;

struct AgentFormValues {
    QString firstName;
    QString lastName;
    QString surname;
    QString email;
    QString contactNo;
    QString address;
    QString cmmsnPercent;
};

// The commission agent form below its view: how it opens, its checks, the
// body it sends and its submission through the repository.
class AgentForm : public FormSubmission
{
public:
    enum class PercentError { required, invalid };

    AgentForm(SalesCommissionAgentRepository& repository, std::optional<SalesCommissionAgent> agent, QObject* parent = nullptr);

    const std::optional<SalesCommissionAgent>& agent() const { return agent_; }
    bool editing() const { return agent_.has_value(); }

    // The agent's values; the commission in its shortest form with a point (5 -> "5.0").
    static AgentFormValues initialValues(const std::optional<SalesCommissionAgent>& agent);
    static QString percentText(double percent);
    // Blank, or not a number from 0 to 100.
    static std::optional<PercentError> percentError(const QString& text);
    // "first_name", "email" (null when blank) and "cmmsn_percent" always; the
    // other texts when filled. An edit sends a cleared text as null, so that
    // the server clears it too.
    static QJsonObject dataMap(const AgentFormValues& values, bool editing);

    QCoro::Task<FormSubmitResult> submit(AgentFormValues values);

private:
    SalesCommissionAgentRepository& repository_;
    std::optional<SalesCommissionAgent> agent_;
};
