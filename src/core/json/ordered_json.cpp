#include "core/json/ordered_json.h"

#include <QJsonArray>
#include <QJsonObject>

#include <nlohmann/json.hpp>

#include <cmath>
#include <string>

namespace {

using Ordered = nlohmann::ordered_json;

QJsonValue toQt(const Ordered& v)
{
    switch (v.type()) {
    case Ordered::value_t::null:
    case Ordered::value_t::discarded:
        return QJsonValue(QJsonValue::Null);
    case Ordered::value_t::boolean:
        return v.get<bool>();
    case Ordered::value_t::number_integer:
        return QJsonValue(static_cast<qint64>(v.get<std::int64_t>()));
    case Ordered::value_t::number_unsigned:
        return QJsonValue(static_cast<double>(v.get<std::uint64_t>()));
    case Ordered::value_t::number_float:
        return v.get<double>();
    case Ordered::value_t::string:
        return QString::fromStdString(v.get_ref<const std::string&>());
    case Ordered::value_t::array: {
        QJsonArray out;
        for (const Ordered& e : v)
            out.append(toQt(e));
        return out;
    }
    case Ordered::value_t::object: {
        QJsonObject out;
        for (auto it = v.begin(); it != v.end(); ++it)
            out.insert(QString::fromStdString(it.key()), toQt(it.value()));
        return out;
    }
    case Ordered::value_t::binary:
        break;
    }
    return QJsonValue(QJsonValue::Null);
}

Ordered fromQt(const QJsonValue& v, const QStringList& keyOrder)
{
    switch (v.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return nullptr;
    case QJsonValue::Bool:
        return v.toBool();
    case QJsonValue::Double: {
        // QJsonDocument writes whole numbers without a fraction.
        const double d = v.toDouble();
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9007199254740992.0)
            return static_cast<std::int64_t>(d);
        return d;
    }
    case QJsonValue::String:
        return v.toString().toStdString();
    case QJsonValue::Array: {
        Ordered out = Ordered::array();
        for (const QJsonValue& e : v.toArray())
            out.push_back(fromQt(e, keyOrder));
        return out;
    }
    case QJsonValue::Object:
        break;
    }
    const QJsonObject object = v.toObject();
    Ordered out = Ordered::object();
    for (const QString& key : keyOrder)
        if (object.contains(key))
            out[key.toStdString()] = fromQt(object.value(key), keyOrder);
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!keyOrder.contains(it.key()))
            out[it.key().toStdString()] = fromQt(it.value(), keyOrder);
    return out;
}

} // namespace

std::optional<JsonMembers> jsonMembersInOrder(const QByteArray& document, const QStringList& path)
{
    const Ordered parsed = Ordered::parse(document.constBegin(), document.constEnd(), nullptr, false);
    if (parsed.is_discarded())
        return std::nullopt;
    const Ordered* node = &parsed;
    for (const QString& key : path) {
        if (!node->is_object())
            return std::nullopt;
        const auto it = node->find(key.toStdString());
        if (it == node->end())
            return std::nullopt;
        node = &*it;
    }
    if (!node->is_object())
        return std::nullopt;
    JsonMembers members;
    for (auto it = node->begin(); it != node->end(); ++it)
        members.append({QString::fromStdString(it.key()), toQt(it.value())});
    return members;
}

QByteArray compactJsonInKeyOrder(const QJsonValue& value, const QStringList& keyOrder)
{
    // Invalid UTF-8 cannot come out of a QString; "replace" only guards the dump.
    const std::string text = fromQt(value, keyOrder).dump(-1, ' ', false, Ordered::error_handler_t::replace);
    return QByteArray::fromStdString(text);
}
