/*
 * Clicks the export buttons in a shown window and checks the files, notices and busy state that
 * result. Each test hands the buttons its own row builder, while hooks on TableExport take the
 * place of the save dialog and the printer and count their calls. An export goes on across the
 * event loop after the click, so a test clicks, waits for a notice or for the busy state to end,
 * and only then compares. The last test calls the workflow notices directly, on a window of its
 * own.
 */
#include "core/export/widgets/export_buttons.h"

#include "core/utils/app_exception.h"
#include "core/widgets/density_toggle.h"
#include "core/widgets/info_bar.h"
#include "core/widgets/progress_ring.h"
#include "core/export/widgets/table_export.h"
#include "core/export/widgets/workflow_notices.h"
#include "test_support/wait.h"

#include <QCoroTimer>
#include <QFile>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The search is recursive, so a bar is found at whatever depth under the window it was placed.
QList<InfoBar*> barsOf(QWidget* window) { return window->findChildren<InfoBar*>(); }

// Waits `ms` on the event loop, then hands back the data (or fails).
QCoro::Task<TableExportData> slowData(int ms, TableExportData data, bool fail)
{
    // Awaiting the timer suspends the coroutine, so control returns to the event loop and a test
    // can look at the buttons while the rows are still being built.
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    co_await timer;
    // Thrown only after the wait, so the failure arrives when the run is already under way and not
    // during the click.
    if (fail)
        throw AppException(QStringLiteral("Exception: Could not load page 2"));
    co_return data;
}

// The hooks capture this fixture and read answer_ as the user's choice: a name means save there,
// unset means cancel.
class ExportButtonsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(dir_.isValid());
        // The chosen name is returned as it stands, without using the extension offered, so a test
        // can see what the export itself appends.
        TableExport::setSaveChooser([this](const QString&, const QString& ext) -> std::optional<QString> {
            ++asked_;
            return answer_ ? std::optional<QString>(dir_.filePath(*answer_)) : std::nullopt;
        });
        TableExport::setPrintRunner([this](QPrinter&) {
            ++printed_;
            return false;
        });
        // The window must be on screen before a click, since notices are not shown on a hidden
        // one.
        window_.resize(900, 500);
        window_.show();
    }
    void TearDown() override
    {
        // The hooks are static and outlive the test; left in place they would call into a
        // destroyed fixture.
        TableExport::setSaveChooser({});
        TableExport::setPrintRunner({});
    }

    ExportButtons* make(TableExportBuilder build, bool density = false)
    {
        // The window owns the control. A child added to a window already visible stays hidden
        // until it is shown itself.
        auto* b = new ExportButtons(std::move(build), density, &window_);
        b->show();
        return b;
    }

    QTemporaryDir dir_;
    QWidget window_;
    std::optional<QString> answer_;
    int asked_ = 0;
    int printed_ = 0;
};

TableExportData noRows() { return {QStringLiteral("Customers"), {QStringLiteral("Name")}, {}}; }

} // namespace

TEST_F(ExportButtonsTest, CsvOfNoRowsReportsSavedZeroRows)
{
    answer_ = QStringLiteral("empty.csv");
    ExportButtons* b = make([]() -> QCoro::Task<TableExportData> { co_return noRows(); });
    b->csvButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !barsOf(&window_).isEmpty(); }));
    InfoBar* bar = barsOf(&window_).first();
    EXPECT_EQ(bar->severity(), InfoBarSeverity::success);
    EXPECT_EQ(bar->title(), "Success");
    EXPECT_EQ(bar->message(), QStringLiteral("Saved 0 rows to ") + dir_.filePath("empty.csv"));
    EXPECT_TRUE(QFile::exists(dir_.filePath("empty.csv")));
    EXPECT_FALSE(b->isBusy());
    EXPECT_TRUE(b->csvButton()->isEnabled());
}

TEST_F(ExportButtonsTest, RowCountCountsDataRowsOnly)
{
    // No extension is given: "two" has to come out as two.xlsx. The header row is left out of the
    // count, so the rows {1} and {2} make 2.
    answer_ = QStringLiteral("two");
    ExportButtons* b = make([]() -> QCoro::Task<TableExportData> {
        co_return TableExportData{QStringLiteral("T"), {QStringLiteral("A")}, {{1}, {2}}};
    });
    b->excelButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !barsOf(&window_).isEmpty(); }));
    EXPECT_EQ(barsOf(&window_).first()->message(), QStringLiteral("Saved 2 rows to ") + dir_.filePath("two.xlsx"));
}

TEST_F(ExportButtonsTest, CancelAndPrintShowNothing)
{
    answer_ = std::nullopt;
    ExportButtons* b = make([]() -> QCoro::Task<TableExportData> { co_return noRows(); });
    b->pdfButton()->click();
    // The count proves the run got as far as the chooser, the busy flag that it has ended; only
    // then does a missing bar mean anything.
    ASSERT_TRUE(waitUntil([&] { return asked_ == 1 && !b->isBusy(); }));
    b->printButton()->click();
    ASSERT_TRUE(waitUntil([&] { return printed_ == 1 && !b->isBusy(); }));
    // A run shows its bar before it stops being busy: none came.
    EXPECT_TRUE(barsOf(&window_).isEmpty());
    EXPECT_TRUE(b->pdfButton()->isEnabled());
}

