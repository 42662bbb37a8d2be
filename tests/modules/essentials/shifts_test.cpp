// The shifts: the cells of fixed and flexible shifts, what the form sends
// for each case and what it refuses, the weekly holidays in the order they
// were picked, and the delete's texts.

#include "hr_time_fixture.h"

#include "modules/essentials/shifts/views/shifts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QPushButton>

namespace {

// Tests pick these rows by index, so their order matters. Row 0 has formatted times beside raw
// ones with seconds; row 1 is flexible yet carries times, with its switch as the text "0"; row 2
// has no end time and a holiday code without a button, "xmas"; row 3 has a type of neither code
// and no times at all.
const char* kShiftRows = R"({"data":[
    {"id":1,"name":"Morning","type":"fixed_shift","start_time":"08:15:30","end_time":"16:00:00","holidays":["sun"],
     "is_allowed_auto_clockout":1,"auto_clockout_time":"17:00:00","start_time_formatted":"08:15 AM",
     "end_time_formatted":"04:00 PM","holiday_names":"Sunday"},
    {"id":2,"name":"Flexible","type":"flexible_shift","start_time":"10:00:00","end_time":"18:00:00","holidays":[],
     "is_allowed_auto_clockout":"0"},
    {"id":3,"name":"Night","type":"fixed_shift","start_time":"22:00:00","holidays":["fri","xmas"],
     "is_allowed_auto_clockout":"true","auto_clockout_time":"06:00:00"},
    {"id":4,"name":"Odd","type":"rota"}],
    "links":{},"meta":{"current_page":1,"last_page":1,"total":4}})";

// The fixture answers the list, the add and three edits, opens a loaded list screen, and reads a
// cell's text by its column key.
class ShiftsTest : public HrTimeTest
{
protected:
    void SetUp() override
    {
        HrTimeTest::SetUp();
        server_->on("GET", "/shifts", FakeAnswer{200, kShiftRows});
        // The saved record sent back is a fixed one, unrelated to what the form sent. The tests
        // therefore judge a save by the request body, not by the answer.
        server_->on("POST", "/shifts", FakeAnswer{200, R"({"data":{"id":9,"name":"New","type":"flexible_shift"}})"});
        for (int id : {1, 2, 3})
            server_->on("PUT", QStringLiteral("/shifts/%1").arg(id),
                        FakeAnswer{200, QStringLiteral(R"({"data":{"id":%1,"name":"Saved","type":"fixed_shift"}})").arg(id).toUtf8()});
    }
    // Returns once the screen has settled and holds rows, so a caller may index them straight
    // away. A test that wants an empty list can't use it, as the wait would run out.
    std::unique_ptr<ShiftListScreen> open()
    {
        auto screen = std::make_unique<ShiftListScreen>(container(), shiftList());
        screen->resize(1366, 768);
        screen->show();
        EXPECT_TRUE(waitUntil([&] { return settled(*screen) && !screen->rows().empty(); }));
        return screen;
    }
    QString cell(ShiftListScreen& screen, size_t row, const char* key)
    {
        for (const auto& c : screen.allColumns())
            if (c.key == QLatin1String(key))
                return c.text(screen.rows()[row]);
        return QStringLiteral("<none>");
    }
};

TEST_F(ShiftsTest, FixedShiftsShowTheirTimesAndFlexibleOnesNone)
{
    auto screen = open();
    ASSERT_EQ(screen->rows().size(), 4u);
    EXPECT_EQ(cell(*screen, 0, "type"), QStringLiteral("Fixed"));
    EXPECT_EQ(cell(*screen, 0, "startTime"), QStringLiteral("08:15 AM")) << "the server's formatted time first";
    EXPECT_EQ(cell(*screen, 0, "holiday"), QStringLiteral("Sunday"));
    EXPECT_EQ(cell(*screen, 1, "type"), QStringLiteral("Flexible"));
    EXPECT_EQ(cell(*screen, 1, "startTime"), QString()) << "a flexible shift shows no times, even when sent";
    EXPECT_EQ(cell(*screen, 1, "endTime"), QString());
    EXPECT_EQ(cell(*screen, 2, "startTime"), QStringLiteral("22:00:00")) << "else the raw time";
    EXPECT_EQ(cell(*screen, 2, "endTime"), QString());
    EXPECT_EQ(cell(*screen, 2, "autoClockout"), QStringLiteral("06:00:00"));
    // Row 3 came with the type "rota", and the cell still reads as flexible.
    EXPECT_EQ(cell(*screen, 3, "type"), QStringLiteral("Flexible")) << "a type of neither code";
    EXPECT_EQ(cell(*screen, 3, "autoClockout"), QString());
    EXPECT_EQ(sentWith("GET").front().queryValue("per_page"), QStringLiteral("500"));
}

