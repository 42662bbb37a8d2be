/*
 * Supplies the callback that warns, in an info bar over a program window, that the keyring did not
 * keep the sign-in. The callback only queues the work; the window is looked up when the event loop
 * runs it, so one closed in between is not used.
 */
#include "features/auth/views/keyring_notice.h"

#include "core/providers/provider_container.h"
#include "core/secrets/secret_providers.h"
#include "core/widgets/info_bar.h"
#include "generated/l10n/s.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace {
// Long enough to be read while the keyring's own window has just closed.
constexpr int kKeyringNoticeMs = 10000;
} // namespace

QWidget* keyringNoticeWindow()
{
    if (QWidget* active = QApplication::activeWindow(); active && active->isVisible())
        return active;
    // No window is active while another program has the focus. The exact type test passes over
    // dialogs, menus and tooltips, which are top-level widgets as well.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isWindow() && top->isVisible() && top->windowType() == Qt::Window)
            return top;
    return nullptr;
}

void provideKeyringNotice(ProviderContainer& container)
{
    container.overrideWithBuild(keyringNoticeProvider, [](Ref&) {
        auto notice = std::make_unique<KeyringNotice>();
        notice->keptInMemory = [] {
            // From the event loop: the keyring's answer arrives in the middle of the sign-in's work.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [] {
                    QWidget* window = keyringNoticeWindow();
                    // With no window on screen the notice is dropped, not kept for later.
                    if (!window)
                        return;
                    const S& s = S::of(window);
                    if (InfoBar* bar = showInfoBar(window, s.login_keyringNotKeptTitle(), s.login_keyringNotKeptBody(),
                                                   InfoBarSeverity::warning))
                        bar->setDurationMs(kKeyringNoticeMs);
                },
                Qt::QueuedConnection);
        };
        return notice;
    });
}
