/*
 * Drives the colour, date, text and chip search widgets with clicks, keystrokes and setters, then
 * checks the signals, texts and result states that come out. A click that opens a dialog does not
 * return until the dialog closes, so those tests first queue a zero-delay timer whose lambda works
 * inside the open dialog and ends it. Tests that go through themes change application-wide
 * settings and put the style sheet back to empty at the end. The chip tests search a shared
 * in-memory catalogue through a provider that answers at once, except where a notifier still
 * loading is put in its place.
 */
#include "core/providers/provider_container.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_theme.h"
#include "core/utils/validators.h"
#include "core/widgets/custom_color_picker.h"
#include "core/widgets/custom_date_picker.h"
#include "core/widgets/custom_text_form_box.h"
#include "core/widgets/font_scale.h"
#include "core/widgets/searchable_multi_select_chips.h"

#include <QApplication>
#include <QColorDialog>
#include <QPushButton>
#include <QCalendarWidget>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

TEST(CustomColorPicker, CodeIsAlphaThenRgbInLowerCaseHex)
{
    EXPECT_EQ(CustomColorPicker::colorCode(QColor(255, 0, 0)), "#ffff0000");
    // A half rounds up to 0x80 (128 of 255), for the alpha as well as for the green.
    EXPECT_EQ(CustomColorPicker::colorCode(QColor::fromRgbF(0.0f, 0.5f, 1.0f, 0.5f)), "#800080ff");
    // Each channel is padded to two digits: alpha 4 leads as 04, then 01, 02 and 03.
    EXPECT_EQ(CustomColorPicker::colorCode(QColor(1, 2, 3, 4)), "#04010203");

    CustomColorPicker picker("Accent", QColor(255, 0, 0));
    QSignalSpy spy(&picker, &CustomColorPicker::changed);
    // Queued before the click, because the click waits for the dialog; queued after it, nothing
    // would be there to close the dialog.
    QTimer::singleShot(0, [&] {
        QDialog* dialog = picker.pickerDialog();
        ASSERT_NE(dialog, nullptr);
        auto* inner = dialog->findChild<QColorDialog*>("colorPicker");
        ASSERT_NE(inner, nullptr);
        inner->setCurrentColor(QColor(0, 0, 255));
        dialog->accept();
    });
    QTest::mouseClick(picker.changeButton(), Qt::LeftButton);
    // One pick may signal more than once, so only the last colour reported is compared.
    ASSERT_GE(spy.count(), 1);
    EXPECT_EQ(spy.last().at(0).value<QColor>(), QColor(0, 0, 255));
    EXPECT_EQ(CustomColorPicker::colorCode(picker.value()), "#ff0000ff");
}

TEST(CustomDatePicker, ReportsANewDayAtMidnightAndNothingForTheSameMoment)
{
    const QDateTime afternoon(QDate(2024, 5, 10), QTime(14, 30));
    // Picking a day drops the time of the old value: 14:30 on the 10th becomes 00:00 on the 12th.
    EXPECT_EQ(CustomDatePicker::pickResult(afternoon, QDate(2024, 5, 12)), QDateTime(QDate(2024, 5, 12), QTime(0, 0)));
    // The same day still counts as a change here, since 14:30 moves to 00:00; only a value already
    // at midnight gives nullopt.
    EXPECT_EQ(CustomDatePicker::pickResult(afternoon, QDate(2024, 5, 10)), QDateTime(QDate(2024, 5, 10), QTime(0, 0)));
    const QDateTime midnight(QDate(2024, 5, 10), QTime(0, 0));
    EXPECT_EQ(CustomDatePicker::pickResult(midnight, QDate(2024, 5, 10)), std::nullopt);

    CustomDatePicker picker("Date", afternoon, "yyyy-MM-dd HH:mm");
    EXPECT_EQ(picker.shownText(), "2024-05-10 14:30");
    EXPECT_EQ(picker.button()->toolTip(), "2024-05-10 14:30");
    QSignalSpy spy(&picker, &CustomDatePicker::changed);

    QTimer::singleShot(0, [&] {
        ASSERT_NE(picker.calendar(), nullptr);
        EXPECT_EQ(picker.calendar()->minimumDate(), QDate(2000, 1, 1));
        EXPECT_EQ(picker.calendar()->maximumDate(), QDate(2101, 1, 1));
        // A day is selected before the dialog is rejected, so the empty spy below shows that
        // selecting alone reports nothing.
        picker.calendar()->setSelectedDate(QDate(2024, 5, 20));
        picker.calendarDialog()->reject(); // cancelled: nothing
    });
    QTest::mouseClick(picker.button(), Qt::LeftButton);
    EXPECT_EQ(spy.count(), 0);

    // The calendar and its dialog are asked for inside the lambda, once the second click has
    // opened them.
    QTimer::singleShot(0, [&] {
        picker.calendar()->setSelectedDate(QDate(2024, 5, 20));
        picker.calendarDialog()->accept();
    });
    QTest::mouseClick(picker.button(), Qt::LeftButton);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toDateTime(), QDateTime(QDate(2024, 5, 20), QTime(0, 0)));
    // The picker takes over the accepted value itself and shows it in its own format, with no call
    // from the outside.
    EXPECT_EQ(picker.shownText(), "2024-05-20 00:00");
}