// Each case opens the form, applies its edits, saves, and compares the one request sent with the
// expected path and whole body. Keys that must be left out are checked too, since an extra key
// makes the bodies differ.
TEST_F(ShiftsTest, WhatTheFormSendsForEachCase)
{
    auto screen = open();
    // A copy, taken before the first save, so the cases go on editing the rows as first loaded
    // whatever the screen does with its own list afterwards.
    const std::vector<Shift> rows = screen->rows();
    struct Case {
        const char* what;
        // An index into the copied rows; with one, the form opens on that shift and the expected
        // path carries its id, so row 2 goes to /shifts/3.
        std::optional<size_t> row; // none: add
        std::function<void(OnlineFormDialog&)> edit;
        const char* path;
        const char* sent;
    };
    // The closure keeps the key as a pointer, which holds because the keys passed are string
    // literals; the value is copied.
    const auto set = [](const char* key, QJsonValue v) {
        return [key, v](OnlineFormDialog& d) { d.setValue(QString::fromLatin1(key), v); };
    };
    // The day buttons are found by object name, which is the day's code. The code must belong to a
    // button, or there is nothing to click; "xmas" can be kept by the form but not pressed here.
    const auto press = [](const char* code) {
        return [code](OnlineFormDialog& d) {
            d.input(QStringLiteral("holidays"))->findChild<QPushButton*>(QString::fromLatin1(code))->click();
        };
    };
    // Runs the steps in the order given, which matters for the holidays: they are expected in the
    // order they were pressed.
    const auto all = [](std::vector<std::function<void(OnlineFormDialog&)>> steps) {
        return [steps](OnlineFormDialog& d) {
            for (const auto& s : steps)
                s(d);
        };
    };
    // Some values change on the way. " Day " is sent trimmed, "09:05" becomes "09:05:00", and the
    // stored 08:15:30 goes back as 08:15:00. Pressing "wed" twice picks it and drops it again,
    // leaving ["sun","mon"]. The Night shift needs an end time set, because its row has none and a
    // fixed shift is refused without it.
    const Case cases[] = {
        {"a new fixed shift as the form opens, named", std::nullopt, set("name", " Day "), "/shifts",
         R"({"name":"Day","type":"fixed_shift","holidays":[],"is_allowed_auto_clockout":false,
             "start_time":"09:00:00","end_time":"17:00:00"})"},
        {"minutes padded", std::nullopt, all({set("name", "Early"), set("startTime", "09:05"), set("endTime", "13:30")}),
         "/shifts",
         R"({"name":"Early","type":"fixed_shift","holidays":[],"is_allowed_auto_clockout":false,
             "start_time":"09:05:00","end_time":"13:30:00"})"},
        {"a flexible shift sends no times", std::nullopt, all({set("name", "Flex"), set("type", "flexible_shift")}),
         "/shifts", R"({"name":"Flex","type":"flexible_shift","holidays":[],"is_allowed_auto_clockout":false})"},
        {"holidays in the order picked", std::nullopt, all({set("name", "Week"), press("sun"), press("mon"), press("wed"), press("wed")}),
         "/shifts",
         R"({"name":"Week","type":"fixed_shift","holidays":["sun","mon"],"is_allowed_auto_clockout":false,
             "start_time":"09:00:00","end_time":"17:00:00"})"},
        {"auto clock-out turned on sends midnight", std::nullopt, all({set("name", "Late"), set("isAllowedAutoClockout", true)}),
         "/shifts",
         R"({"name":"Late","type":"fixed_shift","holidays":[],"is_allowed_auto_clockout":true,
             "start_time":"09:00:00","end_time":"17:00:00","auto_clockout_time":"00:00:00"})"},
        {"an edited shift as it was, seconds dropped", 0, {}, "/shifts/1",
         R"({"name":"Morning","type":"fixed_shift","holidays":["sun"],"is_allowed_auto_clockout":true,
             "start_time":"08:15:00","end_time":"16:00:00","auto_clockout_time":"17:00:00"})"},
        {"clock-out switched off sends no time", 0, set("isAllowedAutoClockout", false), "/shifts/1",
         R"({"name":"Morning","type":"fixed_shift","holidays":["sun"],"is_allowed_auto_clockout":false,
             "start_time":"08:15:00","end_time":"16:00:00"})"},
        {"a day without a button goes back as it came", 2, all({set("endTime", "23:30"), press("sat")}), "/shifts/3",
         R"({"name":"Night","type":"fixed_shift","holidays":["fri","xmas","sat"],"is_allowed_auto_clockout":true,
             "start_time":"22:00:00","end_time":"23:30:00","auto_clockout_time":"06:00:00"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        screen->openForm(c.row ? std::optional<Shift>(rows[*c.row]) : std::nullopt);
        // The pointer clears itself when the dialog is destroyed, which is how the wait below
        // learns that the save went through. A refused save leaves the dialog open, and its error
        // text is then printed.
        QPointer<OnlineFormDialog> dialog = screen->openDialog();
        ASSERT_TRUE(dialog);
        // The case that saves a shift unchanged has an empty function here, and calling an empty
        // std::function throws.
        if (c.edit)
            c.edit(*dialog);
        // Requests pile up over the cases, so each one is measured against the count just before
        // its own click; exactly one write may follow.
        const qsizetype before = writes().size();
        dialog->saveButton()->click();
        ASSERT_TRUE(waitUntil([&] { return !dialog; })) << dialog->errorText().toStdString();
        ASSERT_EQ(writes().size(), before + 1);
        EXPECT_EQ(writes().last().path, QString::fromLatin1(c.path));
        // Comparing JSON objects ignores the order of keys but not the order inside arrays, so the
        // order of the holidays is checked as well.
        EXPECT_EQ(writes().last().body, QJsonDocument::fromJson(c.sent).object());
    }
}

