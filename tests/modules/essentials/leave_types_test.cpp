// The leave types: reading the server's answers, the list's cells and
// rights, what the form sends for each case and what it refuses, a failed
// save kept in the form, and screenshots of the list and the form on request
// (MORQUENT_SCREENSHOT_DIR).

#include "essentials_screen_fixture.h"

#include "core/l10n/interface_locale.h"

#include "features/permissions_profile/profile_override.h"
#include "modules/essentials/leave_types/views/leave_types.h"
#include "modules/essentials/providers/essentials_providers.h"
#include "core/online_resource/online_repository.h"
#include "test_support/list_screens.h"
#include "test_support/sandbox_fixture.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The five records are picked by position in the tests below, so their order and number matter.
// Index 0 has its numbers as texts, 1 has no limit and no interval, 2 has a maximum of 0, 3 has
// the interval "none", and 4 has an interval the form does not offer. A new record belongs at the
// end, and the size checks for 5 must follow it.
const char* kTwoTypes = R"([{"id":"1","leave_type":"Annual","max_leave_count":"20","leave_count_interval":"year"},
    {"id":2,"leave_type":"Unpaid","max_leave_count":null,"leave_count_interval":null},
    {"id":3,"leave_type":"Sick","max_leave_count":0,"leave_count_interval":"month"},
    {"id":4,"leave_type":"Moving day","max_leave_count":1,"leave_count_interval":"none"},
    {"id":5,"leave_type":"Legacy","max_leave_count":5,"leave_count_interval":"quarter"}])";

class LeaveTypesTest : public EssentialsScreenTest
{
protected:
    // The base set-up runs first, as the route is registered on the server_ used by the whole
    // fixture. A test that needs another answer registers the same method and path again, and the
    // later answer then counts.
    void SetUp() override
    {
        EssentialsScreenTest::SetUp();
        server_->on("GET", "/leave-types", FakeAnswer{200, kTwoTypes});
    }

    // Goes through the same container the screens are built with, so reading the answers can be
    // tested without a screen.
    const OnlineRepository& repository() { return container().read(essentialsRepositoryProvider); }

    std::unique_ptr<LeaveTypeListScreen> open()
    {
        auto screen = std::make_unique<LeaveTypeListScreen>(container(), leaveTypeList());
        screen->resize(1366, 768);
        screen->show();
        // An EXPECT, because gtest's ASSERT macros cannot be used in a function that returns a
        // value. A list that never fills therefore fails here, but the screen is still handed
        // back. At least one row is required, so this helper does not suit a test of an empty
        // list.
        EXPECT_TRUE(waitUntil([&] { return !screen->isLoading() && !screen->rows().empty(); }));
        return screen;
    }
    // The form of `row` (none: a new leave type), open over the list.
    OnlineFormDialog* form(LeaveTypeListScreen& screen, std::optional<LeaveType> row)
    {
        screen.openForm(row);
        // The dialog is not the caller's to delete. A test that waits for it to close holds it in
        // a QPointer, which turns null once the dialog is destroyed.
        return screen.openDialog();
    }
};

TEST_F(LeaveTypesTest, AnswersReadAsTheServerSendsThem)
{
    const QList<LeaveType> bare = awaitTask(repository().rows<LeaveType>(leave_type_endpoints::list())).data;
    // Stops the test on a wrong size, since the lines below index into the list.
    ASSERT_EQ(bare.size(), 5);
    // snake_case keys and numeric texts reach the typed fields.
    EXPECT_EQ(bare[0], (LeaveType{1, QStringLiteral("Annual"), 20, QStringLiteral("year")}));
    EXPECT_EQ(bare[1], (LeaveType{2, QStringLiteral("Unpaid"), std::nullopt, std::nullopt}));
    EXPECT_EQ(bare[0].toString(), QStringLiteral("LeaveType(id: 1, leaveType: Annual, maxLeaveCount: 20, leaveCountInterval: year)"));
    EXPECT_EQ(bare[1].toJson(), (QJsonObject{{"id", 2}, {"leaveType", "Unpaid"}})) << "unset fields are not written";

    // The same array, now inside an object. Comparing with the first result checks all five
    // records field by field.
    server_->on("GET", "/leave-types", FakeAnswer{200, QByteArray(R"({"data":)") + kTwoTypes + "}"});
    EXPECT_EQ(awaitTask(repository().rows<LeaveType>(leave_type_endpoints::list())).data, bare) << "{\"data\": [...]} and a bare list read alike";

    // Here "data" is one object and not a list. Status 200 alone does not make the answer good:
    // the call has to throw, with the operation and the status in its text.
    server_->on("GET", "/leave-types", FakeAnswer{200, R"({"data":{"id":1}})"});
    try {
        awaitTask(repository().rows<LeaveType>(leave_type_endpoints::list()));
        // Reached only if nothing was thrown. FAIL() records the failure and returns from the
        // test; it does not throw, so the catch below cannot swallow it.
        FAIL();
    } catch (const AppException& e) {
        EXPECT_EQ(e.englishText(), QStringLiteral("listLeaveTypes Failed: API Error (Status: 200)"));
    }
    server_->on("GET", "/leave-types", FakeAnswer{200, R"([{"id":1}])"});
    EXPECT_THROW(awaitTask(repository().rows<LeaveType>(leave_type_endpoints::list())), AppException) << "a record without its name fails the list";
}

