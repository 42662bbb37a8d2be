// The kit's view of a list paged on scroll and its auto-suggest box: the
// order of precedence of the list's contents, a page appended without the
// rows before it made again, the next page asked for at 90 % of the scroll
// only, and what the suggestions offer for what is typed.

#include "core/online_resource/scroll_paged_list.h"
#include "core/online_resource/scroll_paging.h"
#include "core/online_resource/suggest_box.h"
#include "test_support/program_font.h"
#include "test_support/wait.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

struct ProbeRow {
    int id = 0;
    QString name;
    bool operator==(const ProbeRow&) const = default;
    QString toString() const { return name; }
};
struct ProbeFilter {
    bool operator==(const ProbeFilter&) const = default;
    QString toString() const { return {}; }
};
using ProbeState = ScrollPagedState<ProbeRow, ProbeFilter>;

// Counts the cells built for the Name column, which makes one per row. It is shared by the whole
// file, so a test must set it to 0 before it counts.
int cellsMade = 0;

// The list belongs to the parent widget, which deletes it. Tests keep a plain pointer that is good
// for as long as their host is.
ScrollPagedList<ProbeRow>* probeList(QWidget* parent)
{
    std::vector<ScrollColumn<ProbeRow>> columns{
        {[] { return QStringLiteral("Name"); }, 3, Qt::AlignLeading,
         [](const ProbeRow& r) {
             // Only this column counts. The Actions column builds its cells without touching the
             // counter, so the total equals the number of rows made.
             ++cellsMade;
             return ScrollCell{.text = r.name, .strong = true};
         }},
        {[] { return QStringLiteral("Actions"); }, 1, Qt::AlignTrailing,
         [](const ProbeRow&) { return ScrollCell{.edit = true, .remove = true}; }},
    };
    return new ScrollPagedList<ProbeRow>(std::move(columns), parent);
}

// Adds only the rows that are missing, with ids from 1. withRows(30, s) on a state of 15 rows
// keeps those 15 shared pointers and appends ids 16 to 30, as a next page would.
ProbeState withRows(int count, ProbeState s = {})
{
    for (int i = int(s.items.size()); i < count; ++i)
        s.items.append(std::make_shared<const ProbeRow>(ProbeRow{i + 1, QStringLiteral("Row %1").arg(i + 1)}));
    return s;
}

TEST(ScrollPagedList, ContentsInTheirOrderOfPrecedence)
{
    QWidget host;
    auto* list = probeList(&host);
    const auto empty = [] { return QStringLiteral("Nothing here."); };
    using Content = ScrollPagedListBase::Content;
    struct Case {
        const char* name;
        ProbeState state;
        Content content;
    };
    ProbeState loading;
    loading.isLoadingInitial = true;
    ProbeState failed;
    failed.error = QStringLiteral("Exception: Down.");
    ProbeState loadingWithRows = withRows(3);
    loadingWithRows.isLoadingInitial = true;
    ProbeState failedWithRows = withRows(3);
    failedWithRows.error = QStringLiteral("Exception: Down.");
    // Both the error and the loading flag are set, as when a failed first page is tried again.
    ProbeState failedWhileLoading = failed;
    failedWhileLoading.isLoadingInitial = true;
    // Rows win over everything else, then loading, then the error, and the empty text comes last.
    // A failed later page therefore never hides the rows already there.
    const Case cases[] = {
        {"first page loading", loading, Content::loading},
        {"loading beats a failure", failedWhileLoading, Content::loading},
        {"failure, nothing loaded", failed, Content::error},
        {"nothing", ProbeState{}, Content::empty},
        {"rows while a page loads", loadingWithRows, Content::rows},
        {"rows after a failed later page", failedWithRows, Content::rows},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same list shows each state in turn, so every content must also replace the one
        // before it.
        list->show(c.state, empty, 0xe156);
        EXPECT_EQ(list->content(), c.content);
    }
    list->show(failed, empty, 0xe156);
    EXPECT_EQ(list->errorText(), "Exception: Down.");
    list->show(ProbeState{}, empty, 0xe156);
    EXPECT_EQ(list->emptyText(), "Nothing here.");
}

