/*
 * Talks to the server about invoice layouts, their designs and invoice schemes, and turns the
 * answers into typed objects or exceptions. The layout and design calls send a request, check the
 * JSON's shape through the helpers below, and pass a failure to rethrowAs, which logs it and
 * rewords transport errors. getAllLayouts builds on getLayouts and walks the pages one after the
 * other. The two scheme calls reword transport errors themselves, without logging.
 */
#include "features/invoice_layouts/repositories/invoice_layout_repository.h"

#include "core/json/json_readers.h"
#include "core/json/paged_download.h"
#include "core/json/ordered_json.h"
#include "core/logging/logger.h"

#include <QJsonArray>

namespace {

const QString kTag = QStringLiteral("[InvoiceLayoutService] ");

// A transport failure as the user reads it: the server's own reason when it
// gave one, else the failure's text. Anything else passes unchanged.
[[noreturn]] void rethrowAs(const QString& logLine)
{
    // Must be called from inside a catch block: the bare throw picks up the exception in flight,
    // and with none in flight it ends the program. Being noreturn, it also lets the coroutines end
    // their catch block without a co_return.
    try {
        throw;
    } catch (const ApiError& e) {
        logger().error(kTag + logLine + e.message());
        throw AppException(BaseService::parseDioError(e, e.message()));
    } catch (const std::exception& e) {
        logger().error(kTag + logLine + QString::fromUtf8(e.what()));
        throw;
    }
}

InvoiceLayout layoutOf(const QJsonValue& v)
{
    if (!v.isObject())
        throw JsonReadError(QStringLiteral("data"), QStringLiteral("expected a map, got %1").arg(jsonTypeName(v)));
    return InvoiceLayout::fromJson(v.toObject());
}

InvoiceLayout savedLayout(const ApiResponse& r)
{
    // The saved layout is expected one level down, as in {"data": {...}}. A missing "data" gives
    // an undefined value, which layoutOf refuses.
    if (!r.data.isObject())
        throw JsonReadError(QStringLiteral("data"), QStringLiteral("expected a map, got %1").arg(jsonTypeName(r.data)));
    return layoutOf(r.data.toObject().value(QStringLiteral("data")));
}

bool present(const QJsonObject& o, const char* key)
{
    // A JSON null counts as absent, just like a missing member.
    const QJsonValue v = o.value(QLatin1String(key));
    return !v.isUndefined() && !v.isNull();
}

std::optional<InvoiceDesignOption> optionOfElement(const QJsonObject& e)
{
    QString key;
    // The first of the three members that is present decides, even when its text is empty; such an
    // element is then dropped instead of trying the next name.
    for (const char* name : {"key", "id", "value"}) {
        if (present(e, name)) {
            key = jsonValueText(e.value(QLatin1String(name)));
            break;
        }
    }
    if (key.isEmpty())
        return std::nullopt;
    // "value" is a caption only beside a "key"; otherwise it may itself have served as the key. So
    // {"key": "slim", "value": "Slim"} gives slim and Slim, {"id": "3", "label": "Wide"} gives 3
    // and Wide, and {"value": "slim"} gives slim for both.
    if (present(e, "value") && present(e, "key"))
        return InvoiceDesignOption{key, jsonValueText(e.value(QStringLiteral("value")))};
    for (const char* name : {"name", "label"})
        if (present(e, name))
            return InvoiceDesignOption{key, jsonValueText(e.value(QLatin1String(name)))};
    return InvoiceDesignOption{key, key};
}

} // namespace

QCoro::Task<PaginatedResponse<InvoiceLayout>> InvoiceLayoutRepository::getLayouts(int page)
{
    try {
        logger().info(kTag + QStringLiteral("Fetching layouts. Page: %1").arg(page));
        const ApiQuery query{{QStringLiteral("page"), QString::number(page)}};
        const ApiResponse r = co_await dio().get(QStringLiteral("/invoice-layouts"), query);
        if (!r.data.isObject())
            throw JsonReadError(QStringLiteral("data"), QStringLiteral("expected a map, got %1").arg(jsonTypeName(r.data)));
        co_return PaginatedResponse<InvoiceLayout>::fromJson(r.data.toObject(), &layoutOf);
    } catch (...) {
        rethrowAs(QStringLiteral("Error fetching layouts: "));
    }
}

QCoro::Task<QList<InvoiceLayout>> InvoiceLayoutRepository::getAllLayouts()
{
    QList<InvoiceLayout> all;
    // To the last page the meta names; a server that repeats its pages stops
    // it, and so does the bound.
    PagedDownload walk(QStringLiteral("the invoice layouts"), {0, 100});
    for (int page = 1; !walk.finished(); ++page) {
        // A page is awaited before the next is asked for, and its exception leaves this method, so
        // the pages gathered so far are dropped with it.
        const PaginatedResponse<InvoiceLayout> answer = co_await getLayouts(page);
        QStringList keys;
        // The ids go in row order, because the indexes that take() hands back are used on
        // answer.data; only those rows are added.
        for (const InvoiceLayout& layout : answer.data)
            keys.append(QString::number(layout.id));
        for (qsizetype i : walk.take(page, keys, answer.meta.toJson()))
            all.append(answer.data.at(i));
    }
    // A walk that stopped early is logged and not thrown: the caller gets the layouts gathered
    // until then.
    if (!walk.complete())
        logger().warning(QStringLiteral("[InvoiceLayouts] ") + walk.reason());
    co_return all;
}

