/*
 * Hands JSON texts and environment maps directly to ConfigService::parse and checks either the map
 * it returns or the exception it throws. The contents come as a pointer to bytes, null standing
 * for a missing file, and the environment comes as an argument, so a case needs neither a real
 * file nor a changed process environment. Tables of cases cover the refusals, and an accepted or
 * refused address is told apart by whether parse returns or throws.
 */
#include "core/config/config_service.h"
#include "core/utils/app_exception.h"

#include <gtest/gtest.h>

namespace {

const QString kPath = QStringLiteral("/etc/pos/config.json");

TEST(ConfigServiceTest, AnInstallationThatSetsOnlyAddressAndSecretGetsTheDefaults)
{
    // The address ends in a slash so that the check on it proves the trimming, and the client id
    // and name are left out so that their values can come from the defaults.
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
    // Each variable is the file's key with MORQUENT_ in front. The merge goes key by key: the
    // address is in both and the environment wins, the secret is in the environment alone and is
    // added, the name is in the file alone and stays.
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
    // The address has no default, so a file with only a secret fails. A number is refused too: 5
    // is not turned into the text "5".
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
            // An empty optional becomes a null pointer, which means "no file" and not "a file with
            // nothing in it".
            ConfigService::parse(c.file ? &*c.file : nullptr, kPath, {});
            // ADD_FAILURE records the failure and goes on, where FAIL would leave the test and
            // skip the remaining cases.
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const AppException& e) {
            EXPECT_TRUE(e.message().contains(QLatin1String(c.expected))) << c.name << ": " << e.message().toStdString();
        }
    }
}

// Plain http would carry the sign-in's password, the tokens and every record
// in clear: only the sandbox on this computer may be spoken to that way.
TEST(ConfigServiceTest, APlainHttpAddressIsAcceptedOnlyForThisComputer)
{
    struct Case {
        const char* address;
        bool accepted;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080", true},      {"http://127.10.0.3", true},    {"http://localhost:9000/", true},
        {"http://LOCALHOST", true},           {"http://[::1]:8080", true},    {"https://pos.example.test", true},
        {"https://192.0.2.10:8443", true},    {"http://pos.example.test", false},
        {"http://192.0.2.10:8080", false},    {"http://10.0.0.5", false},     {"http://[2001:db8::1]", false},
        {"http://localhost.example.test", false}, {"http://127.0.0.1.example.test", false},
    };
    for (const Case& c : cases) {
        // The address is pasted into the JSON unescaped, so an entry of the table must hold no
        // quote or backslash.
        const QByteArray file = QByteArray(R"({"OAUTH_BASE_URL":")") + c.address + R"(","OAUTH_CLIENT_SECRET":"x"})";
        try {
            ConfigService::parse(&file, kPath, {});
            EXPECT_TRUE(c.accepted) << c.address << ": accepted";
        } catch (const InsecureServerAddressError& e) {
            EXPECT_FALSE(c.accepted) << c.address << ": refused";
            EXPECT_TRUE(e.message().contains(QLatin1String("OAUTH_BASE_URL"))) << "names the setting";
            EXPECT_TRUE(e.message().contains(QLatin1String("MORQUENT_OAUTH_BASE_URL")));
            EXPECT_FALSE(e.address().isEmpty());
        }
    }
    // The environment's address is held to the same rule.
    EXPECT_THROW(ConfigService::parse(nullptr, kPath, {{"MORQUENT_OAUTH_BASE_URL", "http://192.0.2.10"}}),
                 InsecureServerAddressError);
}

TEST(ConfigServiceTest, TheProviderStartsEmptyUntilInit)
{
    ConfigService service;
    EXPECT_TRUE(service.state().isEmpty());
}

} // namespace
