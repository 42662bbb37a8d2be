// The settings service and notifier against the sandbox: what a fetch reads,
// what a save sends and how it reloads, the tests of the gateways, and the
// failures' messages; the stored form and the queued save of the
// server-defined form, and their replay.

#include "business_settings_fixture.h"

#include "core/secrets/secret_protector.h"
#include "features/business_settings/models/web_form.h"
#include "core/sync/sync_errors.h"
#include "sandbox_server/fault_switches.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <QObject>
#include <QTemporaryFile>

namespace {

// The tests here go through the notifier. Those further down that use the plain
// BusinessSettingsTest fixture talk to the service, the form store or the sync handler directly.
class SettingsNotifierTest : public BusinessSettingsTest
{
protected:
    // Pins both providers to owner_, waits up to 8 seconds for the first load and returns the
    // notifier with its settings in place. The checks are EXPECT because gtest's ASSERT macros
    // need a function returning void, so a failed load is reported here and the caller still runs
    // on.
    BusinessSettingsNotifier& loaded()
    {
        owner_ = std::make_unique<QObject>();
        container().keepAlive(businessSettingsInitialDataProvider, owner_.get());
        container().keepAlive(businessSettingsNotifierProvider, owner_.get());
        BusinessSettingsNotifier& n = container().read(businessSettingsNotifierProvider);
        EXPECT_TRUE(waitUntil([&] { return !n.state().isLoading(); }, 8000));
        EXPECT_TRUE(n.state().isData()) << n.state().error().toStdString();
        return n;
    }
    // What the two keepAlive calls are tied to. As a member of the derived class it is destroyed
    // before the members of the base fixture.
    std::unique_ptr<QObject> owner_;
};

TEST_F(SettingsNotifierTest, FetchReadsTheServersSettings)
{
    BusinessSettingsNotifier& n = loaded();
    const BusinessSettings& s = n.current()->editedSettings;
    EXPECT_EQ(s.name, "Morning Harbour Store");
    EXPECT_EQ(s.currency.code, "EUR");
    EXPECT_FALSE(s.units.isEmpty());
    EXPECT_TRUE(n.current()->changes().isEmpty());
    const auto& data = container().read(businessSettingsInitialDataProvider).state().value();
    EXPECT_EQ(data.options.months.size(), 12);
    EXPECT_EQ(requests("/settings", "GET"), 1) << "the notifier shares the data's fetch";
}

TEST_F(SettingsNotifierTest, SavePostsOnlyTheChangedKeysAndReloads)
{
    BusinessSettingsNotifier& n = loaded();
    // Three ways to edit, each touching one top-level key: merging JSON, setting one entry of a
    // nested map, and copyWith. That makes the three changes counted below: enableRacks,
    // posSettings and taxLabel2.
    n.updateSettingsFromJson(QJsonObject{{"enableRacks", true}});
    n.updateNestedSetting("posSettings", "disable_discount", true);
    n.updateSettings([](const BusinessSettings& e) { return e.copyWith([](BusinessSettings& c) { c.taxLabel2 = QString(); }); });
    // Edits that cannot apply change nothing.
    n.updateSettingsFromJson(QJsonObject{{"enableBrand", "yes"}});
    // "name" exists but holds text, not a map, and "noSuchMap" is no setting at all. Both are
    // ignored, as is the text given for the boolean enableBrand above, so the count stays at 3.
    n.updateNestedSetting("name", "x", 1);
    n.updateNestedSetting("noSuchMap", "x", 1);
    EXPECT_EQ(n.current()->changes().size(), 3);

    const BusinessSettingsApiResponse reply = awaitTask(n.saveSettings(std::nullopt));
    EXPECT_TRUE(reply.success) << reply.message.value_or("").toStdString();
    const QStringList parts = lastSettingsPost();
    EXPECT_TRUE(parts.contains("enableRacks=1")) << parts.join(" | ").toStdString();
    EXPECT_TRUE(parts.contains("posSettings[disable_discount]=1"));
    // Only disable_discount was edited, yet its untouched neighbours are posted too: changes are
    // found per top-level key, and a map goes out entry by entry as key[entry]=value.
    EXPECT_TRUE(parts.contains("posSettings[cash_denominations]=5,10,20,50,100"));
    EXPECT_TRUE(parts.contains("posSettings[show_pricing_on_product_sugesstion]=1")) << "the whole map goes";
    // A cleared text is posted as an empty value. Were it left out, the server would keep the old
    // label.
    EXPECT_TRUE(parts.contains("taxLabel2="));
    // The anchor limits the match to whole keys, so a longer key that merely ends in "name" or
    // "id" is not counted.
    EXPECT_EQ(parts.filter(QRegularExpression("^(name|id)=")).size(), 0);

    // The save sets off a reload, so current() is read again only once the state holds data.
    ASSERT_TRUE(waitUntil([&] { return n.state().isData(); }));
    EXPECT_TRUE(n.current()->changes().isEmpty()) << "both records are the settings fetched again";
    EXPECT_TRUE(n.current()->originalSettings.enableRacks);
    // One GET for the first load and one for the reload after the save.
    EXPECT_EQ(requests("/settings", "GET"), 2);
    EXPECT_EQ(profileRefetches_, 1);
    EXPECT_TRUE(serverSettings().value("enableRacks").toBool());
}

TEST_F(SettingsNotifierTest, SaveWithoutChangesOrStateSendsNothing)
{
    BusinessSettingsNotifier& n = loaded();
    // The name goes to "X" and back. Changes come from comparing the edited record with the
    // original, not from noting that an edit took place, so nothing is left to save.
    n.updateSettings([](const BusinessSettings& e) { return e.copyWith([](BusinessSettings& c) { c.name = "X"; }); });
    n.updateSettings([](const BusinessSettings& e) {
        return e.copyWith([](BusinessSettings& c) { c.name = "Morning Harbour Store"; });
    });
    ASSERT_TRUE(n.state().isData()) << int(n.state().kind()) << n.state().error().toStdString();
    const auto none = awaitTask(n.saveSettings(std::nullopt));
    EXPECT_TRUE(none.success);
    EXPECT_EQ(none.message, QString("No changes to save."));
    EXPECT_EQ(requests("/settings", "POST"), 0);

    // The order matters: the fault must be waiting before the invalidated data is fetched again,
    // and the save is called while that load is still under way. It then answers with a failed
    // reply and does not throw.
    server().faults().add(sandbox::FaultRule::fail(500, 1, "/settings"));
    container().invalidate(businessSettingsInitialDataProvider);
    n.loadInitialSettings();
    const auto early = awaitTask(n.saveSettings(std::nullopt));
    EXPECT_FALSE(early.success);
    EXPECT_EQ(early.message, QString("State not ready."));
    // The load the fault fails ends before the test does.
    ASSERT_TRUE(waitUntil([&] { return !n.state().isLoading(); }, 30000));
}

TEST_F(SettingsNotifierTest, SaveFailuresComeBackAsReplies)
{
    BusinessSettingsNotifier& n = loaded();
    n.updateSettingsFromJson(QJsonObject{{"enableRow", true}});
    // Limited to POST, so that reading the settings is not refused as well. The 1 lets the rule
    // hit a single request.
    server().faults().add(sandbox::FaultRule::fail(422, 1, "/settings").onlyFor("POST"));
    const auto refused = awaitTask(n.saveSettings(std::nullopt));
    EXPECT_FALSE(refused.success);
    EXPECT_TRUE(refused.message->startsWith("Exception: ")) << refused.message->toStdString();
    EXPECT_TRUE(n.current()->editedSettings.enableRow) << "the edits stay for another try";
    // A logo that cannot be read.
    const auto noFile = awaitTask(n.saveSettings(QString("/nonexistent/logo.png")));
    // The 422 rule is used up by now, so this failure comes from the unreadable file alone, and
    // its text differs after the shared "Exception: ".
    EXPECT_FALSE(noFile.success);
    EXPECT_TRUE(noFile.message->startsWith("Exception: An unexpected error occurred during update: "));
}

TEST_F(SettingsNotifierTest, SavesTheLogoFile)
{
    BusinessSettingsNotifier& n = loaded();
    // QTemporaryFile replaces the XXXXXX and keeps the .png ending. The content is no image, so
    // the image/png expected below cannot come from the bytes.
    QTemporaryFile file(dir_.path() + "/XXXXXX.png");
    ASSERT_TRUE(file.open());
    file.write("not really a png");
    file.close();
    // No setting was edited. A logo path alone is enough for a save, and the post then holds the
    // file and nothing else.
    const auto reply = awaitTask(n.saveSettings(file.fileName()));
    EXPECT_TRUE(reply.success);
    EXPECT_EQ(lastSettingsPost(), QStringList{"business_logo=file:" + QFileInfo(file.fileName()).fileName() + ";image/png"});
    ASSERT_TRUE(waitUntil([&] { return n.state().isData(); }));
    EXPECT_TRUE(n.current()->editedSettings.logo.value_or("").endsWith(QFileInfo(file.fileName()).fileName()));
}

TEST_F(SettingsNotifierTest, GatewayTestsPassThrough)
{
    BusinessSettingsNotifier& n = loaded();
    const TestApiResponse mail = awaitTask(n.testEmail(QJsonObject{{"mail_host", "smtp.example.com"},
                                                                   {"mail_from_address", "me@example.com"}}));
    EXPECT_TRUE(mail.success);
    EXPECT_EQ(mail.message, "Test email sent to me@example.com");
    const TestApiResponse sms = awaitTask(n.testSms(QJsonObject{{"test_number", "+49 1"}}));
    EXPECT_EQ(sms.message, "Test SMS sent to +49 1");
    // Written as try and catch, not EXPECT_THROW, because the wording counts: the prefix comes
    // before the reason for the refusal. ADD_FAILURE reports the case where nothing is thrown.
    try {
        awaitTask(n.testSms(QJsonObject{}));
        ADD_FAILURE() << "a refused test fails";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), "Failed to test sms: A test number is needed.");
    }
}

