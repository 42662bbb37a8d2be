// The server-defined form screen and the native settings screen against the
// sandbox: the right to them, the form online, from its stored copy and in
// place of a missing form, saves online and queued, and the native tabs'
// edits, save, offline notice and gateway tests; pages rendered for a look.

#include "business_settings_fixture.h"

#include "core/l10n/interface_locale.h"

#include "core/feature_registry/feature_registry.h"
#include "test_support/answer_timeout.h"
#include "core/widgets/info_bar.h"
#include "generated/l10n/s.h"
#include "core/session/auth_provider.h"
#include "core/theme/app_theme.h"
#include "core/widgets/custom_date_picker.h"
#include "features/business_settings/views/business_settings_screen_desktop.h"
#include "features/business_settings/views/comms_settings_tab_desktop.h"
#include "features/business_settings/views/general_settings_tab_desktop.h"
#include "features/business_settings/views/pos_settings_tab_desktop.h"
#include "features/business_settings/views/product_settings_tab_desktop.h"
#include "features/business_settings/views/rp_settings_tab_desktop.h"
#include "features/business_settings/views/tax_settings_tab_desktop.h"
#include "features/business_settings/views/web_form_screen.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/business_settings/views/settings_widgets.h"
#include "sandbox_server/fault_switches.h"
#include "test_support/wheel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

// Gives this file posFeature_feature_business_settings(), which the last save test calls to
// register the feature. It stands outside the unnamed namespace, where a function declaration
// would get internal linkage and not reach the real definition.
POS_FEATURE(feature_business_settings);

