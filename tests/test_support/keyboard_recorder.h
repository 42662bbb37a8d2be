#pragma once

// A stand-in for the operating system's on-screen keyboard that records what
// it was asked to do: "show" when launched, "hide" when told to close.

#include "core/keyboard/virtual_keyboard_util.h"

#include <QStringList>

class KeyboardRecorder : public VirtualKeyboardBackend
{
public:
    explicit KeyboardRecorder(QStringList* calls) : calls_(calls) {}
    void activateKeyboardLayout(std::uint32_t) override {}
    LayoutWrite writeLayoutPreference(std::uint32_t) override { return LayoutWrite::Unsupported; }
    void launchKeyboard() override { calls_->append(QStringLiteral("show")); }
    std::optional<std::uintptr_t> findWindow(const QString&, const QString&) override { return 1; }
    void sendCloseCommand(std::uintptr_t) override { calls_->append(QStringLiteral("hide")); }
    QCoro::Task<void> runMinimizeScript() override { co_return; }

private:
    QStringList* calls_;
};