// The calendar's six weeks all show, whatever the theme's frame, the
// language's day names and direction, or a larger font (touch screens) add.
TEST(CustomDatePicker, TheCalendarShowsEveryWeekInEachThemeLanguageAndSize)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    AppFonts::load();
    const QFont appFont = QApplication::font();
    struct Case {
        bool dark;
        bool arabic;
        qreal fontScale;
    };
    for (const Case c : {Case{false, false, 1.0}, Case{true, false, 1.0}, Case{false, true, 1.0},
                         Case{true, true, 1.0}, Case{false, false, 1.5}, Case{true, true, 1.5}}) {
        SCOPED_TRACE(QStringLiteral("%1 %2 x%3")
                         .arg(c.dark ? "dark" : "light", c.arabic ? "ar" : "en")
                         .arg(c.fontScale)
                         .toStdString());
        AppTheme::apply(*app, c.dark);
        // Scaled from the font saved before the loop, so the two cases of 1.5 in a row do not add
        // up to 2.25.
        QApplication::setFont(scaledFont(appFont, c.fontScale));
        const QLocale locale = c.arabic ? QLocale(QLocale::Arabic, QLocale::UnitedArabEmirates) : QLocale(QLocale::English);
        // Set before the picker is built: a new default locale does not reach widgets that already
        // exist.
        QLocale::setDefault(locale);
        QApplication::setLayoutDirection(locale.textDirection());

        // A month that starts late in the week fills all six rows.
        CustomDatePicker picker("Date", QDateTime(QDate(2025, 8, 31), QTime(0, 0)), "yyyy-MM-dd");
        picker.show();
        // An ASSERT in the lambda leaves only the lambda, so this flag tells the test whether the
        // checks ran to their end.
        bool checked = false;
        QTimer::singleShot(0, [&] {
            QDialog* dialog = picker.calendarDialog();
            QCalendarWidget* calendar = picker.calendar();
            ASSERT_NE(dialog, nullptr);
            // Cell sizes and positions are only final once the dialog is laid out and on screen.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
            // This table is an internal child of QCalendarWidget, reachable only by its object
            // name.
            auto* view = calendar->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"));
            ASSERT_NE(view, nullptr);
            const QRect viewport = view->viewport()->rect();
            // Every row: the table must not scroll to bring the picked last week
            // in and so hide the day names.
            const QAbstractItemModel* model = view->model();
            QStringList cut;
            // The rows of the model include the day names as well as the weeks. 1 August 2025 is a
            // Friday, so in a week that starts on Sunday five cells come before it, and the 31st
            // is cell 36, in the sixth week.
            for (int row = 0; row < model->rowCount(); ++row) {
                for (int column = 0; column < model->columnCount(); ++column) {
                    const QRect cell = view->visualRect(model->index(row, column));
                    const QString text = model->index(row, column).data().toString();
                    // visualRect is in viewport coordinates, so a row scrolled away falls outside
                    // the viewport. A cell also counts as cut when it is lower than a line of text
                    // or narrower than its own text.
                    if (!viewport.contains(cell) || cell.height() < view->fontMetrics().height()
                        || cell.width() < view->fontMetrics().horizontalAdvance(text))
                        cut << QStringLiteral("(%1,%2) %3").arg(row).arg(column).arg(text);
                }
            }
            EXPECT_TRUE(cut.isEmpty()) << "cut in a viewport of " << viewport.width() << "x" << viewport.height()
                                       << ": " << cut.join(QStringLiteral(", ")).toStdString();
            EXPECT_TRUE(dialog->rect().contains(calendar->geometry()));
            // Its buttons speak the interface's language, not Qt's English.
            auto* buttons = dialog->findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            EXPECT_EQ(buttons->button(QDialogButtonBox::Ok)->text(), c.arabic ? QStringLiteral("موافق") : QStringLiteral("OK"));
            EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(),
                      c.arabic ? QStringLiteral("إلغاء") : QStringLiteral("Cancel"));
            checked = true;
            dialog->reject();
        });
        QTest::mouseClick(picker.button(), Qt::LeftButton);
        EXPECT_TRUE(checked);
    }
    // These settings belong to the whole application and would otherwise carry over into later
    // tests.
    QLocale::setDefault(QLocale(QLocale::English));
    QApplication::setLayoutDirection(Qt::LeftToRight);
    QApplication::setFont(appFont);
    app->setStyleSheet(QString());
}