TEST_F(LeaveTypesTest, TheListShowsLimitsAndIntervalsInWords)
{
    auto screen = open();
    ASSERT_EQ(screen->rows().size(), 5u);
    // Finds the column by its key, so the order of the columns does not matter. An unknown key
    // gives an empty text, which shows up as a failed comparison and not as a crash.
    const auto cell = [&](size_t row, const char* key) {
        for (const auto& c : screen->allColumns())
            if (c.key == QLatin1String(key))
                return c.text(screen->rows()[row]);
        return QString();
    };
    // A missing maximum and a maximum of 0 read the same, while 20 gets its unit.
    EXPECT_EQ(cell(0, "maxLeaveCount"), QStringLiteral("20 days"));
    EXPECT_EQ(cell(1, "maxLeaveCount"), QStringLiteral("Unlimited"));
    EXPECT_EQ(cell(2, "maxLeaveCount"), QStringLiteral("Unlimited")) << "0 is no limit";
    EXPECT_EQ(cell(0, "leaveCountInterval"), QStringLiteral("Yearly"));
    EXPECT_EQ(cell(2, "leaveCountInterval"), QStringLiteral("Monthly"));
    EXPECT_EQ(cell(3, "leaveCountInterval"), QStringLiteral("One-time"));
    // Two ways to the same word: row 4 holds "quarter", a code the list has no word for, and row 1
    // holds no interval at all.
    EXPECT_EQ(cell(4, "leaveCountInterval"), QStringLiteral("Undefined"));
    EXPECT_EQ(cell(1, "leaveCountInterval"), QStringLiteral("Undefined"));

    // Edit only: no delete is offered.
    const auto menu = screen->rowMenu(screen->rows()[0]);
    ASSERT_EQ(menu.size(), 1u);
    EXPECT_EQ(menu[0].text, QStringLiteral("Edit"));
    EXPECT_TRUE(screen->addButton()->isVisible());

    // Offline, even an administrator may neither add nor edit.
    setConnected(false);
    // The button follows the connection through the event loop, so its change is waited for. The
    // row menu is asked for afterwards, once the screen is known to have noticed.
    EXPECT_TRUE(waitUntil([&] { return !screen->addButton()->isVisible(); }));
    EXPECT_TRUE(screen->rowMenu(screen->rows()[0]).empty());
}

TEST_F(LeaveTypesTest, TheHeadingIsInTheUsersLanguageFromTheStart)
{
    // The default locale must be set before the screen is built, because it is the first heading
    // that is tested. It is process-wide, so it goes back to English as soon as the screen is
    // open.
    QLocale::setDefault(QLocale(QStringLiteral("ar")));
    auto screen = open();
    QLocale::setDefault(QLocale(QStringLiteral("en")));
    EXPECT_EQ(screen->titleLabel()->text(), S::of(screen.get()).leaveTypeList_title());
    // Without this line the test would also pass if both the heading and the expected text had
    // fallen back to English.
    EXPECT_NE(screen->titleLabel()->text(), QStringLiteral("Leave Types"));
}

