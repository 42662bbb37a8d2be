#pragma once

// A catalogue list given whole by its declaration: its columns, the rights
// of each action, the notifier of its rows, the typed fields of its form, its
// texts in the catalogue (keys "<part>List_<what>" and "<part>Form_<what>")
// and its repository's calls. A catalogue entity with nothing of its own on
// screen (features/brands) is written as a server-only part is: a function
// returning its CatalogueList<Row>, the screen CatalogueListScreen<Row> over
// it (no class of its own), and a register<Part>() beside them that adds the
// screen, its pane entry and its queued operations' texts. Every member has
// a default: a declaration names what the part has, such as the fields for
// the record edited (a choice that leaves the record out), a rule across the
// fields, the record sent, the deletion's texts and refusal, rows read from
// another notifier (a tree shown flat), the columns made for the screen (a
// cell in its language or direction). Units, categories, warranties, customer
// groups, sales commission agents, expense categories and tax rates are
// declared so, and so are the users and the roles, whose forms are pages of
// their own (`form`), with a row command beyond Edit and Delete and a double
// click that opens a user's details (the users), or rows that may not be
// changed (the roles). No list derives from this screen or from the
// MasterDataListScreen under it.

#include "core/forms/form_record.h"
#include "core/widgets/bidi_text.h"
#include "generated/l10n/s.h"
#include "core/catalogue/views/catalogue_columns.h"
#include "core/catalogue/views/catalogue_form_dialog.h"
#include "core/catalogue/views/master_data_list_screen.h"
#include "core/widgets/widget_icons.h"

#include <QList>

#include <algorithm>

// The list's own texts in the catalogue; the delete texts take the record's name.
struct CatalogueTexts {
    QString (S::*title)() const = nullptr;
    QString (S::*add)() const = nullptr;
    QString (S::*deleteTitle)() const = nullptr;
    QString (S::*deleteQuestion)(const l10n::Arg& name) const = nullptr;
    QString (S::*deleted)(const l10n::Arg& name) const = nullptr;
    QString (S::*deleteFailed)(const l10n::Arg& error) const = nullptr;
    // A failed deletion shows the error's text form ("Exception: " and the message).
    bool failureTextForm = false;
};

// Rows read another way than a notifier of the rows themselves (a tree shown
// flat): their state as rows, whom to follow, and a fresh read.
template <class Row>
struct CatalogueRowSource {
    std::function<AsyncValue<std::vector<Row>>(ProviderContainer&)> read;
    std::function<void(ProviderContainer&, QObject* owner, std::function<void()> changed)> listen;
    std::function<void(ProviderContainer&)> reload;
};

// What a row's own command runs with: the list (held by a QPointer across
// its waits), the container and the row. Its task is one of the list's calls.
template <class Row>
using CatalogueRowRun = std::function<QCoro::Task<void>(MasterDataListScreen<Row>* list, ProviderContainer&, Row)>;

// An entry of the row menu beyond Edit and Delete (a "View" that opens a record's details).
template <class Row>
struct CatalogueRowAction {
    QString text = {}; // an English phrase of the shared tables
    char16_t glyph = 0;
    QStringList rights = {}; // any of them grants it; empty: nobody
    bool always = false;     // offered to whoever sees the list
    CatalogueRowRun<Row> run = {};
    bool danger = false;
};

