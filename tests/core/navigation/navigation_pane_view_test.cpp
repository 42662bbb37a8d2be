// The pane's tree as drawn: the selected entry's bar stands on the reading
// side of its row (the right in a right-to-left language) and its band spans
// the whole row, a sub-entry's indentation too; a change of the selection
// repaints the whole row it leaves, so no strip of the old band stays behind.
// Screenshots on request (MORQUENT_SCREENSHOT_DIR).

#include "core/navigation/navigation_item.h"
#include "core/navigation/widgets/navigation_pane_view.h"
#include "core/navigation/widgets/sidebar_widgets.h"
#include "test_support/wait.h"

#include <QDir>
#include <QImage>
#include <QApplication>
#include <QHoverEvent>
#include <QPaintEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

PaneEntry entry(const char* key, PaneEntry::Kind kind = PaneEntry::Kind::Item)
{
    PaneEntry e;
    e.kind = kind;
    e.key = QString::fromLatin1(key);
    e.title = QString::fromLatin1(key);
    e.glyph = u'\uE80F';
    e.body = [] { return nullptr; };
    return e;
}

// Every region the viewport is asked to paint.
class PaintedRegion : public QObject
{
public:
    QRegion region;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            region += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

TEST(NavigationPaneView, TheSelectedEntrysBarStandsOnTheReadingSideAndTheBandLeavesNothingBehind)
{
    const QColor bar = QColor::fromRgba(sidebar::kPosRed);
    for (const bool dark : {false, true}) {
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            const bool rtl = direction == Qt::RightToLeft;
            SCOPED_TRACE(std::string(dark ? "dark, " : "light, ") + (rtl ? "right to left" : "left to right"));
            PaneEntry group = entry("Stock", PaneEntry::Kind::Group);
            group.entries = {entry("Transfers"), entry("Adjustments")};
            // Screens are counted in order: Dashboard 0, Stock 1, Transfers 2, Adjustments 3, Reports 4.
            const PaneEntries entries{entry("Dashboard"), group, entry("Reports")};
            NavigationPaneView pane;
            pane.setLayoutDirection(direction);
            pane.applyTheme(dark);
            pane.setEntries(entries, 2);
            pane.resize(NavigationPaneView::kOpenWidth, 500);
            pane.show();
            runDueEvents();
            QTreeWidget* tree = pane.tree();
            const int width = tree->viewport()->width();
            const QRect transfers = tree->visualItemRect(pane.itemForIndex(2));
            const QRect dashboard = tree->visualItemRect(pane.itemForIndex(0));
            // An entry neither selected nor under the pointer (which the last round left on the dashboard's row).
            const QRect reports = tree->visualItemRect(pane.itemForIndex(4));
            ASSERT_FALSE(transfers.isEmpty());

            const int nearEdge = rtl ? width - 2 : 1, farEdge = rtl ? 1 : width - 2;
            // Inside the sub-entry's indentation, beside the bar.
            const int indent = rtl ? width - 10 : 9;
            QImage image = tree->viewport()->grab().toImage();
            const int y = transfers.center().y();
            if (const char* dir = std::getenv("MORQUENT_SCREENSHOT_DIR"))
                pane.grab().save(QDir(QString::fromLocal8Bit(dir))
                                     .filePath(QStringLiteral("navigation_pane_%1_%2.png")
                                                   .arg(dark ? "dark" : "light", rtl ? "rtl" : "ltr")));
            EXPECT_EQ(image.pixelColor(nearEdge, y), bar);
            EXPECT_NE(image.pixelColor(farEdge, y), bar);
            const QColor band = image.pixelColor(farEdge, y);
            EXPECT_NE(band, image.pixelColor(indent, reports.center().y())) << "the band differs from an unselected row";
            EXPECT_EQ(image.pixelColor(indent, y), band) << "the band spans the indentation";

            // Another entry: the row left is painted anew from edge to edge, and holds neither bar nor band.
            PaintedRegion painted;
            tree->viewport()->installEventFilter(&painted);
            pane.setSelectedIndex(3);
            ASSERT_TRUE(waitUntil([&] { return !painted.region.isEmpty(); }));
            runDueEvents();
            tree->viewport()->removeEventFilter(&painted);
            EXPECT_TRUE((QRegion(QRect(0, transfers.top(), width, transfers.height())) - painted.region).isEmpty())
                << "the whole row left is repainted";
            image = tree->viewport()->grab().toImage();
            EXPECT_NE(image.pixelColor(nearEdge, y), bar);
            EXPECT_EQ(image.pixelColor(indent, y), image.pixelColor(indent, reports.center().y()));
            const QRect adjustments = tree->visualItemRect(pane.itemForIndex(3));
            EXPECT_EQ(image.pixelColor(nearEdge, adjustments.center().y()), bar);

            // The pointer's band spans the row too, and goes from edge to edge with the pointer.
            const QColor plain = image.pixelColor(indent, y);
            QTest::mouseMove(tree->viewport(), QPoint(width / 2, y));
            ASSERT_TRUE(waitUntil([&] { return tree->viewport()->grab().toImage().pixelColor(farEdge, y) != plain; }))
                << "the row under the pointer shows its band";
            image = tree->viewport()->grab().toImage();
            EXPECT_EQ(image.pixelColor(indent, y), image.pixelColor(farEdge, y)) << "the pointer's band spans the indentation";
            painted.region = QRegion();
            tree->viewport()->installEventFilter(&painted);
            QTest::mouseMove(tree->viewport(), dashboard.center());
            ASSERT_TRUE(waitUntil([&] { return !painted.region.isEmpty(); }));
            runDueEvents();
            tree->viewport()->removeEventFilter(&painted);
            EXPECT_TRUE((QRegion(QRect(0, transfers.top(), width, transfers.height())) - painted.region).isEmpty())
                << "the row the pointer left is repainted whole";
            EXPECT_EQ(tree->viewport()->grab().toImage().pixelColor(indent, y), plain);
        }
    }
}

} // namespace

