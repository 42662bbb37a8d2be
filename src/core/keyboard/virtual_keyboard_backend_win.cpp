#include <QtGlobal>

#ifdef Q_OS_WIN

#include "core/keyboard/virtual_keyboard_backend.h"

#include <QProcess>
#include <QStringList>

#include <QCoroProcess>

#include <stdexcept>
#include <string>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace {
const wchar_t* kTabletTipKey = L"SOFTWARE\\Microsoft\\TabletTip\\1.7";
const wchar_t* kLayoutValue = L"KeyboardLayoutPreference";

// Drives the Windows touch keyboard (TabTip) through user32 and advapi32.
class WindowsVirtualKeyboardBackend : public VirtualKeyboardBackend
{
public:
    void activateKeyboardLayout(std::uint32_t layout) override
    {
        ActivateKeyboardLayout(reinterpret_cast<HKL>(static_cast<std::uintptr_t>(layout)), 0);
    }

    LayoutWrite writeLayoutPreference(std::uint32_t value) override
    {
        HKEY key = nullptr;
        // Open only: the key belongs to the touch keyboard and is never created here.
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kTabletTipKey, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
            return LayoutWrite::KeyMissing;
        const DWORD data = value;
        RegSetValueExW(key, kLayoutValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof(data));
        RegCloseKey(key);
        return LayoutWrite::Written;
    }

    void launchKeyboard() override
    {
        const QString tabTip = QStringLiteral("C:\\Program Files\\Common Files\\Microsoft Shared\\ink\\TabTip.exe");
        if (!QProcess::startDetached(QStringLiteral("explorer.exe"), {tabTip}))
            throw std::runtime_error("could not start explorer.exe");
    }

    std::optional<std::uintptr_t> findWindow(const QString& className, const QString& title) override
    {
        const std::wstring cls = className.toStdWString();
        const std::wstring ttl = title.toStdWString();
        HWND hwnd = FindWindowW(className.isEmpty() ? nullptr : cls.c_str(), title.isEmpty() ? nullptr : ttl.c_str());
        if (!hwnd)
            return std::nullopt;
        return reinterpret_cast<std::uintptr_t>(hwnd);
    }

    void sendCloseCommand(std::uintptr_t window) override
    {
        SendMessageW(reinterpret_cast<HWND>(window), WM_SYSCOMMAND, SC_CLOSE, 0);
    }

    QCoro::Task<void> runMinimizeScript() override
    {
        static const QString script = QStringLiteral(
            "$p = Get-Process TabTip -ErrorAction SilentlyContinue; "
            "if ($p -and $p.MainWindowHandle -ne 0) { "
            "$sig = '[DllImport(\"user32.dll\")] public static extern bool ShowWindowAsync(IntPtr hWnd, int nCmdShow);'; "
            "$t = Add-Type -MemberDefinition $sig -Name Win32ShowWindow -Namespace Win32 -PassThru; "
            "[void]$t::ShowWindowAsync($p.MainWindowHandle, 2) }");
        QProcess process;
        process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments* args) {
            args->flags |= CREATE_NO_WINDOW;
        });
        process.start(QStringLiteral("powershell.exe"),
                      {QStringLiteral("-NoProfile"), QStringLiteral("-WindowStyle"), QStringLiteral("Hidden"),
                       QStringLiteral("-Command"), script});
        co_await qCoro(process).waitForFinished();
    }
};
} // namespace

std::unique_ptr<VirtualKeyboardBackend> createPlatformVirtualKeyboardBackend()
{
    return std::make_unique<WindowsVirtualKeyboardBackend>();
}

#endif
