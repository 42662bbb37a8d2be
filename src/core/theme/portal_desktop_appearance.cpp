#include "core/theme/portal_desktop_appearance.h"

#include "core/logging/logger.h"
#include "core/utils/session_bus.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace {

QString schemeName(DesktopAppearance::ColorScheme scheme)
{
    switch (scheme) {
    case DesktopAppearance::ColorScheme::Dark: return QStringLiteral("dark");
    case DesktopAppearance::ColorScheme::Light: return QStringLiteral("light");
    case DesktopAppearance::ColorScheme::NoPreference: break;
    }
    return QStringLiteral("no preference");
}

} // namespace

PortalDesktopAppearance::PortalDesktopAppearance(const QDBusConnection& bus, QObject* parent)
    : DesktopAppearance(parent), bus_(bus)
{
    if (!bus_.isConnected()) {
        logger().info(QStringLiteral("[Theme] No session bus: the desktop's light or dark choice is not followed."));
        firstReadDone_ = true;
        return;
    }
    // The bus matches the slot's parameters by type name, and QDBusVariant is
    // known by name only once it has been registered: before any other D-Bus
    // traffic of the process it is not, and the connection would be refused.
    qRegisterMetaType<QDBusVariant>();
    listening_ = bus_.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                              SLOT(onSettingChanged(QString, QString, QDBusVariant)));
    if (!listening_)
        logger().info(QStringLiteral("[Theme] Cannot listen to the desktop portal's settings."),
                      bus_.lastError().message());
    readOnce();
}

std::unique_ptr<PortalDesktopAppearance> PortalDesktopAppearance::onSessionBus(QObject* parent)
{
    if (!session_bus::exists())
        return std::make_unique<PortalDesktopAppearance>(
            QDBusConnection(QStringLiteral("morquent-no-session-bus")), parent);
    return std::make_unique<PortalDesktopAppearance>(QDBusConnection::sessionBus(), parent);
}

DesktopAppearance::ColorScheme PortalDesktopAppearance::fromPortalValue(const QVariant& value)
{
    QVariant v = value;
    // A reply read off the bus nests as QDBusVariant; a few levels at most.
    for (int depth = 0; depth < 4 && v.metaType() == QMetaType::fromType<QDBusVariant>(); ++depth)
        v = qvariant_cast<QDBusVariant>(v).variant();
    switch (v.metaType().id()) {
    case QMetaType::UInt:
    case QMetaType::Int:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULongLong:
    case QMetaType::LongLong: break;
    default: return ColorScheme::NoPreference;
    }
    switch (v.toLongLong()) {
    case 1: return ColorScheme::Dark;
    case 2: return ColorScheme::Light;
    default: return ColorScheme::NoPreference;
    }
}

void PortalDesktopAppearance::readOnce()
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    call << kNamespace << kKey;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, kReadTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        firstReadDone_ = true;
        const QDBusMessage reply = w->reply();
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            logger().info(QStringLiteral("[Theme] The desktop portal gave no colour scheme."), reply.errorMessage());
            return;
        }
        // A change heard meanwhile is newer than this answer.
        if (!changeSeen_)
            set(fromPortalValue(reply.arguments().constFirst()));
    });
}

void PortalDesktopAppearance::onSettingChanged(const QString& settingNamespace, const QString& key,
                                               const QDBusVariant& value)
{
    if (settingNamespace != kNamespace || key != kKey)
        return;
    changeSeen_ = true;
    set(fromPortalValue(value.variant()));
}

void PortalDesktopAppearance::set(ColorScheme scheme)
{
    if (scheme == scheme_)
        return;
    scheme_ = scheme;
    logger().info(QStringLiteral("[Theme] The desktop's colour scheme: %1.").arg(schemeName(scheme)));
    Q_EMIT colorSchemeChanged();
}

#include "moc_portal_desktop_appearance.cpp"
