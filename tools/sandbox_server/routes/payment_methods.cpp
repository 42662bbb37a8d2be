// The business's payment methods and those enabled at one location.

#include "sandbox_server/resource.h"
#include "sandbox_server/routes/presenters.h"

namespace sandbox {

namespace {

void sendOrdered(Call& call, const std::string& text)
{
    call.res.status = 200;
    call.res.set_content(text, "application/json");
}

} // namespace

void declarePaymentMethods(Resource& r)
{
    r.tables(R"SQL(
-- The business's payment methods in the order the server lists them.
CREATE TABLE payment_methods (
  business_id INTEGER NOT NULL, method_key TEXT NOT NULL, label TEXT NOT NULL,
  sort_order INTEGER NOT NULL, PRIMARY KEY (business_id, method_key));
)SQL");
    r.seed(R"SQL(
INSERT INTO payment_methods (business_id, method_key, label, sort_order) VALUES
  (1, 'cash', 'Cash', 1), (1, 'card', 'Card', 2), (1, 'cheque', 'Cheque', 3),
  (1, 'bank_transfer', 'Bank Transfer', 4), (1, 'other', 'Other', 5),
  (1, 'custom_pay_1', 'Custom Payment 1', 6), (1, 'custom_pay_2', 'Custom Payment 2', 7),
  (2, 'cash', 'Cash', 1), (2, 'card', 'Card', 2);
)SQL");
    // A plain object from method key to label, in the server's order.
    r.get("/payment-methods", Access::User, [](Call& call) {
        std::vector<std::pair<QString, QJsonValue>> entries;
        for (const auto& [key, label] : paymentMethods(call.ctx, call.me().businessId))
            entries.emplace_back(key, label);
        sendOrdered(call, orderedObjectText(entries));
    });

    // {"success": true, "data": {key: label}} for the methods enabled at "location_id".
    r.get("/pos-payment-methods", Access::User, [](Call& call) {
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
