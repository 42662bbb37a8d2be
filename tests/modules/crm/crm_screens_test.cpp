// The three pages over the sandbox, as a user meets them: leads searched,
// scrolled past their first page, edited with their address kept and
// deleted; follow-ups filtered through the dialog; a call logged once for a
// customer; each list's offline copy without its writes; and screenshots on
// request (MORQUENT_SCREENSHOT_DIR).

#include "core/feature_registry/feature_registry.h"
#include "core/navigation/app_navigator.h"
#include "core/online_resource/suggest_box.h"
#include "core/theme/app_theme.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/custom_date_picker.h"
#include "core/widgets/custom_text_form_box.h"
#include "core/widgets/info_bar.h"
#include "features/contacts/providers/contacts_providers.h"
#include "features/contacts/views/contact_form_screen_desktop.h"
#include "features/contacts/views/contact_form_content_desktop.h"
#include "features/permissions_profile/profile_override.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/schema/app_schema.h"
#include "modules/crm/call_logs/views/call_log_screen.h"
#include "modules/crm/follow_ups/views/follow_up_list_screen.h"
#include "modules/crm/leads/views/lead_list_screen.h"
#include "test_support/answer_timeout.h"
#include "test_support/list_screens.h"
#include "test_support/program_font.h"
#include "test_support/sandbox_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

// Goes with the call to posFeature_module_crm in SetUpTestSuite. It stands outside the unnamed
// namespace, where a function declared would belong to this source file alone.
POS_FEATURE(module_crm);

namespace {

// Base of the tests that need a server: each gets a signed-in sandbox, a connection that is on,
// and a user with the Admin role unless setProfile says otherwise. Tests drive the real screens
// and check the result in the screen's state, in the server's request counts or straight in its
// database.
class CrmScreensTest : public SandboxTest
{
protected:
    CrmScreensTest()
    {
        // Filled in the constructor because GoogleTest runs it before SetUp, so the choices are
        // made before SandboxTest::SetUp starts.
        setup_.schema = app_schema::schema();
        setup_.signIn = true;
        setup_.testOwnsSession = true;
    }
    void configure(ProviderContainer& container) override
    {
        // The lambda reads profile_ at each call and keeps no copy of its own, which is what lets
        // setProfile change the rights in the middle of a test.
        overrideUserAuthProfile(container, [this] { return std::optional<QJsonObject>(profile_); });
    }
    // Runs once per suite, not once per test. CallLogFaultsTest inherits it, so a run of both
    // suites in one process registers twice.
    static void SetUpTestSuite()
    {
        // The module's offline reads, as the program's start-up registers them.
        FeatureRegistry features;
        posFeature_module_crm(features);
        features.startProcess();
    }
    void SetUp() override
    {
        SandboxTest::SetUp();
        setConnected(true);
    }

    // The caller owns the screen, and as a local it goes before the fixture is torn down, while
    // its container still exists. The fixed size matters to the scrolling test, which needs
    // fifteen rows to be taller than the table.
    template <class Screen>
    std::unique_ptr<Screen> open()
    {
        auto screen = std::make_unique<Screen>(container());
        screen->resize(1366, 768);
        screen->show();
        return screen;
    }
    std::unique_ptr<LeadListScreen> openLeads()
    {
        auto screen = open<LeadListScreen>();
        // EXPECT and not ASSERT: the ASSERT macros return without a value, which a function with a
        // result cannot do. After a time-out the caller therefore still gets the screen, with
        // fewer rows.
        EXPECT_TRUE(waitUntil([&] { return screen->list()->rowCount() >= 15; }, 10000));
        return screen;
    }
    int sandboxRequests(const char* path) { return server().stats().requestCount(path, "GET"); }
    // Read past the interface, straight from the table and with no condition on deleted_at, so a
    // deleted contact is still found here.
    std::optional<QJsonObject> sandboxContact(int id)
    {
        return server().database().row("SELECT * FROM contacts WHERE id = ?", {static_cast<long long>(id)});
    }
    // Answers the confirmation that is open with `yes`.
    static void answerConfirmation(bool yes)
    {
        // The confirmation is a window of its own that the screens do not hand out, so it is
        // looked for among the top-level widgets. A failed ASSERT leaves only this helper; the
        // calling test goes on.
        ASSERT_TRUE(waitUntil([] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (qobject_cast<ConfirmDialog*>(w) && w->isVisible())
                    return true;
            return false;
        }));
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<ConfirmDialog*>(w); d && d->isVisible())
                (yes ? d->confirmButton() : d->cancelButton())->click();
    }

    // The user's rights from now on: the screens already open follow them
    // as they follow a profile read again, and the screens made later read them.
    void setProfile(QJsonObject profile)
    {
        profile_ = std::move(profile);
        // Only after the new profile is stored: the provider is built again from profile_, and in
        // the other order it could read the old rights.
        container().invalidate(userAuthProfileProvider);
    }

private:
    // Read by the profile's notifier whenever it is built: set through setProfile.
    QJsonObject profile_{{"roles", QJsonArray{"Admin"}}, {"permissions", QJsonArray{}}};
};

