#pragma once

#include "core/online_resource/online_list_screen.h"
#include "core/providers/notifier.h"
#include "modules/essentials/todos/todo.h"

class FeatureRegistry;

// The tasks (pane "ess_todos"): the open ("new") tasks page by page, every
// page reachable; "View" and a double click open a task's details. Tasks are
// not made or changed here: "Add Task" only tells that its form is not there.
OnlineList<ToDo> toDoList();
using ToDoListScreen = OnlineListScreen<ToDo>;
extern template class OnlineListScreen<ToDo>;

// One task with its comments, per to-do id; dropped when no page shows it.
extern const ProviderFamily<FetchNotifier<ToDo>, int> todoDetailsProvider;

namespace todos {
// "dd/MM/yyyy" in local time.
QString dayText(const QDateTime& at);
// The right that lets a user change a task (and delete its comments).
extern const QString kEditTodos;
} // namespace todos

void registerTodos(FeatureRegistry& features);