TEST_F(BusinessSettingsTest, FetchFailuresAreWordedForTheScreen)
{
    BusinessSettingsService& service = container().read(businessSettingsServiceProvider);
    // Each fault serves one request, so the two calls fail differently: first an answer that
    // cannot be parsed, then a status of 500. Each has its own opening words, and only the
    // openings are compared.
    server().faults().add(sandbox::FaultRule::malformed(1, "/settings"));
    try {
        awaitTask(service.getBusinessSettings());
        ADD_FAILURE();
    } catch (const AppException& e) {
        EXPECT_TRUE(e.message().startsWith("Failed to parse business settings response. Error: ")) << e.message().toStdString();
    }
    server().faults().add(sandbox::FaultRule::fail(500, 1, "/settings"));
    try {
        awaitTask(service.getBusinessSettings());
        ADD_FAILURE();
    } catch (const AppException& e) {
        EXPECT_TRUE(e.message().startsWith("Failed to load business settings: ")) << e.message().toStdString();
    }
}

// The server-defined form's keeping and replay, without its screen.
TEST_F(BusinessSettingsTest, StoredFormAndQueuedSaveKeepPasswordsSealed)
{
    WebFormStore& store = container().read(webFormStoreProvider);
    // One password field and one text field, so that the checks can tell sealed values from plain
    // ones.
    const QJsonObject definition{
        {"tabs", QJsonArray{QJsonObject{{"title", "Mail"},
                                        {"items", QJsonArray{QJsonObject{{"type", "password"}, {"name", "mail_password"},
                                                                         {"value", "pa55word"}},
                                                             QJsonObject{{"type", "text"}, {"name", "mail_host"}, {"value", "h"}}}}}}}};
    awaitTask(store.storeDefinition("business-settings", definition));
    // Read past the store, straight from the settings table, to see what is really kept. The key
    // is "web_form_" plus the page name. storedDefinition() must still give back the definition
    // unchanged, password included.
    const auto raw = awaitTask(container().read(appSettingsDaoProvider).getValue("web_form_business-settings"));
    ASSERT_TRUE(raw);
    EXPECT_FALSE(raw->contains("pa55word"));
    EXPECT_TRUE(raw->contains(SecretProtector::kPrefix));
    EXPECT_EQ(awaitTask(store.storedDefinition("business-settings")), definition);

    // The fields are a list of pairs and may repeat a name. mail_password comes first as "n3w" and
    // then empty, and the server ends with the empty one, so the replay must keep both the order
    // and the duplicates. The last argument names the fields to seal.
    awaitTask(store.queueSave("business-settings", {{"mail_host", "smtp.new"}, {"mail_password", "n3w"}, {"mail_password", ""}},
                              {"mail_password"}));
    const QList<QueuedOperation> ops = queued("WebForm");
    ASSERT_EQ(ops.size(), 1);
    EXPECT_EQ(ops[0].operationType, "save");
    EXPECT_EQ(ops[0].localEntityId, 0);
    EXPECT_EQ(ops[0].status, "pending");
    EXPECT_FALSE(ops[0].payload->contains("n3w"));
    EXPECT_EQ(replayQueue("WebForm"), 1);
    const QJsonObject mail = serverSettings().value("emailSettings").toObject();
    EXPECT_EQ(mail.value("mail_host"), "smtp.new");
    EXPECT_EQ(mail.value("mail_password"), "");
    EXPECT_EQ(requests("/web-form/business-settings", "POST"), 1);
}

