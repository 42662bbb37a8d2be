#include "sandbox_server/routes/presenters.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace sandbox {

long long intOf(const QJsonValue& value)
{
    return static_cast<long long>(value.toDouble());
}

QJsonObject userJson(SandboxContext& ctx, const QJsonObject& row)
{
    const long long id = intOf(row.value(QStringLiteral("id")));
    QJsonArray locationIds;
    for (const QJsonValue& r : ctx.db().rows("SELECT location_id FROM user_locations WHERE user_id = ? ORDER BY location_id", {id}))
        locationIds.append(r.toObject().value(QStringLiteral("location_id")));

    auto text = [&](const char* column) { return row.value(QLatin1String(column)); };
    QJsonObject user{
        {QStringLiteral("id"), id},
        {QStringLiteral("userType"), text("user_type")},
        {QStringLiteral("surname"), text("surname")},
        {QStringLiteral("firstName"), text("first_name")},
        {QStringLiteral("lastName"), text("last_name")},
        {QStringLiteral("username"), text("username")},
        {QStringLiteral("email"), text("email")},
        {QStringLiteral("language"), text("language")},
        {QStringLiteral("contactNo"), text("contact_no")},
        {QStringLiteral("address"), text("address")},
        {QStringLiteral("businessId"), text("business_id")},
        {QStringLiteral("maxSalesDiscountPercent"), text("max_sales_discount_percent")},
        {QStringLiteral("allowLogin"), intOf(text("allow_login")) != 0},
        {QStringLiteral("status"), text("status")},
        {QStringLiteral("commissionPercent"), text("commission_percent")},
        {QStringLiteral("selectedContacts"), intOf(text("selected_contacts")) != 0},
        {QStringLiteral("dob"), QJsonValue::Null},
        {QStringLiteral("gender"), QJsonValue::Null},
        {QStringLiteral("maritalStatus"), QJsonValue::Null},
        {QStringLiteral("bloodGroup"), QJsonValue::Null},
        {QStringLiteral("contactNumber"), text("contact_no")},
        {QStringLiteral("locationId"), text("location_id")},
        {QStringLiteral("bankDetails"), QJsonValue::Null},
        {QStringLiteral("roleId"), text("role_id")},
        {QStringLiteral("accessAllLocations"), intOf(text("access_all_locations")) != 0},
        {QStringLiteral("locationPermissions"), locationIds},
        {QStringLiteral("deletedAt"), text("deleted_at")},
        {QStringLiteral("createdAt"), text("created_at")},
        {QStringLiteral("updatedAt"), text("updated_at")},
    };
    // The personal details kept beside the row (routes/users.cpp).
    if (const auto profile = ctx.db().row("SELECT data FROM user_profiles WHERE user_id = ?", {id})) {
        const QJsonObject extra = QJsonDocument::fromJson(profile->value(QStringLiteral("data")).toString().toUtf8()).object();
        for (auto it = extra.begin(); it != extra.end(); ++it)
            user.insert(it.key(), it.value());
    }
    return user;
}

QJsonObject enabledAccounts(const QJsonObject& row)
{
    QJsonObject copy{{QStringLiteral("accounts"), row.value(QStringLiteral("default_payment_accounts"))}};
    decodeJsonColumn(copy, "accounts");
    return copy.value(QStringLiteral("accounts")).toObject();
}

std::vector<std::pair<QString, QString>> paymentMethods(SandboxContext& ctx, long long businessId)
{
    std::vector<std::pair<QString, QString>> methods;
    for (const QJsonValue& r : ctx.db().rows(
             "SELECT method_key, label FROM payment_methods WHERE business_id = ? ORDER BY sort_order", {businessId})) {
        const QJsonObject o = r.toObject();
        methods.emplace_back(o.value(QStringLiteral("method_key")).toString(), o.value(QStringLiteral("label")).toString());
    }
    return methods;
}

