#pragma once

#include "core/online_resource/online_screen_frame.h"
#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "modules/essentials/todos/todo.h"

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// One task read from the server with its comments. Who may change the task
// ("Admin" or "essentials.edit_todos", while the server can be reached) may
// delete a comment, after confirming; a failure is shown and the comment
// stays. Back returns to the list as it was left.
class ToDoDetailsScreen : public OnlineScreenFrame
{
public:
    ToDoDetailsScreen(ProviderContainer& container, int todoId, QWidget* parent = nullptr);

    int todoId() const { return id_; }
    OnlineStateView* state() const { return state_; }
    QPushButton* backButton() const { return back_; }
    QPushButton* refreshButton() const { return refresh_; }
    // The delete button of each comment on show (null where it is not offered).
    QList<QToolButton*> deleteButtons() const { return deletes_; }
    QList<QLabel*> commentTitles() const { return commentTitles_; }
    QList<QLabel*> commentSubtitles() const { return commentSubtitles_; }
    QLabel* noComments() const { return noComments_; }
    QLabel* taskLabel() const { return task_; }
    QList<QLabel*> detailLines() const { return {status_, priority_, users_}; }

    QCoro::Task<void> deleteComment(int commentId);

private:
    void build();
    void render();
    void renderDetails();
    void renderComments(const ToDo& todo);
    bool mayChange() const;

    ProviderContainer& container_;
    const int id_;
    ProviderSubscription details_;
    QPushButton* back_ = nullptr;
    QPushButton* refresh_ = nullptr;
    OnlineStateView* state_ = nullptr;
    QLabel* task_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* priority_ = nullptr;
    QLabel* users_ = nullptr;
    QLabel* commentsHeading_ = nullptr;
    QVBoxLayout* comments_ = nullptr;
    QLabel* noComments_ = nullptr;
    QLabel* attachmentsHeading_ = nullptr;
    QLabel* updateHeading_ = nullptr;
    QList<QWidget*> commentRows_;
    QList<QToolButton*> deletes_;
    QList<QLabel*> commentTitles_;
    QList<QLabel*> commentSubtitles_;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
