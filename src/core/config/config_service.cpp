/*
 * Builds the configuration map in three layers: built-in defaults, then the JSON file, then
 * environment variables, each replacing the values below it. init() reads the file and the
 * environment and hands both to parse(), which merges them, checks the server address last and
 * throws rather than return a partial map. isTransportSafe() decides whether that address may be
 * used, asking the resolver for localhost names. The state is set from parse()'s result, so a
 * failure leaves it as it was.
 */
#include "core/config/config_service.h"

#include "core/utils/app_exception.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QHostInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QUrl>

#include <mutex>
#include <optional>

namespace {
// The keys looked up in the file and the environment. Other entries in the file are ignored
// without an error, so a new setting has to be listed here to be read.
const QStringList& allKeys()
{
    static const QStringList keys{ConfigService::kBaseUrl, ConfigService::kClientId, ConfigService::kClientSecret,
                                  ConfigService::kAppName, ConfigService::kCopyright};
    return keys;
}

// The lowest layer: a value from here stands when neither the file nor the environment names its
// key.
ConfigMap defaults()
{
    return {
        {ConfigService::kClientId, QStringLiteral("1")},
        {ConfigService::kAppName, QStringLiteral("Morquent POS")},
        {ConfigService::kCopyright, QStringLiteral("\u00A9 Morquent. All rights reserved.")},
        {ConfigService::kBaseUrl, QString()},
        {ConfigService::kClientSecret, QString()},
    };
}

// parse() and init() both build the variable names here, so what init() copies is what parse()
// looks for.
QString envName(const QString& key) { return QStringLiteral("MORQUENT_") + key; }
} // namespace

QString ConfigService::configFilePath()
{
    // A variable that is set but empty counts as unset.
    const QString overridden = qEnvironmentVariable("MORQUENT_CONFIG_FILE");
    if (!overridden.isEmpty())
        return overridden;
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + QStringLiteral("/config.json");
}

ConfigMap ConfigService::parse(const QByteArray* fileContents, const QString& filePath,
                               const QMap<QString, QString>& environment)
{
    // A null `fileContents` means there is no file. An empty file is another case: it is parsed
    // and refused as malformed JSON.
    ConfigMap map = defaults();
    if (fileContents) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(*fileContents, &error);
        // An array is valid JSON and gives no parse error, hence the separate test for an object
        // and the "wrong type" text in its message.
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            throw AppException(QStringLiteral("The configuration file %1 is not a JSON object: %2")
                                   .arg(filePath, error.error != QJsonParseError::NoError ? error.errorString()
                                                                                          : QStringLiteral("wrong type")));
        const QJsonObject object = doc.object();
        for (const QString& key : allKeys()) {
            if (!object.contains(key))
                continue;
            const QJsonValue value = object.value(key);
            // Numbers and null are refused, not converted: a client id has to be written as "1",
            // not 1.
            if (!value.isString())
                throw AppException(QStringLiteral("The configuration file %1: \"%2\" must be a text.").arg(filePath, key));
            map[key] = value.toString();
        }
    }
    bool fromEnvironment = false;
    for (const QString& key : allKeys()) {
        auto it = environment.find(envName(key));
        if (it != environment.end()) {
            // An entry with an empty text replaces the file's value too; what counts is that the
            // variable is there.
            map[key] = *it;
            fromEnvironment = true;
        }
    }
    // One recognised variable is enough to do without a file; whether the values suffice is left
    // to the address check below.
    if (!fileContents && !fromEnvironment)
        throw AppException(QStringLiteral("The configuration file %1 was not found. It must name at least "
                                          "OAUTH_BASE_URL and OAUTH_CLIENT_SECRET.")
                               .arg(filePath));

    QString base = map.value(kBaseUrl).trimmed();
    // Trailing slashes go, so "/api//" and "/api" give the same stored address.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QUrl url(base);
    // A bare "shop-server" is valid to QUrl but is read as a relative path, so the empty host is
    // what gives it away. QUrl lowercases the scheme, which makes the plain comparison enough.
    if (base.isEmpty() || !url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")))
        throw AppException(QStringLiteral("The configuration has no valid OAUTH_BASE_URL (an absolute https address "
                                          "of the server): \"%1\"")
                               .arg(map.value(kBaseUrl)));
    // The error derives from AppException, so a handler that treats it apart has to stand before
    // the one for AppException.
    if (!isTransportSafe(url))
        throw InsecureServerAddressError(base);
    map[kBaseUrl] = base;
    if (map.value(kAppName).isEmpty())
        map[kAppName] = defaults().value(kAppName);
    return map;
}

bool ConfigService::isTransportSafe(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = url.host().toLower();
    const QHostAddress address(host);
    // QHostAddress reads literal addresses and does not resolve names, so a null one means that
    // `host` is a name. A literal is judged here without asking the resolver.
    if (!address.isNull())
        return address.isLoopback();
    // The dot in the suffix matters: "pos.localhost" passes on to the resolver, "mylocalhost" does
    // not.
    if (host == QLatin1String("localhost") || host.endsWith(QLatin1String(".localhost")))
        return resolvesToLoopbackOnly(host);
    return false;
}

// A name's resolution does not change under a running program as far as
// this check goes: it is asked once per name (each request asks again for
// its host), and the system's resolver answers a loopback name from its
// hosts file. A name with any address beyond this computer is refused, so
// that a hosts file or resolver that sends "pos.localhost" elsewhere does not
// get the password in clear.
bool ConfigService::resolvesToLoopbackOnly(const QString& name)
{
    static std::mutex mutex;
    static QHash<QString, bool> known;
    {
        // The lock covers the table and not the look-up below, which can block. Two threads may
        // therefore resolve the same name at once; the later one overwrites the entry.
        const std::lock_guard lock(mutex);
        if (const auto it = known.constFind(name); it != known.constEnd())
            return *it;
    }
    const QList<QHostAddress> addresses = QHostInfo::fromName(name).addresses();
    // Starting from "has addresses" makes an unresolved name count as not loopback; starting from
    // true would accept an empty list.
    bool loopback = !addresses.isEmpty();
    for (const QHostAddress& a : addresses)
        loopback = loopback && a.isLoopback();
    const std::lock_guard lock(mutex);
    known.insert(name, loopback);
    return loopback;
}

// The base is initialised before address_, so the message has used `address` before it is moved
// from.
InsecureServerAddressError::InsecureServerAddressError(QString address)
    : AppException(QStringLiteral("The configured server address %1 (OAUTH_BASE_URL, or MORQUENT_OAUTH_BASE_URL "
                                  "in the environment) is plain http to another computer: passwords and records "
                                  "would cross the network in clear. Give its https address.")
                       .arg(address)),
      address_(std::move(address))
{
}

void ConfigService::init()
{
    const QString path = configFilePath();
    QFile file(path);
    std::optional<QByteArray> contents;
    // A missing file is no error yet: `contents` stays empty and parse() decides, as the
    // environment may supply the values.
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            throw AppException(QStringLiteral("The configuration file %1 cannot be read: %2").arg(path, file.errorString()));
        contents = file.readAll();
    }
    QMap<QString, QString> environment;
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& key : allKeys())
        if (env.contains(envName(key)))
            environment.insert(envName(key), env.value(envName(key)));
    setState(parse(contents ? &*contents : nullptr, path, environment));
}

// Creates the service without reading anything; init() has to run before value() has configured
// values to give.
const Provider<ConfigService> configServiceProvider{
    QStringLiteral("configService"), [](Ref&) { return std::make_unique<ConfigService>(); }};
