#pragma once

// The online resource kit: a server-only resource (nothing stored locally,
// nothing queued) listed with paging and filters and written back through a
// form, declared rather than written. modules/essentials/shifts is the
// whole of one (added to, edited and deleted, with the look-ups of a lost
// create and a lost delete); modules/essentials/leave_types is one whose list
// the server hands over whole.
//
// How a new server-only list with a form is written
// --------------------------------------------------
// 1. Record (<module>/<part>/<name>.h): its field list and ONLINE_RECORD (see
//    online_record.h); the source has ONLINE_RECORD_DEFINITIONS. The reader,
//    writer, ==, qHash and text form follow from the list.
// 2. Endpoints, beside the record: one function each returning an
//    OnlineEndpoint (online_endpoint.h), named as the server's operation,
//    with the method, the path, the query and a write's fixed failure text.
//    A screen hands them to the module's OnlineRepository (rows, page,
//    record, whole, writeRecord, write); the frame does the rest
//    (online_service.h): null query entries dropped, statuses and shapes,
//    withCamelKeys before the reader, the failure texts, 201 and 204 as
//    successes, a lost answer.
// 3. List: a function returning OnlineList<Row>: the title, the columns
//    (listColumn, list_shell.h), `whole` (the list at once) or `paged` (one
//    server page per ListRequest, so every page is reached), the filters of
//    the shared set, the rights of add, edit and remove named one by one
//    (a right to view never grants a write), the row actions, the delete
//    with its texts and `gone` (whether a deleted row has left the server,
//    for a delete whose answer was lost); a drop-down in a row (`choice`,
//    online_row_choice.h) for a change made on the row itself. Every member
//    has a default: a declaration names what the part has.
// 4. Form: an OnlineForm<Row> in the list: its typed fields (OnlineField:
//    text, multi-line, number with its input pattern, choice, multi-choice,
//    date, time (one that may stay unset, a 12-hour clock), switch, a row of
//    toggles such as weekdays; a field shown only while the values call for
//    it), a record's values (none for an add-only form), a new record's
//    values of the day, the refusal (the first rule broken, as its message),
//    the request body (none: the values as they stand), the save, and
//    `booked` (whether a create whose answer was lost is on the server:
//    online_write::anyOnPages over a paged list, anyInList over a whole one).
//    The frame gives the error bar, the footer, the success bar, one send
//    per press and the on-screen keyboard (online_form.h).
// 5. Registration, register<Part>() in the part's views: the screen under
//    its pane key (a screen is OnlineListScreen<Row> over the declaration),
//    its pane entry (FeatureRegistry::addPaneEntry: section, place, title,
//    glyph, rights, module, online only; its rights also show the section)
//    and its offline reads and warm-up (FeatureRegistry::addOfflineReads).
//    The module's feature file calls it; no central file lists it.
// 6. Sandbox route (tools/sandbox_server/routes/): the table, demo rows and
//    routes the part reads and writes; every list it reads ahead for offline
//    use must be answered there (ProgramOfflineReadsTest names one that is not).
// 7. Tests: what is special about the record and the form (what it sends
//    for each case, what it refuses, its look-ups); the frame, the paging,
//    the offline copy, the rights and the pane are the kit's and the
//    navigation's own tests (tests/core/online_resource, tests/core/navigation).
//
// The list itself:
// - Rights are named per action: `add`, `edit` and `remove` each list the
//   permissions that grant them (the role "Admin" holds every one); an
//   empty list offers no such action.
// - Actions that change data are offered only while the server can be
//   reached; Refresh always.
// - A page answered from the offline read cache shows "Offline copy of"
//   with the time it was saved (and when it was the closest match), never
//   passing for the live list.
// - The rights come from the module (`access`): core knows no profile.

#include "core/connectivity/connectivity_service.h"
#include "core/l10n/retranslate.h"
#include "core/list_table/list_shell.h"
#include "core/online_resource/online_form.h"
#include "core/online_resource/online_row_choice.h"
#include "core/online_resource/online_service.h"
#include "core/online_resource/online_write.h"
#include "core/session/user_rights.h"
#include "core/widgets/widget_icons.h"
#include "generated/l10n/s.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <memory>

// How the module reads the signed-in user's rights.
using OnlineAccess = UserRights;

