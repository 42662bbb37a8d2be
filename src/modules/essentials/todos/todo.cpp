#include "modules/essentials/todos/todo.h"

ToDo ToDo::fromJson(const QJsonObject& json)
{
    using namespace online_record;
    QJsonObject o = json;
    for (const auto& [key, fallback] : {std::pair{QStringLiteral("priority"), QStringLiteral("low")},
                                        std::pair{QStringLiteral("status"), QStringLiteral("new")}}) {
        if (o.value(key).isNull() || o.value(key).isUndefined())
            o.insert(key, fallback);
    }
    ToDo r;
    TODO_FIELDS(ONLINE_RECORD_READ)
    return r;
}

QJsonObject ToDo::toJson() const
{
    using namespace online_record;
    QJsonObject o;
    TODO_FIELDS(ONLINE_RECORD_WRITE)
    return o;
}

ONLINE_VALUE_DEFINITIONS(ToDo, TODO_FIELDS)
