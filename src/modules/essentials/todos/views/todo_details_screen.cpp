/*
 * Shows one task with its comments and lets a user with the right delete a comment. The
 * constructor builds the widgets once, then subscribes to the task's provider, the connection, the
 * access rights and the language; a change in any of them leads to render(), which rewrites texts
 * and rows from the provider's state. No copy of the task is kept here: the refresh button and a
 * finished delete start a reload, whose outcome comes back through the same subscription.
 */
#include "modules/essentials/todos/views/todo_details_screen.h"

#include "core/connectivity/connectivity_service.h"
#include "core/l10n/retranslate.h"
#include "core/logging/logger.h"
#include "core/navigation/app_navigator.h"
#include "core/online_resource/online_list_screen.h"
#include "core/widgets/bidi_text.h"
#include "core/widgets/direction_icon.h"
#include "core/widgets/font_scale.h"
#include "core/widgets/widget_icons.h"
#include "generated/l10n/s.h"
#include "modules/essentials/providers/essentials_providers.h"
#include "core/online_resource/online_repository.h"
#include "modules/essentials/todos/views/todos.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QLabel* detailsHeading(QWidget* parent)
{
    auto* label = new QLabel(parent);
    QFont f = label->font();
    f.setBold(true);
    f = scaledFont(f, 1.15);
    label->setFont(f);
    return label;
}
QFrame* detailsDivider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}
} // namespace

// build() must come first, because the listeners below can call render(), which writes to the
// widgets it makes. The closing render() fills the page from whatever state the provider has by
// then.
ToDoDetailsScreen::ToDoDetailsScreen(ProviderContainer& container, int todoId, QWidget* parent)
    : OnlineScreenFrame(parent), container_(container), id_(todoId)
{
    setObjectName(QStringLiteral("ToDoDetailsScreen"));
    build();
    // The subscription keeps the auto-disposed provider in being while details_ lives. If the
    // provider is still loading after this, that read serves this page and no second one is
    // started.
    details_ = container_.listen<FetchNotifier<ToDo>>(todoDetailsProvider(id_), [this](FetchNotifier<ToDo>&) { render(); });
    // A page opened while another still holds the task reads it anew.
    if (FetchNotifier<ToDo>& details = container_.read(todoDetailsProvider(id_)); !details.state().isLoading())
        calls_.start(details.reload());
    container_.listen<IsConnectedNotifier>(isConnectedProvider, this, [this](IsConnectedNotifier&) { render(); });
    // The three callbacks tell whether a read is running, start one, and tell whether the last one
    // failed.
    readAgainWhenConnectionReturns(
        container_, [this] { return container_.read(todoDetailsProvider(id_)).state().isLoading(); },
        [this] { calls_.start(container_.read(todoDetailsProvider(id_)).reload()); },
        [this] { return container_.read(todoDetailsProvider(id_)).state().hasError(); });
    essentialsAccess().onChange(container_, this, [this] { render(); });
    l10n::onLanguageChange(this, [this] { render(); });
    render();
}