TEST_F(ExportButtonsTest, BusyWhileBuildingThenFailureShowsErrorAndReenables)
{
    int builds = 0;
    ExportButtons* b = make([&]() {
        ++builds;
        return slowData(150, noRows(), true);
    });
    // The click runs the export up to its first suspension before returning, so the busy state can
    // be checked without turning the event loop.
    b->csvButton()->click();
    EXPECT_TRUE(b->isBusy());
    EXPECT_FALSE(b->csvButton()->isEnabled());
    EXPECT_FALSE(b->printButton()->isEnabled());
    EXPECT_FALSE(b->busyRing()->isHidden());
    b->pdfButton()->click(); // disabled: no second export
    ASSERT_TRUE(waitUntil([&] { return !barsOf(&window_).isEmpty(); }));
    InfoBar* bar = barsOf(&window_).first();
    EXPECT_EQ(bar->severity(), InfoBarSeverity::error);
    EXPECT_EQ(bar->title(), "Error");
    EXPECT_EQ(bar->message(), "Could not load page 2");
    // One build proves the PDF click started nothing, and no question asked proves the rows are
    // built before a file name is requested.
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(asked_, 0);
    EXPECT_FALSE(b->isBusy());
    EXPECT_TRUE(b->csvButton()->isEnabled());
    EXPECT_TRUE(b->busyRing()->isHidden());
}

TEST_F(ExportButtonsTest, ControlDestroyedMidExportChangesNothing)
{
    // A name is ready, so a run that carried on after the deletion would leave late.csv behind.
    answer_ = QStringLiteral("late.csv");
    bool built = false;
    ExportButtons* b = make([&built]() -> QCoro::Task<TableExportData> {
        TableExportData data = co_await slowData(100, noRows(), false);
        built = true;
        co_return data;
    });
    b->csvButton()->click();
    delete b;
    ASSERT_TRUE(waitUntil([&] { return built; })) << "the rows arrive after the control went";
    // Lets whatever the finished build queued run first; otherwise the checks below could pass
    // merely by being early.
    runDueEvents();
    EXPECT_EQ(asked_, 0);
    EXPECT_TRUE(barsOf(&window_).isEmpty());
    EXPECT_FALSE(QFile::exists(dir_.filePath("late.csv")));
}

TEST_F(ExportButtonsTest, LabelsFollowTheLanguageAndDensityToggleIsOptional)
{
    ExportButtons* plain = make([]() -> QCoro::Task<TableExportData> { co_return noRows(); });
    EXPECT_EQ(plain->densityToggle(), nullptr);
    ExportButtons* b = make([]() -> QCoro::Task<TableExportData> { co_return noRows(); }, true);
    EXPECT_NE(b->densityToggle(), nullptr);
    const auto labels = [&] {
        return QStringList{b->csvButton()->text(), b->excelButton()->text(), b->printButton()->text(), b->pdfButton()->text()};
    };
    EXPECT_EQ(labels(), QStringList({"Export CSV", "Export Excel", "Print", "Export PDF"}));
    b->setLocale(QLocale(QLocale::Portuguese, QLocale::Portugal));
    EXPECT_EQ(labels(), QStringList({"Exportar CSV", "Exportar Excel", "Imprimir", "Exportar PDF"}));
    b->setLocale(QLocale(QLocale::Arabic, QLocale::Egypt));
    EXPECT_EQ(labels(), QStringList({QStringLiteral("تصدير CSV"), QStringLiteral("تصدير Excel"), QStringLiteral("طباعة"),
                                     QStringLiteral("تصدير PDF")}));
    // A language outside the seven reads English.
    b->setLocale(QLocale(QLocale::German));
    // Coming from Arabic, this shows that an unsupported language falls back to English and does
    // not keep the previous labels.
    EXPECT_EQ(labels(), QStringList({"Export CSV", "Export Excel", "Print", "Export PDF"}));
}

TEST(WorkflowNotices, ErrorDropsTheFirstExceptionPrefixAndHiddenContextShowsNothing)
{
    QWidget window;
    window.resize(600, 300);
    EXPECT_EQ(showWorkflowSuccess(&window, QStringLiteral("x")), nullptr); // not on screen
    window.show();
    // Only one prefix goes: "Exception: Exception: offline" becomes "Exception: offline".
    InfoBar* error = showWorkflowError(&window, QStringLiteral("Exception: Exception: offline"));
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->message(), "Exception: offline");
    EXPECT_TRUE(error->isLongLayout());
    InfoBar* fromException = showWorkflowError(&window, AppException(QStringLiteral("Exception: disk full")));
    ASSERT_NE(fromException, nullptr);
    EXPECT_EQ(fromException->message(), "disk full");
    InfoBar* ok = showWorkflowSuccess(&window, QStringLiteral("Done"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->title(), "Success");
    EXPECT_EQ(ok->severity(), InfoBarSeverity::success);
    // They go by themselves after three seconds.
    QPointer<InfoBar> gone(ok);
    // The guarded pointer turns null once the bar is destroyed, so this waits for deletion and not
    // just for hiding.
    EXPECT_TRUE(waitUntil([&] { return gone.isNull(); }, 3600));

    // Their titles are in the language of the screen they stand on.
    window.setLocale(QLocale(QLocale::Arabic));
    InfoBar* arabic = showWorkflowSuccess(&window, QStringLiteral("تم"));
    ASSERT_NE(arabic, nullptr);
    EXPECT_EQ(arabic->title(), QStringLiteral("تم بنجاح"));
    InfoBar* arabicError = showWorkflowError(&window, QStringLiteral("x"));
    ASSERT_NE(arabicError, nullptr);
    EXPECT_EQ(arabicError->title(), QStringLiteral("خطأ"));
}