template <class Row>
struct CatalogueList {
    QString entity{}; // "Brand": the form's object name ("BrandForm") and the log's noun
    QString phrase{}; // "Brands": the export's title and the key of the saved preferences
    // The rights per action: any of an action's permissions grants it, an
    // empty list offers it to nobody (a right to view never grants a write).
    QStringList view{};
    QStringList add{};
    QStringList edit{};
    QStringList remove{};
    std::vector<ListColumn<Row>> columns{};
    const Provider<FetchNotifier<QList<Row>>>* rows = nullptr;
    CatalogueTexts texts{};
    std::vector<CatalogueField> fields{};
    CatalogueFormTexts formTexts{};
    // A record's values by field key, for its edit form.
    std::function<QJsonObject(const Row&)> values{};
    // The record its form sends (none: each field's value as the server
    // takes it, form_fields::recordOf; a form of text fields only: each
    // field's text trimmed, a blank optional one as null).
    CatalogueForm::Record record = {};
    // The record's name in the delete texts (none: its `name`).
    std::function<QString(const Row&)> name = {};
    // The repository's calls (catalogue::withRepository fills them).
    std::function<QCoro::Task<void>(ProviderContainer&)> download = {};
    std::function<QCoro::Task<void>(ProviderContainer&, Row)> destroy = {};
    std::function<QCoro::Task<void>(ProviderContainer&, std::optional<Row>, QJsonObject)> save = {};
    // The form's fields for the record it opens on (none: a new one) when
    // they depend on it, as a choice that leaves the record itself out does
    // (none: `fields`).
    std::function<std::vector<CatalogueField>(const std::optional<Row>&)> fieldsFor = {};
    // The form's rule across its fields (see CatalogueFormDialog::setComplete).
    std::function<bool(const QJsonObject& values)> complete = {};
    // The form's title when the form texts do not say it.
    std::function<QString(const S&, bool editing)> title = {};
    // The deletion's texts when `texts` do not say them (`page` for its direction).
    std::function<MasterDataDeleteTexts(const S&, const Row&, const QWidget* page)> deleteTexts = {};
    // Why a row cannot be deleted as it stands; none when it can.
    std::function<std::optional<QString>(const S&, const Row&, const QWidget* page)> deleteRefusal = {};
    // The rows when `rows` is none (catalogue::rowsThrough).
    CatalogueRowSource<Row> source = {};
    // The save that says what became of the record (catalogue::withServerRepository fills it).
    std::function<QCoro::Task<SavedOutcome>(ProviderContainer&, std::optional<Row>, QJsonObject)> judgedSave = {};
    // The columns made for the screen, when a cell's text is in its language (in place of `columns`).
    std::function<std::vector<ListColumn<Row>>(const QWidget* screen)> columnsAt = {};
    // Where the page size and the hidden columns are kept (none: under the phrase).
    std::optional<ListPrefsKeys> prefs = {};
    QString objectName = {};
    // The column first sorted by, ascending (none: the rows' order); whether a
    // newly sorted column starts ascending; the page count under the table.
    QString sortKey = {};
    bool ascending = false;
    bool pageCount = false;
    // The add, edit and delete commands need a connection (writes the server takes only).
    bool needsConnection = false;
    // The form's least width (0: the catalogue's), and whether the record names
    // a person (its values logged at debug level only).
    int formWidth = 0;
    bool personal = false;
    // What the list says once its rows are on show (a download that failed on the way).
    std::function<void(QWidget* screen, ProviderContainer&)> shown = {};
    // A form that is a page of its own in place of the fields' form (the
    // users' steps, a role's permissions), made over `list` for the record it
    // opens on (none: a new one); once it is accepted the rows are read again.
    std::function<QDialog*(ProviderContainer&, std::optional<Row>, QWidget* list)> form = {};
    // The row menu: Edit, these, then Delete, in a column this wide.
    std::vector<CatalogueRowAction<Row>> actions = {};
    double actionsWidth = 190;
    // What a double click opens in place of the edit form (a record's details).
    CatalogueRowRun<Row> open = {};
    // Whether a row may be changed at all: one that may not offers no row
    // command and opens nothing on a double click (none: every row may).
    std::function<bool(const Row&)> changeable = {};
    // What the list follows besides its rows (what a column reads): each
    // change shows the list again.
    std::function<void(ProviderContainer&, QObject* owner, std::function<void()> changed)> follow = {};
};