namespace {

bool isEnabled(const QJsonValue& value)
{
    if (value.isBool())
        return value.toBool();
    if (value.isDouble())
        return value.toDouble() == 1;
    return value.toString() == QLatin1String("1");
}

QJsonValue accountText(const QJsonValue& value)
{
    if (value.isString() && !value.toString().isEmpty())
        return value;
    if (value.isDouble())
        return QString::number(intOf(value));
    return QJsonValue::Null;
}

} // namespace

QJsonObject locationSnakeJson(SandboxContext& ctx, const QJsonObject& row)
{
    QJsonObject out = row;
    decodeJsonColumn(out, "featured_products");
    const QJsonObject accounts = enabledAccounts(row);
    QJsonArray methods;
    for (const auto& [key, label] : paymentMethods(ctx, intOf(row.value(QStringLiteral("business_id"))))) {
        const QJsonObject account = accounts.value(key).toObject();
        if (!isEnabled(account.value(QStringLiteral("is_enabled"))))
            continue;
        methods.append(QJsonObject{{QStringLiteral("name"), key},
                                   {QStringLiteral("label"), label},
                                   {QStringLiteral("account_id"), accountText(account.value(QStringLiteral("account")))}});
    }
    out.insert(QStringLiteral("payment_methods"), methods);
    return out;
}

QJsonObject locationCamelJson(SandboxContext& ctx, const QJsonObject& row)
{
    QJsonObject out = camelKeys(row);
    toBools(out, {"printReceiptOnInvoice", "isActive"});
    decodeJsonColumn(out, "featuredProducts");
    if (!out.value(QStringLiteral("featuredProducts")).isArray())
        out.insert(QStringLiteral("featuredProducts"), QJsonArray());

    const QJsonObject accounts = enabledAccounts(row);
    QJsonObject defaults;
    for (auto it = accounts.begin(); it != accounts.end(); ++it) {
        const QJsonObject account = it.value().toObject();
        defaults.insert(it.key(), QJsonObject{{QStringLiteral("isEnabled"), isEnabled(account.value(QStringLiteral("is_enabled")))},
                                              {QStringLiteral("account"), accountText(account.value(QStringLiteral("account")))}});
    }
    out.insert(QStringLiteral("defaultPaymentAccounts"), defaults);

    QJsonArray methods;
    for (const auto& [key, label] : paymentMethods(ctx, intOf(row.value(QStringLiteral("business_id"))))) {
        const QJsonObject account = accounts.value(key).toObject();
        if (!isEnabled(account.value(QStringLiteral("is_enabled"))))
            continue;
        methods.append(QJsonObject{{QStringLiteral("name"), key},
                                   {QStringLiteral("label"), label},
                                   {QStringLiteral("accountId"), accountText(account.value(QStringLiteral("account")))}});
    }
    out.insert(QStringLiteral("paymentMethods"), methods);
    return out;
}

std::string orderedObjectText(const std::vector<std::pair<QString, QJsonValue>>& entries)
{
    std::string text = "{";
    bool first = true;
    for (const auto& [key, value] : entries) {
        if (!first)
            text += ',';
        first = false;
        text += toJsonText(QJsonValue(key));
        text += ':';
        text += toJsonText(value);
    }
    text += '}';
    return text;
}

RouteHandler scriptableFrom(const char* table, RouteHandler handler)
{
    const std::string name(table);
    return [name, handler = std::move(handler)](Call& call) {
        const std::string prefix = "/desktopapi/api";
        std::string path = call.req.path;
        if (path.rfind(prefix, 0) == 0)
            path = path.substr(prefix.size());
        const auto scripted = call.ctx.db().row(
            "SELECT * FROM " + name + " WHERE method = ? AND path = ? ORDER BY id LIMIT 1", {call.req.method, path});
        if (!scripted) {
            handler(call);
            return;
        }
        call.ctx.db().exec("DELETE FROM " + name + " WHERE id = ?", {intOf(scripted->value(QStringLiteral("id")))});
        call.res.status = int(intOf(scripted->value(QStringLiteral("status"))));
        const QString body = scripted->value(QStringLiteral("body")).toString();
        if (!body.isEmpty())
            call.res.set_content(body.toStdString(), "application/json");
    };
}

} // namespace sandbox
