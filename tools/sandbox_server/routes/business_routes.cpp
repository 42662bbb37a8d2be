// The business profile of the signed-in user's business.

#include "sandbox_server/routes/presenters.h"
#include "sandbox_server/routes/routes.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace sandbox {

namespace {

// Starts from the settings text and lays the row's columns and the related records over it, so
// later inserts win. An unknown business ends in a 404 before anything is built.
QJsonObject businessDetails(SandboxContext& ctx, long long businessId)
{
    SandboxDatabase& db = ctx.db();
    const auto business = db.row("SELECT * FROM business WHERE id = ?", {businessId});
    if (!business)
        throw HttpError(404, "Business not found.");

    // The settings column holds the profile's other fields as the client reads them.
    QJsonObject data = QJsonDocument::fromJson(business->value(QStringLiteral("settings_json")).toString().toUtf8()).object();
    // The columns are the source of truth for these keys: a stale copy of one of them inside
    // settings_json is replaced here.
    data.insert(QStringLiteral("id"), businessId);
    data.insert(QStringLiteral("name"), business->value(QStringLiteral("name")));
    data.insert(QStringLiteral("currencyId"), business->value(QStringLiteral("currency_id")));
    data.insert(QStringLiteral("ownerId"), business->value(QStringLiteral("owner_id")));
    data.insert(QStringLiteral("timeZone"), business->value(QStringLiteral("time_zone")));
    data.insert(QStringLiteral("currencyPrecision"), business->value(QStringLiteral("currency_precision")));
    data.insert(QStringLiteral("quantityPrecision"), business->value(QStringLiteral("quantity_precision")));
    data.insert(QStringLiteral("currencySymbolPlacement"), business->value(QStringLiteral("currency_symbol_placement")));
    data.insert(QStringLiteral("isActive"), intOf(business->value(QStringLiteral("is_active"))) != 0);
    data.insert(QStringLiteral("createdAt"), business->value(QStringLiteral("created_at")));
    data.insert(QStringLiteral("updatedAt"), business->value(QStringLiteral("updated_at")));

    // A currency id without a row sends null under the key, so a client can tell "no currency"
    // without testing whether the key exists.
    if (const auto currency = db.row("SELECT * FROM currencies WHERE id = ?",
                                     {intOf(business->value(QStringLiteral("currency_id")))}))
        data.insert(QStringLiteral("currency"), camelKeys(*currency));
    else
        data.insert(QStringLiteral("currency"), QJsonValue::Null);

    // A business without live locations gets an empty list, not a missing key.
    QJsonArray locations;
    for (const QJsonValue& row : db.rows("SELECT * FROM business_locations WHERE business_id = ? AND deleted_at IS NULL ORDER BY id",
                                         {businessId}))
        locations.append(locationCamelJson(ctx, row.toObject()));
    data.insert(QStringLiteral("locations"), locations);

    QJsonArray taxRates;
    for (const QJsonValue& row : db.rows("SELECT id, business_id, name, amount, is_tax_group, for_tax_group, created_by, "
                                         "deleted_at, created_at, updated_at FROM tax_rates "
                                         "WHERE business_id = ? AND deleted_at IS NULL ORDER BY id",
                                         {businessId})) {
        // toBools is given the camelCase names, so it has to follow camelKeys.
        QJsonObject rate = camelKeys(row.toObject());
        toBools(rate, {"isTaxGroup", "forTaxGroup"});
        taxRates.append(rate);
    }
    data.insert(QStringLiteral("taxRates"), taxRates);
    // An empty list for any business, as no printer records are read.
    data.insert(QStringLiteral("printers"), QJsonArray());
    return data;
}

} // namespace

// Adds the route to the Routes object it is handed. The handler takes the business from the
// signed-in user, so no request parameter can choose another one, and wraps the profile in a
// "data" object.
void registerBusinessRoutes(Routes& routes)
{
    routes.get("/business-details", Access::User, [](Call& call) {
        call.json(200, QJsonObject{{QStringLiteral("data"), businessDetails(call.ctx, call.me().businessId)}});
    });
}

} // namespace sandbox