TEST(CustomTextFormBox, ShowsTheValidatorsMessage)
{
    // The first message wins: an empty text stops at "Required" and never reaches the email check.
    // nullopt means valid.
    CustomTextFormBox box("Email", [](const QString& t) {
        if (auto m = Validators::isNotEmpty(t, "Required"))
            return m;
        return Validators::isValidEmail(t, "Invalid email");
    });
    box.show();
    EXPECT_FALSE(box.validate());
    EXPECT_EQ(box.errorText(), "Required");
    QTest::keyClicks(box.lineEdit(), "ana@");
    EXPECT_FALSE(box.validate());
    EXPECT_EQ(box.errorText(), "Invalid email");
    // Typed after what is already there, giving "ana@my-shop.ao".
    QTest::keyClicks(box.lineEdit(), "my-shop.ao");
    EXPECT_TRUE(box.validate());
    EXPECT_EQ(box.errorText(), std::nullopt);
}

// A box of two lines shows both without scrolling, in both themes (whose
// style sheet adds a frame and padding around the text).
TEST(CustomTextFormBox, ABoxOfTwoLinesShowsBothLines)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    AppFonts::load();
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        AppTheme::apply(*app, dark);
        QWidget form;
        auto* layout = new QVBoxLayout(&form);
        auto* box = new CustomTextFormBox("Description", {}, 2, &form);
        layout->addWidget(box);
        // The stretch takes the spare height, so the box keeps the height it asks for and cannot
        // pass by being pulled taller.
        layout->addStretch();
        box->setText("Thermal roll, one label across\nSecond line");
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        auto* editor = qobject_cast<QPlainTextEdit*>(box->editor());
        ASSERT_NE(editor, nullptr);
        // QPlainTextEdit scrolls by lines, so a maximum of 0 means both lines fit and 1 would mean
        // that one is hidden.
        EXPECT_EQ(editor->verticalScrollBar()->maximum(), 0)
            << "the box is " << editor->height() << " px for lines of " << editor->fontMetrics().lineSpacing();
    }
    app->setStyleSheet(QString());
}

namespace {
struct Variation {
    int id;
    QString name;
    bool operator==(const Variation&) const = default;
};

// The search the discount form would run: waits for `release` when set.
struct SearchGate {
    std::vector<Variation> catalogue;
    bool fail = false;
    int searches = 0;
};
// The provider reads this at each search, so a test changes the answers by changing it.
SearchGate gGate;

using Results = AsyncNotifier<std::vector<Variation>>;
// The notifier is returned with its data or error already set, so a search through it is over by
// the time setQuery returns.
const ProviderFamily<Results, QString> variationSearchProvider{
    "variationSearch", [](Ref&, const QString& query) {
        auto n = std::make_unique<Results>();
        ++gGate.searches;
        if (gGate.fail)
            n->setError("offline");
        else {
            std::vector<Variation> found;
            // A match is a trimmed, case-insensitive part of the name: "co" finds both colas. No
            // match still sets data, an empty list, which the chips show as "none" and not as an
            // error.
            for (const Variation& v : gGate.catalogue)
                if (v.name.contains(query.trimmed(), Qt::CaseInsensitive))
                    found.push_back(v);
            n->setData(found);
        }
        return n;
    }};

using Chips = SearchableMultiSelectChips<Variation, QString>;
} // namespace

