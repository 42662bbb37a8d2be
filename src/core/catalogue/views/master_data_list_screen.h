#pragma once

// The frame of CatalogueListScreen, the one screen of the catalogue lists
// (catalogue_list_screen.h), on top of the list shell: the rights of each
// action, the add button, the form dialog and its reload, the confirmed
// delete with its bars, and Refresh as the download of the table. The
// catalogue screen gives it the columns, the row menu, the rows and the
// calls of the repository from its declaration; no other list derives from it.

#include "core/l10n/retranslate.h"
#include "core/list_table/list_shell.h"
#include "core/logging/logger.h"
#include "core/providers/provider_container.h"
#include "core/sync/sync_status.h"

#include <QCoroTask>
#include <QPushButton>

#include <functional>
#include <optional>

class QDialog;
class S;

// The permission names of a list, per action: any of an action's names
// grants it, an empty list offers it to nobody; the role "Admin" passes
// every test.
struct MasterDataRights {
    QStringList view = {}; // shows the list
    QStringList add = {};
    QStringList edit = {};
    QStringList remove = {};
};

// The texts of one deletion.
struct MasterDataDeleteTexts {
    QString title;
    QString question;
    QString success;
    std::function<QString(const QString&)> failure; // of the error's text
    QString failureTitle = {};                     // empty: the generic "Error"
    QString confirmLabel = {};                     // empty: the catalogue's "Delete"
    bool failureTextForm = false;                  // the error's text form ("Exception: " and the message)
};

namespace master_data {
// Whether the signed-in user holds `permission` (an administrator holds all);
// no while the profile is not loaded.
bool allowed(ProviderContainer& container, const QString& permission);
bool allowedAny(ProviderContainer& container, const QStringList& permissions);

// Opens `dialog` modal over `page`; `saved` runs when it is accepted while the page is there.
void openForm(QWidget* page, QDialog* dialog, std::function<void()> saved);
// Asks first; then `remove`, the success bar and `removed`, or the failure bar.
QCoro::Task<void> confirmAndDelete(QWidget* page, MasterDataDeleteTexts texts, std::function<QCoro::Task<void>()> remove,
                                   std::function<void()> removed);
// A notice in place of the confirmation: nothing is deleted.
QCoro::Task<void> refuseDelete(QWidget* page, QString title, QString reason);
// "Syncing...", the download, then "Synced" and `done`, or the failure bar.
QCoro::Task<void> refresh(QWidget* page, std::function<QCoro::Task<void>()> download, std::function<void()> done);
// A task already done: what a command that does nothing hands back.
QCoro::Task<void> nothingToDo();
// The add button of a list's header.
QPushButton* addButton(QWidget* parent);
// The permission profile: loading (nullopt), failed (its message) or loaded (empty text).
std::optional<QString> profileProblem(ProviderContainer& container, bool* loading);
// The notice of a permission profile that could not be read.
QString permissionsProblemText(const QWidget* page, const QString& problem);
// `changed` runs whenever the profile changes, while `owner` lives.
void onProfileChange(ProviderContainer& container, QObject* owner, std::function<void()> changed);
// The page's texts: the catalogue's "Access Denied" and "Error loading permissions: ".
QString accessDeniedText(const QWidget* page);
// The rows a list shows of its provider's state: `rowsOf` turns the loaded list into rows.
template <class Row, class List, class F>
AsyncValue<std::vector<Row>> rowsFrom(const AsyncValue<List>& state, F rowsOf)
{
    if (const List* list = state.valueOrNull())
        return AsyncValue<std::vector<Row>>::data(rowsOf(*list));
    if (state.hasError())
        return AsyncValue<std::vector<Row>>::error(state.error());
    return AsyncValue<std::vector<Row>>::loading();
}
template <class Row, class List>
std::vector<Row> allOf(const List& list)
{
    return std::vector<Row>(list.cbegin(), list.cend());
}
// "loading", "error", "denied" or "table" from the shell's state.
QString stateName(const QString& shellState, bool denied);
// Whether the server can be reached now; `changed` runs with each change, while `owner` lives.
bool connected(ProviderContainer& container);
void onConnectionChange(ProviderContainer& container, QObject* owner, std::function<void(bool online)> changed);
} // namespace master_data

template <class Row>
class MasterDataListScreen : public ListShell<Row>
{
public:
    QPushButton* addButton() const { return add_; }
    QString stateName() const { return master_data::stateName(ListShell<Row>::stateName(), denied_); }
    bool may(const QString& permission) const
    {
        return (!needsConnection_ || online_) && master_data::allowed(container_, permission);
    }
    bool may(const QStringList& permissions) const
    {
        return (!needsConnection_ || online_) && master_data::allowedAny(container_, permissions);
    }
    bool isOnline() const { return online_; }

