#pragma once

#include "features/sales_commission_agents/models/sales_commission_agent.h"

#include <QJsonObject>

#include <optional>

struct AgentFormValues {
    QString firstName;
    QString lastName;
    QString surname;
    QString email;
    QString contactNo;
    QString address;
    QString cmmsnPercent;
};

// What the commission agent form holds of its own: how it opens, the
// commission's check and the body it sends. The form itself is declared on
// the catalogue's typed fields (the agent list's makeForm).
struct AgentForm {
    enum class PercentError { required, invalid };

    // The agent's values; the commission in its shortest form with a point (5 -> "5.0").
    static AgentFormValues initialValues(const std::optional<SalesCommissionAgent>& agent);
    static QString percentText(double percent);
    // Blank, or not a number from 0 to 100.
    static std::optional<PercentError> percentError(const QString& text);
    // "first_name", "email" (null when blank) and "cmmsn_percent" always; the
    // other texts when filled. An edit sends a cleared text as null, so that
    // the server clears it too.
    static QJsonObject dataMap(const AgentFormValues& values, bool editing);
    // The form's values by key, and back.
    static QJsonObject valuesOf(const AgentFormValues& values);
    static AgentFormValues fromValues(const QJsonObject& values);
};