TEST_F(CrmScreensTest, LeadsSearchedAndScrolledPastTheirFirstPage)
{
    auto screen = openLeads();
    EXPECT_EQ(screen->list()->rowCount(), 15);
    QScrollBar* bar = screen->list()->table()->verticalScrollBar();
    // The bar has no range until the table has laid out its rows; scrolled earlier, it would stay
    // at 0 and ask for no page.
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0; }));
    bar->setValue(bar->maximum());
    // The sandbox holds 21 leads here: 15 on the first page and 6 on the second, which is also the
    // last.
    ASSERT_TRUE(waitUntil([&] { return screen->list()->rowCount() == 21; }, 10000)) << screen->list()->rowCount();
    EXPECT_FALSE(screen->notifier().state().hasMore);

    // Taken after paging has ended, so that the difference below counts the search requests alone.
    const int before = sandboxRequests("/crm/leads");
    // Typing on within the delay sends one request, after the last keystroke, without the blanks.
    QTest::keyClicks(screen->searchBox(), QStringLiteral("  Ann"));
    QTest::keyClicks(screen->searchBox(), QStringLiteral("a  "));
    // Both conditions are needed: the row count tells that the filter took effect, the flag that
    // no load is still running.
    ASSERT_TRUE(waitUntil([&] { return screen->list()->rowCount() == 1 && !screen->notifier().state().isLoadingInitial; }));
    EXPECT_EQ(sandboxRequests("/crm/leads"), before + 1);
    EXPECT_EQ(screen->notifier().state().currentFilter.name, "Anna");
    EXPECT_EQ(screen->list()->shownRows().first()->name, "Anna Berger");

    // Typed on behind what the box already holds, so the search is now for "Anna  zzz" and finds
    // nobody.
    QTest::keyClicks(screen->searchBox(), QStringLiteral("zzz"));
    ASSERT_TRUE(waitUntil([&] { return screen->list()->content() == ScrollPagedListBase::Content::empty; }));
    EXPECT_EQ(screen->list()->emptyText(), "No leads match the filter/search.");
    screen->searchBox()->clear();
    ASSERT_TRUE(waitUntil([&] { return screen->list()->rowCount() == 15; }));
    // An emptied box leaves the name unset; it does not become a search for an empty name.
    EXPECT_FALSE(screen->notifier().state().currentFilter.name);
}

TEST_F(CrmScreensTest, LeadAddedEditedWithItsAddressKeptAndDeleted)
{
    auto screen = openLeads();
    // What the contact holds beyond the list's columns.
    server().database().exec("UPDATE contacts SET address_line_1 = 'Harbour 1', tax_number = 'DE-77', zip_code = '24103', "
                             "pay_term_number = 30, pay_term_type = 'days', credit_limit = 500, shipping_address = 'Dock 4' "
                             "WHERE name = 'Ben Classen'");
    // The list was read before the UPDATE above, so it has to be read again.
    screen->refresh();
    ASSERT_TRUE(waitUntil([&] { return !screen->notifier().state().isLoadingInitial && screen->list()->rowCount() == 15; }));
    // A copy, because reloads replace the rows while the test goes on using this lead.
    std::optional<Lead> ben;
    for (const auto& l : screen->list()->shownRows())
        if (l->name == QStringLiteral("Ben Classen"))
            ben = *l;
    ASSERT_TRUE(ben);

    // The page stack the edit page is pushed on, over a page of its own.
    QStackedWidget host;
    AppNavigator& nav = container().read(appNavigatorProvider);
    nav.setHost(&host);
    // The edit page needs a page under it to go back to when it closes.
    nav.replaceAllWith(new QWidget);
    QWidget* opened = nullptr;
    // Connected before openEdit, since a signal sent earlier would be missed. The page is then
    // waited for, as it need not open within the call.
    QObject::connect(screen.get(), &LeadListScreen::editOpened, [&](QWidget* page) { opened = page; });
    screen->openEdit(*ben);
    ASSERT_TRUE(waitUntil([&] { return opened != nullptr; }));
    auto* page = qobject_cast<ContactFormScreenDesktop*>(opened);
    ASSERT_NE(page, nullptr);
    // The only box that is touched. Whatever else differs in the stored row afterwards was changed
    // by the save itself.
    page->form()->box(QStringLiteral("email"))->setText(QStringLiteral("ben@example.test"));
    bool saved = false;
    QObject::connect(page, &ContactFormScreenDesktop::closed, [&](bool ok) { saved = ok; });
    page->form()->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return saved; }, 10000));
    const QJsonObject stored = *sandboxContact(ben->id);
    EXPECT_EQ(stored.value("email").toString(), "ben@example.test");
    EXPECT_EQ(stored.value("address_line_1").toString(), "Harbour 1") << "the save keeps what the list does not show";
    EXPECT_EQ(stored.value("tax_number").toString(), "DE-77");
    EXPECT_EQ(stored.value("zip_code").toString(), "24103");
    EXPECT_EQ(stored.value("type").toString(), "lead");
    // Neither the lead list nor this computer holds these: the boxes open
    // empty, and a save that did not touch them leaves them as they are.
    EXPECT_EQ(stored.value("pay_term_number").toInteger(), 30);
    EXPECT_EQ(stored.value("pay_term_type").toString(), "days");
    EXPECT_EQ(stored.value("credit_limit").toDouble(), 500.0);
    EXPECT_EQ(stored.value("shipping_address").toString(), "Dock 4");

    // Delete: cancelled first, then confirmed.
    const int total = screen->notifier().state().totalItems;
    bool ended = false, deleted = false;
    QObject::connect(screen.get(), &LeadListScreen::deleteEnded, [&](bool d) { ended = true; deleted = d; });
    // Started through the screen here and through the row's button the second time, so that both
    // ways into the deletion are covered.
    screen->deleteLead(*ben);
    answerConfirmation(false);
    ASSERT_TRUE(waitUntil([&] { return ended; }));
    EXPECT_FALSE(deleted);
    // Deletion on the server only sets deleted_at, so null means the lead is still there.
    EXPECT_TRUE(sandboxContact(ben->id)->value("deleted_at").isNull());
    // Still true from the cancelled round; left so, the wait after the second answer would end at
    // once.
    ended = false;
    ASSERT_TRUE(waitUntil([&] { return !screen->notifier().state().isLoadingInitial; }));
    const auto& shown = screen->list()->shownRows();
    // The button is pressed by row number, so the lead's place is looked up in the rows shown now,
    // not in those of an earlier load.
    const auto at = std::find_if(shown.cbegin(), shown.cend(), [&](const auto& l) { return l->id == ben->id; });
    ASSERT_NE(at, shown.cend());
    screen->list()->pressAction(int(at - shown.cbegin()), false); // the row's delete button
    answerConfirmation(true);
    ASSERT_TRUE(waitUntil([&] { return ended; }, 10000));
    EXPECT_TRUE(deleted);
    EXPECT_FALSE(sandboxContact(ben->id)->value("deleted_at").isNull());
    // The total falls by exactly one and the row is gone, so the lead is neither left in the list
    // nor counted off twice.
    EXPECT_EQ(screen->notifier().state().totalItems, total - 1);
    for (const auto& l : screen->list()->shownRows())
        EXPECT_NE(l->id, ben->id);

    // Add: the contact form of type "lead".
    screen->openAdd();
    ASSERT_NE(screen->addDialog(), nullptr);
    auto* form = screen->addDialog()->findChild<ContactFormContentDesktop*>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->selectedType(), "lead");
    form->box(QStringLiteral("first_name"))->setText(QStringLiteral("Zora"));
    form->box(QStringLiteral("mobile"))->setText(QStringLiteral("+49 30 1234"));
    form->saveButton()->click();
    // Waits for the row in the server's table, which proves that the form's save arrived there as
    // a lead.
    ASSERT_TRUE(waitUntil([&] {
        return server().database().row("SELECT id FROM contacts WHERE first_name = 'Zora' AND type = 'lead'").has_value();
    }, 10000));
}

