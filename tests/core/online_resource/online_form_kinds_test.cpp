// The kit's form inputs beyond text: a row of toggle buttons that keeps the
// order of picking and the codes it has no button for, an optional time that
// may stay unset, fields shown only while the values call for them, a switch
// that empties its time when turned off, a choice whose list could not be
// read; and a drop-down in a row of a list, offered by its right (on a list
// that shows the catalogue's title from the start).

#include "fake_resource_server.h"

#include "core/online_resource/online_list_screen.h"
#include "core/online_resource/online_repository.h"
#include "test_support/sandbox_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QCoroTimer>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

namespace online_form_kinds_records {

// The fields stand in one list that both the struct and the definitions below expand, so a field
// added here reaches both. The names are also the JSON keys the row test's server answers with,
// "id" and "state".
#define TICKET_FIELDS(F)                                                                                               \
    F(id, int)                                                                                                         \
    F(state, QString)

struct Ticket {
    ONLINE_RECORD(Ticket, TICKET_FIELDS)
};
// Declared in the record's own namespace, where argument-dependent lookup finds it for a Ticket.
size_t qHash(const Ticket& r, size_t seed = 0);
ONLINE_RECORD_DEFINITIONS(Ticket, TICKET_FIELDS)
} // namespace online_form_kinds_records
using namespace online_form_kinds_records;