TEST_F(BusinessSettingsTest, ReplayFailuresReachTheQueue)
{
    ISyncHandler* handler = registeredHandler("WebForm");
    ASSERT_TRUE(handler);
    QueuedOperation op;
    op.entityType = "WebForm";
    op.operationType = "save";
    // Valid JSON, but a list where the handler needs an object with page and fields.
    op.payload = QString("[1, 2]");
    EXPECT_THROW(awaitTask(handler->handle(op)), AppException);
    // Here the object is right, but the entry in fields is a bare text instead of a field with its
    // value.
    op.payload = QString(R"({"page": "business-settings", "fields": ["name"]})");
    EXPECT_THROW(awaitTask(handler->handle(op)), AppException);
    // An empty list still posts the form.
    op.payload = QString(R"({"page": "business-settings", "fields": []})");
    EXPECT_TRUE(awaitTask(handler->handle(op)));
    EXPECT_EQ(lastRecord("/web-form/business-settings")->status, 200);
    // A refusal is a counted failure with the server's text.
    offerWebForms(false);
    // The payload is the one that has just succeeded, so only the withdrawn form can make this
    // call fail.
    try {
        awaitTask(handler->handle(op));
        ADD_FAILURE();
    } catch (const std::exception& e) {
        EXPECT_FALSE(isTransientSyncError(e));
        EXPECT_EQ(messageOf(e), "This feature is not available on the server yet.");
    }
}

} // namespace