TEST_F(CrmScreensTest, LeadWritesNeedTheirRightsAndAConnection)
{
    // Set before the screen is made. No role is given, so the write buttons below come from the
    // right to one's own leads, beside the right to view.
    setProfile({{"roles", QJsonArray{}}, {"permissions", QJsonArray{"crm.view_leads", "crm.access_own_leads"}}});
    auto screen = openLeads();
    // Asks about visibility relative to the screen, so the answer does not depend on whether the
    // window itself is shown.
    EXPECT_TRUE(screen->addButton()->isVisibleTo(screen.get()));
    // Column 5 is the one that carries the row's actions; its remove and edit flags say which of
    // them are offered.
    EXPECT_TRUE(screen->list()->cellAt(0, 5).remove);

    // Offline (the server out of reach): the saved copy, and no writes.
    setConnected(false);
    stopServer();
    // The screen already open must follow the lost connection by itself, without a reload.
    ASSERT_TRUE(waitUntil([&] { return !screen->addButton()->isVisibleTo(screen.get()); }));
    EXPECT_FALSE(screen->list()->cellAt(0, 5).remove);
    // No server answers any more, so these fifteen rows can only come from the copy saved by the
    // online read above.
    auto offline = openLeads();
    offline->refresh();
    ASSERT_TRUE(waitUntil([&] { return offline->notifier().copy().offline(); }));
    ASSERT_EQ(offline->list()->rowCount(), 15);
    EXPECT_TRUE(offline->list()->offlineText().startsWith("Offline copy of")) << offline->list()->offlineText().toStdString();
    EXPECT_FALSE(offline->addButton()->isVisibleTo(offline.get()));
    EXPECT_FALSE(offline->list()->cellAt(0, 5).edit);
}

