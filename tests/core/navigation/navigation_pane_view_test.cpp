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
#include <QPaintEvent>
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
            EXPECT_NE(band, image.pixelColor(indent, dashboard.center().y())) << "the band differs from an unselected row";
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
            EXPECT_EQ(image.pixelColor(indent, y), image.pixelColor(indent, dashboard.center().y()));
            const QRect adjustments = tree->visualItemRect(pane.itemForIndex(3));
            EXPECT_EQ(image.pixelColor(nearEdge, adjustments.center().y()), bar);
        }
    }
}

} // namespace
