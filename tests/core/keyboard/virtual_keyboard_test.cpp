#include "core/logging/logging_service.h"
#include "core/widgets/virtual_keyboard_focus.h"
#include "core/keyboard/virtual_keyboard_util.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <QCoroFuture>
#include <QPromise>
#include <QCoroTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class CaptureOutput : public LogOutput
{
public:
    void write(const QStringList& lines) override { text += lines.join(QLatin1Char('\n')) + QLatin1Char('\n'); }
    QString text;
};

// Records every native step in order; each step can be told to fail.
class RecordingBackend : public VirtualKeyboardBackend
{
public:
    QStringList* calls;
    LayoutWrite layoutResult = LayoutWrite::Written;
    bool layoutThrows = false;
    bool launchThrows = false;
    QString windowAt; // "className|title" of the pair that is present, empty for none
    std::optional<QFuture<void>> scriptGate; // when set, the script ends only when it is finished

    explicit RecordingBackend(QStringList* log) : calls(log) {}

    void activateKeyboardLayout(std::uint32_t layout) override
    {
        calls->append(QStringLiteral("activate %1").arg(layout, 8, 16, QLatin1Char('0')));
    }
    LayoutWrite writeLayoutPreference(std::uint32_t value) override
    {
        calls->append(QStringLiteral("layout %1").arg(value));
        if (layoutThrows)
            throw std::runtime_error("access denied");
        return layoutResult;
    }
    void launchKeyboard() override
    {
        calls->append(QStringLiteral("launch"));
        if (launchThrows)
            throw std::runtime_error("no explorer");
    }
    std::optional<std::uintptr_t> findWindow(const QString& className, const QString& title) override
    {
        const QString key = className + QLatin1Char('|') + title;
        calls->append(QStringLiteral("find ") + key);
        if (key == windowAt)
            return 42;
        return std::nullopt;
    }
    void sendCloseCommand(std::uintptr_t window) override { calls->append(QStringLiteral("close %1").arg(window)); }
    QCoro::Task<void> runMinimizeScript() override
    {
        calls->append(QStringLiteral("script"));
        if (scriptGate) {
            QFuture<void> gate = *scriptGate;
            co_await gate;
        }
        calls->append(QStringLiteral("script done"));
    }
};

class VirtualKeyboardTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        static QTemporaryDir dir;
        LoggingService::init(dir.path());
        capture = std::make_shared<CaptureOutput>();
        LoggingService::addOutputForTesting(capture);
    }
    void SetUp() override
    {
        capture->text.clear();
        auto b = std::make_unique<RecordingBackend>(&calls);
        backend = b.get();
        VirtualKeyboardService::setBackendForTesting(std::move(b));
    }
    void TearDown() override { VirtualKeyboardService::setBackendForTesting(nullptr); }

    static inline std::shared_ptr<CaptureOutput> capture;
    QStringList calls;
    RecordingBackend* backend = nullptr;
};

} // namespace

TEST_F(VirtualKeyboardTest, ShowWritesTheLayoutOfTheModeBeforeLaunching)
{
    VirtualKeyboardService::show();
    QCoro::waitFor(VirtualKeyboardService::settled());
    EXPECT_EQ(calls, QStringList({"activate 04090409", "layout 1", "launch"}));
    EXPECT_TRUE(capture->text.contains("🔧 Set TabletTip layout to KeyboardMode.full."));
    EXPECT_TRUE(capture->text.contains("💡 Virtual keyboard launched (KeyboardMode.full) successfully."));

    calls.clear();
    VirtualKeyboardService::show(KeyboardMode::numbersOnly);
    QCoro::waitFor(VirtualKeyboardService::settled());
    EXPECT_EQ(calls, QStringList({"activate 04090409", "layout 2", "launch"}));
    EXPECT_TRUE(capture->text.contains("KeyboardMode.numbersOnly"));
}

TEST_F(VirtualKeyboardTest, MissingOrFailingLayoutKeyStillOpensTheKeyboard)
{
    backend->layoutResult = VirtualKeyboardBackend::LayoutWrite::KeyMissing;
    VirtualKeyboardService::show();
    QCoro::waitFor(VirtualKeyboardService::settled());
    EXPECT_EQ(calls.last(), "launch");
    EXPECT_TRUE(capture->text.contains("WARNING")) << capture->text.toStdString();
    EXPECT_TRUE(capture->text.contains("TabletTip registry key not found"));
    EXPECT_FALSE(capture->text.contains("🔧 Set TabletTip layout"));

    calls.clear();
    backend->layoutThrows = true;
    VirtualKeyboardService::show();
    QCoro::waitFor(VirtualKeyboardService::settled());
    EXPECT_EQ(calls.last(), "launch");
    EXPECT_TRUE(capture->text.contains("❌ Failed to update registry layout preference: access denied"));
}

TEST_F(VirtualKeyboardTest, FailuresNeverReachTheCaller)
{
    backend->launchThrows = true;
    EXPECT_NO_THROW(VirtualKeyboardService::show());
    QCoro::waitFor(VirtualKeyboardService::settled());
    EXPECT_TRUE(capture->text.contains("❌ Failed to show keyboard: no explorer"));
    EXPECT_FALSE(capture->text.contains("launched"));
}

