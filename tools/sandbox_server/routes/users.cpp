// The business's users, page by page.
//
//   GET "/user" ?page (from 1), per_page (default 100) -> {"data": [user...], "meta": {"current_page",
//       "last_page", "per_page", "total"}}; users of the signed-in user's business in id order, in the
//       client's camelCase form

#include "sandbox_server/routes/presenters.h"
#include "sandbox_server/routes/routes.h"

#include <QJsonArray>

#include <algorithm>

namespace sandbox {

void registerUserRoutes(Routes& routes)
{
    routes.get("/user", Access::User, [](Call& call) {
        const long long page = std::max(1LL, call.intParam("page", 1));
        const long long perPage = std::clamp(call.intParam("per_page", 100), 1LL, 500LL);
        const long long business = call.me().businessId;
        const long long total =
            intOf(call.ctx.db().row("SELECT COUNT(*) AS n FROM users WHERE business_id = ?", {business})->value("n"));
        QJsonArray data;
        for (const QJsonValue& row : call.ctx.db().rows("SELECT * FROM users WHERE business_id = ? ORDER BY id LIMIT ? OFFSET ?",
                                                        {business, perPage, (page - 1) * perPage}))
            data.append(userJson(call.ctx, row.toObject()));
        const long long lastPage = std::max(1LL, (total + perPage - 1) / perPage);
        call.json(200, QJsonObject{{"data", data},
                                   {"meta", QJsonObject{{"current_page", page}, {"last_page", lastPage},
                                                        {"per_page", perPage}, {"total", total}}}});
    });
}

} // namespace sandbox
