// The attendance record and the allowance catalogue beside the open pane of
// a 1366 wide window, in the program's font, in English and in Arabic, with
// the sandbox's longest demo values: what must show whole does, and a text
// that must be cut ends in an ellipsis where it is read to.

#include "payroll_sandbox_test.h"

#include "core/l10n/interface_locale.h"
#include "modules/essentials/allowances/views/allowances.h"
#include "modules/essentials/attendance/views/attendance.h"
#include "modules/essentials/payroll/payroll_calc.h"
#include "test_support/list_screens.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

class ListsAt1366Test : public PayrollSandboxTest
{
protected:
    // `make` puts the list in a 1366 wide window beside a pane of 280, in
    // `lang`; with MORQUENT_SCREENSHOT_DIR set the window is saved as
    // <name>_1366_<lang>.png.
    template <class Screen>
    void inWindow(const char* name, const char* lang, const std::function<Screen*(QWidget*)>& make, const std::function<void(Screen&)>& check)
    {
        const QLocale locale = l10n::interfaceLocale(QString::fromLatin1(lang));
        QLocale::setDefault(locale);
        // The program's style sheet, whose paddings the table's room depends
        // on: English in the light theme, Arabic in the dark one.
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        AppTheme::apply(*app, locale.textDirection() == Qt::RightToLeft);
        Screen* screen = nullptr;
        const auto window = besideThePaneAt1366(locale, [&](QWidget* parent) { return screen = make(parent); });
        EXPECT_TRUE(waitUntil([&] { return screen->stateName() == "rows" && !screen->table()->rows().empty(); }, 8000))
            << screen->stateName().toStdString();
        waitUntil([] { return false; }, 200); // laid out
        EXPECT_EQ(screen->table()->view()->horizontalScrollBar()->maximum(), 0) << "scrolls sideways";
        check(*screen);
        // For a look by eye, on request.
        if (const QString dir = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR"); !dir.isEmpty())
            window->grab().save(QStringLiteral("%1/%2_1366_%3.png").arg(dir, QString::fromLatin1(name), QString::fromLatin1(lang)));
        QLocale::setDefault(QLocale(QStringLiteral("en")));
        AppTheme::apply(*app, false);
    }
};

TEST_F(ListsAt1366Test, Attendance)
{
    ProgramTextFont font;
    for (const char* lang : {"en", "ar"}) {
        SCOPED_TRACE(lang);
        inWindow<AttendanceListScreen>(
            "attendance", lang, [&](QWidget* parent) { return new AttendanceListScreen(container(), attendanceList(), parent); },
            [&](AttendanceListScreen& screen) {
                const AppDataTableWidget& table = *screen.table();
                // The columns of one text show it whole; the clock columns
                // show their time and place whole, the note giving way.
                QStringList cut = cutTexts(table);
                cut.removeIf([](const QString& t) { return t.startsWith(QLatin1String("clock")); });
                EXPECT_EQ(cut, QStringList());
                const QFontMetrics metrics(table.view()->font());
                const QLocale locale = l10n::interfaceLocale(QLocale());
                int notesCut = 0;
                for (const Attendance& a : screen.rows()) {
                    const struct {
                        const char* key;
                        std::optional<QDateTime> at;
                        std::optional<QString> note, place;
                    } clocks[] = {{"clockIn", a.clockInTime, a.clockInNote, a.clockInLocation},
                                  {"clockOut", a.clockOutTime, a.clockOutNote, a.clockOutLocation}};
                    for (const auto& c : clocks) {
                        const int room = int(table.columnWidth(QString::fromLatin1(c.key))) - 16;
                        const QString shown = attendance_text::fittedClockCell(c.at, c.note, c.place, locale, room, metrics);
                        EXPECT_LE(metrics.horizontalAdvance(shown), room) << c.key << " " << shown.toStdString();
                        EXPECT_TRUE(shown.startsWith(attendance_text::clockOf(c.at, locale))) << shown.toStdString();
                        if (c.place) {
                            EXPECT_TRUE(shown.endsWith(QStringLiteral(" · ") + *c.place)) << shown.toStdString();
                        }
                        // A note gives way cut with an ellipsis, or whole where
                        // not even its first letter and the ellipsis fit.
                        if (shown != attendance_text::clockCell(c.at, c.note, c.place, locale)) {
                            ++notesCut;
                            EXPECT_TRUE(shown.contains(QChar(0x2026))
                                        || shown == attendance_text::clockCell(c.at, std::nullopt, c.place, locale))
                                << shown.toStdString();
                        }
                    }
                }
                EXPECT_GT(notesCut, 0) << "the longest notes do not fit: the case shows nothing";
            });
    }
}

TEST_F(ListsAt1366Test, Allowances)
{
    ProgramTextFont font;
    for (const char* lang : {"en", "ar"}) {
        SCOPED_TRACE(lang);
        inWindow<AllowanceListScreen>(
            "allowances", lang, [&](QWidget* parent) { return new AllowanceListScreen(container(), allowanceList(container()), parent); },
            [&](AllowanceListScreen& screen) {
                // Whole, and never scrolled sideways: in Arabic the employees,
                // the last column, would lose the start of their names at the
                // left edge, with no ellipsis.
                EXPECT_EQ(cutTexts(*screen.table()), QStringList());
                // A fixed amount in the one money form of the language, as
                // every screen writes it.
                const AppDataTableWidget& table = *screen.table();
                const AppTableModel* model = table.model();
                int amountColumn = -1;
                for (int c = 0; c < model->columnCount(); ++c)
                    if (model->columns()[size_t(c)].key == QLatin1String("amount"))
                        amountColumn = c;
                ASSERT_GE(amountColumn, 0);
                const MoneyFormat money = listMoneyFormat(container());
                int fixed = 0;
                for (int r = 0; r < model->rowCount() && r < int(screen.rows().size()); ++r) {
                    const AllowanceDeduction& e = screen.rows()[r];
                    if (e.amountType == payroll::kPercent)
                        continue;
                    ++fixed;
                    EXPECT_EQ(model->data(model->index(r, amountColumn), Qt::DisplayRole).toString(), money.format(e.amount));
                }
                EXPECT_GT(fixed, 0);
            });
    }
}

} // namespace
