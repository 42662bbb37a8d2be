/*
 * Keeps view choices of the selling screen: panel changes replace the whole layout state in
 * memory, while the mute flag is also written through a PreferencesStore and read back when its
 * notifier is made.
 */
#include "features/pos/providers/pos_view_preferences.h"

#include <QSettings>

std::optional<bool> InMemorySharedPreferences::getBool(const QString& key) const
{
    const auto it = values_.constFind(key);
    if (it == values_.constEnd() || it->typeId() != QMetaType::Bool)
        return std::nullopt;
    return it->toBool();
}

bool InMemorySharedPreferences::setBool(const QString& key, bool value)
{
    values_.insert(key, value);
    return true;
}

std::optional<bool> SettingsPreferences::getBool(const QString& key) const
{
    QSettings settings;
    if (!settings.contains(key))
        return std::nullopt;
    // A settings file may hold the flag as text; toBool reads "false" and "0" as false.
    return settings.value(key).toBool();
}

bool SettingsPreferences::setBool(const QString& key, bool value)
{
    QSettings settings;
    settings.setValue(key, value);
    // Writes at once, so that status() below reports on this write.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

void PosLayoutNotifier::toggleProductPanel()
{
    PosLayoutConfig next = state();
    next.isProductPanelVisible = !next.isProductPanelVisible;
    setState(next);
}

void PosLayoutNotifier::swapPanels()
{
    PosLayoutConfig next = state();
    next.isCartOnLeft = !next.isCartOnLeft;
    setState(next);
}

SoundNotifier::SoundNotifier(PreferencesStore& store) : Notifier<bool>(store.getBool(kKey).value_or(false)), store_(store)
{
}

void SoundNotifier::toggleMute()
{
    const bool next = !state();
    setState(next);
    // A failed write does not undo the change in state.
    store_.setBool(kKey, next);
}

#include "moc_pos_view_preferences.cpp"
