#pragma once

#include "core/providers/notifier.h"
#include "features/pos/models/pos_layout_config.h"

#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>

// The small preferences store of view settings (the mute flag).
class PreferencesStore
{
public:
    virtual ~PreferencesStore() = default;
    virtual std::optional<bool> getBool(const QString& key) const = 0;
    virtual bool setBool(const QString& key, bool value) = 0;
};

// Kept in memory only: stands in while the real store is not at hand.
class InMemorySharedPreferences : public PreferencesStore
{
public:
    std::optional<bool> getBool(const QString& key) const override;
    bool setBool(const QString& key, bool value) override;

private:
    QHash<QString, QVariant> values_;
};

// The platform's preferences (QSettings of the application).
class SettingsPreferences : public PreferencesStore
{
public:
    std::optional<bool> getBool(const QString& key) const override;
    bool setBool(const QString& key, bool value) override;
};

class PosLayoutNotifier : public Notifier<PosLayoutConfig>
{
    Q_OBJECT
public:
    void toggleProductPanel();
    void swapPanels();
};

// True while the point-of-sale sounds are muted ("pos_sound_is_muted").
class SoundNotifier : public Notifier<bool>
{
    Q_OBJECT
public:
    static inline const QString kKey = QStringLiteral("pos_sound_is_muted");
    explicit SoundNotifier(PreferencesStore& store);
    // Flips the state at once, then writes it.
    void toggleMute();

private:
    PreferencesStore& store_;
};
