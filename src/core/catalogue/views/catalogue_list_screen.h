#pragma once

// A catalogue list given whole by its declaration: its columns, the notifier
// of its rows, the text fields of its form, its texts in the catalogue and
// its repository's calls. A catalogue entity with nothing of its own on
// screen (brands) writes only that declaration; one with a form or rules of
// its own derives from MasterDataListScreen.

#include "core/widgets/bidi_text.h"
#include "generated/l10n/s.h"
#include "core/catalogue/views/catalogue_form_dialog.h"
#include "core/catalogue/views/master_data_list_screen.h"

#include <QList>

// The list's own texts in the catalogue; the delete texts take the record's name.
struct CatalogueTexts {
    QString (S::*title)() const = nullptr;
    QString (S::*add)() const = nullptr;
    QString (S::*deleteTitle)() const = nullptr;
    QString (S::*deleteQuestion)(const l10n::Arg& name) const = nullptr;
    QString (S::*deleted)(const l10n::Arg& name) const = nullptr;
    QString (S::*deleteFailed)(const l10n::Arg& error) const = nullptr;
};

// Rows read another way than a notifier of the rows themselves (a tree shown
// flat): their state as rows, whom to follow, and a fresh read.
template <class Row>
struct CatalogueRowSource {
    std::function<AsyncValue<std::vector<Row>>(ProviderContainer&)> read;
    std::function<void(ProviderContainer&, QObject* owner, std::function<void()> changed)> listen;
    std::function<void(ProviderContainer&)> reload;
};

template <class Row>
struct CatalogueList {
    QString entity; // "Brand": the form's object name ("BrandForm") and the log's noun
    QString phrase; // "Brands": the export's title and the key of the saved preferences
    MasterDataRights rights;
    std::vector<ListColumn<Row>> columns;
    const Provider<FetchNotifier<QList<Row>>>* rows = nullptr;
    CatalogueTexts texts;
    std::vector<CatalogueField> fields;
    CatalogueFormTexts formTexts;
    // A record's values by field key, for its edit form.
    std::function<QJsonObject(const Row&)> values;
    // The record its form sends (none: each field's text trimmed, a blank
    // optional one as null).
    CatalogueForm::Record record = {};
    // The record's name in the delete texts (none: its `name`).
    std::function<QString(const Row&)> name = {};
    // The repository's calls (catalogue::withRepository fills them).
    std::function<QCoro::Task<void>(ProviderContainer&)> download = {};
    std::function<QCoro::Task<void>(ProviderContainer&, Row)> remove = {};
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
    list.remove = [r, recordOf](ProviderContainer& c, Row row) { return c.read(*r).removeOnlineFirst(recordOf(row)); };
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

} // namespace catalogue

template <class Row>
class CatalogueListScreen : public MasterDataListScreen<Row>
{
public:
    CatalogueListScreen(ProviderContainer& container, CatalogueList<Row> list, QWidget* parent = nullptr)
        : MasterDataListScreen<Row>(container, list.phrase, list.rights, parent), list_(std::move(list))
    {
        this->setColumns(list_.columns);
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
    QCoro::Task<void> removeRow(Row row) override { return list_.remove(this->container_, std::move(row)); }
    QDialog* makeForm(std::optional<Row> row) override
    {
        std::optional<QJsonObject> initial;
        if (row)
            initial = list_.values(*row);
        ProviderContainer* c = &this->container_;
        auto save = [c, save = list_.save, row](QJsonObject data) { return save(*c, row, std::move(data)); };
        std::vector<CatalogueField> fields = list_.fieldsFor ? list_.fieldsFor(row) : list_.fields;
        auto* dialog = new CatalogueFormDialog(this->container_, list_.entity, std::move(fields), list_.formTexts,
                                               std::move(initial), std::move(save), this);
        if (list_.record)
            dialog->setRecord(list_.record);
        if (list_.complete)
            dialog->setComplete(list_.complete);
        if (list_.title)
            dialog->setTitle(list_.title);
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
        return {(s.*t.deleteTitle)(), (s.*t.deleteQuestion)(name), (s.*t.deleted)(name),
                [&s, failed = t.deleteFailed](const QString& error) { return (s.*failed)(error); }};
    }

private:
    QString nameOf(const Row& row) const
    {
        if (list_.name)
            return list_.name(row);
        if constexpr (requires { row.name; })
            return row.name;
        return QString();
    }

    CatalogueList<Row> list_;
};
