#pragma once

#include "core/providers/notifier.h"
#include "core/providers/task_scope.h"
#include "core/keyboard/virtual_keyboard_backend.h"

#include <QString>

#include <QCoroTask>

#include <cstdint>
#include <memory>
#include <optional>

// Layout of the on-screen keyboard; the value is what the touch keyboard's
// layout preference holds.
enum class KeyboardMode { full, numbersOnly };

std::uint32_t layoutValue(KeyboardMode mode);
// "KeyboardMode.full", "KeyboardMode.numbersOnly".
QString keyboardModeName(KeyboardMode mode);

// Opens and closes the on-screen keyboard. Forms call show() while one of
// their text fields has focus (in touch mode or when forced) and hide()
// otherwise. Neither call ever fails to its caller: failures are logged.
// Calls take effect in the order they were made: focus moving from one field
// to another issues hide then show without waiting, and a hide still running
// its fallback script must not minimise the keyboard that the show opened.
// The service runs each call in a scope of its own, so no caller holds or
// drops one: the keyboard is the process's, not a screen's.
class VirtualKeyboardService
{
public:
    static void show(KeyboardMode mode = KeyboardMode::full);
    static void hide();
    // Ends once every call made before it has run (those calls take turns).
    static QCoro::Task<void> settled();
    // The calls made that have not run to their end.
    static int running();

    // The handle 04090409: English (United States) with the US layout.
    static constexpr std::uint32_t kUsEnglishLayout = 0x04090409;

    // Replaces the platform backend (tests); nullptr restores the platform's own.
    static void setBackendForTesting(std::unique_ptr<VirtualKeyboardBackend> backend);

private:
    static VirtualKeyboardBackend& backend();
    static void writeLayoutValue(KeyboardMode mode);
    static TaskScope& calls();
    static QCoro::Task<void> showInTurn(KeyboardMode mode);
    static QCoro::Task<void> hideInTurn();
    static QCoro::Task<void> showNow(KeyboardMode mode);
    static QCoro::Task<void> hideNow();
};

// Whether a form should open the keyboard for a focused field.
inline bool keyboardWanted(bool touchMode, bool forced) { return touchMode || forced; }

// Where the forced-keyboard option is kept (the app-settings table, under
// "ui_force_virtual_keyboard"). Both calls may throw.
class KeyboardOptionStore
{
public:
    virtual ~KeyboardOptionStore() = default;
    virtual QCoro::Task<std::optional<QString>> read(const QString& key) = 0;
    virtual QCoro::Task<void> write(const QString& key, const QString& value) = 0;
};

// The user's option to use the on-screen keyboard without touch input. False
// from creation until the stored value has been read; any letter case of
// "true" reads as true.
class ForceKeyboardNotifier : public Notifier<bool>
{
public:
    static inline const QString kSettingKey = QStringLiteral("ui_force_virtual_keyboard");

    explicit ForceKeyboardNotifier(std::shared_ptr<KeyboardOptionStore> store);

    QCoro::Task<void> load();
    // load() for the provider that builds this notifier: held until it ends.
    void start() { calls_.start(load()); }
    // Inverts the option at once, then stores "true" or "false". A failed
    // write is logged; the option stays in force for this run.
    QCoro::Task<void> toggle();

private:
    std::shared_ptr<KeyboardOptionStore> store_;
    TaskScope calls_;
};
