#include "core/keyboard/virtual_keyboard_util.h"

#include "core/logging/logger.h"
#include "core/utils/signal_wait.h"


#include <array>
#include <exception>
#include <utility>

namespace {
std::unique_ptr<VirtualKeyboardBackend>& backendSlot()
{
    static std::unique_ptr<VirtualKeyboardBackend> slot;
    return slot;
}

QString errorText(const std::exception& e) { return QString::fromUtf8(e.what()); }

// Hands out turns so that keyboard operations run one after the other, in call order.
class KeyboardTurns : public QObject
{
    Q_OBJECT
public:
    static KeyboardTurns& instance()
    {
        static KeyboardTurns turns;
        return turns;
    }
    quint64 take() { return next_++; }
    bool isServing(quint64 ticket) const { return serving_ == ticket; }
    void advance()
    {
        ++serving_;
        Q_EMIT advanced();
    }

Q_SIGNALS:
    void advanced();

private:
    quint64 next_ = 0;
    quint64 serving_ = 0;
};

QCoro::Task<void> waitForTurn(quint64 ticket)
{
    KeyboardTurns& turns = KeyboardTurns::instance();
    while (!turns.isServing(ticket))
        co_await signal_wait::next(&turns, &KeyboardTurns::advanced);
}
} // namespace

TaskScope& VirtualKeyboardService::calls()
{
    static TaskScope scope;
    return scope;
}

void VirtualKeyboardService::show(KeyboardMode mode) { calls().start(showInTurn(mode)); }

void VirtualKeyboardService::hide() { calls().start(hideInTurn()); }

int VirtualKeyboardService::running() { return calls().running(); }

// The ticket is taken before the first wait, as the call is made: that is what
// keeps the calls in the order they were made.
QCoro::Task<void> VirtualKeyboardService::showInTurn(KeyboardMode mode)
{
    const quint64 ticket = KeyboardTurns::instance().take();
    co_await waitForTurn(ticket);
    co_await showNow(mode);
    KeyboardTurns::instance().advance();
}

QCoro::Task<void> VirtualKeyboardService::hideInTurn()
{
    const quint64 ticket = KeyboardTurns::instance().take();
    co_await waitForTurn(ticket);
    co_await hideNow();
    KeyboardTurns::instance().advance();
}

QCoro::Task<void> VirtualKeyboardService::settled()
{
    const quint64 ticket = KeyboardTurns::instance().take();
    co_await waitForTurn(ticket);
    KeyboardTurns::instance().advance();
}

std::uint32_t layoutValue(KeyboardMode mode) { return mode == KeyboardMode::numbersOnly ? 2 : 1; }

QString keyboardModeName(KeyboardMode mode)
{
    return mode == KeyboardMode::numbersOnly ? QStringLiteral("KeyboardMode.numbersOnly")
                                             : QStringLiteral("KeyboardMode.full");
}

void VirtualKeyboardService::setBackendForTesting(std::unique_ptr<VirtualKeyboardBackend> backend)
{
    backendSlot() = std::move(backend);
}

VirtualKeyboardBackend& VirtualKeyboardService::backend()
{
    auto& slot = backendSlot();
    if (!slot)
        slot = createPlatformVirtualKeyboardBackend();
    return *slot;
}

void VirtualKeyboardService::writeLayoutValue(KeyboardMode mode)
{
    try {
        switch (backend().writeLayoutPreference(layoutValue(mode))) {
        case VirtualKeyboardBackend::LayoutWrite::Written:
            logger().info(QStringLiteral("🔧 Set TabletTip layout to ") + keyboardModeName(mode) + QStringLiteral("."));
            break;
        case VirtualKeyboardBackend::LayoutWrite::KeyMissing:
            logger().warning(QStringLiteral("[VirtualKeyboard] TabletTip registry key not found; layout preference left as it is."));
            break;
        case VirtualKeyboardBackend::LayoutWrite::Unsupported:
            logger().debug(QStringLiteral("[VirtualKeyboard] No layout preference on this platform (") + keyboardModeName(mode)
                           + QStringLiteral(")."));
            break;
        }
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("❌ Failed to update registry layout preference: ") + errorText(e));
    }
}

QCoro::Task<void> VirtualKeyboardService::showNow(KeyboardMode mode)
{
    try {
        VirtualKeyboardBackend& b = backend();
        b.activateKeyboardLayout(kUsEnglishLayout);
        logger().info(QStringLiteral("[VirtualKeyboard] Opening the on-screen keyboard (") + keyboardModeName(mode)
                      + QStringLiteral(")."));
        writeLayoutValue(mode);
        b.launchKeyboard();
        logger().info(QStringLiteral("💡 Virtual keyboard launched (") + keyboardModeName(mode)
                      + QStringLiteral(") successfully."));
    } catch (const std::exception& e) {
        try {
            logger().error(QStringLiteral("❌ Failed to show keyboard: ") + errorText(e));
        } catch (...) {
        }
    }
    co_return;
}

QCoro::Task<void> VirtualKeyboardService::hideNow()
{
    // The windows the touch keyboard and its older relatives are known by, in the order tried.
    static const std::array<std::pair<QString, QString>, 4> kWindows{{
        {QStringLiteral("IPTip_Main_Window"), QString()},
        {QString(), QStringLiteral("Touch keyboard")},
        {QString(), QStringLiteral("On-Screen Keyboard")},
        {QStringLiteral("Windows.UI.Core.CoreWindow"), QString()},
    }};
    try {
        VirtualKeyboardBackend& b = backend();
        bool closed = false;
        for (const auto& [className, title] : kWindows) {
            if (const auto window = b.findWindow(className, title)) {
                b.sendCloseCommand(*window);
                closed = true;
                break;
            }
        }
        if (!closed)
            co_await b.runMinimizeScript();
        logger().info(QStringLiteral("[VirtualKeyboard] On-screen keyboard hidden."));
    } catch (const std::exception& e) {
        try {
            logger().error(QStringLiteral("❌ Failed to hide keyboard: ") + errorText(e));
        } catch (...) {
        }
    }
}

ForceKeyboardNotifier::ForceKeyboardNotifier(std::shared_ptr<KeyboardOptionStore> store)
    : Notifier<bool>(false), store_(std::move(store))
{
}

QCoro::Task<void> ForceKeyboardNotifier::load()
{
    QPointer<NotifierBase> self(this);
    std::optional<QString> stored;
    try {
        stored = co_await store_->read(kSettingKey);
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("[VirtualKeyboard] Could not read the forced-keyboard option: ") + errorText(e));
        co_return;
    }
    if (!self)
        co_return;
    setState(stored && stored->trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
}

QCoro::Task<void> ForceKeyboardNotifier::toggle()
{
    const bool next = !state();
    setState(next);
    auto store = store_; // the notifier may be gone by the time the write ends
    try {
        co_await store->write(kSettingKey, next ? QStringLiteral("true") : QStringLiteral("false"));
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("[VirtualKeyboard] Could not store the forced-keyboard option: ") + errorText(e));
    }
}

#include "virtual_keyboard_util.moc"
