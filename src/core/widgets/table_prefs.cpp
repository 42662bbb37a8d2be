/*
 * Keeps the view preferences in one process-wide State, backed by QSettings once init has opened
 * it. The row density is cached and announced through notifier, while page sizes and the sidebar
 * are read from the store at each call. Without a store, writes of those two are dropped, but a
 * density change still holds for the run.
 */
#include "core/widgets/table_prefs.h"

#include <QSettings>

#include <algorithm>
#include <memory>

namespace {
struct State {
    std::unique_ptr<QSettings> store;
    bool compact = true;
};

State& state()
{
    static State s;
    return s;
}

const QString kCompactKey = QStringLiteral("ui_table_compact");
const QString kPageSizePrefix = QStringLiteral("ui_page_size_");
const QString kSidebarKey = QStringLiteral("ui_sidebar_open");

bool isChoice(int size) { return std::find(TablePrefs::kPageSizes.begin(), TablePrefs::kPageSizes.end(), size) != TablePrefs::kPageSizes.end(); }
} // namespace

TablePrefsSignals* TablePrefs::notifier()
{
    static TablePrefsSignals instance;
    return &instance;
}

void TablePrefs::init()
{
    State& s = state();
    auto store = std::make_unique<QSettings>();
    if (store->status() != QSettings::NoError)
        return;
    // Kept only after the status check, so a non-null store means it opened without error.
    s.store = std::move(store);
    s.compact = s.store->value(kCompactKey, true).toBool();
}

bool TablePrefs::compact() { return state().compact; }

void TablePrefs::setCompact(bool compact)
{
    State& s = state();
    const bool changed = s.compact != compact;
    s.compact = compact;
    // Emitted after the state is updated, so a listener that calls compact() reads the new value;
    // setting the same value again emits nothing.
    if (changed)
        Q_EMIT notifier()->compactChanged(compact);
    if (s.store)
        s.store->setValue(kCompactKey, compact);
}

int TablePrefs::pageSize(const QString& table, int fallback)
{
    // The default fallback of 0 is not a choice and becomes 50, whereas -1 is one and stays.
    const int otherwise = isChoice(fallback) ? fallback : kDefaultPageSize;
    const State& s = state();
    if (!s.store)
        return otherwise;
    bool ok = false;
    const int stored = s.store->value(kPageSizePrefix + table).toInt(&ok);
    // A missing, non-numeric or unlisted value, such as 30, yields the fallback; setPageSize
    // stores sizes unchecked, so this is where they are filtered.
    return ok && isChoice(stored) ? stored : otherwise;
}

void TablePrefs::setPageSize(const QString& table, int size)
{
    if (state().store)
        state().store->setValue(kPageSizePrefix + table, size);
}

int TablePrefs::choiceOf(int size) { return isChoice(size) ? size : -1; }

bool TablePrefs::sidebarOpen()
{
    const State& s = state();
    return s.store ? s.store->value(kSidebarKey, true).toBool() : true;
}

void TablePrefs::setSidebarOpen(bool open)
{
    if (state().store)
        state().store->setValue(kSidebarKey, open);
}

// Clears the stored entries before letting the store go, so that a following init does not read
// them back. It resets the density without emitting compactChanged.
void TablePrefs::resetForTesting(bool withStore)
{
    State& s = state();
    if (s.store)
        s.store->clear();
    s.store.reset();
    s.compact = true;
    if (withStore)
        init();
}

#include "moc_table_prefs.cpp"
