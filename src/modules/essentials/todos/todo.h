#pragma once

#include "core/online_resource/online_endpoint.h"
#include "core/online_resource/online_record.h"
#include "core/session/user.h"

#include <QCoroTask>

class OnlineRepository;

#define TODO_COMMENT_FIELDS(F)                                                                                         \
    F(id, int)                                                                                                         \
    F(taskId, int)                                                                                                     \
    F(commentBy, int)                                                                                                  \
    F(comment, QString)                                                                                                \
    F(createdAt, std::optional<QString>)                                                                               \
    F(updatedAt, std::optional<QString>)                                                                               \
    F(commentByName, std::optional<QString>)
struct ToDoComment {
    ONLINE_RECORD(ToDoComment, TODO_COMMENT_FIELDS)
};
size_t qHash(const ToDoComment& r, size_t seed = 0);

#define TODO_FILTER_FIELDS(F)                                                                                          \
    F(priority, std::optional<QString>)                                                                                \
    F(status, std::optional<QString>)                                                                                  \
    F(userId, std::optional<int>)                                                                                      \
    F(startDate, std::optional<QDateTime>)                                                                             \
    F(endDate, std::optional<QDateTime>)
struct ToDoFilter {
    ONLINE_VALUE(ToDoFilter, TODO_FILTER_FIELDS)
    // status "new".
    static ToDoFilter initial();
};
size_t qHash(const ToDoFilter& r, size_t seed = 0);

// A task of the business: assigned to users, with the server's codes of its
// status and priority ("new", "low" when absent) beside their display names,
// its comments and attached files. "taskId" is the task's reference text
// here, and a comment's numeric to-do id in ToDoComment. The attached files
// are kept as the server sent them: no screen lists them.
#define TODO_FIELDS(F)                                                                                                 \
    F(id, int)                                                                                                         \
    F(businessId, std::optional<int>)                                                                                  \
    F(task, QString)                                                                                                   \
    F(taskId, std::optional<QString>)                                                                                  \
    F(date, QDateTime)                                                                                                 \
    F(endDate, std::optional<QDateTime>)                                                                               \
    F(description, std::optional<QString>)                                                                             \
    F(estimatedHours, std::optional<double>)                                                                           \
    F(priority, QString)                                                                                               \
    F(status, QString)                                                                                                 \
    F(createdBy, std::optional<int>)                                                                                   \
    F(users, QList<User>)                                                                                              \
    F(comments, QList<ToDoComment>)                                                                                    \
    F(media, QList<QJsonObject>)                                                                                       \
    F(assignedUserNames, std::optional<QString>)                                                                       \
    F(assignedByName, std::optional<QString>)                                                                          \
    F(statusName, std::optional<QString>)                                                                              \
    F(priorityName, std::optional<QString>)

struct ToDo {
    ONLINE_VALUE(ToDo, TODO_FIELDS)
    // An absent or null priority reads "low", a status "new".
    static ToDo fromJson(const QJsonObject& o);
    QJsonObject toJson() const;
};
size_t qHash(const ToDo& r, size_t seed = 0);

namespace todo_endpoints {
// GET "/todos" ?status, priority, user_id, start_date, end_date (each when
// given), per_page 25, page.
OnlineEndpoint list(int page, const ToDoFilter& filter = ToDoFilter::initial());
// GET "/todos/{id}": the task as the one element of the list under "data".
OnlineEndpoint show(int todoId);
OnlineEndpoint deleteComment(int todoId, int commentId);

// The task of `todoId`, read from the one element of its answer's list.
QCoro::Task<ToDo> read(const OnlineRepository& repository, int todoId);
} // namespace todo_endpoints