namespace catalogue {

// The list's calls through a local-first repository: Refresh downloads the
// table, the form creates or updates offline first, and a deletion goes to
// the server first when online (a record still in use is refused at once).
// `recordOf` gives the repository's record of a row the list shows another way.
template <class Repository, class Row, class RecordOf>
CatalogueList<Row> withRepository(CatalogueList<Row> list, const Provider<Repository>& repository, RecordOf recordOf)
{
    using Record = std::decay_t<std::invoke_result_t<RecordOf, const Row&>>;
    const Provider<Repository>* r = &repository;
    list.download = [r](ProviderContainer& c) { return c.read(*r).syncAndCache(); };
    list.destroy = [r, recordOf](ProviderContainer& c, Row row) { return c.read(*r).removeOnlineFirst(recordOf(row)); };
    list.save = [r, recordOf](ProviderContainer& c, std::optional<Row> row, QJsonObject data) {
        std::optional<Record> record;
        if (row)
            record = recordOf(*row);
        return saveRecord<Repository, Record>(&c.read(*r), std::move(record), std::move(data));
    };
    return list;
}

template <class Repository, class Row>
CatalogueList<Row> withRepository(CatalogueList<Row> list, const Provider<Repository>& repository)
{
    return withRepository(std::move(list), repository, [](const Row& row) { return row; });
}

// The rows `rowsOf` makes of what the notifier of `provider` holds (a tree:
// each node and its descendants).
template <class Row, class N, class RowsOf>
CatalogueRowSource<Row> rowsThrough(const Provider<N>& provider, RowsOf rowsOf)
{
    const Provider<N>* p = &provider;
    return {[p, rowsOf](ProviderContainer& c) { return master_data::rowsFrom<Row>(c.read(*p).state(), rowsOf); },
            [p](ProviderContainer& c, QObject* owner, std::function<void()> changed) {
                c.listen<N>(*p, owner, [changed](N&) { changed(); }, false);
            },
            [p](ProviderContainer& c) { c.invalidate(*p); }};
}

// The record a form of these fields sends when its list names none: each
// shown field's value as the server takes it, once a field is more than a
// text (a form of texts only sends them through its text rules).
inline CatalogueForm::Record typedRecordOf(const std::vector<CatalogueField>& fields)
{
    const auto typed = [](const CatalogueField& f) { return f.kind != FormField::Kind::text && f.kind != FormField::Kind::multiline; };
    if (std::none_of(fields.begin(), fields.end(), typed))
        return {};
    return [fields](const QJsonObject& values, bool editing) { return form_fields::recordOf(fields, values, editing); };
}

// The id of a record as its model carries it (0 for none).
template <class Row>
qint64 recordId(const Row& row)
{
    if constexpr (requires { row.id.value_or(0); })
        return qint64(row.id.value_or(0));
    else
        return qint64(row.id);
}

// The record's update by its id, or a new record; the server's answer.
template <class Repository, class Row>
auto sendRecord(Repository* repository, std::optional<Row> row, QJsonObject data) -> QCoro::Task<Row>
{
    if (row)
        co_return co_await repository->update(recordId(*row), std::move(data));
    co_return co_await repository->create(std::move(data));
}

template <class Repository, class Row>
QCoro::Task<void> sendOnly(Repository* repository, std::optional<Row> row, QJsonObject data)
{
    QCoro::Task<Row> sending = sendRecord<Repository, Row>(repository, std::move(row), std::move(data));
    co_await std::move(sending);
}

// The send, then what became of the record: a server-first repository's outcomeOf.
template <class Repository, class Row>
QCoro::Task<SavedOutcome> sendJudged(Repository* repository, std::optional<Row> row, QJsonObject data)
{
    QCoro::Task<Row> sending = sendRecord<Repository, Row>(repository, std::move(row), std::move(data));
    const Row saved = co_await std::move(sending);
    const auto outcome = co_await repository->outcomeOf(recordId(saved));
    using Outcome = std::remove_cvref_t<decltype(outcome)>;
    static_assert(int(Outcome::keptForLater) == int(SavedOutcome::keptForLater)
                  && int(Outcome::mayHaveBeenSaved) == int(SavedOutcome::mayHaveBeenSaved));
    co_return SavedOutcome(int(outcome));
}

// The list's calls through a repository that writes by id (server first, or
// on the server only): Refresh downloads the table, the form creates or
// updates the record of the row's id, a deletion removes it by its id. A
// server-first repository also says what became of a save.
template <class Repository, class Row>
CatalogueList<Row> withServerRepository(CatalogueList<Row> list, const Provider<Repository>& repository)
{
    const Provider<Repository>* r = &repository;
    list.download = [r](ProviderContainer& c) { return c.read(*r).syncAndCache(); };
    list.destroy = [r](ProviderContainer& c, Row row) { return c.read(*r).remove(recordId(row)); };
    list.save = [r](ProviderContainer& c, std::optional<Row> row, QJsonObject data) {
        return sendOnly<Repository, Row>(&c.read(*r), std::move(row), std::move(data));
    };
    if constexpr (requires(Repository& x) { x.outcomeOf(qint64()); })
        list.judgedSave = [r](ProviderContainer& c, std::optional<Row> row, QJsonObject data) {
            return sendJudged<Repository, Row>(&c.read(*r), std::move(row), std::move(data));
        };
    return list;
}

// A judged save that notes its outcome for the form's success bar.
template <class Row>
QCoro::Task<void> noteOutcome(std::function<QCoro::Task<SavedOutcome>(ProviderContainer&, std::optional<Row>, QJsonObject)> save,
                              ProviderContainer* container, std::optional<Row> row, QJsonObject data,
                              std::shared_ptr<std::optional<SavedOutcome>> outcome)
{
    QCoro::Task<SavedOutcome> saving = save(*container, std::move(row), std::move(data));
    *outcome = co_await std::move(saving);
}

} // namespace catalogue

