// What the themes draw where Qt's own style would leave too little contrast.
#include "core/theme/app_theme.h"
#include "core/theme/contrast.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionSpinBox>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

namespace {

// How many pixels of the indicator stand out from the page: Qt's light
// edge differs from a white page by some 55 of 255 in lightness, the old
// dark one from its page by under 20.
int pixelsStandingOut(QAbstractButton& button, QStyle::SubElement indicatorElement, const QColor& page)
{
    button.resize(button.sizeHint());
    const QImage image = button.grab().toImage();
    QStyleOptionButton option;
    option.initFrom(&button);
    const QRect box = button.style()->subElementRect(indicatorElement, &option, &button);
    int count = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            if (image.rect().contains(x, y) && std::abs(image.pixelColor(x, y).lightness() - page.lightness()) > 40)
                ++count;
    return count;
}

// Runs `check` under the light theme, then the dark one, and leaves the light one on.
void inBothThemes(const std::function<void(bool dark)>& check)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        AppTheme::apply(*app, dark);
        check(dark);
    }
    AppTheme::apply(*app, false);
}

TEST(AppThemeIndicators, AnUntickedBoxStandsOutFromThePageInBothThemes)
{
    inBothThemes([](bool dark) {
        const QColor page = AppTheme::colors(dark).page;
        QCheckBox check(QStringLiteral("Remember me"));
        QRadioButton radio(QStringLiteral("Cash"));
        // The edge of a 13-16 px box is some 40 pixels; the light theme's is
        // what Qt draws, the bar the dark one must reach too.
        EXPECT_GT(pixelsStandingOut(check, QStyle::SE_CheckBoxIndicator, page), 20);
        EXPECT_GT(pixelsStandingOut(radio, QStyle::SE_RadioButtonIndicator, page), 20);
    });
}

TEST(AppThemeIndicators, ADeleteButtonsWhiteTextCanBeReadInBothThemes)
{
    inBothThemes([](bool) {
        QPushButton button(QStringLiteral("Delete"));
        button.setProperty("danger", true);
        button.resize(120, 36);
        const QImage image = button.grab().toImage();
        // Inside the border, left of the centred text: the button's fill.
        const QColor fill = image.pixelColor(6, image.height() / 2);
        EXPECT_GE(contrastRatio(fill, Qt::white), 4.5) << qPrintable(fill.name());
    });
}

// A chip's text on its tint (the details page's stock and type, the
// history's summary) reads in both themes, for every tone.
TEST(AppThemeChips, EachToneReadsOnItsTintInBothThemes)
{
    const std::pair<const char*, const char*> tones[] = {
        {"accentText", "accentBack"}, {"success", "successBack"}, {"warning", "warningBack"}, {"danger", "errorBack"}};
    for (const bool dark : {false, true}) {
        const auto tokens = AppTheme::tokens(dark);
        for (const auto& [text, back] : tones) {
            const QColor t(tokens.value(QString::fromLatin1(text))), b(tokens.value(QString::fromLatin1(back)));
            ASSERT_TRUE(t.isValid() && b.isValid()) << text;
            EXPECT_GE(contrastRatio(t, b), 4.5) << (dark ? "dark " : "light ") << text << " " << qPrintable(t.name())
                                                << " on " << qPrintable(b.name());
        }
    }
}

TEST(AppThemeIndicators, ApplyingAgainKeepsOneStyle)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    AppTheme::apply(*app, true);
    const QStyle* first = app->style();
    AppTheme::apply(*app, false);
    EXPECT_EQ(app->style(), first) << "switching the theme made a new style";
}

} // namespace

// --- date and time boxes, spin buttons -----------------------------------------------

namespace {

// The program in Arabic for the length of one test.
class RightToLeftProgram
{
public:
    RightToLeftProgram() { QGuiApplication::setLayoutDirection(Qt::RightToLeft); }
    ~RightToLeftProgram() { QGuiApplication::setLayoutDirection(Qt::LeftToRight); }
};

struct DateBoxCase {
    const char* name;
    // Makes the box inside `page` (shown later) and sets its value and format.
    std::function<QDateTimeEdit*(QWidget& page)> make;
    QString expected;
};

const QDate kDay(2024, 3, 4);
const QTime kClock(9, 5);

QDateTimeEdit* placed(QWidget& page, QDateTimeEdit* box)
{
    if (!page.layout())
        new QVBoxLayout(&page);
    page.layout()->addWidget(box);
    return box;
}

} // namespace

// Every date and time box reads its sections in the order of its format in a
// right-to-left program, however it was made: with its parent or without, its
// format set before it is shown or after, with a calendar or spin buttons.
TEST(AppThemeDateBoxes, ReadLeftToRightInARightToLeftProgram)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    const std::vector<DateBoxCase> cases{
        {"date with its parent, calendar",
         [](QWidget& page) {
             auto* box = new QDateEdit(kDay, &page);
             box->setCalendarPopup(true);
             box->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
             return placed(page, box);
         },
         QStringLiteral("04/03/2024")},
        {"date made alone, then placed",
         [](QWidget& page) {
             auto* box = new QDateEdit();
             box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
             box->setDate(kDay);
             return placed(page, box);
         },
         QStringLiteral("2024-03-04")},
        {"month of a payroll",
         [](QWidget& page) {
             auto* box = new QDateEdit(&page);
             box->setDisplayFormat(QStringLiteral("MM/yyyy"));
             box->setDate(kDay);
             return placed(page, box);
         },
         QStringLiteral("03/2024")},
        {"time",
         [](QWidget& page) {
             auto* box = new QTimeEdit(kClock, &page);
             box->setDisplayFormat(QStringLiteral("HH:mm"));
             return placed(page, box);
         },
         QStringLiteral("09:05")},
        {"date and time",
         [](QWidget& page) {
             auto* box = new QDateTimeEdit(QDateTime(kDay, kClock), &page);
             box->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
             return placed(page, box);
         },
         QStringLiteral("04/03/2024 09:05")},
    };
    RightToLeftProgram arabic;
    AppTheme::apply(*app, false);
    for (const DateBoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget page;
        ASSERT_TRUE(page.isRightToLeft());
        QDateTimeEdit* box = c.make(page);
        page.show();
        EXPECT_EQ(box->text(), c.expected);
        EXPECT_FALSE(box->isRightToLeft());
        // A format set once shown keeps its order, and so does a change of theme.
        const QString format = box->displayFormat();
        box->setDisplayFormat(format);
        AppTheme::apply(*app, true);
        EXPECT_EQ(box->text(), c.expected) << "after the dark theme";
        EXPECT_EQ(box->displayFormat(), format);
        AppTheme::apply(*app, false);
    }
}