TEST_F(CrmScreensTest, ALeadFoundAfterItsAnswerWasLostSaysSoAndIsMarkedInTheList)
{
    auto screen = openLeads();
    // Last by name: on the second page of the list.
    server().addFault(sandbox::FaultRule::dropAfterRead(1, "/contacts-web").onlyFor("POST"));
    screen->openAdd();
    ASSERT_NE(screen->addDialog(), nullptr);
    auto* form = screen->addDialog()->findChild<ContactFormContentDesktop*>();
    ASSERT_NE(form, nullptr);
    form->box(QStringLiteral("first_name"))->setText(QStringLiteral("Zyla"));
    form->box(QStringLiteral("mobile"))->setText(QStringLiteral("+49 30 9876"));
    form->saveButton()->click();
    // markedRow() is negative while nothing is marked. The wait is longer than elsewhere, because
    // the lost answer, the lookup and the reading of a further page all fall within it.
    ASSERT_TRUE(waitUntil([&] { return screen->list()->markedRow() >= 0; }, 15000));
    const auto& shown = screen->list()->shownRows();
    EXPECT_EQ(shown.at(screen->list()->markedRow())->name.value_or(QString()), QStringLiteral("Zyla"));
    // The first page fills rows 0 to 14, so a higher number shows that the list read on until it
    // reached the lead.
    EXPECT_GT(screen->list()->markedRow(), 14) << "read on to the page that holds it";
    QStringList bars;
    for (const InfoBar* bar : screen->findChildren<InfoBar*>())
        bars.append(bar->message());
    EXPECT_TRUE(bars.contains(QStringLiteral("Saved: the server already had it."))) << bars.join(" | ").toStdString();
    // One row and not two: the form found the saved lead instead of sending it a second time.
    EXPECT_EQ(server().database().rows("SELECT id FROM contacts WHERE first_name = 'Zyla'").size(), 1u);
}

TEST_F(CrmScreensTest, ListsReadAgainWhenTheConnectionReturnsAndShowNoCopyOverAnError)
{
    auto screen = open<FollowUpListScreen>();
    ASSERT_TRUE(waitUntil([&] { return screen->list()->rowCount() == 15; }, 10000));
    // Reads the state afresh at each call, so it can be used inside the waits, and covers both the
    // first page and later ones.
    const auto settled = [&] {
        const auto& s = screen->notifier().state();
        return !s.isLoadingInitial && !s.isLoadingMore;
    };
    // The state that must not occur: the offline line is shown while the list has no rows under
    // it, for instance above an error.
    const auto copyOverError = [&] {
        return screen->list()->content() != ScrollPagedListBase::Content::rows && !screen->list()->offlineText().isEmpty();
    };

    // A read that failed: the list reads again by itself once the connection is back.
    server().addFault(sandbox::FaultRule::fail(500, 3, "/crm/follow-ups").onlyFor("GET"));
    screen->refresh();
    ASSERT_TRUE(waitUntil([&] { return settled() && screen->notifier().state().error.has_value(); }, 10000));
    // Lifted before the connection returns, so that the read which follows by itself can succeed.
    server().clearFaults();
    // Taken down and up again because the list reacts to the change. The count is read in between,
    // so it leaves out the failed reads.
    setConnected(false);
    EXPECT_FALSE(copyOverError());
    const int before = sandboxRequests("/crm/follow-ups");
    setConnected(true);
    ASSERT_TRUE(waitUntil([&] { return settled() && !screen->notifier().state().error && screen->list()->rowCount() == 15; },
                          10000));
    EXPECT_GT(sandboxRequests("/crm/follow-ups"), before) << "read without a press of Refresh";

    // Offline: the copy over its rows; a filter never read online is an error with no copy over it.
    setConnected(false);
    screen->refresh();
    ASSERT_TRUE(waitUntil([&] { return settled() && screen->notifier().copy().offline(); }, 10000));
    EXPECT_TRUE(screen->list()->offlineText().startsWith("Offline copy of"));
    FollowUpFilter other;
    // No online read used this filter, so there is no saved answer for it, unlike the unfiltered
    // list that comes back two steps later.
    other.assignedTo = 999;
    screen->applyFilter(other);
    ASSERT_TRUE(waitUntil([&] { return settled() && screen->list()->content() != ScrollPagedListBase::Content::loading; }, 10000));
    EXPECT_FALSE(copyOverError()) << screen->list()->offlineText().toStdString();
    screen->applyFilter(FollowUpFilter{});
    // The error of the other filter must not stick: the unfiltered list finds its saved copy again
    // although the server is still out of reach.
    ASSERT_TRUE(waitUntil([&] { return settled() && screen->notifier().copy().offline() && screen->list()->rowCount() > 0; },
                          10000));
    // Back: the live list replaces the copy.
    setConnected(true);
    ASSERT_TRUE(waitUntil([&] { return settled() && !screen->notifier().copy().offline(); }, 10000));
    EXPECT_TRUE(screen->list()->offlineText().isEmpty());
    EXPECT_EQ(screen->list()->rowCount(), 15);
}

TEST_F(CrmScreensTest, LeadsViewedWithoutAWriteRight)
{
    setProfile({{"roles", QJsonArray{}}, {"permissions", QJsonArray{"crm.view_leads"}}});
    auto viewer = openLeads();
    EXPECT_FALSE(viewer->addButton()->isVisibleTo(viewer.get())) << "a right to view grants no write";
    EXPECT_FALSE(viewer->list()->cellAt(0, 5).remove);
    // Called directly, past the hidden button: the right is checked in openAdd itself and not only
    // by what is shown.
    viewer->openAdd();
    EXPECT_EQ(viewer->addDialog(), nullptr);
}

