#include "core/providers/provider_container.h"
#include "core/utils/validators.h"
#include "core/widgets/custom_color_picker.h"
#include "core/widgets/custom_date_picker.h"
#include "core/widgets/custom_text_form_box.h"
#include "core/widgets/searchable_multi_select_chips.h"

#include <QApplication>
#include <QColorDialog>
#include <QPushButton>
#include <QCalendarWidget>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

TEST(CustomColorPicker, CodeIsAlphaThenRgbInLowerCaseHex)
{
    EXPECT_EQ(CustomColorPicker::colorCode(QColor(255, 0, 0)), "#ffff0000");
    EXPECT_EQ(CustomColorPicker::colorCode(QColor::fromRgbF(0.0f, 0.5f, 1.0f, 0.5f)), "#800080ff");
    EXPECT_EQ(CustomColorPicker::colorCode(QColor(1, 2, 3, 4)), "#04010203");

    CustomColorPicker picker("Accent", QColor(255, 0, 0));
    QSignalSpy spy(&picker, &CustomColorPicker::changed);
    QTimer::singleShot(0, [&] {
        QDialog* dialog = picker.pickerDialog();
        ASSERT_NE(dialog, nullptr);
        auto* inner = dialog->findChild<QColorDialog*>("colorPicker");
        ASSERT_NE(inner, nullptr);
        inner->setCurrentColor(QColor(0, 0, 255));
        dialog->accept();
    });
    QTest::mouseClick(picker.changeButton(), Qt::LeftButton);
    ASSERT_GE(spy.count(), 1);
    EXPECT_EQ(spy.last().at(0).value<QColor>(), QColor(0, 0, 255));
    EXPECT_EQ(CustomColorPicker::colorCode(picker.value()), "#ff0000ff");
}

TEST(CustomDatePicker, ReportsANewDayAtMidnightAndNothingForTheSameMoment)
{
    const QDateTime afternoon(QDate(2024, 5, 10), QTime(14, 30));
    EXPECT_EQ(CustomDatePicker::pickResult(afternoon, QDate(2024, 5, 12)), QDateTime(QDate(2024, 5, 12), QTime(0, 0)));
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
        picker.calendar()->setSelectedDate(QDate(2024, 5, 20));
        picker.calendarDialog()->reject(); // cancelled: nothing
    });
    QTest::mouseClick(picker.button(), Qt::LeftButton);
    EXPECT_EQ(spy.count(), 0);

    QTimer::singleShot(0, [&] {
        picker.calendar()->setSelectedDate(QDate(2024, 5, 20));
        picker.calendarDialog()->accept();
    });
    QTest::mouseClick(picker.button(), Qt::LeftButton);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toDateTime(), QDateTime(QDate(2024, 5, 20), QTime(0, 0)));
    EXPECT_EQ(picker.shownText(), "2024-05-20 00:00");
}

TEST(CustomTextFormBox, ShowsTheValidatorsMessage)
{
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
    QTest::keyClicks(box.lineEdit(), "my-shop.ao");
    EXPECT_TRUE(box.validate());
    EXPECT_EQ(box.errorText(), std::nullopt);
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
SearchGate gGate;

using Results = AsyncNotifier<std::vector<Variation>>;
const ProviderFamily<Results, QString> variationSearchProvider{
    "variationSearch", [](Ref&, const QString& query) {
        auto n = std::make_unique<Results>();
        ++gGate.searches;
        if (gGate.fail)
            n->setError("offline");
        else {
            std::vector<Variation> found;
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
    gGate = {{{1, "Cola 330ml"}, {2, "Cola 1L"}, {3, "Water"}}, false, 0};
    ProviderContainer container;
    std::vector<Variation> selected;
    Chips chips(container, variationSearchProvider, "Search products",
                [](const Variation& v, QWidget* p) { return new QLabel(v.name, p); },
                [](const Variation& v, QWidget* p) { return new QLabel(v.name, p); });
    chips.setOnQueryChanged([&](const QString& q) { chips.setSearchArgument(q); });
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

    chips.pressResult(1);
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0].id, 2);
    EXPECT_FALSE(chips.noSelectionShown());
    EXPECT_EQ(chips.query(), "");
    EXPECT_EQ(chips.resultState(), "");

    chips.setQuery(" zz ");
    EXPECT_EQ(chips.resultState(), "none");
    EXPECT_EQ(chips.resultText(), "No results found for ' zz '.");

    gGate.fail = true;
    chips.setQuery("wat");
    EXPECT_EQ(chips.resultState(), "error");
    EXPECT_EQ(chips.resultText(), "Error: offline");
}

TEST(SearchableMultiSelectChips, FollowsTheSearchAsItLoads)
{
    ProviderContainer container;
    auto loading = std::make_unique<Results>(); // stays loading until told
    Results* pending = loading.get();
    container.overrideWith(variationSearchProvider("wa"), std::move(loading));
    Chips chips(container, variationSearchProvider, "Search",
                [](const Variation& v, QWidget* p) { return new QLabel(v.name, p); },
                [](const Variation& v, QWidget* p) { return new QLabel(v.name, p); });
    chips.setOnQueryChanged([&](const QString& q) { chips.setSearchArgument(q); });
    chips.setQuery("wa");
    EXPECT_EQ(chips.resultState(), "loading");
    pending->setData({{3, "Water"}});
    EXPECT_EQ(chips.resultState(), "results");
    EXPECT_EQ(chips.resultCount(), 1);
}