TEST_F(VirtualKeyboardTest, HideClosesTheFirstWindowFoundElseRunsTheScriptOnce)
{
    backend->windowAt = QStringLiteral("|On-Screen Keyboard");
    VirtualKeyboardService::hide();
    QCoro::waitFor(VirtualKeyboardService::settled());
    EXPECT_EQ(calls, QStringList({"find IPTip_Main_Window|", "find |Touch keyboard", "find |On-Screen Keyboard", "close 42"}));

    calls.clear();
    backend->windowAt.clear();
    VirtualKeyboardService::hide();
    QCoro::waitFor(VirtualKeyboardService::settled());
    EXPECT_EQ(calls, QStringList({"find IPTip_Main_Window|", "find |Touch keyboard", "find |On-Screen Keyboard",
                                  "find Windows.UI.Core.CoreWindow|", "script", "script done"}));
    EXPECT_EQ(calls.count("script"), 1);
}

TEST_F(VirtualKeyboardTest, ShowIssuedDuringAHideWaitsUntilTheHideHasFinished)
{
    QPromise<void> gate;
    gate.start();
    backend->scriptGate = gate.future();
    VirtualKeyboardService::hide(); // suspends in the script
    VirtualKeyboardService::show(); // focus went to another field
    EXPECT_FALSE(calls.contains("launch"));
    EXPECT_EQ(VirtualKeyboardService::running(), 2);
    QObject context;
    QTimer::singleShot(30, &context, [&gate] { gate.finish(); });
    QCoro::waitFor(VirtualKeyboardService::settled());
    EXPECT_EQ(VirtualKeyboardService::running(), 0);
    const qsizetype done = calls.indexOf("script done");
    const qsizetype launched = calls.indexOf("launch");
    ASSERT_GE(done, 0);
    EXPECT_GT(launched, done) << calls.join(", ").toStdString();
}

namespace {
class MemoryStore : public KeyboardOptionStore
{
public:
    std::optional<QString> value;
    bool failWrites = false;
    QStringList writes;
    QCoro::Task<std::optional<QString>> read(const QString& key) override
    {
        EXPECT_EQ(key, "ui_force_virtual_keyboard");
        // A copy: returned by name, the member would be moved out for the next read.
        std::optional<QString> stored = value;
        co_return stored;
    }
    QCoro::Task<void> write(const QString& key, const QString& v) override
    {
        writes.append(key + "=" + v);
        if (failWrites)
            throw std::runtime_error("disk full");
        co_return;
    }
};
} // namespace

TEST_F(VirtualKeyboardTest, ForcedOptionLoadsAndToggles)
{
    struct Case { std::optional<QString> stored; bool on; };
    const Case cases[] = {{std::nullopt, false}, {QStringLiteral("TRUE"), true}, {QStringLiteral("true"), true},
                          {QStringLiteral("false"), false}, {QStringLiteral("yes"), false}};
    for (const Case& c : cases) {
        auto store = std::make_shared<MemoryStore>();
        store->value = c.stored;
        ForceKeyboardNotifier n(store);
        EXPECT_FALSE(n.state());
        QCoro::waitFor(n.load());
        EXPECT_EQ(n.state(), c.on) << (c.stored ? c.stored->toStdString() : "<absent>");
    }

    auto store = std::make_shared<MemoryStore>();
    ForceKeyboardNotifier n(store);
    QCoro::waitFor(n.toggle());
    EXPECT_TRUE(n.state());
    EXPECT_EQ(store->writes, QStringList({"ui_force_virtual_keyboard=true"}));
    store->failWrites = true;
    EXPECT_NO_THROW(QCoro::waitFor(n.toggle()));
    EXPECT_FALSE(n.state()); // in force for the run even though it was not stored
    EXPECT_TRUE(keyboardWanted(false, true));
    EXPECT_TRUE(keyboardWanted(true, false));
    EXPECT_FALSE(keyboardWanted(false, false));
}

TEST_F(VirtualKeyboardTest, FormsOpenTheKeyboardWhileATextFieldHasFocus)
{
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* name = new QLineEdit(&form);
    auto* readOnly = new QLineEdit(&form);
    readOnly->setReadOnly(true);
    auto* save = new QPushButton("Save", &form);
    layout->addWidget(name);
    layout->addWidget(readOnly);
    layout->addWidget(save);
    bool wanted = true;
    new VirtualKeyboardFocus(&form, [&] { return wanted; }, KeyboardMode::numbersOnly);
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    name->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(calls.contains("layout 2"));
    EXPECT_EQ(calls.count("launch"), 1);

    calls.clear();
    readOnly->setFocus(); // not a text field: the keyboard goes
    QApplication::processEvents();
    EXPECT_TRUE(calls.contains("find IPTip_Main_Window|"));
    EXPECT_FALSE(calls.contains("launch"));

    calls.clear();
    wanted = false; // no touch and not forced
    name->setFocus();
    save->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(calls.isEmpty()) << calls.join(", ").toStdString();
}