TEST_F(CrmScreensTest, FollowUpsFilteredByStatusUserContactAndDates)
{
    auto screen = open<FollowUpListScreen>();
    ASSERT_TRUE(waitUntil([&] { return screen->list()->rowCount() == 15; }, 10000));
    screen->openFilter();
    FollowUpFilterDialog* dialog = screen->filterDialog();
    ASSERT_NE(dialog, nullptr);
    // The boxes start with their "All" entry and get the server's entries later, so a count above
    // one means that the answer has come.
    ASSERT_TRUE(waitUntil([&] { return dialog->statusBox()->count() > 1 && dialog->typeBox()->count() > 1; }));
    EXPECT_EQ(dialog->statusBox()->itemText(0), "All Statuses");
    EXPECT_EQ(dialog->statusBox()->itemData(1).toString(), "scheduled") << "the server's order";
    // Chosen by the key stored with the entry, so the test does not depend on the label's wording.
    dialog->statusBox()->setCurrentIndex(dialog->statusBox()->findData(QStringLiteral("completed")));
    dialog->applyButton()->click();
    // Waits for the filter as well as for the end of loading, since the flag may still be down
    // when the dialog has only just applied.
    ASSERT_TRUE(waitUntil([&] {
        return !screen->notifier().state().isLoadingInitial && screen->notifier().state().currentFilter.status;
    }));
    // Without this an empty list would let the loop below pass without checking a single row. The
    // same guard stands before each loop in this test.
    ASSERT_FALSE(screen->notifier().state().items.isEmpty());
    for (const auto& v : screen->notifier().state().items)
        EXPECT_EQ(v->status, "completed");

    // The same filter again: no request.
    const int requests = sandboxRequests("/crm/follow-ups");
    screen->applyFilter(screen->notifier().state().currentFilter);
    // Gives a request that was queued and not yet sent its chance to go out, so that the equal
    // count means something.
    runDueEvents();
    EXPECT_EQ(sandboxRequests("/crm/follow-ups"), requests);

    // A user, a contact and a day range.
    FollowUpFilter f;
    f.assignedTo = 5;
    screen->applyFilter(f);
    ASSERT_TRUE(waitUntil([&] { return !screen->notifier().state().isLoadingInitial; }));
    ASSERT_FALSE(screen->notifier().state().items.isEmpty());
    // A follow-up can have several users; it fits when one of them is the user asked for.
    for (const auto& v : screen->notifier().state().items)
        EXPECT_TRUE(std::any_of(v->users.cbegin(), v->users.cend(), [](const User& u) { return u.id == 5; }));
    // Each filter starts from an empty one, so the conditions are tested singly and do not add up.
    FollowUpFilter byContact;
    byContact.contactId = 3;
    screen->applyFilter(byContact);
    ASSERT_TRUE(waitUntil([&] { return !screen->notifier().state().isLoadingInitial; }));
    ASSERT_FALSE(screen->notifier().state().items.isEmpty());
    for (const auto& v : screen->notifier().state().items)
        EXPECT_EQ(v->contactId, 3);
    FollowUpFilter byDays;
    byDays.startDate = QDate::currentDate();
    byDays.endDate = QDate::currentDate().addDays(10);
    screen->applyFilter(byDays);
    ASSERT_TRUE(waitUntil([&] { return !screen->notifier().state().isLoadingInitial; }));
    ASSERT_FALSE(screen->notifier().state().items.isEmpty());
    for (const auto& v : screen->notifier().state().items) {
        // Days are compared without the time, and both ends belong to the range: a follow-up late
        // on the last day still fits.
        EXPECT_GE(v->startDatetime->date(), *byDays.startDate);
        EXPECT_LE(v->startDatetime->date(), *byDays.endDate);
    }
}

// Most follow-ups are with leads, whom the local customers do not hold: each
// is named by the contact the server sent with it, never "Contact 18".
TEST_F(CrmScreensTest, FollowUpsOfLeadsNameTheirLead)
{
    auto screen = open<FollowUpListScreen>();
    ASSERT_TRUE(waitUntil([&] { return screen->list()->rowCount() == 15; }, 10000));
    // Counted so that the test cannot pass on a page that happens to hold no lead.
    int leads = 0;
    for (const auto& v : screen->notifier().state().items) {
        if (!v->contactId)
            continue;
        const QString label = screen->contactLabel(*v);
        EXPECT_FALSE(label.startsWith(QStringLiteral("Contact "))) << label.toStdString();
        if (v->contact && v->contact->type == QStringLiteral("lead")) {
            ++leads;
            EXPECT_EQ(label, v->contact->name.value_or(QString()));
        }
    }
    EXPECT_GT(leads, 0) << "the demo's follow-ups are mostly with leads";
}