// Runs once, from the constructor. Labels for data or translated words stay without text until
// renderDetails() fills them.
void ToDoDetailsScreen::build()
{
    back_ = new QPushButton(this);
    back_->setObjectName(QStringLiteral("todoDetailsBack"));
    back_->setFlat(true);
    // Back points to where the reading starts.
    direction_icon::follow(back_, glyphs::kChevronLeft, glyphs::kChevronRight);
    addLeadingHeaderWidget(back_);
    refresh_ = addRefreshButton();
    connect(back_, &QPushButton::clicked, this, [this] { container_.read(appNavigatorProvider).pop(); });
    connect(refresh_, &QPushButton::clicked, this, [this] { calls_.start(container_.read(todoDetailsProvider(id_)).reload()); });

    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(8);
    task_ = new QLabel(content);
    task_->setProperty("role", "subtitle");
    QFont big = task_->font();
    big = scaledFont(big, 1.4);
    big.setBold(true);
    task_->setFont(big);
    task_->setWordWrap(true);
    column->addWidget(task_);
    for (QLabel** line : {&status_, &priority_, &users_}) {
        *line = new QLabel(content);
        (*line)->setWordWrap(true);
        column->addWidget(*line);
    }
    column->addSpacing(20);
    commentsHeading_ = detailsHeading(content);
    column->addWidget(commentsHeading_);
    column->addWidget(detailsDivider(content));
    comments_ = new QVBoxLayout;
    comments_->setSpacing(6);
    column->addLayout(comments_);
    noComments_ = new QLabel(content);
    column->addWidget(noComments_);
    column->addSpacing(20);
    attachmentsHeading_ = detailsHeading(content);
    column->addWidget(attachmentsHeading_);
    column->addWidget(detailsDivider(content));
    column->addSpacing(20);
    updateHeading_ = detailsHeading(content);
    column->addWidget(updateHeading_);
    column->addStretch(1);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(content);
    state_ = new OnlineStateView(scroll, this);
    body()->addWidget(state_, 1);
}

// Asked twice for one delete: when the rows are drawn, to offer the button, and again in
// deleteComment(), as connection or rights may have changed before the click.
bool ToDoDetailsScreen::mayChange() const
{
    return container_.read(isConnectedProvider).value() && essentialsAccess().holds(container_, {todos::kEditTodos});
}

// Kept apart from renderDetails() because that one returns early on an error or a missing task,
// and readEnded() has to run then too.
void ToDoDetailsScreen::render()
{
    renderDetails();
    readEnded();
}

void ToDoDetailsScreen::renderDetails()
{
    const S& s = S::of(this);
    refresh_->setText(QStringLiteral(" ") + s.common_refresh());
    const auto& value = container_.read(todoDetailsProvider(id_)).state();
    const ToDo* todo = value.valueOrNull();
    // The task's own taskId is preferred. Without a task or a taskId the number the screen was
    // opened with stands in, so id 42 puts 42 in the title.
    bidi::setText(titleLabel(), s.todoDetails_title(todo && todo->taskId ? *todo->taskId : QString::number(id_)));
    if (value.hasError()) {
        state_->showMessage(s.common_error() + QStringLiteral(": ") + value.error());
        return;
    }
    if (!todo) {
        state_->showLoading();
        return;
    }
    bidi::setText(task_, todo->task);
    // The display name wins and the raw value is the fallback: status "new" without a statusName
    // shows new.
    status_->setText(s.todoDetails_statusLabel(todo->statusName.value_or(todo->status)));
    priority_->setText(s.todoDetails_priorityLabel(todo->priorityName.value_or(todo->priority)));
    users_->setText(s.todoDetails_usersLabel(todo->assignedUserNames.value_or(QString())));
    commentsHeading_->setText(s.todoDetails_commentsSection());
    noComments_->setText(s.todoDetails_noComments());
    attachmentsHeading_->setText(s.todoDetails_attachmentsSection());
    updateHeading_->setText(s.todoDetails_updateStatusSection());
    renderComments(*todo);
    state_->showContent();
}