    // A new record without the create right, or an existing one without the
    // update right, opens nothing.
    void navigateToForm(std::optional<Row> row)
    {
        if (!may(row ? rights_.edit : rights_.add)) {
            logger().warning(QStringLiteral("[%1] The user may not %2 this record; no form opened.")
                                 .arg(this->exportTitle(), row ? QStringLiteral("edit") : QStringLiteral("add")));
            return;
        }
        master_data::openForm(this, makeForm(std::move(row)), [this] { reloadRows(); });
    }
    // These hand back the task of the step they start (no coroutine of their
    // own is compiled for each row type).
    QCoro::Task<void> deleteItem(Row row)
    {
        if (!may(rights_.remove))
            return master_data::nothingToDo();
        if (std::optional<QString> reason = deleteRefusal(row))
            return master_data::refuseDelete(this, deleteTexts(row).title, *reason);
        std::function<QCoro::Task<void>()> remove = [this, row]() { return removeRow(row); };
        return master_data::confirmAndDelete(this, deleteTexts(row), std::move(remove), [this] { reloadRows(); });
    }
    QCoro::Task<void> refreshRows()
    {
        std::function<QCoro::Task<void>()> download = [this]() { return downloadRows(); };
        return master_data::refresh(this, std::move(download), [this] { reloadRows(); });
    }

protected:
    MasterDataListScreen(ProviderContainer& container, QString phrase, MasterDataRights rights, QWidget* parent)
        : ListShell<Row>(phrase, {phrase.toLower(), phrase.toLower() + QStringLiteral("_hidden_cols")}, parent),
          container_(container), rights_(std::move(rights))
    {
        add_ = master_data::addButton(this);
        this->addHeaderWidget(add_);
        QObject::connect(add_, &QPushButton::clicked, this, [this] { navigateToForm(std::nullopt); });
        this->setSearchPlaceholder(QStringLiteral("Search ..."), 260);
        this->setSearchDelay(0);
        // The rows come whole from the local table; Refresh downloads first.
        this->setPageRequester([this](ListRequest) { return refreshRows(); });
    }

    // The rows' provider as it stands.
    virtual AsyncValue<std::vector<Row>> rowsState() const = 0;
    virtual void reloadRows() = 0;
    virtual QCoro::Task<void> downloadRows() = 0;
    virtual QCoro::Task<void> removeRow(Row row) = 0;
    virtual QDialog* makeForm(std::optional<Row> row) = 0;
    virtual MasterDataDeleteTexts deleteTexts(const Row& row) const = 0;
    // Why this row cannot be deleted as it stands; none when it can.
    virtual std::optional<QString> deleteRefusal(const Row&) const { return std::nullopt; }
    // The add button's label and anything else of the list's own.
    virtual QString addText() const = 0;
    virtual void retranslateList() {}
    // After the rows are on show.
    virtual void rowsShown() {}

    // The commands (add, edit, delete, a double click) need a connection:
    // offline they are gone and the rows stay on show as this computer's copy.
    void needConnection()
    {
        needsConnection_ = true;
        online_ = master_data::connected(container_);
        master_data::onConnectionChange(container_, this, [this](bool online) {
            online_ = online;
            render();
        });
    }

    // Call at the end of the list's constructor, with `rows` the notifier of its rows.
    template <class N>
    void begin(const Provider<N>& rows)
    {
        container_.listen<N>(rows, this, [this](N&) { render(); }, false);
        begin();
    }
    void begin()
    {
        master_data::onProfileChange(container_, this, [this] { render(); });
        // Rows read before a sync keep the local ids of what it sent and hide
        // deletions the server refused (and put back): a finished sync reads
        // the rows again.
        container_.listen<SyncStatusNotifier>(syncStatusProvider, this, [this](SyncStatusNotifier& n) {
            if (n.value() == SyncStatus::success || n.value() == SyncStatus::failed)
                reloadRows();
        }, false);
        l10n::onLanguageChange(this, [this] { retranslate(); });
        retranslate();
    }
    // Shows the rights and the rows as they stand now.
    void render()
    {
        add_->setVisible(may(rights_.add));
        denied_ = false;
        bool loading = false;
        const std::optional<QString> problem = master_data::profileProblem(container_, &loading);
        if (problem) {
            this->showNotice(master_data::permissionsProblemText(this, *problem));
            return;
        }
        if (loading) {
            this->clearNotice();
            this->showState(AsyncValue<ListPage<Row>>::loading());
            return;
        }
        if (!master_data::allowedAny(container_, rights_.view)) {
            // A page the user may not see offers nothing either.
            add_->setVisible(false);
            denied_ = true;
            this->showNotice(master_data::accessDeniedText(this));
            return;
        }
        this->clearNotice();
        const AsyncValue<std::vector<Row>> rows = rowsState();
        if (const std::vector<Row>* list = rows.valueOrNull()) {
            this->showAllRows(*list, needsConnection_ && !online_);
            rowsShown();
        }
        else if (rows.hasError())
            this->showState(AsyncValue<ListPage<Row>>::error(rows.error()));
        else
            this->showState(AsyncValue<ListPage<Row>>::loading());
    }

    ProviderContainer& container_;

private:
    void retranslate()
    {
        this->setTitle(this->exportTitle());
        add_->setText(addText());
        retranslateList();
        render();
    }

    MasterDataRights rights_;
    QPushButton* add_ = nullptr;
    bool denied_ = false;
    bool needsConnection_ = false;
    bool online_ = true;
};