TEST_F(CrmScreensTest, FilterDialogChecksAndClears)
{
    FollowUpFilter given;
    given.status = QStringLiteral("open");
    given.contactId = 424242; // not among the local customers
    FollowUpFilterDialog dialog(container(), given);
    // Stays empty until the dialog sends applied, which is how the refusal below is told from an
    // acceptance.
    std::optional<FollowUpFilter> applied;
    QObject::connect(&dialog, &FollowUpFilterDialog::applied, [&](const FollowUpFilter& f) { applied = f; });
    dialog.show();
    ASSERT_TRUE(waitUntil([&] { return dialog.statusBox()->count() > 1; }));
    // The status was given before the server's entries were there, so the dialog has to select it
    // once they have come.
    EXPECT_EQ(dialog.statusBox()->currentData().toString(), "open");
    EXPECT_TRUE(dialog.contactBox()->text().isEmpty());
    // Each date's label stands right above its box.
    for (const char* name : {"startDate", "endDate"}) {
        auto* picker = dialog.findChild<QWidget*>(name);
        QLabel* label = nullptr;
        // The label is found as the picker's buddy and not by its text, so its wording may change
        // freely.
        for (QLabel* l : dialog.findChildren<QLabel*>())
            if (l->buddy() == picker && l->isVisible())
                label = l;
        ASSERT_TRUE(label) << name;
        const QWidget* box = picker->findChild<QWidget*>("dateButton");
        // Both edges are taken in the dialog's coordinates, since label and box may have different
        // parents. A label ending at y = 40 with its box at y = 46 gives a gap of 6.
        const int gap = box->mapTo(&dialog, QPoint(0, 0)).y() - label->mapTo(&dialog, QPoint(0, label->height())).y();
        EXPECT_LE(gap, 10) << name;
    }

    dialog.setStartDate(QDate(2026, 5, 10));
    dialog.setEndDate(QDate(2026, 5, 9));
    dialog.applyNow();
    EXPECT_FALSE(applied) << "an end date before the start is refused";
    // The same day for start and end is a valid range of one day.
    dialog.setEndDate(QDate(2026, 5, 10));
    dialog.applyNow();
    ASSERT_TRUE(applied);
    EXPECT_EQ(applied->contactId, 424242) << "a contact the list does not hold is kept";
    EXPECT_EQ(applied->endDate, QDate(2026, 5, 10));

    FollowUpFilterDialog again(container(), *applied);
    again.show();
    again.clearAll();
    EXPECT_EQ(again.workingFilter(), FollowUpFilter{});
    // "All Statuses" clears the status rather than sending an empty one.
    again.statusBox()->setCurrentIndex(1);
    // Moved to the first status and back, because a combo box reports only a change of index;
    // setting the entry it already shows would tell the dialog nothing.
    again.statusBox()->setCurrentIndex(0);
    EXPECT_FALSE(again.workingFilter().status);
}

// Under the program's pixel-sized base font the pages' and the filter
// dialog's titles are larger than their text, and no font is sized below zero.
TEST_F(CrmScreensTest, TitlesAreLargerUnderThePixelSizedProgramFont)
{
    // Made before the pages, so that they are built under this font; pages built earlier could
    // have taken their sizes from another.
    ProgramBaseFont font;
    auto leads = open<LeadListScreen>();
    auto followUps = open<FollowUpListScreen>();
    auto calls = open<CallLogScreen>();
    FollowUpFilterDialog dialog(container(), FollowUpFilter{});
    // Plain pointers for the loop only; the pages stay owned by the variables above.
    const std::pair<const char*, const QWidget*> pages[] = {
        {"leads", leads.get()}, {"follow-ups", followUps.get()}, {"call logs", calls.get()}, {"filter dialog", &dialog}};
    for (const auto& [name, page] : pages)
        EXPECT_GT(largestLabelPixels(*page), font.pixels()) << name;
    EXPECT_EQ(ProgramBaseFont::sizeWarnings(), 0);
}

TEST_F(CrmScreensTest, CallLoggedOnceForACustomer)
{
    // The customers of the local list (the sandbox's downloaded into the store).
    awaitTask(container().read(customerRepositoryProvider).performFullCustomerSync());
    auto screen = open<CallLogScreen>();
    // Matching works on the entries of the box, which are filled after the page opens.
    ASSERT_TRUE(waitUntil([&] { return !screen->contactBox()->entries().isEmpty(); }, 10000));
    bool ended = false, ok = false;
    QObject::connect(screen.get(), &CallLogScreen::saveEnded, [&](bool saved) { ended = true; ok = saved; });
    // Sets ended back before the click, so that each wait is for its own save. saveEnded also
    // comes when the form refuses, which is why the error texts can be read right after it.
    const auto save = [&] {
        ended = false;
        screen->saveButton()->click();
        return waitUntil([&] { return ended; }, 10000);
    };
    ASSERT_TRUE(save());
    EXPECT_EQ(screen->errorText(), "Please select a contact.");
    // Capitals and blanks around the text make no difference to the match. The numbers returned
    // are entries of the box, as choose expects them.
    const QList<int> found = screen->contactBox()->matches(QStringLiteral(" wALK "));
    ASSERT_FALSE(found.isEmpty());
    screen->contactBox()->choose(found.first());
    // With a contact chosen the next check speaks up: the contact is asked for first, then the
    // type.
    ASSERT_TRUE(save());
    EXPECT_EQ(screen->errorText(), "Please specify the call type.");

    // Copied before the save, because a successful one empties the form and the id is still needed
    // for the query.
    const Contact chosen = *screen->chosenContact();
    screen->typeBox()->setCurrentIndex(screen->typeBox()->findData(QStringLiteral("incoming")));
    QTest::keyClicks(screen->durationBox(), QStringLiteral("5"));
    QTest::keyClicks(screen->subjectBox(), QStringLiteral("Price list"));
    ASSERT_TRUE(save());
    EXPECT_TRUE(ok) << screen->errorText().toStdString();
    const QJsonArray logs = server().database().rows("SELECT * FROM crm_call_logs WHERE contact_id = ?",
                                                     {static_cast<long long>(chosen.id)});
    ASSERT_EQ(logs.size(), 1);
    const QJsonObject log = logs.first().toObject();
    // The box takes minutes and the server stores seconds: 5 * 60 = 300.
    EXPECT_EQ(log.value("duration").toInteger(), 300);
    EXPECT_EQ(log.value("call_type").toString(), "incoming");
    EXPECT_EQ(log.value("subject").toString(), "Price list");
    // A box left empty is stored as null, not as empty text.
    EXPECT_TRUE(log.value("description").isNull());
    EXPECT_FALSE(screen->chosenContact()) << "the form is ready for the next call";
}

