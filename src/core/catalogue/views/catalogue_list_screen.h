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
};

namespace catalogue {

// The list's calls through a local-first repository: Refresh downloads the
// table, the form creates or updates offline first, and a deletion goes to
// the server first when online (a record still in use is refused at once).
template <class Repository, class Row>
CatalogueList<Row> withRepository(CatalogueList<Row> list, const Provider<Repository>& repository)
{
    const Provider<Repository>* r = &repository;
    list.download = [r](ProviderContainer& c) { return c.read(*r).syncAndCache(); };
    list.remove = [r](ProviderContainer& c, Row row) { return c.read(*r).removeOnlineFirst(std::move(row)); };
    list.save = [r](ProviderContainer& c, std::optional<Row> row, QJsonObject data) {
        return saveRecord<Repository, Row>(&c.read(*r), std::move(row), std::move(data));
    };
    return list;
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
        this->begin(*list_.rows);
    }

protected:
    QString titleText() const override { return (S::of(this).*list_.texts.title)(); }
    QString addText() const override { return (S::of(this).*list_.texts.add)(); }
    AsyncValue<std::vector<Row>> rowsState() const override
    {
        return master_data::rowsFrom<Row>(this->container_.read(*list_.rows).state(), &master_data::allOf<Row, QList<Row>>);
    }
    void reloadRows() override { this->container_.invalidate(*list_.rows); }
    QCoro::Task<void> downloadRows() override { return list_.download(this->container_); }
    QCoro::Task<void> removeRow(Row row) override { return list_.remove(this->container_, std::move(row)); }
    QDialog* makeForm(std::optional<Row> row) override
    {
        std::optional<QJsonObject> initial;
        if (row)
            initial = list_.values(*row);
        ProviderContainer* c = &this->container_;
        auto save = [c, save = list_.save, row](QJsonObject data) { return save(*c, row, std::move(data)); };
        auto* dialog = new CatalogueFormDialog(this->container_, list_.entity, list_.fields, list_.formTexts, std::move(initial),
                                               std::move(save), this);
        if (list_.record)
            dialog->setRecord(list_.record);
        return dialog;
    }
    MasterDataDeleteTexts deleteTexts(const Row& row) const override
    {
        const S& s = S::of(this);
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