template <class Row>
class CatalogueListScreen : public MasterDataListScreen<Row>
{
public:
    CatalogueListScreen(ProviderContainer& container, CatalogueList<Row> list, QWidget* parent = nullptr)
        : MasterDataListScreen<Row>(container, list.phrase, {list.view, list.add, list.edit, list.remove}, parent),
          list_(std::move(list))
    {
        if (list_.prefs)
            this->setPrefsKeys(*list_.prefs);
        if (!list_.objectName.isEmpty())
            this->setObjectName(list_.objectName);
        if (!list_.sortKey.isEmpty())
            this->setSort(list_.sortKey, true);
        if (list_.ascending)
            this->setNewSortAscending(true);
        if (list_.pageCount)
            this->setShowPageCount(true);
        if (list_.needsConnection)
            this->needConnection();
        this->setColumns(list_.columnsAt ? list_.columnsAt(this) : list_.columns);
        this->setRowActions([this](const Row& row) { return rowActions(row); }, list_.actionsWidth);
        this->setOnRowDoubleTap([this](const Row& r) {
            if (list_.open)
                this->calls_.start(list_.open(this, this->container_, r));
            else if (changeable(r) && this->may(list_.edit))
                this->navigateToForm(r);
        });
        if (list_.follow)
            list_.follow(container, this, [this] { this->render(); });
        if (list_.rows) {
            this->begin(*list_.rows);
            return;
        }
        list_.source.listen(container, this, [this] { this->render(); });
        this->begin();
    }

protected:
    QString titleText() const override { return (S::of(this).*list_.texts.title)(); }
    QString addText() const override { return (S::of(this).*list_.texts.add)(); }
    AsyncValue<std::vector<Row>> rowsState() const override
    {
        if (!list_.rows)
            return list_.source.read(this->container_);
        return master_data::rowsFrom<Row>(this->container_.read(*list_.rows).state(), &master_data::allOf<Row, QList<Row>>);
    }
    void reloadRows() override
    {
        if (list_.rows)
            this->container_.invalidate(*list_.rows);
        else
            list_.source.reload(this->container_);
    }
    QCoro::Task<void> downloadRows() override { return list_.download(this->container_); }
    QCoro::Task<void> removeRow(Row row) override { return list_.destroy(this->container_, std::move(row)); }
    QDialog* makeForm(std::optional<Row> row) override
    {
        if (list_.form)
            return list_.form(this->container_, std::move(row), this);
        std::optional<QJsonObject> initial;
        if (row)
            initial = list_.values(*row);
        ProviderContainer* c = &this->container_;
        CatalogueForm::Save save = [c, save = list_.save, row](QJsonObject data) { return save(*c, row, std::move(data)); };
        std::shared_ptr<std::optional<SavedOutcome>> outcome;
        if (list_.judgedSave) {
            outcome = std::make_shared<std::optional<SavedOutcome>>();
            save = [c, judged = list_.judgedSave, row, outcome](QJsonObject data) {
                return catalogue::noteOutcome<Row>(judged, c, row, std::move(data), outcome);
            };
        }
        std::vector<CatalogueField> fields = list_.fieldsFor ? list_.fieldsFor(row) : list_.fields;
        const CatalogueForm::Record record = list_.record ? list_.record : catalogue::typedRecordOf(fields);
        auto* dialog = new CatalogueFormDialog(this->container_, list_.entity, std::move(fields), list_.formTexts,
                                               std::move(initial), std::move(save), this);
        if (record)
            dialog->setRecord(record);
        if (list_.complete)
            dialog->setComplete(list_.complete);
        if (list_.title)
            dialog->setTitle(list_.title);
        if (outcome)
            dialog->setOutcome(outcome);
        if (list_.formWidth > 0)
            dialog->setMinimumWidth(list_.formWidth);
        dialog->form().setPersonalData(list_.personal);
        return dialog;
    }
    std::optional<QString> deleteRefusal(const Row& row) const override
    {
        return list_.deleteRefusal ? list_.deleteRefusal(S::of(this), row, this) : std::nullopt;
    }
    MasterDataDeleteTexts deleteTexts(const Row& row) const override
    {
        const S& s = S::of(this);
        if (list_.deleteTexts)
            return list_.deleteTexts(s, row, this);
        const QString name = bidi::embed(nameOf(row), this);
        const CatalogueTexts& t = list_.texts;
        MasterDataDeleteTexts texts{(s.*t.deleteTitle)(), (s.*t.deleteQuestion)(name), (s.*t.deleted)(name),
                                    [&s, failed = t.deleteFailed](const QString& error) { return (s.*failed)(error); }};
        texts.failureTextForm = t.failureTextForm;
        return texts;
    }

private:
    bool changeable(const Row& row) const { return !list_.changeable || list_.changeable(row); }
    std::vector<ListRowAction<Row>> rowActions(const Row& row)
    {
        using Action = ListRowAction<Row>;
        std::vector<Action> out;
        if (!changeable(row))
            return out;
        out.push_back({QStringLiteral("Edit"), glyphs::kEdit, [this] { return this->may(list_.edit); },
                       [this](const Row& r) { this->navigateToForm(r); }});
        for (const CatalogueRowAction<Row>& a : list_.actions)
            out.push_back({a.text, a.glyph,
                           [this, rights = a.rights, always = a.always] { return always || (!rights.isEmpty() && this->may(rights)); },
                           [this, run = a.run](const Row& r) { this->calls_.start(run(this, this->container_, r)); }, a.danger});
        out.push_back({QStringLiteral("Delete"), glyphs::kDelete, [this] { return this->may(list_.remove); },
                       [this](const Row& r) { this->calls_.start(this->deleteItem(r)); }, true});
        return out;
    }
    QString nameOf(const Row& row) const
    {
        if (list_.name)
            return list_.name(row);
        if constexpr (requires { row.name; })
            return row.name;
        return QString();
    }

    void rowsShown() override
    {
        if (list_.shown)
            list_.shown(this, this->container_);
    }

    CatalogueList<Row> list_;
};
