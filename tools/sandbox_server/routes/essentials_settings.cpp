// The human-resources module's settings, which the client reads ahead for use
// offline with the module's lists.
//
//   GET "/settings/Essentials" -> {"data": {...}}: the business's
//       "essentialsSettings" as the business settings keep them ({} when none
//       were saved)

#include "sandbox_server/resource.h"

#include <QJsonDocument>

namespace sandbox {

void declareEssentialsSettings(Resource& r)
{
    r.get("/settings/Essentials", Access::User, [](Call& call) {
        const auto business = call.ctx.db().row("SELECT settings_json FROM business WHERE id = ?", {call.me().businessId});
        if (!business)
            throw HttpError(404, "Business not found.");
        const QJsonObject stored =
            QJsonDocument::fromJson(business->value(QStringLiteral("settings_json")).toString().toUtf8()).object();
        call.json(200, QJsonObject{{QStringLiteral("data"), stored.value(QStringLiteral("essentialsSettings")).toObject()}});
    });
}

} // namespace sandbox
