#pragma once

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

// What stands before the rows of a stock list (ListShellBase::showBeforeRows):
// the notice without the right to view (`noPermission`), the failure to read
// the rights, loading, or the failure to read the list (`failure`); nothing
// once the list was read (`loaded`).
ListBeforeRows beforeRows(ProviderContainer& container, bool loaded, const std::optional<QString>& failure,
                          const QString& noPermission);
} // namespace stock_lists