// A filter of the shared set: a choice (a location, a status, a contact or a
// user) or a date range ("start_date" and "end_date").
struct OnlineFilter {
    enum class Kind { choice, dateRange };
    Kind kind = Kind::choice;
    QString key = {}; // the query key of a choice
    QString (S::*label)() const = nullptr;
    std::vector<OnlineChoice> choices = {};
    OnlineChoiceLoader load = {};
    QString datePreset = QStringLiteral("this_year"); // a date range's first choice
};

// The filters' values by key (a choice's key, "start_date", "end_date"); null for none.
using OnlineFilterValues = QJsonObject;

// The texts of one deletion.
struct OnlineDeleteTexts {
    QString title;
    QString question;
    QString success;
    QString confirm; // the red button
    // The failure's text as shown (none: the failure's message alone).
    std::function<QString(const QString& failure)> failure = {};
};

// An action of the row menu beyond Edit and Delete.
template <class Row>
struct OnlineRowAction {
    QString text; // an English phrase of the shared tables
    char16_t glyph = 0;
    QStringList rights = {}; // any of them grants it; empty: nobody
    std::function<bool(const Row&)> applies = {};
    // Runs with the list page; `reload` reads the list again.
    std::function<void(ProviderContainer&, QWidget* page, const Row&, std::function<void()> reload)> run;
    bool danger = false;
    // Offered to whoever sees the list, online or not (a "View" that opens details).
    bool always = false;
};

// The add or edit form of a list.
template <class Row>
struct OnlineForm {
    QString objectName = {};
    QString (S::*addTitle)() const = nullptr;
    QString (S::*editTitle)() const = nullptr;
    QString (S::*addButton)() const = nullptr;
    QString (S::*editButton)() const = nullptr; // none: "Save Changes"
    QString (S::*added)() const = nullptr;
    QString (S::*updated)() const = nullptr;
    std::vector<OnlineField> fields = {};
    QJsonObject defaults = {};                      // a new record's values
    std::function<QJsonObject()> initial = {};      // made when the form opens (today), over `defaults`
    std::function<QJsonObject(const Row&)> values = {}; // a record's values; none: an add-only form's `defaults`
    std::function<std::optional<QString>(const S&, const QJsonObject&)> refusal = {};
    std::function<QJsonObject(const QJsonObject&)> body = {}; // the request body of the values; none: the values
    // Sends a new record (no row) or the row's changes. Without it the list
    // offers the form neither for adding nor for editing.
    std::function<QCoro::Task<void>(ProviderContainer&, std::optional<Row>, QJsonObject body)> save = {};
    // How a new record is told on the server (its own fields, online_write.h):
    // whether the server holds the record `body` makes. A create whose answer
    // was lost or unreadable is looked up with it before anything is sent again.
    std::function<QCoro::Task<bool>(ProviderContainer&, QJsonObject body)> booked = {};
    // How the record a create made (`body`, as sent) is told among the list's
    // rows: after an add, sent or found on the server, the list is read again
    // with that record selected and in sight, on whichever page it stands.
    std::function<bool(const Row&, const QJsonObject& body)> made = {};
    int maxWidth = 500;
};

template <class Row>
struct OnlineList {
    QString phrase = {}; // the export's title and the key of the kept choices
    QString (S::*title)() const = nullptr;
    std::vector<ListColumn<Row>> columns = {};
    // The rows: the whole list, or one page of the server's.
    std::function<QCoro::Task<OnlineRows<Row>>(ProviderContainer&, OnlineFilterValues)> whole = {};
    std::function<QCoro::Task<OnlinePage<Row>>(ProviderContainer&, ListRequest, OnlineFilterValues)> paged = {};
    int serverPageSize = 0; // a paged list whose server pages hold a fixed number of rows
    std::vector<OnlineFilter> filters = {};
    OnlineAccess access = {};
    QStringList view = {}; // any of them shows the list; empty: whoever sees the pane entry
    QStringList add = {};
    QStringList edit = {};
    QStringList remove = {};
    QString (S::*addText)() const = nullptr;
    std::optional<OnlineForm<Row>> form = {};
    std::function<QCoro::Task<void>(ProviderContainer&, Row)> destroy = {};
    // How a deleted record is told gone on the server (online_write.h):
    // whether the row has left it. A delete whose answer was lost or
    // unreadable is looked up with it before anything is sent again.
    std::function<QCoro::Task<bool>(ProviderContainer&, Row)> gone = {};
    std::function<OnlineDeleteTexts(const S&, const Row&)> deleteTexts = {};
    std::vector<OnlineRowAction<Row>> actions = {};
    double actionsWidth = 190;
    // An add that opens a page of its own in place of `form` (offered as `add` is).
    std::function<void(ProviderContainer&, QWidget* page, std::function<void()> reload)> create = {};
    // What a double click on a row opens when there is no form to edit it in.
    std::function<void(ProviderContainer&, QWidget* page, const Row&)> open = {};
    // A drop-down in each row it applies to, in a column of its own where a list's actions stand.
    std::optional<OnlineRowChoice<Row>> choice = {};
    // Whether the server searches the list (a paged list whose server does not has no search box).
    bool searchable = true;
};