namespace {

// Each test runs on a container whose API client ends at a FakeResourceServer. The form tests
// build their dialog through form() and read it back through values(); the row test registers an
// answer on server_ and lets a list screen fetch it.
class OnlineFormKindsTest : public SandboxTest
{
protected:
    // fakeResourceClient fills server_ through its reference parameter while it builds the client,
    // so server_ is null until this has run.
    void configure(ProviderContainer& container) override { container.overrideWith(dioProvider, fakeResourceClient(server_)); }
    void SetUp() override
    {
        SandboxTest::SetUp();
        setConnected(true);
        client();
    }
    // Shows the dialog without a modal loop, so the test goes on and drives the inputs itself. The
    // caller owns the dialog.
    std::unique_ptr<OnlineFormDialog> form(std::vector<OnlineField> fields, QJsonObject values = {})
    {
        OnlineFormSpec spec;
        spec.objectName = QStringLiteral("KindsForm");
        spec.fields = std::move(fields);
        spec.values = std::move(values);
        // A save that finishes at once and keeps nothing: these tests look at the form's values,
        // not at what is sent.
        spec.save = [](QJsonObject) -> QCoro::Task<void> { co_return; };
        auto dialog = std::make_unique<OnlineFormDialog>(container(), std::move(spec));
        dialog->show();
        return dialog;
    }
    // Borrowed: the client's interceptor chain owns the server, so the pointer is good only as
    // long as that client lives.
    FakeResourceServer* server_ = nullptr;
};

TEST_F(OnlineFormKindsTest, TogglesKeepTheOrderOfPickingAndCodesWithoutAButton)
{
    // The record starts with one code that has a button, "tue", and one that has none, "xmas".
    auto dialog = form({{.kind = OnlineField::Kind::toggles, .key = QStringLiteral("days"),
                         .choices = {{QStringLiteral("mon"), nullptr}, {QStringLiteral("tue"), nullptr}, {QStringLiteral("sun"), nullptr}}}},
                       {{"days", QJsonArray{"tue", "xmas"}}});
    const auto button = [&](const char* code) {
        return dialog->input(QStringLiteral("days"))->findChild<QPushButton*>(QString::fromLatin1(code));
    };
    EXPECT_TRUE(button("tue")->isChecked());
    EXPECT_FALSE(button("mon")->isChecked());
    // From [tue, xmas], picking sun and mon appends each, giving [tue, xmas, sun, mon]; the click
    // on the checked tue takes it out, leaving [xmas, sun, mon]. Button order would have put mon
    // before sun.
    button("sun")->click();
    button("mon")->click();
    button("tue")->click();
    EXPECT_EQ(dialog->values().value("days"), QJsonValue(QJsonArray{"xmas", "sun", "mon"}));
    EXPECT_EQ(button("sun")->text(), QStringLiteral("sun")) << "a choice without a label shows its code";
}

TEST_F(OnlineFormKindsTest, AnOptionalTimeMayStayUnsetAndASwitchEmptiesIt)
{
    // Two separate rules tie "at" to the switch: shownWhen hides it and clearsWhenOff empties it.
    // Its display format is a 12-hour one, while the value stays in 24-hour form: "21:05" is drawn
    // as "09:05 PM".
    auto dialog = form({{.kind = OnlineField::Kind::toggle, .key = QStringLiteral("auto"), .clearsWhenOff = {QStringLiteral("at")}},
                        {.kind = OnlineField::Kind::time, .key = QStringLiteral("at"),
                         .shownWhen = [](const QJsonObject& v) { return v.value("auto").toBool(); },
                         .optional = true, .display = QStringLiteral("hh:mm AP")},
                        {.kind = OnlineField::Kind::time, .key = QStringLiteral("plain")}},
                       {{"auto", true}, {"at", "21:05"}});
    auto* at = qobject_cast<QDateTimeEdit*>(dialog->input(QStringLiteral("at")));
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(at->text(), QStringLiteral("09:05 PM"));
    EXPECT_EQ(dialog->values().value("at"), QJsonValue("21:05"));
    EXPECT_TRUE(at->isVisibleTo(dialog.get()));

    auto* on = qobject_cast<QCheckBox*>(dialog->input(QStringLiteral("auto")));
    on->setChecked(false);
    EXPECT_FALSE(at->isVisibleTo(dialog.get())) << "shown only while the switch is on";
    // isNull() is false for a key that is absent (undefined), so the emptied time has to stay
    // among the values as an explicit null.
    EXPECT_TRUE(dialog->values().value("at").isNull()) << "switched off, the time is emptied";
    on->setChecked(true);
    EXPECT_TRUE(at->isVisibleTo(dialog.get()));
    EXPECT_TRUE(dialog->values().value("at").isNull()) << "and stays unset when it comes back";
    EXPECT_EQ(at->text().trimmed(), QString()) << "an unset time is drawn blank";
    dialog->setValue(QStringLiteral("at"), QStringLiteral("00:00"));
    EXPECT_EQ(dialog->values().value("at"), QJsonValue("00:00")) << "midnight is a time, not none";
    // The same null that would empty an optional time; "plain" is not marked optional, so it falls
    // to 00:00.
    dialog->setValue(QStringLiteral("plain"), QJsonValue());
    EXPECT_EQ(dialog->values().value("plain"), QJsonValue("00:00")) << "a time that may not be unset reads midnight";
}

TEST_F(OnlineFormKindsTest, AChoiceWhoseListCouldNotBeReadSaysSo)
{
    // The same member pointer goes into the field and into the expected text, so the check holds
    // in whatever language the form shows.
    QString (S::*failed)() const = &S::common_errorLoadingData;
    auto dialog = form({{.kind = OnlineField::Kind::choice, .key = QStringLiteral("kind"),
                         .load = [](ProviderContainer&) -> QCoro::Task<OnlineChoiceItems> {
                             // The co_return below is never reached, but it makes the lambda a
                             // coroutine: the exception is then carried by the task to whoever
                             // awaits it, instead of leaving the call itself.
                             throw AppException(QStringLiteral("Server Error"));
                             co_return OnlineChoiceItems{};
                         },
                         .loadFailed = failed}});
    auto* label = dialog->findChild<QLabel*>(QStringLiteral("loadFailed"));
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(waitUntil([&] { return label->isVisibleTo(dialog.get()); }));
    EXPECT_EQ(label->text(), (S::of(dialog.get()).*failed)());
    EXPECT_FALSE(dialog->input(QStringLiteral("kind"))->isVisibleTo(dialog.get()));
}

TEST_F(OnlineFormKindsTest, ARecordsChoicesStandOnceTheirListComes)
{
    // The list comes after the form opened; the test waits for it, so that
    // no load is still on its way when the form goes.
    static bool listCame;
    // A static needs no capture in the coroutine lambda, but it outlives the test, so a repeated
    // run in one process must start from false.
    listCame = false;
    auto dialog = form({{.kind = OnlineField::Kind::multiChoice, .key = QStringLiteral("people"),
                         .load = [](ProviderContainer&) -> QCoro::Task<OnlineChoiceItems> {
                             // The delay lets the form open with 4 and 9 as its value before there
                             // is any choice to tick.
                             co_await QCoro::sleepFor(std::chrono::milliseconds(30));
                             listCame = true;
                             co_return OnlineChoiceItems{{QJsonValue(2), QStringLiteral("Ana")},
                                                         {QJsonValue(4), QStringLiteral("Omar")},
                                                         {QJsonValue(9), QStringLiteral("Lea")}};
                         }}},
                       {{"people", QJsonArray{4, 9}}});
    ASSERT_TRUE(waitUntil([&] { return listCame; }));
    // listCame is set before the loader returns its items, so the form may not have them yet; this
    // second wait covers that step.
    ASSERT_TRUE(waitUntil([&] { return dialog->values().value("people").toArray().size() == 2; }))
        << "the edited record's people are ticked when the list arrives after the form opened";
    EXPECT_EQ(dialog->values().value("people").toArray(), (QJsonArray{4, 9}));
}

TEST_F(OnlineFormKindsTest, ARowChoiceIsOfferedByItsRightAndRunsOncePerChoice)
{
    server_->on("GET", "/tickets", FakeAnswer::json(QJsonObject{
                                       {"data", QJsonArray{QJsonObject{{"id", 1}, {"state", "open"}},
                                                           QJsonObject{{"id", 2}, {"state", "closed"}}}},
                                       {"meta", QJsonObject{{"current_page", 1}, {"last_page", 1}}}}));
    static const JsonKeyTypes keys{.numbers = {QStringLiteral("id")}, .texts = {}, .flags = {}};
    auto service = std::make_shared<OnlineRepository>(container().read(dioProvider), keys);
    // The access check below holds this list by reference, so changing it changes the answer to
    // the next question. It is declared before the screen and so outlives it.
    QStringList rights{QStringLiteral("ticket.close")};
    QList<std::pair<int, QJsonValue>> runs;
    OnlineList<Ticket> list;
    list.phrase = QStringLiteral("Tickets");
    list.title = &S::common_filter;
    list.columns = {listColumn<Ticket>("state", "Status", 120, [](const Ticket& t) { return t.state; })};
    list.paged = [service](ProviderContainer&, ListRequest r, OnlineFilterValues) {
        return service->page<Ticket>({.operation = QStringLiteral("listTickets"), .path = QStringLiteral("/tickets"),
                                      .query = {{QStringLiteral("page"), r.page}}});
    };
    // One of the named rights is enough; an empty list of names would be refused, as any_of over
    // nothing is false.
    list.access.holds = [&rights](ProviderContainer&, const QStringList& anyOf) {
        return std::any_of(anyOf.cbegin(), anyOf.cend(), [&](const QString& p) { return rights.contains(p); });
    };
    // Of the two rows served, only id 1 is "open", so only that row gets a drop-down.
    list.choice = OnlineRowChoice<Ticket>{
        .placeholder = &S::common_pleaseSelect,
        .choices = {{QStringLiteral("closed"), nullptr}, {QStringLiteral("spam"), nullptr}},
        .rights = {QStringLiteral("ticket.close")},
        .applies = [](const Ticket& t) { return t.state == QLatin1String("open"); },
        .run = [&runs](ProviderContainer&, QWidget*, Ticket t, QJsonValue v, std::function<void()>) -> QCoro::Task<void> {
            runs.append({t.id, v});
            co_return;
        },
    };
    OnlineListScreen<Ticket> screen(container(), list);
    screen.show();
    EXPECT_EQ(screen.titleLabel()->text(), S::of(&screen).common_filter()) << "the catalogue's title from the start";
    // Rows are waited for as well as the end of loading, since box() indexes them directly.
    ASSERT_TRUE(waitUntil([&] { return !screen.isLoading() && !screen.rows().empty(); }));
    ASSERT_EQ(screen.allColumns().front().key, QStringLiteral("action")) << "where a list's actions stand";
    // Asks the action column for the row's cell anew on each call, so rights and connection count
    // as they stand at that moment. The cell is null where no choice is offered.
    const auto box = [&](size_t row, QWidget* parent) {
        return qobject_cast<QComboBox*>(screen.allColumns().front().cell(screen.rows()[row], parent));
    };
    QWidget parent;
    QComboBox* open = box(0, &parent);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->currentIndex(), -1);
    EXPECT_EQ(open->placeholderText(), S::of(&screen).common_pleaseSelect());
    EXPECT_EQ(box(1, &parent), nullptr) << "a row it does not apply to";
    open->setCurrentIndex(1);
    // Setting the index from code does not emit activated, which QComboBox keeps for a user's
    // pick, so the test emits it. Index 1 is "spam", and the single pair in runs shows that the
    // index change did not run the choice a second time.
    Q_EMIT open->activated(1);
    EXPECT_EQ(runs, (QList<std::pair<int, QJsonValue>>{{1, QJsonValue("spam")}}));
    EXPECT_EQ(open->currentIndex(), -1) << "the placeholder again";

    rights.clear();
    EXPECT_EQ(box(0, &parent), nullptr) << "without its right";
    // The right is given back first, so that only the lost connection can explain the next null.
    rights = {QStringLiteral("ticket.close")};
    setConnected(false);
    ASSERT_TRUE(waitUntil([&] { return !screen.online(); }));
    EXPECT_EQ(box(0, &parent), nullptr) << "nor offline";
}

} // namespace