// A box shown while the program reads left to right keeps its order when the
// language turns the program right to left.
TEST(AppThemeDateBoxes, KeepTheirOrderWhenTheProgramTurnsRightToLeft)
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    AppTheme::apply(*app, false);
    QWidget page;
    auto* date = placed(page, new QDateEdit(kDay, &page));
    date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    auto* clock = placed(page, new QTimeEdit(kClock, &page));
    clock->setDisplayFormat(QStringLiteral("HH:mm"));
    page.show();
    {
        RightToLeftProgram arabic;
        ASSERT_TRUE(page.isRightToLeft());
        EXPECT_EQ(date->text(), QStringLiteral("04/03/2024"));
        EXPECT_EQ(clock->text(), QStringLiteral("09:05"));
        EXPECT_FALSE(date->isRightToLeft());
        date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        EXPECT_EQ(date->text(), QStringLiteral("04/03/2024")) << "a format set once right to left";
    }
}

// The spin buttons of number and time boxes are the theme's: flat on the box's
// own fill with only their chevrons drawn, not the platform's grey buttons.
TEST(AppThemeSpinButtons, LieFlatOnTheBoxInBothThemes)
{
    QSpinBox number;
    number.setValue(5);
    QTimeEdit clock(kClock);
    for (QAbstractSpinBox* box : std::initializer_list<QAbstractSpinBox*>{&number, &clock}) {
        SCOPED_TRACE(box->metaObject()->className());
        inBothThemes([&](bool) {
            box->resize(160, box->sizeHint().height());
            const QImage image = box->grab().toImage();
            QStyleOptionSpinBox option;
            option.initFrom(box);
            option.subControls = QStyle::SC_All;
            option.buttonSymbols = box->buttonSymbols();
            option.frame = box->hasFrame();
            const QColor fill = image.pixelColor(box->width() - 32, box->height() / 2);
            for (const auto control : {QStyle::SC_SpinBoxUp, QStyle::SC_SpinBoxDown}) {
                const QRect button = box->style()->subControlRect(QStyle::CC_SpinBox, &option, control, box);
                ASSERT_TRUE(button.isValid());
                int differing = 0, all = 0;
                for (int y = button.top(); y <= button.bottom(); ++y)
                    for (int x = button.left(); x <= button.right(); ++x) {
                        if (!image.rect().contains(x, y))
                            continue;
                        ++all;
                        const QColor c = image.pixelColor(x, y);
                        if (std::abs(c.lightness() - fill.lightness()) > 6)
                            ++differing;
                    }
                // The chevron and the box's own edge, nothing more.
                EXPECT_LT(differing, all / 3) << differing << " of " << all;
            }
        });
    }
}

// The boxes as they look, in each theme, left to right and right to left, when
// MORQUENT_SCREENSHOT_DIR names a folder.
TEST(AppThemeSpinButtons, Screenshots)
{
    const QString dir = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "MORQUENT_SCREENSHOT_DIR is not set";
    for (const bool rightToLeft : {false, true}) {
        std::optional<RightToLeftProgram> arabic;
        if (rightToLeft)
            arabic.emplace();
        inBothThemes([&](bool dark) {
            QWidget page;
            page.setAttribute(Qt::WA_StyledBackground);
            page.setProperty("page", true);
            auto* column = new QVBoxLayout(&page);
            auto* number = new QSpinBox(&page);
            number->setValue(12);
            auto* money = new QDoubleSpinBox(&page);
            money->setMaximum(1e9);
            money->setValue(123456789.5);
            money->setAlignment(Qt::AlignRight);
            auto* atMaximum = new QSpinBox(&page);
            atMaximum->setValue(atMaximum->maximum());
            auto* off = new QSpinBox(&page);
            off->setEnabled(false);
            auto* clock = new QTimeEdit(kClock, &page);
            clock->setDisplayFormat(QStringLiteral("HH:mm"));
            auto* day = new QDateEdit(kDay, &page);
            day->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
            auto* calendar = new QDateEdit(kDay, &page);
            calendar->setCalendarPopup(true);
            calendar->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
            // What the date box's popup shows: the month bar and the days.
            auto* month = new QCalendarWidget(&page);
            month->setSelectedDate(kDay);
            for (QWidget* w : std::initializer_list<QWidget*>{number, money, atMaximum, off, clock, day, calendar, month})
                column->addWidget(w);
            page.resize(320, page.sizeHint().height());
            page.show();
            page.grab().save(QStringLiteral("%1/spin_boxes_%2_%3.png")
                                 .arg(dir, dark ? QStringLiteral("dark") : QStringLiteral("light"),
                                      rightToLeft ? QStringLiteral("ar") : QStringLiteral("en")));
        });
    }
}