// What the screens of every resource share, untyped.
namespace online_list {
// "Offline copy of <time>" and, for the closest match, the line saying so.
std::pair<QString, QString> offlineTexts(const QWidget* place, const OnlineCopy& copy);
QPushButton* addButton(QWidget* parent);
// Opens the form over `page`; `ended(result)` when it closes while the page is there.
void openForm(QWidget* page, OnlineFormDialog* dialog, std::function<void()> reload);
// After a write whose answer was lost, the list `page` is read again: the bar
// then says whether that read succeeded (call it before the read starts).
void sayLostAnswerOnceRead(QWidget* page);
// How a delete whose answer was lost or unreadable is told done: `gone`
// says whether the record has left the server (online_write.h).
struct DeleteLookUp {
    ProviderContainer* container = nullptr;
    QString key;
    OnlineBooked gone;
};
QCoro::Task<void> confirmAndDelete(QWidget* page, OnlineDeleteTexts texts, std::function<QCoro::Task<void>()> remove,
                                   std::function<void()> reload, DeleteLookUp lookUp = {});
// The key under which the delete of one row is noted while its outcome is unknown.
QString deleteKey(const QString& phrase, const QString& row);
// A row told apart from the others: its server id, or its hash for a row without one.
template <class Row>
QString rowKey(const Row& row)
{
    if constexpr (requires { QString::number(row.id); })
        return QString::number(row.id);
    else
        return QString::number(qHash(row));
}
// A task already done: what a command that does nothing hands back.
QCoro::Task<void> nothingToDo();
// A filter's input in the filters card; `changed` runs with each choice. The
// read of its choices is held in `calls`, the list's, and ends with it.
QWidget* filterInput(ProviderContainer& container, const OnlineFilter& filter, QWidget* parent, TaskScope& calls,
                     std::function<void()> changed);
// The filters' values as their inputs stand.
void filterValues(const OnlineFilter& filter, QWidget* input, OnlineFilterValues& into);
} // namespace online_list