// Rebuilds every row instead of comparing old and new. The rows are deleted on the spot, with
// their labels and buttons, so the four lists must be emptied with them or the accessors would
// hand out dangling pointers. For the same reason a row's own button must not call this directly
// from its click.
void ToDoDetailsScreen::renderComments(const ToDo& todo)
{
    for (QWidget* row : commentRows_)
        delete row;
    commentRows_.clear();
    deletes_.clear();
    commentTitles_.clear();
    commentSubtitles_.clear();
    const S& s = S::of(this);
    const bool may = mayChange();
    for (const ToDoComment& c : todo.comments) {
        auto* row = new QFrame(noComments_->parentWidget());
        row->setProperty("card", true);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(12, 8, 8, 8);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* title = new QLabel(row);
        title->setTextFormat(Qt::PlainText);
        title->setWordWrap(true);
        bidi::setText(title, c.comment);
        auto* subtitle = new QLabel(row);
        subtitle->setTextFormat(Qt::PlainText);
        const QString by = c.commentByName.value_or(s.messageScreen_unknownUser(QString::number(c.commentBy)));
        subtitle->setText(s.todoDetails_commentBy(by) + QStringLiteral(" | ") + s.todoDetails_commentDate(c.createdAt.value_or(QString())));
        QPalette faint = subtitle->palette();
        faint.setColor(QPalette::WindowText, palette().color(QPalette::PlaceholderText));
        subtitle->setPalette(faint);
        texts->addWidget(title);
        texts->addWidget(subtitle);
        line->addLayout(texts, 1);
        // Stays null without the right and is appended all the same, so index i means the same
        // comment in all four lists.
        QToolButton* remove = nullptr;
        if (may) {
            remove = new QToolButton(row);
            remove->setIcon(WidgetIcons::glyph(glyphs::kDelete, QColor(0xC4, 0x2B, 0x1C)));
            remove->setAutoRaise(true);
            remove->setToolTip(s.common_delete());
            // Copied because c refers into the provider's state, which a reload may replace before
            // the click.
            const int id = c.id;
            connect(remove, &QToolButton::clicked, this, [this, id] { calls_.start(deleteComment(id)); });
            line->addWidget(remove, 0, Qt::AlignVCenter);
        }
        comments_->addWidget(row);
        commentRows_.append(row);
        deletes_.append(remove);
        commentTitles_.append(title);
        commentSubtitles_.append(subtitle);
    }
    noComments_->setVisible(todo.comments.isEmpty());
}

// Leaves the question, the write and the check to confirmAndDelete(). The write and the check
// capture the container and the ids, not this, so neither touches the screen's members.
QCoro::Task<void> ToDoDetailsScreen::deleteComment(int commentId)
{
    if (!mayChange())
        co_return;
    const S& s = S::of(this);
    ProviderContainer* c = &container_;
    const int todo = id_;
    std::function<QCoro::Task<void>()> remove = [c, todo, commentId]() -> QCoro::Task<void> {
        try {
            co_await c->read(essentialsRepositoryProvider).write(todo_endpoints::deleteComment(todo, commentId));
        } catch (const std::exception& e) {
            // Logged with both ids, then thrown on: swallowing the exception would make a failed
            // write look finished to the caller.
            logger().error(QStringLiteral("Failed to delete comment %1 for todo %2: %3")
                               .arg(commentId)
                               .arg(todo)
                               .arg(QString::fromUtf8(e.what())));
            throw;
        }
    };
    // Done, the comment is no longer among the task's.
    OnlineBooked gone = [c, todo, commentId]() -> QCoro::Task<bool> {
        // Reads the task from the repository, not from the provider, whose state may predate the
        // delete. A failing read throws instead of answering either way.
        const ToDo task = co_await todo_endpoints::read(c->read(essentialsRepositoryProvider), todo);
        for (const ToDoComment& comment : task.comments)
            if (comment.id == commentId)
                co_return false;
        co_return true;
    };
    // The key names this one delete: task 5 and comment 9 give deleteTodoComment:5:9, so different
    // comments do not share a key.
    online_list::DeleteLookUp lookUp{c, QStringLiteral("deleteTodoComment:%1:%2").arg(todo).arg(commentId), std::move(gone)};
    co_await online_list::confirmAndDelete(
        this,
        {s.todoDetails_deleteCommentTitle(), s.todoDetails_deleteCommentQuestion(), s.todoDetails_commentDeleted(),
         s.common_delete()},
        // The reload runs only while this screen stands (the delete checks it
        // first) and ends with it.
        std::move(remove), [this, c, todo] { calls_.start(c->read(todoDetailsProvider(todo)).reload()); },
        std::move(lookUp));
}
