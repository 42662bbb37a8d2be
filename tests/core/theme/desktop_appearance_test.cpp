// The desktop's light or dark choice as the desktop portal tells it: the
// values it sends, and the portal itself played on a private bus.
#include "core/theme/portal_desktop_appearance.h"

#include "test_support/wait.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

using Scheme = DesktopAppearance::ColorScheme;

// Wraps `inner` in as many D-Bus variants as `levels` says: 2 gives a variant holding a variant
// holding the value, 0 gives the value back unchanged.
QVariant nested(const QVariant& inner, int levels)
{
    QVariant v = inner;
    for (int i = 0; i < levels; ++i)
        v = QVariant::fromValue(QDBusVariant(v));
    return v;
}

TEST(PortalColorScheme, ValuesTheDesktopSends)
{
    // Signed and unsigned integers count alike, but a text "1" or a real 1.0 is not converted, and
    // numbers other than 1 and 2 fall back to no preference.
    const struct {
        const char* what;
        QVariant value;
        Scheme expected;
    } cases[] = {
        {"1 asks for dark", QVariant::fromValue(uint(1)), Scheme::Dark},
        {"2 asks for light", QVariant::fromValue(uint(2)), Scheme::Light},
        {"0 has no preference", QVariant::fromValue(uint(0)), Scheme::NoPreference},
        {"an unknown number", QVariant::fromValue(uint(7)), Scheme::NoPreference},
        {"a signed number", QVariant::fromValue(int(1)), Scheme::Dark},
        {"the old Read answer, wrapped twice", nested(QVariant::fromValue(uint(1)), 2), Scheme::Dark},
        {"the signal's value, wrapped once", nested(QVariant::fromValue(uint(2)), 1), Scheme::Light},
        {"a text", QVariant(QStringLiteral("1")), Scheme::NoPreference},
        {"a real number", QVariant(1.0), Scheme::NoPreference},
        {"nothing", QVariant(), Scheme::NoPreference},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PortalDesktopAppearance::fromPortalValue(c.value), c.expected) << c.what;
}

TEST(PortalColorScheme, WithoutABusThereIsNoPreferenceAndNoFailure)
{
    // No connection was ever made under this name, so it is a disconnected one. The first read
    // must count as done at once, since no event loop runs here.
    PortalDesktopAppearance appearance(QDBusConnection(QStringLiteral("no-such-bus")));
    EXPECT_FALSE(appearance.isListening());
    EXPECT_TRUE(appearance.firstReadDone());
    EXPECT_EQ(appearance.colorScheme(), Scheme::NoPreference);
}

// The portal's settings object, as far as the appearance reads it.
class FakePortal : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // The value Read() answers with; 1 makes a fresh appearance start dark.
    uint scheme = 1;
    bool hasKey = true;
    // Counts refused reads as well as answered ones.
    int reads = 0;

public Q_SLOTS:
    // Q_SCRIPTABLE is what lets ExportScriptableSlots publish this slot. Qt fills in the trailing
    // message itself; D-Bus callers pass only the two strings.
    Q_SCRIPTABLE QDBusVariant Read(const QString& settingNamespace, const QString& key, const QDBusMessage& message)
    {
        ++reads;
        if (!hasKey || settingNamespace != PortalDesktopAppearance::kNamespace || key != PortalDesktopAppearance::kKey) {
            // Marking the reply as delayed stops Qt from sending the return value, so the caller
            // gets the error alone and the empty variant below is dropped.
            message.setDelayedReply(true);
            QDBusConnection(connectionName).send(
                message.createErrorReply(QStringLiteral("org.freedesktop.portal.Error.NotFound"), QStringLiteral("no such key")));
            return {};
        }
        // Two layers on purpose, the form the old Read answer has: the caller unwraps one variant
        // and finds another around the number.
        return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(scheme))));
    }

public:
    QString connectionName;
};