template <class Row>
class OnlineListScreen : public ListShell<Row>
{
public:
    OnlineListScreen(ProviderContainer& container, OnlineList<Row> list, QWidget* parent = nullptr)
        : ListShell<Row>(list.phrase, {list.phrase.toLower().replace(QLatin1Char(' '), QLatin1Char('_')),
                                       list.phrase.toLower().replace(QLatin1Char(' '), QLatin1Char('_')) + QStringLiteral("_hidden_cols")},
                         parent),
          container_(container), list_(std::move(list))
    {
        std::vector<ListColumn<Row>> columns = list_.columns;
        if (list_.choice)
            columns.insert(columns.begin(), choiceColumn());
        this->setColumns(std::move(columns));
        add_ = online_list::addButton(this);
        this->addHeaderWidget(add_);
        QObject::connect(add_, &QPushButton::clicked, this, [this] {
            if (list_.create) {
                if (may(list_.add))
                    list_.create(container_, this, [this] { readAgain(); });
                return;
            }
            openForm(std::nullopt);
        });
        for (const OnlineFilter& f : list_.filters) {
            QWidget* input = online_list::filterInput(container_, f, this, this->calls_, [this] {
                if (list_.paged)
                    this->restart();
                else
                    readAgain();
            });
            filterInputs_.push_back(input);
            const auto label = f.label;
            this->addFilter([this, label] { return label ? (S::of(this).*label)() : QString(); }, input);
        }
        if (list_.serverPageSize > 0)
            this->setFixedPageSize(list_.serverPageSize);
        if (!list_.searchable)
            this->searchBox()->hide();
        // A list without actions has no action column: no cell is made per row.
        hasRowActions_ = (hasForm() && !list_.edit.isEmpty()) || list_.destroy || !list_.actions.empty();
        this->setOnRowDoubleTap([this](const Row& r) {
            if (may(list_.edit) && hasForm())
                openForm(r);
            else if (list_.open)
                list_.open(container_, this, r);
        });
        if (list_.paged) {
            this->setPageSource([this](ListRequest r) -> QCoro::Task<ListPage<Row>> {
                QPointer<QWidget> self(this);
                auto read = list_.paged;
                OnlinePage<Row> page = co_await read(container_, std::move(r), filterValues());
                if (self)
                    noteCopy(page.copy);
                co_return ListPage<Row>{std::vector<Row>(page.data.cbegin(), page.data.cend()), page.total(),
                                        page.lastPage(), page.copy.offline()};
            });
        } else {
            // The whole list is read at once and paged, searched and sorted here.
            this->setPageRequester([this](ListRequest) { return readWhole(); });
            this->setReadAgainOnReturn(true);
        }
        // An offline copy shown while the connection counts as up (the server
        // failed a read or two, not enough to call it gone) is read again on
        // a back-off until the live list comes.
        copyRetry_ = new QTimer(this);
        copyRetry_->setSingleShot(true);
        QObject::connect(copyRetry_, &QTimer::timeout, this, [this] {
            if (!copy_.offline())
                return;
            if (online() && !this->isLoading() && this->isVisible())
                readAgain();
            else
                scheduleCopyRetry();
        });
        container_.listen<IsConnectedNotifier>(isConnectedProvider, this, [this](IsConnectedNotifier&) { render(); }, false);
        // Back online: the live list replaces the offline copy or the failure at once.
        this->readAgainWhenConnectionReturns(container_);
        if (list_.access.onChange)
            list_.access.onChange(container_, this, [this] { render(); });
        l10n::onLanguageChange(this, [this] { render(); });
        // The shell wrote its heading while this list was still being built,
        // from the English phrase; the list's own title is in the user's language.
        this->setTitle(list_.phrase);
        render();
        this->start();
    }

    QPushButton* addButton() const { return add_; }
    // A widget of the header beside the add button (a view switch).
    void addHeaderItem(QWidget* widget) { this->addHeaderWidget(widget); }
    OnlineFormDialog* openDialog() const { return dialog_; }
    // Where the rows on show came from.
    const OnlineCopy& copy() const { return copy_; }
    bool online() const { return container_.read(isConnectedProvider).value(); }
    // An action needing `rights` is offered: the user holds one and the server
    // is reachable (rows answered from the offline copy say it is not, even
    // before the connection's state has caught up).
    bool may(const QStringList& rights) const
    {
        return !rights.isEmpty() && online() && !copy_.offline() && list_.access.holds
               && list_.access.holds(container_, rights);
    }
    // Some row menu can hold an entry now: a right to edit with a form, to
    // delete, or to one of the list's own actions (or one offered always).
    bool offersRowActions() const
    {
        if (hasForm() && may(list_.edit))
            return true;
        if (list_.destroy && may(list_.remove))
            return true;
        return std::any_of(list_.actions.cbegin(), list_.actions.cend(),
                           [this](const OnlineRowAction<Row>& a) { return a.always || may(a.rights); });
    }
    // The column of row menus is there while some menu can hold an entry.
    void syncRowActions()
    {
        const bool on = hasRowActions_ && offersRowActions();
        if (on == rowActionsShown_)
            return;
        rowActionsShown_ = on;
        if (on)
            this->setRowActions([this](const Row&) { return rowActions(); }, list_.actionsWidth);
        else
            this->setRowActions({}, list_.actionsWidth);
    }
    // The add command is offered: a form or a command of its own, and the right to add now.
    bool offersAdd() const { return (hasForm() || bool(list_.create)) && may(list_.add); }
    // A form that adds or edits: declared, with its save.
    bool hasForm() const { return list_.form && list_.form->save; }
    OnlineFilterValues filterValues() const
    {
        OnlineFilterValues values;
        for (size_t i = 0; i < list_.filters.size(); ++i)
            online_list::filterValues(list_.filters[i], filterInputs_[i], values);
        return values;
    }
    const std::vector<QWidget*>& filterInputs() const { return filterInputs_; }
    // The first wait before an offline copy is read again (it doubles up to 16 times it).
    void setCopyRetryDelay(int ms) { copyRetryFirst_ = ms; }
    bool retriesCopy() const { return copyRetry_->isActive(); }

