#include "modules/essentials/todos/views/todos.h"

#include "core/feature_registry/feature_registry.h"
#include "core/keyboard/virtual_keyboard_util.h"
#include "core/logging/logger.h"
#include "core/navigation/app_navigator.h"
#include "core/widgets/info_bar.h"
#include "modules/essentials/providers/essentials_providers.h"
#include "core/online_resource/online_repository.h"
#include "modules/essentials/todos/views/todo_details_screen.h"

// The one instantiation that the extern template in the header refers to; other sources rely on it
// when linking.
template class OnlineListScreen<ToDo>;

const ProviderFamily<FetchNotifier<ToDo>, int> todoDetailsProvider{
    QStringLiteral("todoDetails"),
    [](Ref& ref, const int& id) {
        // Held as a pointer and, like id, captured by value, because the inner lambda runs for
        // each read, after this factory has returned.
        const OnlineRepository* repository = &ref.watch(essentialsRepositoryProvider);
        return std::make_unique<FetchNotifier<ToDo>>([repository, id]() { return todo_endpoints::read(*repository, id); });
    },
    ProviderOptions{.autoDispose = true}};

namespace todos {
const QString kEditTodos = QStringLiteral("essentials.edit_todos");

// Turned to local time before the date is taken: 23:30 UTC on 1 March reads as 2 March at UTC+2.
QString dayText(const QDateTime& at) { return at.toLocalTime().toString(QStringLiteral("dd/MM/yyyy")); }
} // namespace todos

namespace {
const QString kAddTodos = QStringLiteral("essentials.add_todos");

void openTodoDetails(ProviderContainer& c, const ToDo& todo)
{
    VirtualKeyboardService::hide();
    c.read(appNavigatorProvider).pushWidget(new ToDoDetailsScreen(c, todo.id));
}

// The task form is not part of this program yet: the command says so.
void todoFormNotAvailable(QWidget* page, std::optional<ToDo> todo)
{
    VirtualKeyboardService::hide();
    logger().info(QStringLiteral("WARN: ToDo Form not implemented yet for todo ID: ")
                  + (todo ? QString::number(todo->id) : QStringLiteral("null")));
    const S& s = S::of(page);
    showInfoBar(page, s.infoBar_warning(), s.todoList_formNotAvailable(), InfoBarSeverity::warning);
}
// "View", for everyone, online or not.
OnlineRowAction<ToDo> viewAction()
{
    OnlineRowAction<ToDo> view;
    view.text = QStringLiteral("View");
    view.run = [](ProviderContainer& c, QWidget*, const ToDo& t, std::function<void()>) { openTodoDetails(c, t); };
    view.always = true;
    return view;
}
} // namespace

OnlineList<ToDo> toDoList()
{
    using todos::dayText;
    // Makes a cell reader from a pointer to an optional text member; an absent value gives an
    // empty cell. The member pointer is copied into the inner lambda, which outlives this call.
    const auto orEmpty = [](std::optional<QString> ToDo::*field) {
        return [field](const ToDo& t) { return (t.*field).value_or(QString()); };
    };
    // Designated initialisers have to follow the order in which OnlineList declares its members,
    // so an entry cannot be moved or added just anywhere.
    return {
        .phrase = QStringLiteral("To Do"),
        .title = &S::todoList_title,
        .columns = {listColumn<ToDo>("date", "Date", 110, [](const ToDo& t) { return dayText(t.date); }),
                    listColumn<ToDo>("taskId", "Task ID", 110, orEmpty(&ToDo::taskId)),
                    listColumn<ToDo>("task", "Task", 240, [](const ToDo& t) { return t.task; }),
                    listColumn<ToDo>("status", "Status", 120, orEmpty(&ToDo::statusName)),
                    listColumn<ToDo>("priority", "Priority", 110, orEmpty(&ToDo::priorityName)),
                    listColumn<ToDo>("assignedBy", "Assigned by", 150, orEmpty(&ToDo::assignedByName)),
                    listColumn<ToDo>("assignedTo", "Assigned to", 200, orEmpty(&ToDo::assignedUserNames)),
                    listColumn<ToDo>("estimatedHours", "Estimated hours", 120,
                                     [](const ToDo& t) {
                                         // One decimal: 3 reads 3.0, while a task without an
                                         // estimate stays blank instead of showing 0.0.
                                         return t.estimatedHours ? QString::number(*t.estimatedHours, 'f', 1) : QString();
                                     }, std::nullopt, true),
                    listColumn<ToDo>("endDate", "End date", 110,
                                     [](const ToDo& t) { return t.endDate ? dayText(*t.endDate) : QString(); })},
        // Every page of the open tasks, 25 a page as the server sends them.
        .paged = [](ProviderContainer& c, ListRequest r, OnlineFilterValues) {
            // Only the page is passed on to the server call; the filter values are not used.
            return c.read(essentialsRepositoryProvider).page<ToDo>(todo_endpoints::list(r.page));
        },
        .serverPageSize = 25,
        .access = essentialsAccess(),
        .add = {kAddTodos},
        .addText = &S::todoList_addButton,
        .actions = {viewAction()},
        .actionsWidth = 110,
        .create = [](ProviderContainer&, QWidget* page, std::function<void()>) { todoFormNotAvailable(page, std::nullopt); },
        .open = [](ProviderContainer& c, QWidget*, const ToDo& t) { openTodoDetails(c, t); },
        .searchable = false,
    };
}

void registerTodos(FeatureRegistry& features)
{
    // The pane entry below carries the same name, so the two must be changed together.
    features.addScreen(QStringLiteral("ess_todos"), [](ProviderContainer& c) { return new ToDoListScreen(c, toDoList()); });
    // Whoever sees the section sees the tasks.
    features.addPaneEntry({PaneSection::essentials, 100, QStringLiteral("ess_todos"), &S::todoList_paneTitle, u'\uEFE3'});
    features.addOfflineReads({QStringLiteral("todos")});
}