namespace {

// Opens either screen at a fixed size and waits for a named state. The screens come back as
// unique_ptr, so the end of a scope closes one, which several tests use to finish with a screen
// before they change the server.
class SettingsScreensTest : public BusinessSettingsTest
{
protected:
    // Waits up to 8 seconds for the state named by until: "form", or "accessDenied", "error" or
    // "fallback" where a test expects that instead. The lambda builds the native screen for the
    // case that the server has no form. A missed state is reported, and the screen is returned all
    // the same.
    std::unique_ptr<WebFormScreen> openForm(const QString& until = "form")
    {
        auto screen = std::make_unique<WebFormScreen>(container(), "business-settings", "Business Settings",
                                                      [](ProviderContainer& c, QWidget* parent) {
                                                          return new BusinessSettingsScreenDesktop(c, parent);
                                                      });
        screen->resize(1366, 768);
        screen->show();
        EXPECT_TRUE(waitUntil([&] { return screen->stateName() == until; }, 8000)) << screen->stateName().toStdString();
        return screen;
    }
    // Opens the native screen by itself, not as the form's fallback. Its states used here are
    // "tabs", "accessDenied" and "offline".
    std::unique_ptr<BusinessSettingsScreenDesktop> openNative(const QString& until = "tabs")
    {
        auto screen = std::make_unique<BusinessSettingsScreenDesktop>(container());
        screen->resize(1366, 768);
        screen->show();
        EXPECT_TRUE(waitUntil([&] { return screen->stateName() == until; }, 8000)) << screen->stateName().toStdString();
        return screen;
    }
    // Finds the first field of that name and returns its index, the number that control() and
    // fieldWidget() take. It is -1 when no field matches, so check it before use where the field
    // may be missing.
    int fieldNumber(const WebFormScreen& screen, const QString& name)
    {
        for (int i = 0; i < screen.model().fieldCount(); ++i)
            if (screen.model().field(i).name() == name)
                return i;
        return -1;
    }
    // The text of the newest info bar over the screen.
    static QString lastInfoBar(QWidget& screen)
    {
        // Searches from the top-level window, because a bar need not be a child of the screen
        // itself. findChildren lists siblings in the order they were added, so the last one is the
        // newest.
        const QList<InfoBar*> bars = screen.window()->findChildren<InfoBar*>();
        return bars.isEmpty() ? QString() : bars.last()->message();
    }
    void grab(QWidget& w, const QString& name)
    {
        // Due events run first, so that pending layout and state changes are in the picture.
        // Without SETTINGS_PNG_DIR this is all that grab does.
        runDueEvents();
        const QString dir = qEnvironmentVariable("SETTINGS_PNG_DIR");
        if (!dir.isEmpty())
            w.grab().save(QDir(dir).filePath(name + ".png"));
    }
};

TEST_F(SettingsScreensTest, BothScreensCheckTheRightThemselves)
{
    struct Case {
        QStringList roles;
        QStringList permissions;
        bool allowed;
    };
    // Either the role or the permission is enough alone. The role is compared with its case, so
    // "admin" in small letters is refused, and so is a cashier holding some other permission.
    const Case cases[] = {{{"Admin"}, {}, true},
                          {{}, {"business_settings.access"}, true},
                          {{"admin"}, {}, false},
                          {{"Cashier"}, {"sell.create"}, false}};
    for (const Case& c : cases) {
        // The profile is set before either screen opens, so both start with the rights of this
        // case.
        setProfile(QJsonObject{{"roles", QJsonArray::fromStringList(c.roles)},
                               {"permissions", QJsonArray::fromStringList(c.permissions)}});
        {
            auto form = openForm(c.allowed ? "form" : "accessDenied");
        }
        // The native screen is checked with the web forms withdrawn, and they are offered again at
        // the end of the round because the next one opens the form first.
        offerWebForms(false);
        {
            auto native = openNative(c.allowed ? "tabs" : "accessDenied");
            EXPECT_EQ(native->saveButton()->isVisible(), c.allowed);
        }
        offerWebForms(true);
    }
}

TEST_F(SettingsScreensTest, FormShowsEveryKindAndSavesOnline)
{
    auto screen = openForm();
    EXPECT_FALSE(screen->offlineLabel()->isVisible());
    EXPECT_EQ(screen->tabList()->count(), 3);
    const int name = fieldNumber(*screen, "name");
    ASSERT_GE(name, 0);
    auto* nameBox = screen->control<QLineEdit>(name);
    ASSERT_TRUE(nameBox);
    EXPECT_EQ(nameBox->text(), "Morning Harbour Store");
    EXPECT_TRUE(screen->fieldWidget(name)->isVisible());
    // 12 columns: a field of 6 takes half the width less the gap.
    EXPECT_EQ(WebFormScreen::fieldWidth(6, 1000), 490);
    // With only 600 to fill, the same field of 6 columns takes the whole width, so the fields of a
    // narrow form stand one below the other.
    EXPECT_EQ(WebFormScreen::fieldWidth(6, 600), 600);
    // The stored copy is written; its password is sealed.
    const auto raw = awaitTask(container().read(appSettingsDaoProvider).getValue("web_form_business-settings"));
    ASSERT_TRUE(raw);

    // The search ignores case, puts the number of hits behind the tab's title and hides fields
    // that do not match, such as the name.
    QTest::keyClicks(screen->searchBox(), "BRAND");
    EXPECT_TRUE(screen->tabList()->item(1)->text().startsWith("Products (1)"));
    EXPECT_FALSE(screen->fieldWidget(name)->isVisible());
    // setCurrentRow() does not emit itemClicked, so the signal is sent by hand. The click is what
    // empties the search box.
    screen->tabList()->setCurrentRow(1);
    Q_EMIT screen->tabList()->itemClicked(screen->tabList()->item(1));
    EXPECT_TRUE(screen->searchBox()->text().isEmpty());

    nameBox->setText("Harbour Two");
    // Despite its name, racks holds the number of the enableCategory field. Switching it off
    // checks that an unticked box reaches the server as false and is not just left out.
    const int racks = fieldNumber(*screen, "enableCategory");
    screen->control<QCheckBox>(racks)->setChecked(false);
    screen->save();
    // Both conditions are needed: the save has ended, and the screen is back to showing a form.
    ASSERT_TRUE(waitUntil([&] { return !screen->isSaving() && screen->stateName() == "form"; }));
    EXPECT_EQ(serverSettings().value("name"), "Harbour Two");
    EXPECT_FALSE(serverSettings().value("enableCategory").toBool());
    EXPECT_EQ(profileRefetches_, 1) << "the other screens read the new settings";
    grab(*screen, "web_form_light");
}

// Only a server that cannot be reached leaves a save queued, and the queued
// save is sent once it can.
TEST_F(SettingsScreensTest, ASaveWithoutTheServerIsQueuedOnceAndReplayed)
{
    auto screen = openForm();
    const int host = fieldNumber(*screen, "mail_host");
    const int password = fieldNumber(*screen, "mail_password");
    // One plain and one secret field, so that the queued payload can be checked for both: the host
    // is readable in it, the password is not.
    screen->control<QLineEdit>(host)->setText("smtp.queued");
    screen->control<QLineEdit>(password)->setText("queued-secret");
    // Stopped after the form is open and filled in, so that only the save meets the missing
    // server.
    stopServer();
    screen->save();
    ASSERT_TRUE(waitUntil([&] { return !screen->isSaving(); }));
    EXPECT_EQ(lastInfoBar(*screen), S::of(screen.get()).common_savedForLater());
    const QList<QueuedOperation> ops = queued("WebForm");
    ASSERT_EQ(ops.size(), 1);
    EXPECT_EQ(ops[0].operationType, "save");
    EXPECT_EQ(ops[0].localEntityId, 0);
    // An empty failureReason means the request was never delivered. The lost-answer test below
    // expects the opposite, a reason that marks the save as possibly done.
    EXPECT_FALSE(ops[0].failureReason) << "it surely never reached the server";
    EXPECT_FALSE(ops[0].payload->contains("queued-secret"));
    EXPECT_TRUE(ops[0].payload->contains("smtp.queued"));
    EXPECT_EQ(profileRefetches_, 0);
    startServer();
    EXPECT_EQ(replayQueue("WebForm"), 1);
    // The server receives the password in plain form, so the replay has to unseal what the queue
    // keeps sealed.
    EXPECT_EQ(serverSettings().value("emailSettings").toObject().value("mail_password"), "queued-secret");
    EXPECT_EQ(profileRefetches_, 1) << "the replayed settings reach the other screens";
}

// A client that gives up on an answer after a second.
class SettingsSaveLostAnswerTest : public SettingsScreensTest
{
protected:
    // Runs the base setup first and then shortens the wait to 1000 ms. The "late" case answers
    // after 2500 ms, well past that limit.
    void configure(ProviderContainer& container) override
    {
        SettingsScreensTest::configure(container);
        giveUpOnAnswersAfter(container, std::chrono::milliseconds(1000));
    }
};

// A save whose answer was lost is looked up (the form read back) and never
// posted twice: found, it is saved; not found while the server answers, the
// user is told it was not saved; not readable for want of a connection, it
// waits in the queue and its replay looks again before it posts.
TEST_F(SettingsSaveLostAnswerTest, ASaveWhoseAnswerWasLostIsPostedOnce)
{
    using sandbox::FaultRule;
    // post is the fault that meets the save and readBack the one that meets the lookup after it.
    // Without a readBack the lookup gets through and settles whether the save was stored.
    struct Case {
        const char* name;
        FaultRule post;
        std::optional<FaultRule> readBack;
        bool saved;  // the server holds the save
        bool queued; // kept here, its replay posting nothing
    };
    // In "cut" the server stores the name and drops the answer, so the lookup finds it: saved, not
    // queued. With the read-back cut too nothing can be settled, so the save is queued although
    // the server has it. In "unavailable" the 503 comes instead of a save, and the lookup shows
    // the old name.
    const Case cases[] = {
        {"cut", FaultRule::dropAfterRead(1, "/web-form").onlyFor("POST"), std::nullopt, true, false},
        {"late", FaultRule::slowAfterRead(2500, 1, "/web-form").onlyFor("POST"), std::nullopt, true, false},
        {"cut, the read-back cut too", FaultRule::dropAfterRead(1, "/web-form").onlyFor("POST"),
         FaultRule::drop(-1, "/web-form").onlyFor("GET"), true, true},
        {"unavailable", FaultRule::fail(503, 1, "/web-form").onlyFor("POST"), std::nullopt, false, false},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server().faults().clear();
        auto screen = openForm();
        // Each round saves another name, "Harbour 1", "Harbour 2" and so on. With one name for
        // all, a lookup could find the value of an earlier round and take a failed save for a
        // stored one.
        const QString name = QStringLiteral("Harbour %1").arg(++round);
        screen->control<QLineEdit>(fieldNumber(*screen, "name"))->setText(name);
        // The sandbox's count runs on through the rounds, so each one is measured from its own
        // start.
        const int postsBefore = requests("/web-form/business-settings", "POST");
        // The faults come only after the form is open, because the readBack rule also hits the GET
        // that loads it.
        server().faults().add(c.post);
        if (c.readBack)
            server().faults().add(*c.readBack);
        screen->save();
        ASSERT_TRUE(waitUntil([&] { return !screen->isSaving(); }, 15000));
        // A late answer is counted once the sandbox has sent it.
        waitUntil([&] { return requests("/web-form/business-settings", "POST") > postsBefore; }, 5000);
        EXPECT_EQ(requests("/web-form/business-settings", "POST"), postsBefore + 1);
        // Compares two booleans: whether the server now has this round's name, and whether the
        // case says it should.
        EXPECT_EQ(serverSettings().value("name").toString() == name, c.saved);
        const S& s = S::of(screen.get());
        const QString said = lastInfoBar(*screen);
        if (c.queued)
            EXPECT_EQ(said, s.common_savedForLater());
        else if (c.saved)
            EXPECT_EQ(said, s.webForm_savedAnswerLost());
        else
            EXPECT_EQ(said, s.webForm_notSavedAnswerLost());
        QList<QueuedOperation> ops = queued("WebForm");
        // Operations completed in an earlier round can still be in the table and must not count
        // for this one.
        ops.removeIf([](const QueuedOperation& op) { return op.status == QueuedOperation::kStatusCompleted; });
        ASSERT_EQ(ops.size(), c.queued ? 1 : 0);
        if (c.queued) {
            EXPECT_TRUE(ops[0].failureReason) << "marked as possibly saved";
            // The rule that drops every GET has to go first, or the replay could not look the save
            // up either. The replay then counts the operation as done, while the number of posts
            // stays the same.
            server().faults().clear();
            EXPECT_EQ(replayQueue("WebForm"), 1);
            EXPECT_EQ(requests("/web-form/business-settings", "POST"), postsBefore + 1) << "the replay found it saved";
        }
    }
}

TEST_F(SettingsScreensTest, StoredCopyServesWhenTheServerCannotBeReached)
{
    {
        // Opened once while the server answers, which writes the stored copy, and closed before
        // the fault is set.
        auto first = openForm();
    }
    // A count of -1 keeps the rule in force until clear(), so repeated requests fail as well.
    server().faults().add(sandbox::FaultRule::drop(-1, "/web-form"));
    auto screen = openForm();
    EXPECT_TRUE(screen->offlineCopy());
    EXPECT_TRUE(screen->offlineLabel()->isVisible());
    EXPECT_GT(screen->model().fieldCount(), 5);
    server().faults().clear();
}

// The stored form stands in for one the server could not give, and the
// label says why: no answer, or an answer that is no form.
TEST_F(SettingsScreensTest, TheStoredCopySaysWhyItIsShown)
{
    {
        auto first = openForm();
    }
    // The first case gives no answer at all. The other three do answer, but with nothing that can
    // be used as a form, and they must lead to the same stored copy.
    const std::pair<const char*, sandbox::FaultRule> cases[] = {
        {"no answer", sandbox::FaultRule::drop(-1, "/web-form")},
        {"an HTML page", sandbox::FaultRule::html(-1, "/web-form")},
        {"malformed JSON", sandbox::FaultRule::malformed(-1, "/web-form")},
        {"status 500", sandbox::FaultRule::fail(500, -1, "/web-form")},
    };
    const QString prefix = QStringLiteral("Offline copy: ");
    for (const auto& [name, rule] : cases) {
        SCOPED_TRACE(name);
        server().faults().add(rule);
        auto screen = openForm();
        EXPECT_TRUE(screen->offlineCopy());
        const QString text = screen->offlineLabel()->text();
        // The prefix alone does not pass: more than three characters have to follow it, so a
        // missing reason is noticed without fixing its wording.
        EXPECT_TRUE(text.startsWith(prefix) && text.size() > prefix.size() + 3) << text.toStdString();
        EXPECT_FALSE(screen->offlineLabel()->toolTip().isEmpty());
        // Rules add up, and these have no end of their own, so without this the next case would
        // meet the fault of the one before.
        server().faults().clear();
    }
}

TEST_F(SettingsScreensTest, MissingFormFallsBackOnlyWithoutAStoredCopy)
{
    // A transient failure with nothing stored offers a retry.
    server().faults().add(sandbox::FaultRule::fail(503, -1, "/web-form"));
    {
        // No form has been opened successfully in this test, so there is no stored copy to show. A
        // 503 may pass, so the screen reports an error and does not switch to the native one.
        auto screen = openForm("error");
        EXPECT_FALSE(screen->errorText().isEmpty());
    }
    server().faults().clear();
    offerWebForms(false);
    auto screen = openForm("fallback");
    auto* native = qobject_cast<BusinessSettingsScreenDesktop*>(screen->fallbackScreen());
    ASSERT_TRUE(native);
    // The native screen loads its settings by itself once it is put in place, so reaching
    // "fallback" does not yet mean that its tabs are there.
    EXPECT_TRUE(waitUntil([&] { return native->stateName() == "tabs"; }, 8000)) << native->stateName().toStdString();
}

TEST_F(SettingsScreensTest, NativeScreenSavesOnlyWhatChanged)
{
    offerWebForms(false);
    auto screen = openNative();
    // Tabs are fetched by position: 0 general, 1 POS, 2 products, 3 tax, 4 communications, 5
    // reward points. Changing their order breaks these lookups, and the casts then return null.
    auto* products = qobject_cast<ProductSettingsTabDesktop*>(screen->tab(2));
    ASSERT_TRUE(products);
    screen->tabs()->setCurrentIndex(2);
    // The click writes to the notifier's edited copy at once, before any save, as the next check
    // shows.
    products->fieldSwitch("enableRacks")->click();
    EXPECT_TRUE(container().read(businessSettingsNotifierProvider).current()->editedSettings.enableRacks);
    auto* itemAddition = products->fieldSwitch("itemAdditionMethod");
    EXPECT_FALSE(itemAddition->isChecked()) << "shown inverted";
    screen->saveButton()->click();
    // Two waits, because the end of the saving flag is not the end of the work: the settings are
    // loaded again, and the tabs count only after that.
    ASSERT_TRUE(waitUntil([&] { return !container().read(isSavingSettingsProvider).state(); }));
    ASSERT_TRUE(waitUntil([&] { return screen->stateName() == "tabs"; }));
    // Compared as a whole list, so one extra key in the post fails the test.
    EXPECT_EQ(lastSettingsPost(), QStringList{"enableRacks=1"});
    EXPECT_TRUE(serverSettings().value("enableRacks").toBool());
    // The reload must leave the user on the tab they were on, not back on the first.
    EXPECT_EQ(screen->tabs()->currentIndex(), 2);
}

TEST_F(SettingsScreensTest, EditsSurviveAConnectionLoss)
{
    offerWebForms(false);
    auto screen = openNative();
    auto* tax = qobject_cast<TaxSettingsTabDesktop*>(screen->tab(3));
    screen->tabs()->setCurrentIndex(3);
    tax->taxLabel1Box()->setFocus();
    // Typed with key events and not confirmed with Enter before the connection goes, so the text
    // must reach the edited copy without that.
    QTest::keyClicks(tax->taxLabel1Box(), " extra");
    setConnected(false);
    ASSERT_TRUE(waitUntil([&] { return screen->stateName() == "offline"; }));
    EXPECT_FALSE(screen->saveButton()->isVisible());
    grab(*screen, "native_offline");
    setConnected(true);
    ASSERT_TRUE(waitUntil([&] { return screen->stateName() == "tabs"; }));
    EXPECT_EQ(screen->tabs()->currentIndex(), 3);
    // Read from the notifier and not from the box, since the notifier is what a later save
    // compares and posts.
    EXPECT_EQ(container().read(businessSettingsNotifierProvider).current()->editedSettings.taxLabel1, QString("VAT extra"));
}

TEST_F(SettingsScreensTest, TabsWriteTheirEditsAsSpecified)
{
    offerWebForms(false);
    auto screen = openNative();
    BusinessSettingsNotifier& n = container().read(businessSettingsNotifierProvider);
    // Returns a fresh copy at each call, so every check sees the latest edit and not the state at
    // the start.
    auto edited = [&] { return n.current()->editedSettings; };

    auto* general = qobject_cast<GeneralSettingsTabDesktop*>(screen->tab(0));
    general->profitMarginBox()->edit()->setFocus();
    general->profitMarginBox()->edit()->setText("150");
    general->profitMarginBox()->edit()->clearFocus();
    // setText() does not emit editingFinished, so it is sent by hand. The value is limited when
    // the edit ends: 150 becomes 100, and the -4 days below become 0.
    Q_EMIT general->profitMarginBox()->edit()->editingFinished();
    EXPECT_EQ(edited().defaultProfitPercent, 100.0);
    general->transactionEditDaysBox()->edit()->setText("-4");
    Q_EMIT general->transactionEditDaysBox()->edit()->editingFinished();
    EXPECT_EQ(edited().transactionEditDays, 0);
    // Only one name is given, so the eleven others are filled in by number: index 11 becomes
    // "Month 12".
    EXPECT_EQ(GeneralSettingsTabDesktop::monthTexts({"Jan"}).at(11), "Month 12");

    auto* pos = qobject_cast<PosSettingsTabDesktop*>(screen->tab(1));
    EXPECT_TRUE(pos->flagSwitch("show_pricing_on_product_sugesstion")->isChecked()) << "1 from the server is on";
    // "Pay & Checkout" reads with its "&", not with an underlined C.
    EXPECT_EQ(pos->flagSwitch("disable_pay_checkout")->text(), "Disable 'Pay && Checkout' button");
    // The switch changes one entry inside the posSettings map. The map is posted whole, so losing
    // the other entries here would lose them on the server too.
    pos->flagSwitch("disable_suspend")->click();
    EXPECT_EQ(edited().posSettings.value("disable_suspend"), QJsonValue(true));
    EXPECT_TRUE(edited().posSettings.contains("allow_overselling")) << "other entries stay";

    auto* rp = qobject_cast<RpSettingsTabDesktop*>(screen->tab(5));
    QLineEdit* amount = rp->decimalBox("amountForUnitRp");
    amount->setFocus();
    amount->selectAll();
    // The comma is read as a decimal sign: the box keeps "2,5" while the setting is already 2.5.
    QTest::keyClicks(amount, "2,5");
    EXPECT_EQ(edited().amountForUnitRp, 2.5);
    EXPECT_EQ(amount->text(), "2,5") << "not formatted while typing";
    // The box holds one decimal, so 1, 2 and 3 fill it up to four and the 4 and 5 are refused:
    // "2,5123". Only the end of the edit rewrites it with a point.
    QTest::keyClicks(amount, "12345");
    EXPECT_EQ(amount->text(), "2,5123") << "a fifth decimal is refused";
    Q_EMIT amount->editingFinished();
    EXPECT_EQ(amount->text(), "2.5123");
    // A minus makes the input unusable and leaves it empty, while a number without its leading
    // zero is accepted.
    EXPECT_EQ(RpSettingsTabDesktop::decimalInput("-3"), "");
    EXPECT_EQ(RpSettingsTabDesktop::decimalValue(".5"), 0.5);
    // The same gesture has two meanings: an emptied maxRedeemPoint becomes 0, whereas an emptied
    // maxRpPerOrder has no value at all.
    rp->integerBox("maxRedeemPoint")->edit()->clear();
    EXPECT_EQ(edited().maxRedeemPoint, 0);
    rp->integerBox("maxRpPerOrder")->edit()->clear();
    EXPECT_FALSE(edited().maxRpPerOrder.has_value());

    auto* tax = qobject_cast<TaxSettingsTabDesktop*>(screen->tab(3));
    tax->defaultSalesTaxBox()->setCurrentIndex(0);
    // setCurrentIndex() emits no activated signal, which Qt keeps for a choice made by the user,
    // so it is sent by hand. The first entry stands for no tax.
    Q_EMIT tax->defaultSalesTaxBox()->activated(0);
    EXPECT_FALSE(edited().defaultSalesTax.has_value());

    auto* comms = qobject_cast<CommsSettingsTabDesktop*>(screen->tab(4));
    EXPECT_EQ(comms->entryBox("mail_password")->echoMode(), QLineEdit::Password);
    comms->entryBox("mail_port")->setText("");
    // textEdited is likewise emitted only for the user's typing. An emptied port stays in the map
    // as null, so the key is still there to be posted.
    Q_EMIT comms->entryBox("mail_port")->textEdited("");
    EXPECT_TRUE(edited().emailSettings.value("mail_port").isNull());
    EXPECT_TRUE(edited().emailSettings.contains("mail_port"));
}

TEST_F(SettingsScreensTest, CommunicationsTestsUseTheValuesOnScreen)
{
    offerWebForms(false);
    auto screen = openNative();
    screen->tabs()->setCurrentIndex(4);
    auto* comms = qobject_cast<CommsSettingsTabDesktop*>(screen->tab(4));
    // The blanks around the address are there on purpose: the reply names it without them, so it
    // is trimmed before it is sent.
    comms->testEmailBox()->setText("  owner@example.com ");
    comms->entryBox("mail_host")->setText("smtp.typed");
    Q_EMIT comms->entryBox("mail_host")->textEdited("smtp.typed");
    comms->testEmailButton()->click();
    // The result is empty until the first test runs and then loading, so both have to be ruled out
    // before it is read.
    ASSERT_TRUE(waitUntil([&] {
        const auto& r = container().read(emailTestResultProvider).state();
        return r && !r->isLoading();
    }));
    const auto& result = container().read(emailTestResultProvider).state();
    ASSERT_TRUE(result->isData());
    EXPECT_EQ(result->value().message, "Test email sent to owner@example.com");
    const QString body = lastBody("/settings/test-email");
    // The host was typed but never saved, so the request must take its values from the edited
    // settings and not from the server's.
    EXPECT_TRUE(body.contains("smtp.typed"));
    EXPECT_EQ(container().read(businessSettingsNotifierProvider).current()->editedSettings.emailSettings.value("mail_from_address"),
              QJsonValue::Undefined)
        << "the typed address is not the configured one";
    comms->testSmsButton()->click();
    EXPECT_EQ(requests("/settings/test-sms"), 0) << "no number, nothing sent";
}

// Scrolling either screen passes over its choice and number boxes without
// changing them (the edited copy stays as it was).
TEST_F(SettingsScreensTest, TheWheelKeepsEveryChoiceOfBothScreens)
{
    {
        auto form = openForm();
        EXPECT_GE(expectWheelKeepsEveryChoice(form.get()), 1);
    }
    offerWebForms(false);
    auto screen = openNative();
    BusinessSettingsNotifier& n = container().read(businessSettingsNotifierProvider);
    // A copy, not a reference: it has to stay as it was while the wheel turns, for the comparison
    // at the end.
    const BusinessSettings before = n.current()->editedSettings;
    int tried = 0;
    for (int i = 0; i < screen->tabs()->count(); ++i) {
        screen->tabs()->setCurrentIndex(i);
        tried += expectWheelKeepsEveryChoice(screen->tab(i));
        for (SettingsNumberBox* box : screen->tab(i)->findChildren<SettingsNumberBox*>()) {
            const std::optional<double> value = box->value();
            // The box loses the focus first, so the wheel meets it as it does when the page is
            // merely scrolled past.
            box->edit()->clearFocus();
            turnWheel(box->edit(), 1);
            EXPECT_EQ(box->value(), value) << box->objectName().toStdString();
        }
    }
    // Guards against passing for nothing: if the search found no choice boxes, the loop would
    // check nothing and still succeed.
    EXPECT_GE(tried, 6);
    EXPECT_EQ(n.current()->editedSettings, before);
}

// The feature's own hook: after a save the business profile is fetched again
// at once, also while no screen watches it, so that its local copy (which
// the other screens read) holds the new settings.
TEST_F(SettingsScreensTest, ASaveFetchesTheBusinessProfileAgain)
{
    // Signed in as the sign-in screen leaves it: the profile is the signed-in user's business's.
    User admin;
    admin.id = 1;
    admin.businessId = 1;
    admin.username = QStringLiteral("admin");
    container().overrideWith(authProvider, std::make_unique<AuthNotifier>(nullptr, &container(), AuthState::authenticated(admin)));
    // Sets up the feature's own hook on this container, before the screen opens and saves.
    FeatureRegistry features;
    posFeature_feature_business_settings(features);
    features.setUpContainer(container());
    auto screen = openForm();
    // Taken after the form has opened, so fetches made until then do not count as the one the save
    // brings about.
    const int fetches = requests("/business-details", "GET");
    screen->control<QLineEdit>(fieldNumber(*screen, "name"))->setText("Harbour Two");
    screen->save();
    ASSERT_TRUE(waitUntil([&] { return !screen->isSaving() && screen->stateName() == "form"; }));
    // Looks in the local table, not at a provider, and repeats for up to 5 seconds because the
    // profile may arrive after the form is back.
    EXPECT_TRUE(waitUntil([&] {
        const auto stored = awaitTask(container().read(businessDetailsDaoProvider).getBusinessDetails());
        return stored && stored->name == "Harbour Two";
    }, 5000));
    EXPECT_GT(requests("/business-details", "GET"), fetches);
}

// SETTINGS_PNG_DIR=/tmp/shots ./test_feature_business_settings --gtest_filter=*Rendered*
TEST_F(SettingsScreensTest, RenderedForALook)
{
    if (qEnvironmentVariable("SETTINGS_PNG_DIR").isEmpty())
        GTEST_SKIP() << "set SETTINGS_PNG_DIR to write the pages";
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    for (const bool dark : {false, true}) {
        AppTheme::apply(*app, dark);
        for (const char* lang : {"en", "ar"}) {
            const QLocale locale = l10n::interfaceLocale(QString::fromLatin1(lang));
            // Set before the screens are built, because a widget takes up the default locale when
            // it is created.
            QLocale::setDefault(locale);
            app->setLayoutDirection(locale.textDirection());
            const QString suffix = QString("%1_%2").arg(dark ? "dark" : "light", lang);
            offerWebForms(true);
            {
                auto form = openForm();
                // The condition is never true, so this simply lets events run for 300 ms before
                // the picture is taken.
                waitUntil([] { return false; }, 300);
                grab(*form, "web_form_" + suffix);
            }
            offerWebForms(false);
            auto native = openNative();
            for (int i = 0; i < native->tabs()->count(); ++i) {
                native->tabs()->setCurrentIndex(i);
                waitUntil([] { return false; }, 200);
                grab(*native, QString("native_tab%1_%2").arg(i).arg(suffix));
            }
        }
    }
    // Locale, direction and theme belong to the whole process, so they are put back for the tests
    // that run after this one.
    QLocale::setDefault(QLocale(QStringLiteral("en")));
    app->setLayoutDirection(Qt::LeftToRight);
    AppTheme::apply(*app, false);
}

} // namespace