QCoro::Task<InvoiceLayout> InvoiceLayoutRepository::createLayout(ApiBody form)
{
    try {
        const ApiResponse r = co_await dio().post(QStringLiteral("/invoice-layouts"), std::move(form));
        co_return savedLayout(r);
    } catch (...) {
        rethrowAs(QStringLiteral("Error creating layout: "));
    }
}

QCoro::Task<InvoiceLayout> InvoiceLayoutRepository::updateLayout(int id, ApiBody form)
{
    try {
        logger().info(kTag + QStringLiteral("Updating layout ID %1").arg(id));
        const ApiResponse r = co_await dio().post(QStringLiteral("/invoice-layouts/%1").arg(id), std::move(form));
        co_return savedLayout(r);
    } catch (...) {
        rethrowAs(QStringLiteral("Error updating layout: "));
    }
}

QCoro::Task<QList<InvoiceDesignOption>> InvoiceLayoutRepository::getDesignOptions()
{
    try {
        const ApiResponse r = co_await dio().get(QStringLiteral("/invoice-layouts/designs"));
        // Read inside the try, so an answer of the wrong shape takes the same way out as a failed
        // request.
        const QList<InvoiceDesignOption> options = designOptionsFromAnswer(r);
        QStringList keys;
        for (const InvoiceDesignOption& o : options)
            keys.append(o.key);
        logger().info(kTag + QStringLiteral("Got %1 designs: ").arg(options.size()) + keys.join(QStringLiteral(", ")));
        co_return options;
    } catch (...) {
        rethrowAs(QStringLiteral("Error fetching design options: "));
    }
}

QList<InvoiceDesignOption> InvoiceLayoutRepository::designOptionsFromAnswer(const ApiResponse& answer)
{
    QJsonValue value = answer.data;
    QStringList path;
    // The path follows the unwrapping, so that the ordered read below looks at the same object
    // inside the raw body.
    if (value.isObject() && value.toObject().contains(QStringLiteral("data"))) {
        value = value.toObject().value(QStringLiteral("data"));
        path = {QStringLiteral("data")};
    }
    QList<InvoiceDesignOption> options;
    if (value.isObject()) {
        // The map's entries in the order the server wrote them; QJsonObject sorts its keys.
        JsonMembers members = jsonMembersInOrder(answer.body, path).value_or(JsonMembers{});
        // A different count means the text could not be matched with the parsed map. The parsed
        // entries are then used, complete but sorted by key.
        if (members.size() != value.toObject().size()) {
            members.clear();
            const QJsonObject o = value.toObject();
            for (auto it = o.begin(); it != o.end(); ++it)
                members.append({it.key(), it.value()});
        }
        // A null caption falls back to the key: {"slim": null} is offered as slim.
        for (const auto& [key, v] : members)
            options.append({key, v.isNull() || v.isUndefined() ? key : jsonValueText(v)});
        return options;
    }
    if (value.isArray()) {
        // Elements that are not objects, or that yield no key, are skipped without failing the
        // list.
        for (const QJsonValue& e : value.toArray())
            if (e.isObject())
                if (std::optional<InvoiceDesignOption> option = optionOfElement(e.toObject()))
                    options.append(*option);
        return options;
    }
    const QString shown = answer.data.isString() ? answer.data.toString() : jsonValueText(answer.data);
    throw DataFormatError(QStringLiteral("Unexpected designs response: ") + shown);
}

QCoro::Task<QList<QJsonObject>> InvoiceLayoutRepository::getSchemes()
{
    ApiResponse r;
    try {
        r = co_await dio().get(QStringLiteral("/invoice-schemes-list"));
    } catch (const ApiError& e) {
        throw AppException(parseDioError(e, e.message()));
    }
    const auto wrongType = [](const QString& expected, const QJsonValue& got) {
        return DataTypeError(QStringLiteral("Unexpected invoice schemes response: expected %1, got %2").arg(expected, jsonTypeName(got)));
    };
    if (!r.data.isObject())
        throw wrongType(QStringLiteral("a map"), r.data);
    const QJsonValue data = r.data.toObject().value(QStringLiteral("data"));
    QList<QJsonObject> schemes;
    // No "data" means no schemes, not an error; anything else but a list of objects throws
    // DataTypeError, and one wrong element fails the whole list.
    if (data.isNull() || data.isUndefined())
        co_return schemes;
    if (!data.isArray())
        throw wrongType(QStringLiteral("a list"), data);
    for (const QJsonValue& e : data.toArray()) {
        if (!e.isObject())
            throw wrongType(QStringLiteral("a map in the list"), e);
        schemes.append(e.toObject());
    }
    co_return schemes;
}

QCoro::Task<QJsonValue> InvoiceLayoutRepository::schemeAction(QJsonObject body)
{
    try {
        const ApiResponse r = co_await dio().post(QStringLiteral("/invoice-schemes-action"), ApiBody::json(body));
        co_return r.data;
    } catch (const ApiError& e) {
        // Only transport errors are reworded; other exceptions pass through as they are.
        throw AppException(parseDioError(e, e.message()));
    }
}
