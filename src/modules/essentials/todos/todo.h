#pragma once

#include "core/online_resource/online_record.h"
#include "core/session/user.h"
#include "modules/essentials/models/essentials_records.h"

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