// A call whose answer was dropped after booking, came malformed or late past
// the time-out may have been logged: it is looked up among the contact's
// calls and never logged twice; one refused with a 500 was not, and the
// second press logs it.
class CallLogFaultsTest : public CrmScreensTest
{
protected:
    void configure(ProviderContainer& container) override
    {
        // The base call keeps the profile override; without it these tests would run without the
        // fixture's rights.
        CrmScreensTest::configure(container);
        // Shorter than the 3000 ms of the slow case, so that the client gives up first, and well
        // inside the 10 seconds each save is given to end.
        giveUpOnAnswersAfter(container, std::chrono::milliseconds(1500));
    }
    void TearDown() override
    {
        // Comes before the base teardown: the answer held back in the slow case may still be
        // pending when the test ends.
        server().faults().interrupt();
        CrmScreensTest::TearDown();
    }
};

TEST_F(CallLogFaultsTest, ACallIsLoggedOnceWhateverTheFault)
{
    using sandbox::FaultRule;
    awaitTask(container().read(customerRepositoryProvider).performFullCustomerSync());
    auto screen = open<CallLogScreen>();
    ASSERT_TRUE(waitUntil([&] { return !screen->contactBox()->entries().isEmpty(); }, 10000));
    bool ended = false;
    QObject::connect(screen.get(), &CallLogScreen::saveEnded, [&](bool) { ended = true; });
    const auto save = [&] {
        ended = false;
        screen->saveButton()->click();
        return waitUntil([&] { return ended; }, 10000);
    };
    // afterFirst is the number of rows after the first press: 1 where the server booked the call
    // and only the answer went wrong, 0 where it refused. After a second press, if one is needed,
    // each case must stand at 1.
    const struct {
        const char* what;
        FaultRule fault;
        int afterFirst;
    } cases[] = {
        {"dropped after booking", FaultRule::dropAfterRead(1, "/crm/call-logs").onlyFor("POST"), 1},
        {"malformed 2xx", FaultRule::malformed(1, "/crm/call-logs").onlyFor("POST"), 1},
        {"500", FaultRule::fail(500, 1, "/crm/call-logs").onlyFor("POST"), 0},
        {"slow past the time-out", FaultRule::slowAfterRead(3000, 1, "/crm/call-logs").onlyFor("POST"), 1},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A subject of its own for each case ("Booked once 1", "Booked once 2"), so that the count
        // below cannot pick up rows of an earlier case.
        const QString subject = QStringLiteral("Booked once %1").arg(++n);
        const auto rows = [&] {
            return int(server().database().rows("SELECT id FROM crm_call_logs WHERE subject = ?", {subject.toStdString()}).size());
        };
        const QList<int> found = screen->contactBox()->matches(QStringLiteral("walk"));
        ASSERT_FALSE(found.isEmpty());
        screen->contactBox()->choose(found.first());
        screen->typeBox()->setCurrentIndex(screen->typeBox()->findData(QStringLiteral("outgoing")));
        screen->subjectBox()->setText(subject);
        // Set only now, with the form filled, so that the fault is there for the POST of the press
        // that follows.
        server().addFault(c.fault);
        ASSERT_TRUE(save());
        EXPECT_EQ(rows(), c.afterFirst);
        // Pressed again: the form still holds the call unless it is known logged.
        if (screen->chosenContact()) {
            // A form that still holds its contact does not yet know the call as logged. This press
            // must find the booked call or, after the 500, send it for the first time.
            ASSERT_TRUE(save());
        }
        EXPECT_EQ(rows(), 1);
        // No rule may be left over for the next case, which sets its own.
        server().clearFaults();
        screen->subjectBox()->clear();
    }
}

