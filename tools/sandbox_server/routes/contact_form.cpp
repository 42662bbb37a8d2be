// What the add-contact form offers: the titles of the custom fields and the
// users a contact can be assigned to.

#include "sandbox_server/resource.h"
#include "sandbox_server/routes/presenters.h"

#include <QJsonArray>

namespace sandbox {

namespace {

void contactForm(Call& call)
{
    QJsonArray users;
    // Deleted users are left out, so they cannot be offered for a new assignment.
    for (const QJsonValue& v : call.ctx.db().rows(
             "SELECT id, first_name, last_name, username FROM users WHERE business_id = ? AND deleted_at IS NULL ORDER BY id",
             {call.me().businessId})) {
        const QJsonObject row = v.toObject();
        // Trimming the joined name removes the stray space when one part is missing: a null first
        // name and "Rivera" give "Rivera". With both parts missing, the lone space trims to
        // nothing and the username stands in.
        QString name = (row.value(QStringLiteral("first_name")).toString() + QLatin1Char(' ')
                        + row.value(QStringLiteral("last_name")).toString())
                           .trimmed();
        if (name.isEmpty())
            name = row.value(QStringLiteral("username")).toString();
        users.append(QJsonObject{{QStringLiteral("id"), row.value(QStringLiteral("id"))}, {QStringLiteral("name"), name}});
    }
    // The second label is two spaces, neither empty nor absent, so a client has to trim labels
    // before it can tell a blank one from a titled one.
    const QJsonObject labels{{QStringLiteral("custom_field_1"), QStringLiteral("Loyalty card")},
                             {QStringLiteral("custom_field_2"), QStringLiteral("  ")}};
    call.json(200, QJsonObject{{QStringLiteral("data"),
                                QJsonObject{{QStringLiteral("custom_labels"), labels}, {QStringLiteral("users"), users}}}});
}

} // namespace

void declareContactForm(Resource& r)
{
    r.get("/contacts-web/form", Access::User, contactForm);
}

} // namespace sandbox