// A bus of this test's own (dbus-daemon), with the portal on one connection
// and the appearance on another.
class PortalOnAPrivateBus : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        // A skip here leaves out the test body, but TearDown() still runs, which is why it checks
        // the process state first.
        if (daemon.isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed (package dbus)";
        // The daemon stays in the foreground so that bus_ is the daemon itself and kill() reaches
        // it; its address goes to standard output, where bus_ reads it.
        bus_.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        ASSERT_TRUE(bus_.waitForStarted(5000));
        ASSERT_TRUE(waitUntil([&] { return bus_.canReadLine(); }, 10000)) << "the bus prints its address";
        address_ = QString::fromUtf8(bus_.readLine()).trimmed();
        // Qt keeps connections by name for the whole process, so the bus's process id sets these
        // names apart from those of another test's bus.
        portalConnection_ = QStringLiteral("fake-portal-%1").arg(bus_.processId());
        clientConnection_ = QStringLiteral("client-%1").arg(bus_.processId());
        QDBusConnection portalBus = QDBusConnection::connectToBus(address_, portalConnection_);
        ASSERT_TRUE(portalBus.isConnected()) << portalBus.lastError().message().toStdString();
        portal_.connectionName = portalConnection_;
    }
    void TearDown() override
    {
        // Both names are given up while the bus is still running, and only then is the daemon
        // killed.
        QDBusConnection::disconnectFromBus(clientConnection_);
        QDBusConnection::disconnectFromBus(portalConnection_);
        if (bus_.state() != QProcess::NotRunning) {
            bus_.kill();
            bus_.waitForFinished(5000);
        }
    }
    void publishPortal()
    {
        // The object is registered before the service name, so whoever sees the name can already
        // call Read().
        QDBusConnection portalBus(portalConnection_);
        ASSERT_TRUE(portalBus.registerObject(PortalDesktopAppearance::kPath, &portal_, QDBusConnection::ExportScriptableSlots));
        ASSERT_TRUE(portalBus.registerService(PortalDesktopAppearance::kService));
    }
    // The portal tells a change of one setting.
    void announce(const QString& settingNamespace, const QString& key, uint value)
    {
        // The value travels in one variant, not the two of Read(), so both depths get exercised
        // over a real bus.
        QDBusMessage signal = QDBusMessage::createSignal(PortalDesktopAppearance::kPath, PortalDesktopAppearance::kInterface,
                                                         QStringLiteral("SettingChanged"));
        signal << settingNamespace << key << QVariant::fromValue(QDBusVariant(QVariant::fromValue(value)));
        // Sending does not wait for delivery; the test has to wait for the effect. A failed
        // assertion here leaves only this helper, not the calling test.
        ASSERT_TRUE(QDBusConnection(portalConnection_).send(signal));
    }
    // A second call under the same name returns the connection already open, so appearances made
    // one after another in a test share it.
    QDBusConnection client() { return QDBusConnection::connectToBus(address_, clientConnection_); }

    QProcess bus_;
    QString address_, portalConnection_, clientConnection_;
    FakePortal portal_;
};

TEST_F(PortalOnAPrivateBus, ReadsTheSchemeAtStartAndFollowsItsChanges)
{
    publishPortal();
    PortalDesktopAppearance appearance(client());
    // Attached after construction, yet it catches the change to dark, because the portal's answer
    // is handled only once events run.
    QSignalSpy changes(&appearance, &DesktopAppearance::colorSchemeChanged);
    EXPECT_TRUE(appearance.isListening());
    ASSERT_TRUE(waitUntil([&] { return appearance.firstReadDone(); }));
    EXPECT_EQ(portal_.reads, 1);
    EXPECT_EQ(appearance.colorScheme(), Scheme::Dark);
    EXPECT_TRUE(appearance.prefersDark());

    announce(PortalDesktopAppearance::kNamespace, PortalDesktopAppearance::kKey, 2);
    ASSERT_TRUE(waitUntil([&] { return appearance.colorScheme() == Scheme::Light; }));
    EXPECT_FALSE(appearance.prefersDark());
    // Another setting of the namespace, then one of another namespace: both
    // pass by; the next change of the scheme is the one heard.
    announce(PortalDesktopAppearance::kNamespace, QStringLiteral("accent-color"), 1);
    announce(QStringLiteral("org.gnome.desktop.interface"), PortalDesktopAppearance::kKey, 1);
    // Messages from one sender arrive in order, so once this one has taken effect the two before
    // it have been dealt with. Either of them, taken for the scheme, would have turned light into
    // dark and raised the count below.
    announce(PortalDesktopAppearance::kNamespace, PortalDesktopAppearance::kKey, 0);
    ASSERT_TRUE(waitUntil([&] { return appearance.colorScheme() == Scheme::NoPreference; }));
    EXPECT_EQ(changes.count(), 3) << "dark at start, light, then no preference";
}

TEST_F(PortalOnAPrivateBus, APortalWithoutTheSettingOrNoPortalAtAllLeavesNoPreference)
{
    // Set before the portal is published, so the very first read is refused.
    portal_.hasKey = false;
    publishPortal();
    {
        PortalDesktopAppearance appearance(client());
        ASSERT_TRUE(waitUntil([&] { return appearance.firstReadDone(); }));
        EXPECT_EQ(portal_.reads, 1);
        EXPECT_EQ(appearance.colorScheme(), Scheme::NoPreference);
        // A later portal that gains the setting is still heard.
        announce(PortalDesktopAppearance::kNamespace, PortalDesktopAppearance::kKey, 1);
        // hasKey is still false, so dark can come only from the value inside the signal, not from
        // another read.
        EXPECT_TRUE(waitUntil([&] { return appearance.colorScheme() == Scheme::Dark; }));
    }
    // The portal's connection stays open but no longer owns the service name, so the next
    // appearance calls a name with nobody behind it.
    QDBusConnection(portalConnection_).unregisterService(PortalDesktopAppearance::kService);
    PortalDesktopAppearance alone(client());
    // Waiting for the first read gives the next check its meaning: no preference is also what an
    // appearance without any bus reports.
    EXPECT_TRUE(waitUntil([&] { return alone.firstReadDone(); }, 10000));
    EXPECT_EQ(alone.colorScheme(), Scheme::NoPreference);
}

} // namespace

#include "desktop_appearance_test.moc"