TEST_F(LeaveTypesTest, OnlyTheRightToManageLeaveTypesOffersTheirChanges)
{
    // Set before the screen opens, so the first state shown already depends on it. The right to
    // approve leave is a neighbouring right and must not open the leave types for changes.
    setProfile(essentialsProfile({"Cashier"}, {"essentials.approve_leave"}));
    auto screen = open();
    EXPECT_FALSE(screen->addButton()->isVisible());
    EXPECT_TRUE(screen->rowMenu(screen->rows()[0]).empty());

    // Rights that change while the list is open: it follows them both ways.
    setProfile(essentialsProfile({"Cashier"}, {"essentials.crud_leave_type"}));
    // The change of profile arrives while the screen stands open, so the button is waited for. The
    // row menu is checked after it, in both directions.
    ASSERT_TRUE(waitUntil([&] { return screen->addButton()->isVisible(); }));
    EXPECT_FALSE(screen->rowMenu(screen->rows()[0]).empty());
    setProfile(essentialsProfile({"Cashier"}, {"essentials.approve_leave"}));
    ASSERT_TRUE(waitUntil([&] { return !screen->addButton()->isVisible(); }));
    EXPECT_TRUE(screen->rowMenu(screen->rows()[0]).empty());
}

TEST_F(LeaveTypesTest, WhatTheFormSendsForEachCase)
{
    server_->on("POST", "/leave-types", FakeAnswer{200, R"({"data":{"id":9,"leave_type":"New"}})"});
    server_->on("PUT", "/leave-types/1", FakeAnswer{200, R"({"data":{"id":1,"leave_type":"Annual"}})"});
    server_->on("PUT", "/leave-types/2", FakeAnswer{200, R"({"data":{"id":2,"leave_type":"Unpaid"}})"});
    server_->on("PUT", "/leave-types/5", FakeAnswer{200, R"({"data":{"id":5,"leave_type":"Legacy"}})"});
    auto screen = open();
    // A copy, so the later cases still start from the records first read, whatever the list does
    // after a save.
    const std::vector<LeaveType> rows = screen->rows();
    // A null name, max or interval leaves that input untouched, whereas an empty text is really
    // put into it. The difference matters for max: "" empties the box, null keeps the record's
    // number.
    struct Case {
        std::optional<int> row; // none: add
        const char* name;
        const char* max;
        const char* interval; // nullptr: as the form opened
        const char* path;
        const char* sent;
    };
    // The name is sent trimmed: " Study " becomes "Study". An empty maximum, "10.5" and "ten" are
    // no whole numbers, so max_leave_count is left out of the body. "0" and "-3" are whole numbers
    // and are sent as such. A new leave type starts with the interval "year", and so does an
    // edited one that had none.
    const Case cases[] = {
        {std::nullopt, " Study ", "", nullptr, "/leave-types", R"({"leave_type":"Study","leave_count_interval":"year"})"},
        {std::nullopt, "Study", "12", "month", "/leave-types",
         R"({"leave_type":"Study","max_leave_count":12,"leave_count_interval":"month"})"},
        {std::nullopt, "Study", "0", "none", "/leave-types",
         R"({"leave_type":"Study","max_leave_count":0,"leave_count_interval":"none"})"},
        {std::nullopt, "Study", "10.5", nullptr, "/leave-types", R"({"leave_type":"Study","leave_count_interval":"year"})"},
        {std::nullopt, "Study", "ten", nullptr, "/leave-types", R"({"leave_type":"Study","leave_count_interval":"year"})"},
        {std::nullopt, "Study", "-3", nullptr, "/leave-types",
         R"({"leave_type":"Study","max_leave_count":-3,"leave_count_interval":"year"})"},
        // Editing keeps what the leave type held.
        {0, nullptr, nullptr, nullptr, "/leave-types/1",
         R"({"leave_type":"Annual","max_leave_count":20,"leave_count_interval":"year"})"},
        {1, nullptr, nullptr, nullptr, "/leave-types/2", R"({"leave_type":"Unpaid","leave_count_interval":"year"})"},
        // A code the form does not offer goes back as it came.
        {4, nullptr, nullptr, nullptr, "/leave-types/5",
         R"({"leave_type":"Legacy","max_leave_count":5,"leave_count_interval":"quarter"})"},
    };
    for (const Case& c : cases) {
        // The null checks are needed because a std::string cannot be built from a null pointer,
        // and the editing cases have no name and no max.
        SCOPED_TRACE(std::string(c.name ? c.name : "edit") + " " + (c.max ? c.max : "") + " " + c.path);
        std::optional<LeaveType> row;
        // Asks whether a row is given, not whether it is nonzero: row 0 is a valid case.
        if (c.row)
            row = rows[size_t(*c.row)];
        QPointer<OnlineFormDialog> dialog = form(*screen, row);
        ASSERT_TRUE(dialog);
        if (c.name)
            dialog->setValue(QStringLiteral("leaveType"), QString::fromUtf8(c.name));
        if (c.max)
            dialog->setValue(QStringLiteral("maxLeaveCount"), QString::fromUtf8(c.max));
        if (c.interval)
            dialog->setValue(QStringLiteral("leaveCountInterval"), QString::fromUtf8(c.interval));
        const qsizetype before = writes().size();
        dialog->saveButton()->click();
        // The dialog closes only after a save that went through. If the form refuses the input, it
        // stays open and the wait fails here, before the last write is read.
        ASSERT_TRUE(waitUntil([&] { return !dialog; }));
        // Exactly one more write than before the click: neither none nor a double save.
        ASSERT_EQ(writes().size(), before + 1);
        EXPECT_EQ(writes().last().path, QString::fromUtf8(c.path));
        // Compared as JSON objects, so the order of keys is free, but a key too many or too few
        // fails. A maximum that is left out is thus told apart from one sent as null.
        EXPECT_EQ(writes().last().body, QJsonDocument::fromJson(c.sent).object());
    }
}

