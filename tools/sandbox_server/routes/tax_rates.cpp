// Tax rates: the list the client caches.

#include "sandbox_server/routes/tax_rates.h"

#include "sandbox_server/routes/presenters.h"

#include <QJsonArray>

#include <algorithm>

namespace sandbox {

namespace {

QJsonObject rateJson(const QJsonObject& row)
{
    QJsonObject rate = camelKeys(row);
    toBools(rate, {"isTaxGroup", "forTaxGroup"});
    return rate;
}

void listTaxRates(Call& call)
{
    const long long perPage = call.intParam("per_page", 15);
    const std::string select = "SELECT id, business_id, name, amount, is_tax_group, for_tax_group, created_by, deleted_at, "
                               "created_at, updated_at FROM tax_rates WHERE business_id = ? AND deleted_at IS NULL "
                               "ORDER BY id";
    if (perPage == -1) {
        QJsonArray items;
        for (const QJsonValue& row : call.ctx.db().rows(select, {call.me().businessId}))
            items.append(rateJson(row.toObject()));
        call.json(200, QJsonObject{{QStringLiteral("data"), items}});
        return;
    }
    const long long size = std::clamp(perPage, 1LL, 1000LL);
    const long long page = std::max(call.intParam("page", 1), 1LL);
    const QJsonArray all = call.ctx.db().rows(select, {call.me().businessId});
    QJsonArray items;
    for (long long i = (page - 1) * size; i < std::min<long long>(all.size(), page * size); ++i)
        items.append(rateJson(all.at(i).toObject()));
    call.json(200, paginated(items, int(page), int(size), int(all.size()), call.ctx.baseUrl() + "/desktopapi/api/tax-rates"));
}

} // namespace

void registerTaxRateRoutes(Routes& routes) { routes.get("/tax-rates", Access::User, listTaxRates); }

} // namespace sandbox