TEST_F(ShiftsTest, TheFormRefusesWhatCannotBeAShift)
{
    auto screen = open();
    // The "rota" row, which came without times. Changing only its type to fixed must not make up
    // any times.
    const Shift untimed = screen->rows()[3];
    struct Case {
        const char* what;
        std::optional<Shift> row;
        // The form keys and values to set before saving. A JSON object is walked in key order, not
        // in the order written, so "endTime" is set before "startTime"; a case can't depend on the
        // written order.
        QJsonObject values;
        const char* refusal;
    };
    // The end must be strictly later on the same clock: 09:00 to 09:00 is refused, and so is 22:00
    // to 06:00, although it would make sense overnight.
    const Case cases[] = {
        {"no name", std::nullopt, {{"name", "  "}}, "Shift name is required."},
        {"equal times", std::nullopt, {{"name", "A"}, {"startTime", "09:00"}, {"endTime", "09:00"}},
         "End time must be after start time."},
        {"reversed times", std::nullopt, {{"name", "A"}, {"startTime", "22:00"}, {"endTime", "06:00"}},
         "End time must be after start time."},
        {"a fixed shift without its end", std::nullopt, {{"name", "A"}, {"endTime", QJsonValue()}},
         "Start and End times are required for fixed shifts."},
        {"a shift without times made fixed has none yet", untimed, {{"type", "fixed_shift"}},
         "Start and End times are required for fixed shifts."},
        {"clock-out off and on again asks for its time", std::nullopt,
         {{"name", "A"}, {"isAllowedAutoClockout", true}},
         "Auto clock-out time is required if enabled."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        screen->openForm(c.row);
        QPointer<OnlineFormDialog> dialog = screen->openDialog();
        ASSERT_TRUE(dialog);
        for (auto it = c.values.begin(); it != c.values.end(); ++it)
            dialog->setValue(it.key(), it.value());
        // This extra step is chosen by the start of the case's label, so the label must keep those
        // words. Merely turning the switch on sends midnight, as the test above shows; going off
        // and on again through the checkbox leaves the time empty, and the save is refused.
        if (QString::fromLatin1(c.what).startsWith(QLatin1String("clock-out off"))) {
            auto* toggle = qobject_cast<QCheckBox*>(dialog->input(QStringLiteral("isAllowedAutoClockout")));
            toggle->setChecked(false);
            toggle->setChecked(true);
        }
        dialog->saveButton()->click();
        // The text is read right after the click with no wait, so the refusal has to come from the
        // form itself, before any request.
        EXPECT_EQ(dialog->errorText(), QString::fromLatin1(c.refusal));
        // A refused form stays open. It is closed here so that the next case starts with a dialog
        // of its own.
        dialog->reject();
        waitUntil([&] { return !dialog; }, 2000);
    }
    EXPECT_TRUE(writes().isEmpty()) << "nothing is sent";
}

// First the add form with its defaults and its hidden fields, then the form of a stored shift that
// lacks an end time.
TEST_F(ShiftsTest, TheFormOpensWithTheShiftsValues)
{
    auto screen = open();
    screen->openForm(std::nullopt);
    OnlineFormDialog* add = screen->openDialog();
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->values().value("startTime"), QJsonValue("09:00"));
    EXPECT_EQ(add->values().value("endTime"), QJsonValue("17:00"));
    EXPECT_EQ(add->values().value("type"), QJsonValue("fixed_shift"));
    EXPECT_EQ(add->values().value("holidays"), QJsonValue(QJsonArray()));
    EXPECT_EQ(add->values().value("isAllowedAutoClockout"), QJsonValue(false));
    // Visibility is asked relative to the dialog, so the answer depends on the field being hidden
    // inside it and not on the dialog being on screen.
    EXPECT_FALSE(add->input("autoClockoutTime")->isVisibleTo(add)) << "the clock-out time shows with its switch";
    add->setValue(QStringLiteral("type"), QStringLiteral("flexible_shift"));
    EXPECT_FALSE(add->input("startTime")->isVisibleTo(add)) << "a flexible shift has no times to pick";
    EXPECT_EQ(add->values().value("startTime"), QJsonValue("09:00")) << "and keeps them while hidden";
    // The picker shows a 12-hour clock while the form's value stays in 24-hour text, such as
    // "09:00".
    EXPECT_EQ(qobject_cast<QDateTimeEdit*>(add->input("startTime"))->displayFormat(), QStringLiteral("hh:mm AP"));
    add->reject();

    screen->openForm(screen->rows()[2]);
    OnlineFormDialog* night = screen->openDialog();
    EXPECT_EQ(night->values().value("startTime"), QJsonValue("22:00"));
    EXPECT_TRUE(night->values().value("endTime").isNull()) << "a time the shift lacks stays unset";
    EXPECT_EQ(night->saveButton()->text(), QStringLiteral("Save Changes"));
    night->reject();
}

TEST_F(ShiftsTest, DeletingNamesTheShiftAndAFailureSaysWhy)
{
    setProfile(essentialsProfile({"Manager"}, {"essentials.crud_shifts"}));
    auto screen = open();
    const auto menu = screen->rowMenu(screen->rows()[0]);
    ASSERT_EQ(menu.size(), 2u);
    server_->on("DELETE", "/shifts/1", FakeAnswer{204, {}});
    // The texts are asked of the list directly, without opening a confirmation. The failure text
    // is a function, because the reason is known only once the delete has failed.
    const OnlineDeleteTexts texts = shiftList().deleteTexts(S::of(screen.get()), screen->rows()[0]);
    EXPECT_EQ(texts.question, QStringLiteral("Are you sure you want to delete shift: Morning?"));
    EXPECT_EQ(texts.success, QStringLiteral("Shift Morning deleted successfully."));
    EXPECT_EQ(texts.failure(QStringLiteral("Permission Denied.")), QStringLiteral("Failed to delete shift: Permission Denied."));
}

} // namespace
