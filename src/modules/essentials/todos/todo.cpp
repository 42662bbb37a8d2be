#include "modules/essentials/todos/todo.h"

#include "core/json/json_readers.h"
#include "core/online_resource/online_repository.h"
#include "generated/l10n/s.h"

ONLINE_RECORD_DEFINITIONS(ToDoComment, TODO_COMMENT_FIELDS)
ONLINE_VALUE_DEFINITIONS(ToDoFilter, TODO_FILTER_FIELDS)

ToDoFilter ToDoFilter::initial() { return {std::nullopt, QStringLiteral("new")}; }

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

namespace todo_endpoints {
OnlineEndpoint list(int page, const ToDoFilter& filter)
{
    const auto text = [](const std::optional<QString>& v) { return v ? QJsonValue(*v) : QJsonValue(); };
    const auto day = [](const std::optional<QDateTime>& at) { return at ? std::optional(at->date()) : std::nullopt; };
    const OnlineEndpoint e{.operation = QStringLiteral("listTodos"),
                           .path = QStringLiteral("/todos"),
                           .query = {{QStringLiteral("status"), text(filter.status)},
                                     {QStringLiteral("priority"), text(filter.priority)},
                                     {QStringLiteral("user_id"), filter.userId ? QJsonValue(*filter.userId) : QJsonValue()},
                                     {QStringLiteral("start_date"), online_query::date(day(filter.startDate))},
                                     {QStringLiteral("end_date"), online_query::date(day(filter.endDate))}}};
    return e.paged(25, page);
}

OnlineEndpoint show(int todoId)
{
    return {.operation = QStringLiteral("showTodo"), .path = QStringLiteral("/todos/%1").arg(todoId)};
}

OnlineEndpoint deleteComment(int todoId, int commentId)
{
    return {.operation = QStringLiteral("deleteTodoComment"), .method = "DELETE",
            .path = QStringLiteral("/todos/%1/comments/%2").arg(todoId).arg(commentId),
            .failure = S::of(nullptr).todos_failure_deleteComment()};
}

QCoro::Task<ToDo> read(const OnlineRepository& repository, int todoId)
{
    const OnlineEndpoint e = show(todoId);
    const ApiResponse answer = co_await repository.send(e);
    co_return OnlineRepository::mapped(e.operation, [&] {
        // The task comes as the one element of the list under "data".
        const QJsonArray data = OnlineRepository::recordShape(answer, {}).value(QStringLiteral("data")).toArray();
        if (data.isEmpty())
            throw JsonReadError(QStringLiteral("data"), QStringLiteral("expected the task, got no element"));
        return ToDo::fromJson(repository.camel(data.first()));
    });
}
} // namespace todo_endpoints
