#pragma once

#include <QString>

#include <QCoroTask>

#include <cstdint>
#include <memory>
#include <optional>

// The operating-system side of the on-screen keyboard, one call per native
// step, so that VirtualKeyboardService keeps the order and the failure rules
// and can be tested against a recording fake. Windows drives the touch
// keyboard (TabTip); Linux starts an installed on-screen keyboard program.
class VirtualKeyboardBackend
{
public:
    enum class LayoutWrite {
        Written,     // the preference was stored
        KeyMissing,  // the preference key does not exist; it is never created
        Unsupported, // this platform keeps no layout preference
    };

    virtual ~VirtualKeyboardBackend() = default;

    // Activates the keyboard layout `layout` (04090409: English, United States) for this thread.
    virtual void activateKeyboardLayout(std::uint32_t layout) = 0;
    // Stores the touch keyboard's layout preference (1 full, 2 numbers only). Throws on failure.
    virtual LayoutWrite writeLayoutPreference(std::uint32_t value) = 0;
    // Starts the keyboard program, detached. Throws when it cannot be started.
    virtual void launchKeyboard() = 0;
    // A top-level window with this class and title; an empty text matches any.
    virtual std::optional<std::uintptr_t> findWindow(const QString& className, const QString& title) = 0;
    // Sends the window the system command "close", synchronously.
    virtual void sendCloseCommand(std::uintptr_t window) = 0;
    // The fallback when no keyboard window was found: minimises the keyboard
    // process's main window with a script, awaited.
    virtual QCoro::Task<void> runMinimizeScript() = 0;
};

// The backend of the platform the program was built for.
std::unique_ptr<VirtualKeyboardBackend> createPlatformVirtualKeyboardBackend();