TEST(ScrollPagedList, AnAppendedPageMakesOnlyItsOwnRows)
{
    QWidget host;
    auto* list = probeList(&host);
    const auto empty = [] { return QString(); };
    ProbeState s = withRows(15);
    // Set back to 0 because other tests in this file build cells as well.
    cellsMade = 0;
    list->show(s, empty, 0);
    EXPECT_EQ(cellsMade, 15);
    s = withRows(30, s);
    list->show(s, empty, 0);
    // 15 cells from before plus 15 new ones make 30. Building the whole list again would give 45.
    EXPECT_EQ(cellsMade, 30) << "the first page is not made again";
    EXPECT_EQ(list->rowCount(), 30);
    EXPECT_EQ(list->cellAt(29, 0).text, "Row 30");

    // A row taken off: the list is made again from what is left.
    s.items.removeAt(3);
    // Index 3 was Row 4. Without it 29 rows are left, and Row 5 moves up to index 3.
    list->show(s, empty, 0);
    EXPECT_EQ(list->rowCount(), 29);
    EXPECT_EQ(list->cellAt(3, 0).text, "Row 5");

    // Clicks reach the row they were on.
    std::optional<int> clicked, removed;
    list->setOnRowClicked([&](const ProbeRow& r) { clicked = r.id; });
    // One callback serves both buttons: edit is true for the edit button and false for the remove
    // button.
    list->setOnAction([&](const ProbeRow& r, bool edit) {
        if (!edit)
            removed = r.id;
    });
    // Raised directly in place of a mouse click. The argument is the row's index, so 0 reaches id
    // 1, and the action on index 1 reaches id 2.
    Q_EMIT list->rowClicked(0);
    list->pressAction(1, false);
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(removed, 2);
}

TEST(ScrollPagedList, NextPageAskedForAtNinetyPercentOnly)
{
    QWidget host;
    host.resize(800, 400);
    auto* list = probeList(&host);
    list->resize(800, 400);
    host.show();
    QSignalSpy nearEnd(list, &ScrollPagedListBase::nearEnd);
    const auto empty = [] { return QString(); };
    list->show(withRows(3), empty, 0);
    runDueEvents();
    // Called by hand because a list that fits never scrolls, so no scroll event would start the
    // check.
    list->checkNearEnd();
    EXPECT_EQ(nearEnd.count(), 0) << "a list that fits asks for nothing";

    list->show(withRows(60), empty, 0);
    QScrollBar* bar = list->table()->verticalScrollBar();
    // The scroll range is known only once the layout has run. With a maximum of 0 both positions
    // below would be 0 and the test would prove nothing.
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0; }));
    bar->setValue(int(bar->maximum() * 0.8));
    EXPECT_EQ(nearEnd.count(), 0);
    // Rounded up so that the position is never below the mark: with a maximum of 101, 90 % is
    // 90.9, and cutting it to 90 would fall short.
    bar->setValue(int(std::ceil(bar->maximum() * 0.9)));
    EXPECT_GE(nearEnd.count(), 1);
}

// The program's base font is sized in pixels: the rows' captions are drawn
// from it without a font sized below zero.
TEST(ScrollPagedList, RowsAreDrawnUnderThePixelSizedProgramFont)
{
    // Made before the widgets and kept until the end, so they are built and drawn under this font.
    ProgramBaseFont font;
    QWidget host;
    host.resize(600, 400);
    auto* list = probeList(&host);
    list->resize(600, 400);
    list->show(withRows(5), [] { return QString(); }, 0xe156);
    host.show();
    runDueEvents();
    // Paints the widget into a pixmap that is thrown away. The drawing is what matters, as it is
    // the step that could raise the font warnings counted below.
    host.grab();
    EXPECT_EQ(ProgramBaseFont::sizeWarnings(), 0);
}

TEST(SuggestBox, OffersWhatContainsTheTypedText)
{
    SuggestBox box;
    box.setEntries({{"Walk-In Customer", "Walk-In Customer ()"}, {"Jamie Rivera", "Jamie Rivera (+49 40)"}, {"N/A", "N/A ()"}});
    struct Case {
        const char* typed;
        QList<int> offered;
    };
    // The typed text is trimmed and its case ignored, so "  rIVE " finds entry 1. It may match
    // anywhere, so "in" finds Walk-In. Empty text offers all entries, and the numbers are
    // positions in the list given above.
    const Case cases[] = {{"", {0, 1, 2}}, {"  rIVE ", {1}}, {"in", {0}}, {"zzz", {}}, {"/", {2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(box.matches(QString::fromUtf8(c.typed)), c.offered);
    }

    QSignalSpy cleared(&box, &SuggestBox::cleared);
    QSignalSpy chosen(&box, &SuggestBox::chosen);
    box.choose(1);
    // Three entries have the indexes 0 to 2, so 7 is out of range and must be ignored without a
    // signal.
    box.choose(7);
    ASSERT_EQ(chosen.count(), 1) << "only an entry that is there is chosen";
    EXPECT_EQ(chosen.first().first().toInt(), 1);
    box.setText(QStringLiteral("Jamie Rivera"));
    box.lineEdit()->clear(); // typed away: not the clear button
    EXPECT_EQ(cleared.count(), 0);
    box.setText(QStringLiteral("Jamie Rivera"));
    // The button is found by its object name, so renaming it in the box breaks this test.
    QAction* clear = box.lineEdit()->findChild<QAction*>(QStringLiteral("suggestClear"));
    ASSERT_NE(clear, nullptr);
    // Pressing the button must do both: empty the text and raise cleared, which emptying the line
    // edit alone does not.
    clear->trigger();
    EXPECT_EQ(cleared.count(), 1);
    EXPECT_TRUE(box.text().isEmpty());
}

} // namespace
