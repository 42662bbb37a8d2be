#include "core/config/config_service.h"
#include "core/utils/app_exception.h"

#include <gtest/gtest.h>

namespace {

const QString kPath = QStringLiteral("/etc/pos/config.json");

TEST(ConfigServiceTest, AnInstallationThatSetsOnlyAddressAndSecretGetsTheDefaults)
{
    const QByteArray file = R"({"OAUTH_BASE_URL":"https://pos.example.test/","OAUTH_CLIENT_SECRET":"s3cr3t"})";
    const ConfigMap map = ConfigService::parse(&file, kPath, {});
    EXPECT_EQ(map.value(QStringLiteral("OAUTH_CLIENT_ID")), QStringLiteral("1"));
    EXPECT_EQ(map.value(QStringLiteral("APP_NAME")), QStringLiteral("Morquent POS"));
    EXPECT_EQ(map.value(QStringLiteral("OAUTH_BASE_URL")), QStringLiteral("https://pos.example.test"))
        << "no trailing slash: paths are appended to it";
    EXPECT_EQ(map.value(QStringLiteral("OAUTH_CLIENT_SECRET")), QStringLiteral("s3cr3t"));
    for (const char* key : {"OAUTH_BASE_URL", "OAUTH_CLIENT_ID", "OAUTH_CLIENT_SECRET", "APP_NAME", "COPYRIGHT_NOTICE"})
        EXPECT_TRUE(map.contains(QString::fromLatin1(key))) << key;
}

TEST(ConfigServiceTest, EnvironmentOverridesTheFile)
{
    const QByteArray file = R"({"OAUTH_BASE_URL":"https://a.test","APP_NAME":"Shop"})";
    const ConfigMap map = ConfigService::parse(
        &file, kPath,
        {{QStringLiteral("MORQUENT_OAUTH_BASE_URL"), QStringLiteral("http://127.0.0.1:8080")},
         {QStringLiteral("MORQUENT_OAUTH_CLIENT_SECRET"), QStringLiteral("env-secret")}});
    EXPECT_EQ(map.value(QStringLiteral("OAUTH_BASE_URL")), QStringLiteral("http://127.0.0.1:8080"));
    EXPECT_EQ(map.value(QStringLiteral("OAUTH_CLIENT_SECRET")), QStringLiteral("env-secret"));
    EXPECT_EQ(map.value(QStringLiteral("APP_NAME")), QStringLiteral("Shop"));
}

TEST(ConfigServiceTest, BadInstallationsFailWithAClearMessage)
{
    struct Case {
        const char* name;
        std::optional<QByteArray> file;
        const char* expected;
    };
    const Case cases[] = {
        {"missing file", std::nullopt, "was not found"},
        {"not JSON", QByteArray("OAUTH_BASE_URL=https://x"), "is not a JSON object"},
        {"JSON array", QByteArray("[1,2]"), "is not a JSON object"},
        {"number value", QByteArray(R"({"OAUTH_BASE_URL":"https://x.test","APP_NAME":5})"), "must be a text"},
        {"no address", QByteArray(R"({"OAUTH_CLIENT_SECRET":"x"})"), "no valid OAUTH_BASE_URL"},
        {"relative address", QByteArray(R"({"OAUTH_BASE_URL":"pos.example.test"})"), "no valid OAUTH_BASE_URL"},
        {"ftp address", QByteArray(R"({"OAUTH_BASE_URL":"ftp://pos.example.test"})"), "no valid OAUTH_BASE_URL"},
    };
    for (const Case& c : cases) {
        try {
            ConfigService::parse(c.file ? &*c.file : nullptr, kPath, {});
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const AppException& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.expected))) << c.name << ": " << e.message().toStdString();
        }
    }
}

TEST(ConfigServiceTest, TheProviderStartsEmptyUntilInit)
{
    ConfigService service;
    EXPECT_TRUE(service.state().isEmpty());
}

} // namespace
