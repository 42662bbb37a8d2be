#pragma once

#include "sandbox_server/sandbox_context.h"

#include <QJsonObject>
#include <QString>

#include <utility>
#include <vector>

namespace sandbox {

// The JSON forms of rows that several resource families answer with.

// A user in the client's camelCase form ("/user/loggedin", user lists).
QJsonObject userJson(SandboxContext& ctx, const QJsonObject& userRow);

// A business location as the location endpoints answer it: snake_case, flags
// as 0/1, "default_payment_accounts" as the JSON text the server stores.
QJsonObject locationSnakeJson(SandboxContext& ctx, const QJsonObject& locationRow);
// A business location as the business profile embeds it: camelCase, with its
// enabled payment methods and default accounts.
QJsonObject locationCamelJson(SandboxContext& ctx, const QJsonObject& locationRow);

// The business's payment methods, key and label, in the server's order.
std::vector<std::pair<QString, QString>> paymentMethods(SandboxContext& ctx, long long businessId);
// The method keys enabled at a location, from its default payment accounts.
QJsonObject enabledAccounts(const QJsonObject& locationRow);

// A JSON object written with its keys in the given order (QJsonObject sorts them).
std::string orderedObjectText(const std::vector<std::pair<QString, QJsonValue>>& entries);

long long intOf(const QJsonValue& value);

// A route whose next answer a test may script: a row of `table` (method,
// API-relative path, status, body) answers the next request of that method
// and path once, instead of `handler` (a status the real route never gives,
// a body of another shape).
RouteHandler scriptableFrom(const char* table, RouteHandler handler);

} // namespace sandbox
