// The sandbox's own controls: fault switches and counters.
//
// POST "/__sandbox/faults" takes one fault object or
//   {"faults": [fault...], "replace": bool, "clear": bool, "expire_tokens": bool,
//    "sale_reference_guard": bool, "purchase_reference_guard": bool}
// where a fault is {"kind": "delay|drop|drop_after_read|slow_after_read|status|rate_limit|malformed|unauthorized|
//   ignore_page|same_page|html|mistyped", "path": prefix, "count": n (-1 no limit), "status": s,
//   "retry_after": text, "delay_ms": ms, "after": n (matching requests let through first)}.
// The body is checked as a whole first; a bad one changes nothing.

#include "sandbox_server/resource.h"

#include <QJsonArray>

namespace sandbox {

namespace {

QJsonObject faultList(SandboxContext& ctx)
{
    QJsonArray faults;
    for (const FaultRule& rule : ctx.faults().rules())
        faults.append(rule.toJson());
    return QJsonObject{{QStringLiteral("faults"), faults},
                       {QStringLiteral("sale_reference_guard"), ctx.faults().saleReferenceGuard()},
                       {QStringLiteral("purchase_reference_guard"), ctx.faults().purchaseReferenceGuard()}};
}

void setFaults(Call& call)
{
    const QJsonObject body = call.jsonBody();
    std::vector<FaultRule> rules;
    try {
        if (body.contains(QStringLiteral("kind"))) {
            rules.push_back(FaultRule::fromJson(body));
        } else if (body.contains(QStringLiteral("faults"))) {
            const QJsonValue list = body.value(QStringLiteral("faults"));
            if (!list.isArray())
                throw std::invalid_argument("\"faults\" must be a list");
            for (const QJsonValue& item : list.toArray()) {
                if (!item.isObject())
                    throw std::invalid_argument("each fault must be an object");
                rules.push_back(FaultRule::fromJson(item.toObject()));
            }
        }
        for (const char* flag : {"replace", "clear", "expire_tokens", "sale_reference_guard", "purchase_reference_guard"}) {
            const QJsonValue value = body.value(QLatin1String(flag));
            if (!value.isUndefined() && !value.isBool())
                throw std::invalid_argument(std::string("\"") + flag + "\" must be true or false");
        }
    } catch (const std::invalid_argument& e) {
        throw HttpError(400, e.what());
    }

    if (body.value(QStringLiteral("replace")).toBool() || body.value(QStringLiteral("clear")).toBool())
        call.ctx.faults().clear();
    for (FaultRule& rule : rules)
        call.ctx.faults().add(std::move(rule));
    if (const QJsonValue guard = body.value(QStringLiteral("sale_reference_guard")); guard.isBool())
        call.ctx.faults().setSaleReferenceGuard(guard.toBool());
    if (const QJsonValue guard = body.value(QStringLiteral("purchase_reference_guard")); guard.isBool())
        call.ctx.faults().setPurchaseReferenceGuard(guard.toBool());
    if (body.value(QStringLiteral("expire_tokens")).toBool())
        call.ctx.tokens().expireAllAccessTokens(call.ctx.now());
    call.json(200, faultList(call.ctx));
}

} // namespace

void declareControl(Resource& r)
{
    r.get("/__sandbox/faults", Access::Public, [](Call& call) { call.json(200, faultList(call.ctx)); });
    r.post("/__sandbox/faults", Access::Public, setFaults);
    r.del("/__sandbox/faults", Access::Public, [](Call& call) {
        call.ctx.faults().clear();
        call.json(200, faultList(call.ctx));
    });
    r.get("/__sandbox/stats", Access::Public, [](Call& call) { call.json(200, call.ctx.stats().toJson()); });
    r.del("/__sandbox/stats", Access::Public, [](Call& call) {
        call.ctx.stats().reset();
        call.json(200, call.ctx.stats().toJson());
    });
}

} // namespace sandbox