TEST(SearchableMultiSelectChips, SearchesFromTwoCharactersAndReportsPicks)
{
    // Replaces every field, so nothing is left from an earlier test.
    gGate = {{{1, "Cola 330ml"}, {2, "Cola 1L"}, {3, "Water"}}, false, 0};
    // Declared before the chips, so it is destroyed after them.
    ProviderContainer container;
    std::vector<Variation> selected;
    Chips chips(container, variationSearchProvider, "Search products",
                [](const Variation& v, QWidget* p) { return new QLabel(v.name, p); },
                [](const Variation& v, QWidget* p) { return new QLabel(v.name, p); });
    // The chips only report the query; the caller decides the search argument and hands it back.
    // Without this no search would follow the typing.
    chips.setOnQueryChanged([&](const QString& q) { chips.setSearchArgument(q); });
    // The caller also owns the selection: it adds the pick, passes the whole list back, and clears
    // the query, which closes the results.
    chips.setOnSelected([&](const Variation& v) {
        selected.push_back(v);
        chips.setSelected(selected);
        chips.setQuery({});
    });
    chips.setSelected({});
    chips.show();
    EXPECT_TRUE(chips.noSelectionShown());

    QTest::keyClicks(chips.searchBox(), "c");
    EXPECT_EQ(chips.resultState(), "");
    chips.setQuery("  c");
    EXPECT_EQ(chips.resultState(), ""); // two spaces and one letter is one character
    chips.setQuery("co");
    EXPECT_EQ(chips.resultState(), "results");
    EXPECT_EQ(chips.resultCount(), 2);

    // Results keep the order of the catalogue, so index 1 is "Cola 1L", id 2.
    chips.pressResult(1);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].id, 2);
    EXPECT_FALSE(chips.noSelectionShown());
    EXPECT_EQ(chips.query(), "");
    EXPECT_EQ(chips.resultState(), "");

    // Two characters remain after trimming, so the search runs, while the message repeats the
    // query with its spaces.
    chips.setQuery(" zz ");
    EXPECT_EQ(chips.resultState(), "none");
    EXPECT_EQ(chips.resultText(), "No results found for ' zz '.");

    gGate.fail = true;
    // A query not used before in this container, so the provider runs again and sees the flag.
    chips.setQuery("wat");
    EXPECT_EQ(chips.resultState(), "error");
    EXPECT_EQ(chips.resultText(), "Error: offline");
}

TEST(SearchableMultiSelectChips, FollowsTheSearchAsItLoads)
{
    ProviderContainer container;
    auto loading = std::make_unique<Results>(); // stays loading until told
    // Kept before the move: the container then owns the notifier, and the test still needs to
    // finish the load.
    Results* pending = loading.get();
    // The override holds for the argument "wa" alone, so the query below must match it exactly.
    container.overrideWith(variationSearchProvider("wa"), std::move(loading));
    Chips chips(container, variationSearchProvider, "Search",
                [](const Variation& v, QWidget* p) { return new QLabel(v.name, p); },
                [](const Variation& v, QWidget* p) { return new QLabel(v.name, p); });
    chips.setOnQueryChanged([&](const QString& q) { chips.setSearchArgument(q); });
    chips.setQuery("wa");
    EXPECT_EQ(chips.resultState(), "loading");
    // No new query is made: the chips must go from "loading" to "results" just because the
    // notifier they watch changed.
    pending->setData({{3, "Water"}});
    EXPECT_EQ(chips.resultState(), "results");
    EXPECT_EQ(chips.resultCount(), 1);
}