TEST_F(LeaveTypesTest, TheFormOpensWithTheRecordsValues)
{
    auto screen = open();
    OnlineFormDialog* edit = form(*screen, screen->rows()[1]);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->values().value("maxLeaveCount"), QJsonValue("")) << "no maximum: an empty box";
    // The record has no interval, yet the box shows the form's own default. Saving it unchanged
    // sends "year".
    EXPECT_EQ(qobject_cast<QComboBox*>(edit->input("leaveCountInterval"))->currentText(), QStringLiteral("Yearly"));
    EXPECT_EQ(edit->saveButton()->text(), QStringLiteral("Save Changes"));
    // Each dialog is closed before the next one opens, so that the screen's open dialog is the one
    // just asked for.
    edit->reject();
    OnlineFormDialog* legacy = form(*screen, screen->rows()[4]);
    // The empty choice is only what is shown. The form still holds "quarter" and sends it back
    // when saved.
    EXPECT_EQ(qobject_cast<QComboBox*>(legacy->input("leaveCountInterval"))->currentIndex(), -1)
        << "an interval the form does not offer shows none";
    legacy->reject();
    OnlineFormDialog* add = form(*screen, std::nullopt);
    EXPECT_EQ(add->saveButton()->text(), QStringLiteral("Add Type"));
    EXPECT_EQ(add->windowTitle(), QStringLiteral("Add New Leave Type"));
    // The maximum box takes a whole number only.
    auto* max = qobject_cast<QLineEdit*>(add->input("maxLeaveCount"));
    max->setFocus();
    // Typed key by key, so the box judges each character: "a" and "." are dropped and 1, 2 and 5
    // stay, which gives "125".
    QTest::keyClicks(max, "1a2.5");
    EXPECT_EQ(max->text(), QStringLiteral("125"));
    add->reject();
}

TEST_F(LeaveTypesTest, EveryLabelOfTheFormIsShownWholeAndHalfRowsShareTheirRow)
{
    auto screen = open();
    OnlineFormDialog* add = form(*screen, std::nullopt);
    ASSERT_NE(add, nullptr);
    // Sizes mean something only once the dialog is shown and laid out.
    ASSERT_TRUE(waitUntil([&] { return add->isVisible(); }));
    for (QLabel* label : add->findChildren<QLabel*>(QStringLiteral("fieldLabel"))) {
        if (label->isHidden() || label->text().isEmpty())
            continue;
        // Either the one line fits, or the label wraps into the height it has.
        const int needed = label->wordWrap() ? label->heightForWidth(label->width())
                                             : label->fontMetrics().horizontalAdvance(label->text());
        // Must be the same measure as the line above: height against height for a label that
        // wraps, width against width for one that does not.
        const int room = label->wordWrap() ? label->height() : label->contentsRect().width();
        EXPECT_LE(needed, room) << label->text().toStdString() << " is cut";
    }
    // The long maximum label does not push its neighbour aside: the two half
    // boxes of the row are equally wide, and level.
    QWidget* max = add->input(QStringLiteral("maxLeaveCount"));
    QWidget* interval = add->input(QStringLiteral("leaveCountInterval"));
    // Two pixels of play, since an odd width cannot be halved evenly.
    EXPECT_NEAR(max->width(), interval->width(), 2);
    // Compares the bottom edges in the dialog's coordinates: the top of each box mapped into the
    // dialog, plus its height.
    EXPECT_EQ(max->mapTo(add, QPoint()).y() + max->height(), interval->mapTo(add, QPoint()).y() + interval->height());
    add->reject();
}