    void openForm(std::optional<Row> row)
    {
        if (!hasForm() || !may(row ? list_.edit : list_.add))
            return;
        const OnlineForm<Row>& f = *list_.form;
        OnlineFormSpec spec;
        spec.objectName = f.objectName;
        spec.title = row ? f.editTitle : f.addTitle;
        spec.button = row ? f.editButton : f.addButton;
        spec.saved = row ? f.updated : f.added;
        spec.fields = f.fields;
        spec.values = row && f.values ? f.values(*row) : f.defaults;
        if (!row && f.initial)
        {
            const QJsonObject initial = f.initial();
            for (auto it = initial.begin(); it != initial.end(); ++it)
                spec.values.insert(it.key(), it.value());
        }
        spec.refusal = f.refusal;
        spec.body = f.body;
        ProviderContainer* c = &container_;
        spec.save = [c, save = f.save, row](QJsonObject body) { return save(*c, row, std::move(body)); };
        if (!row && f.booked)
            spec.booked = [c, booked = f.booked](QJsonObject body) { return booked(*c, std::move(body)); };
        spec.maxWidth = f.maxWidth;
        dialog_ = new OnlineFormDialog(container_, std::move(spec), this);
        if (!row && f.made) {
            // Before the read the closing form starts: the record it made is
            // brought into sight once read.
            QPointer<OnlineFormDialog> dialog = dialog_;
            QObject::connect(dialog_, &QDialog::finished, this, [this, dialog, made = f.made, body = f.body](int result) {
                if (!dialog || (result != QDialog::Accepted && result != OnlineFormDialog::kMaybeSaved))
                    return;
                const QJsonObject values = dialog->values();
                const QJsonObject sent = body ? body(values) : values;
                this->revealAfterRead([this, made, sent] {
                    const std::vector<Row>& shown = this->rows();
                    for (size_t i = 0; i < shown.size(); ++i)
                        if (made(shown[i], sent))
                            return int(i);
                    return -1;
                });
            });
        }
        online_list::openForm(this, dialog_, [this] { readAgain(); });
    }
    // Hands back the task of the confirmation it starts (no coroutine of its
    // own is compiled for each row type).
    QCoro::Task<void> deleteRow(Row row)
    {
        if (!list_.destroy || !list_.deleteTexts || !may(list_.remove))
            return online_list::nothingToDo();
        ProviderContainer* c = &container_;
        std::function<QCoro::Task<void>()> remove = [c, destroy = list_.destroy, row]() { return destroy(*c, row); };
        online_list::DeleteLookUp lookUp;
        if (list_.gone) {
            lookUp.container = c;
            lookUp.key = online_list::deleteKey(list_.phrase, online_list::rowKey(row));
            lookUp.gone = [c, gone = list_.gone, row]() { return gone(*c, row); };
        }
        return online_list::confirmAndDelete(this, list_.deleteTexts(S::of(this), row), std::move(remove),
                                             [this] { readAgain(); }, std::move(lookUp));
    }
    // Reads the list again from the server (past the offline copy).
    void readAgain() { this->reload(true); }

protected:
    QString titleText() const override { return list_.title ? (S::of(this).*list_.title)() : list_.phrase; }

private:
    ListColumn<Row> choiceColumn()
    {
        const OnlineRowChoice<Row>& c = *list_.choice;
        ListColumn<Row> column = listColumn<Row>(c.key, c.title, c.width, [](const Row&) { return QString(); });
        column.hideable = false;
        column.inExport = false;
        column.cell = [this](const Row& row, QWidget* parent) -> QWidget* {
            const OnlineRowChoice<Row>& c = *list_.choice;
            if (!may(c.rights) || (c.applies && !c.applies(row)))
                return nullptr;
            const S& s = S::of(this);
            OnlineChoiceItems items;
            for (const OnlineChoice& choice : c.choices)
                items.emplace_back(choice.value, choice.label ? (s.*choice.label)() : choice.value.toString());
            QPointer<QWidget> self(this);
            return online_list::rowChoiceBox(parent, c.placeholder ? (s.*c.placeholder)() : QString(), items,
                                             [this, self, row](const QJsonValue& value) {
                                                 if (!self || !may(list_.choice->rights))
                                                     return;
                                                 this->calls_.start(list_.choice->run(container_, this, row, value, [this] { readAgain(); }));
                                             });
        };
        return column;
    }
    void render()
    {
        add_->setVisible(offersAdd());
        // A user who may not choose sees no column of empty cells, nor one of
        // row menus when the rights or the connection leave every menu empty.
        if (list_.choice)
            this->setWithheldColumn(list_.choice->key, !may(list_.choice->rights));
        syncRowActions();
        if (list_.addText)
            add_->setText(QStringLiteral(" ") + (S::of(this).*list_.addText)());
        bool loading = false;
        if (list_.access.problem) {
            if (const std::optional<QString> problem = list_.access.problem(container_, &loading)) {
                this->showNotice(S::of(this).error_loading_permissions(*problem));
                return;
            }
        }
        if (!loading && !list_.view.isEmpty() && !(list_.access.holds && list_.access.holds(container_, list_.view))) {
            this->showNotice(S::of(this).common_accessDenied());
            return;
        }
        this->clearNotice();
        // The row menus follow the rights and the connection of now.
        this->rebuildRows();
    }
    std::vector<ListRowAction<Row>> rowActions()
    {
        using Action = ListRowAction<Row>;
        std::vector<Action> out;
        if (hasForm())
            out.push_back({QStringLiteral("Edit"), glyphs::kEdit, [this] { return may(list_.edit); },
                           [this](const Row& r) { openForm(r); }});
        for (const OnlineRowAction<Row>& a : list_.actions) {
            out.push_back({a.text, a.glyph, [this, rights = a.rights, always = a.always] { return always || may(rights); },
                           [this, run = a.run](const Row& r) { run(container_, this, r, [this] { readAgain(); }); }, a.danger});
        }
        if (list_.destroy)
            out.push_back({QStringLiteral("Delete"), glyphs::kDelete, [this] { return may(list_.remove); },
                           [this](const Row& r) { this->calls_.start(deleteRow(r)); }, true});
        return out;
    }
    void scheduleCopyRetry()
    {
        copyRetryNext_ = copyRetryNext_ <= 0 ? copyRetryFirst_ : std::min(copyRetryNext_ * 2, copyRetryFirst_ * 16);
        copyRetry_->start(copyRetryNext_);
    }
    void noteCopy(const OnlineCopy& copy)
    {
        const bool wasOffline = copy_.offline();
        copy_ = copy;
        if (copy.offline()) {
            scheduleCopyRetry();
        } else {
            copyRetry_->stop();
            copyRetryNext_ = 0;
        }
        add_->setVisible(offersAdd());
        syncRowActions();
        if (wasOffline != copy.offline())
            this->rebuildRows(); // the row menus follow where the rows came from
        if (copy.offline()) {
            const auto [title, detail] = online_list::offlineTexts(this, copy);
            this->setOfflineText(title, detail);
        }
    }
    QCoro::Task<void> readWhole()
    {
        QPointer<QWidget> self(this);
        auto read = list_.whole;
        this->beginLoading();
        std::optional<OnlineRows<Row>> rows;
        QString failure;
        try {
            rows = co_await read(container_, filterValues());
        } catch (const std::exception& e) {
            // A list closed while its read failed has no language to word it in.
            if (self)
                failure = onlineFailureText(e, this);
        }
        if (!self)
            co_return;
        if (!rows) {
            this->finishWithError(failure);
            co_return;
        }
        noteCopy(rows->copy);
        this->showAllRows(std::vector<Row>(rows->data.cbegin(), rows->data.cend()), rows->copy.offline());
    }

    ProviderContainer& container_;
    OnlineList<Row> list_;
    QPushButton* add_ = nullptr;
    QPointer<OnlineFormDialog> dialog_;
    std::vector<QWidget*> filterInputs_;
    OnlineCopy copy_;
    QTimer* copyRetry_ = nullptr;
    int copyRetryFirst_ = 10000;
    int copyRetryNext_ = 0;
    bool hasRowActions_ = false;
    bool rowActionsShown_ = false;
};
