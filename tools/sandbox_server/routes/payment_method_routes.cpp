// The business's payment methods and those enabled at one location.

#include "sandbox_server/routes/presenters.h"
#include "sandbox_server/routes/routes.h"

namespace sandbox {

namespace {

void sendOrdered(Call& call, const std::string& text)
{
    call.res.status = 200;
    call.res.set_content(text, "application/json");
}

} // namespace

void registerPaymentMethodRoutes(Routes& routes)
{
    // A plain object from method key to label, in the server's order.
    routes.get("/payment-methods", Access::User, [](Call& call) {
        std::vector<std::pair<QString, QJsonValue>> entries;
        for (const auto& [key, label] : paymentMethods(call.ctx, call.me().businessId))
            entries.emplace_back(key, label);
        sendOrdered(call, orderedObjectText(entries));
    });

    // {"success": true, "data": {key: label}} for the methods enabled at "location_id".
    routes.get("/pos-payment-methods", Access::User, [](Call& call) {
        const long long locationId = call.intParam("location_id", 0);
        if (locationId <= 0)
            throw HttpError::validation("location_id", "The location id field is required.");
        const auto location = call.ctx.db().row(
            "SELECT * FROM business_locations WHERE id = ? AND business_id = ? AND deleted_at IS NULL",
            {locationId, call.me().businessId});
        if (!location)
            throw HttpError(404, "Business location not found.");
        const QJsonObject accounts = enabledAccounts(*location);
        std::vector<std::pair<QString, QJsonValue>> entries;
        for (const auto& [key, label] : paymentMethods(call.ctx, call.me().businessId)) {
            const QJsonValue enabled = accounts.value(key).toObject().value(QStringLiteral("is_enabled"));
            if (enabled.toString() == QLatin1String("1") || enabled.toBool() || enabled.toDouble() == 1)
                entries.emplace_back(key, label);
        }
        sendOrdered(call, "{\"success\":true,\"data\":" + orderedObjectText(entries) + "}");
    });
}

} // namespace sandbox