namespace {

// A wheel scroll under a still pointer: the whole viewport is painted again,
// so that no band copied along with the rows stays on a row the pointer is
// not over.
TEST(NavigationPaneView, AScrollMovesThePointersBandAndLeavesNoCopyBehind)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        PaneEntries entries;
        static const char* const kNames[] = {"E0", "E1", "E2", "E3", "E4", "E5", "E6", "E7", "E8", "E9",
                                             "E10", "E11", "E12", "E13", "E14", "E15", "E16", "E17", "E18", "E19"};
        for (const char* name : kNames)
            entries.push_back(entry(name));
        NavigationPaneView pane;
        pane.applyTheme(dark);
        pane.setEntries(entries, 0);
        pane.resize(NavigationPaneView::kOpenWidth, 320);
        pane.show();
        runDueEvents();
        QTreeWidget* tree = pane.tree();
        ASSERT_GT(tree->verticalScrollBar()->maximum(), 0) << "the entries overflow the pane";
        const int width = tree->viewport()->width();
        const int farEdge = width - 2;
        const QRect row = tree->visualItemRect(pane.itemForIndex(3));
        const QPoint pointer(width / 2, row.center().y());
        const QColor plain = tree->viewport()->grab().toImage().pixelColor(farEdge, row.center().y());
        // The pointer comes to rest on the row (as the window system tells a view).
        QHoverEvent enter(QEvent::HoverEnter, QPointF(pointer), QPointF(tree->viewport()->mapToGlobal(pointer)),
                          QPointF(-1, -1));
        QApplication::sendEvent(tree->viewport(), &enter);
        QHoverEvent move(QEvent::HoverMove, QPointF(pointer), QPointF(tree->viewport()->mapToGlobal(pointer)),
                         QPointF(pointer));
        QApplication::sendEvent(tree->viewport(), &move);
        ASSERT_TRUE(waitUntil([&] { return tree->viewport()->grab().toImage().pixelColor(farEdge, pointer.y()) != plain; }));

        PaintedRegion painted;
        tree->viewport()->installEventFilter(&painted);
        const int before = tree->verticalScrollBar()->value();
        QWheelEvent wheel(QPointF(pointer), QPointF(tree->viewport()->mapToGlobal(pointer)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(tree->viewport(), &wheel);
        ASSERT_GT(tree->verticalScrollBar()->value(), before) << "the wheel scrolled the pane";
        ASSERT_TRUE(waitUntil([&] { return !painted.region.isEmpty(); }));
        runDueEvents();
        tree->viewport()->removeEventFilter(&painted);
        EXPECT_TRUE((QRegion(tree->viewport()->rect()) - painted.region).isEmpty()) << "the whole viewport is painted again";
    }
}

} // namespace