TEST_F(LeaveTypesTest, ABlankNameIsRefusedAndAFailedSaveStaysInTheForm)
{
    server_->on("POST", "/leave-types", FakeAnswer{403, R"({"message":"This action is unauthorized."})"});
    auto screen = open();
    QPointer<OnlineFormDialog> dialog = form(*screen, std::nullopt);
    dialog->setValue(QStringLiteral("leaveType"), QStringLiteral("   "));
    dialog->saveButton()->click();
    // Read right after the click without waiting, as the form checks a blank name itself. Three
    // spaces count as blank.
    EXPECT_EQ(dialog->errorText(), QStringLiteral("Leave type name is required."));
    EXPECT_TRUE(writes().isEmpty()) << "nothing is sent";

    dialog->setValue(QStringLiteral("leaveType"), QStringLiteral("Study"));
    dialog->setValue(QStringLiteral("maxLeaveCount"), QStringLiteral("4"));
    dialog->saveButton()->click();
    // The QPointer is tested first because the dialog would be gone if the save had wrongly gone
    // through. The end of saving is awaited too, so the text read below is the server's refusal.
    ASSERT_TRUE(waitUntil([&] { return dialog && !dialog->saving() && !dialog->errorText().isEmpty(); }));
    EXPECT_EQ(dialog->errorText(), QStringLiteral("Permission Denied."));
    EXPECT_TRUE(dialog->isVisible());
    // What was typed is still there, as the text "4", so the user can try again without entering
    // it anew.
    EXPECT_EQ(dialog->values().value("maxLeaveCount"), QJsonValue("4"));

    // A leave type answered 201 may have been stored: it is looked up, found
    // there, and the form closes without storing it again.
    server_->on("POST", "/leave-types", FakeAnswer{201, R"({"data":{"id":9,"leave_type":"Study"}})"});
    // The looked-up record must match what the form holds, the name "Study" and the maximum 4, to
    // be taken for the one just sent.
    server_->on("GET", "/leave-types", FakeAnswer{200, R"([{"id":9,"leave_type":"Study","max_leave_count":4}])"});
    dialog->saveButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !dialog; }));
    // Two writes over the whole test: the one answered 403 and the one answered 201. The blank
    // name sent none, and a third would be a leave type stored twice.
    EXPECT_EQ(writes().size(), 2);
}

TEST_F(LeaveTypesTest, Screenshots)
{
    const QString dir = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "set MORQUENT_SCREENSHOT_DIR to take them";
    auto screen = open();
    forEachLook([&](const QString& theme, const char* lang) {
        // The cells are written in the program's language.
        QLocale::setDefault(l10n::interfaceLocale(QString::fromLatin1(lang)));
        screen->setLocale(l10n::interfaceLocale(QString::fromLatin1(lang)));
        // The cell texts are rebuilt after the change of language, or the picture would still show
        // them in the previous one.
        screen->rebuildRows();
        saveScreenshot(screen.get(), dir, QStringLiteral("leave_types_list"), theme, lang);
        QPointer<OnlineFormDialog> dialog = form(*screen, screen->rows()[0]);
        const QLocale locale = l10n::interfaceLocale(QString::fromLatin1(lang));
        dialog->setLocale(locale);
        dialog->setLayoutDirection(locale.textDirection());
        saveScreenshot(dialog, dir, QStringLiteral("leave_types_form"), theme, lang);
        dialog->reject();
        // Lets the dialog disappear before the next look, so that it is not in the next picture of
        // the list. The result is not checked, since this test judges nothing.
        waitUntil([&] { return !dialog; }, 2000);
    });
    // Other tests in the same process compare English texts, so the default goes back to English.
    QLocale::setDefault(QLocale(QStringLiteral("en")));
}

} // namespace
