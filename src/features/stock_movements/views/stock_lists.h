#pragma once

#include "core/l10n/retranslate.h"
#include "core/list_table/list_shell.h"
#include "core/providers/provider_container.h"

#include <QCoroTask>
#include <QHash>

#include <functional>
#include <optional>

class QComboBox;

// What the lists of stock adjustments and stock transfers do alike.
namespace stock_lists {
// Whether the signed-in user's rights grant `permission`.
bool can(ProviderContainer& container, const QString& permission);
// A location filter: "All", then the stored business locations; the chosen
// one stays chosen. `names`, when given, is filled with the locations' names.
void fillLocations(QComboBox* box, ProviderContainer& container, QHash<qint64, QString>* names = nullptr);
// Asks `question` before a delete and runs `removal` on yes; its failure
// shows beside `page` and answers false, as does a No.
QCoro::Task<bool> confirmRemoval(QWidget* page, QString question, std::function<QCoro::Task<void>()> removal);

// Follows what the list depends on: `rerender` on a change of the rights,
// `locationsChanged` (then `rerender`) on a change of the stored locations,
// `reload(true)` once the connection is back and `reload(false)` after a
// pass of the queue, while `known()` says the list was read (or failed).
struct Followers {
    std::function<void()> rerender;
    std::function<void()> locationsChanged;
    std::function<void(bool backOnline)> reload;
    std::function<bool()> known;
};
void follow(ProviderContainer& container, QObject* owner, Followers followers);

// What stands before the rows: the notice without the right to view
// (`noPermission`), the failure to read the rights, loading, or the failure
// to read the list. Answers the state to show, none when the rows show.
enum class Gate { notice, rows, loading, failed };
Gate gateOf(ProviderContainer& container, const QString& viewPermission, bool loaded, bool failed, QString& noticeText,
            const QString& noPermission);
} // namespace stock_lists

// A stock list screen: a list shell that shows its notice, loading and
// failure states alike (see stock_lists::gateOf).
template <class Row>
class StockListScreen : public ListShell<Row>
{
protected:
    StockListScreen(ProviderContainer& container, QString title, ListPrefsKeys prefs, QWidget* parent)
        : ListShell<Row>(std::move(title), std::move(prefs), parent), container_(container)
    {
    }

    bool can(const QString& permission) const { return stock_lists::can(container_, permission); }

    // The last of the set-up: the texts now and at each change of language,
    // the filters in sight (the list opens filtered to today, and the date
    // range that hides the older records is there to be seen), the first read.
    void startWithTexts(std::function<void()> retranslate)
    {
        retranslate();
        l10n::onLanguageChange(this, retranslate);
        this->filtersButton()->setChecked(true);
        this->start();
    }

    // Shows the state before the rows; true when the rows are to show.
    bool showGate(const QString& noPermission, bool loaded, const std::optional<QString>& error)
    {
        QString notice;
        switch (stock_lists::gateOf(container_, QStringLiteral("purchase.view"), loaded, error.has_value(), notice, noPermission)) {
        case stock_lists::Gate::notice:
            this->showNotice(notice);
            return false;
        case stock_lists::Gate::loading:
            this->clearNotice();
            this->showState(AsyncValue<ListPage<Row>>::loading());
            return false;
        case stock_lists::Gate::failed:
            this->clearNotice();
            this->showState(AsyncValue<ListPage<Row>>::error(*error));
            return false;
        case stock_lists::Gate::rows:
            break;
        }
        this->clearNotice();
        return true;
    }

    ProviderContainer& container_;
};