// The page stays open while a lead is added elsewhere: typing its name asks
// the server, where leads are kept, and offers it beside the customers;
// suppliers are not offered, and no lead is stored here for it.
TEST_F(CrmScreensTest, CallLogOffersALeadAddedAMomentBefore)
{
    awaitTask(container().read(customerRepositoryProvider).performFullCustomerSync());
    auto screen = open<CallLogScreen>();
    ASSERT_TRUE(waitUntil([&] { return !screen->contactBox()->entries().isEmpty(); }, 10000));
    // One entry, not two and not none: being a supplier as well neither hides nor doubles a
    // customer.
    EXPECT_EQ(screen->contactBox()->matches(QStringLiteral("Lena Brandt")).size(), 1) << "a customer that is a supplier too";
    for (const Contact& c : container().read(contactListProvider).state().value())
        if (c.type == QLatin1String("supplier") && c.name) {
            EXPECT_TRUE(screen->contactBox()->matches(*c.name).isEmpty()) << c.name->toStdString();
        }

    // Made through the repository, past the open page, so nothing tells the page about the new
    // lead.
    const Contact made = awaitTask(container().read(customerRepositoryProvider).createContact(
        QJsonObject{{"type", "lead"}, {"first_name", "Quirin"}, {"last_name", "Zeller"}, {"name", "Quirin Zeller"},
                    {"mobile", "+49 40 555"}}));
    EXPECT_FALSE(awaitTask(container().read(customerRepositoryProvider).storedContact(made.id))) << "kept on the server only";
    screen->contactBox()->lineEdit()->setFocus();
    QTest::keyClicks(screen->contactBox()->lineEdit(), QStringLiteral("quirin"));
    // The match appears only once the server has answered the typed text, so the box is asked
    // again until it does.
    ASSERT_TRUE(waitUntil([&] { return screen->contactBox()->matches(QStringLiteral("quirin")).size() == 1; }, 10000))
        << "the lead just added is found; typed: " << screen->contactBox()->text().toStdString();
    screen->contactBox()->choose(screen->contactBox()->matches(QStringLiteral("quirin")).first());
    EXPECT_EQ(screen->chosenContact()->id, made.id);
    // The phone number came with the server's answer, so the call can be logged with it although
    // the lead is not in the local store.
    EXPECT_EQ(screen->chosenContact()->mobileText(), QStringLiteral("+49 40 555"));
}

TEST(CallLogEntry, BodyOfOneCall)
{
    Contact c;
    c.id = 6;
    // The odd 123 milliseconds show that the start time is written in full and not cut to the
    // second.
    const QDateTime at(QDate(2024, 3, 5), QTime(14, 7, 9, 123));
    // The texts are, in order, call type, subject and description, with the seconds standing
    // between the last two. An empty subject or description becomes null, while a contact without
    // a phone number gives an empty text.
    const QJsonObject e = CallLogScreen::entryOf(c, "missed", QString(), CallLogScreen::minutesOf("5"), QString(), at);
    EXPECT_EQ(e.value("contact_id").toInteger(), 6);
    EXPECT_EQ(e.value("mobile_number").toString(), "");
    EXPECT_EQ(e.value("start_time").toString(), "2024-03-05T14:07:09.123");
    EXPECT_EQ(e.value("duration").toInteger(), 300);
    EXPECT_TRUE(e.value("subject").isNull());
    EXPECT_TRUE(e.value("description").isNull());
    // No duration given is written as null, which keeps it apart from a call of zero seconds.
    EXPECT_TRUE(CallLogScreen::entryOf(c, "missed", "s", std::nullopt, "d", at).value("duration").isNull());
    EXPECT_FALSE(CallLogScreen::minutesOf(""));
    // Too large for a 64-bit number even before it is turned into seconds.
    EXPECT_FALSE(CallLogScreen::minutesOf("99999999999999999999"));
    // The limit is 9223372036854775807 seconds. 153722867280912930 minutes make
    // 9223372036854775800 and still fit; one minute more does not.
    EXPECT_FALSE(CallLogScreen::minutesOf("153722867280912931")) << "more minutes than seconds can count";
}

TEST_F(CrmScreensTest, CallForACustomerNotYetSentIsRefused)
{
    auto screen = open<CallLogScreen>();
    Contact local;
    // A negative id marks a customer made on this computer that has no server id yet.
    local.id = -5;
    local.name = QStringLiteral("Made here");
    // Set directly and not through the box, whose entries do not hold this customer.
    screen->chooseContact(local);
    screen->typeBox()->setCurrentIndex(0);
    bool ended = false;
    QObject::connect(screen.get(), &CallLogScreen::saveEnded, [&](bool) { ended = true; });
    screen->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return ended; }));
    EXPECT_EQ(screen->errorText(), "This customer is not on the server yet. Log the call once it has been sent.");
    EXPECT_EQ(server().stats().requestCount("/crm/call-logs", "POST"), 0) << "a local id is never sent";
}

TEST_F(CrmScreensTest, Screenshots)
{
    const QString dir = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    // Needs a folder named in the environment, so an ordinary run skips it before any page is
    // made.
    if (dir.isEmpty())
        GTEST_SKIP() << "set MORQUENT_SCREENSHOT_DIR to draw the pages";
    ProgramBaseFont font; // drawn in the program's own kind of font
    awaitTask(container().read(customerRepositoryProvider).performFullCustomerSync());
    auto leads = openLeads();
    auto followUps = open<FollowUpListScreen>();
    ASSERT_TRUE(waitUntil([&] { return followUps->list()->rowCount() == 15; }, 10000));
    auto calls = open<CallLogScreen>();
    FollowUpFilterDialog dialog(container(), FollowUpFilter{});
    dialog.resize(500, 560);
    dialog.show();
    // The pictures should show the filled boxes, so the server's statuses are waited for first.
    ASSERT_TRUE(waitUntil([&] { return dialog.statusBox()->count() > 1; }));
    // The same four widgets are drawn in each look and not built anew, so they have to follow a
    // change of theme and language while open.
    forEachLook([&](const QString& theme, const char* lang) {
        saveScreenshot(leads.get(), dir, "crm_leads", theme, lang);
        saveScreenshot(followUps.get(), dir, "crm_followups", theme, lang);
        saveScreenshot(calls.get(), dir, "crm_calllog", theme, lang);
        saveScreenshot(&dialog, dir, "crm_followup_filter", theme, lang);
    });
}

} // namespace
