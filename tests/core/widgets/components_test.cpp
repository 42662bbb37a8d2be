#include "core/widgets/cell_text.h"
#include "core/widgets/info_tile.h"
#include "core/widgets/key_value_info_tile.h"
#include "core/widgets/key_value_row.h"
#include "core/widgets/page_size_box.h"
#include "widgets_test_support.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

TEST(CellText, TooltipOnlyWhenTheTextIsCut)
{
    CellText blank(QStringLiteral("   "));
    blank.resize(200, 30);
    blank.show();
    EXPECT_EQ(blank.text(), "");
    EXPECT_EQ(blank.toolTip(), "");

    CellText fits(QStringLiteral("Short"));
    fits.resize(300, 30);
    fits.show();
    EXPECT_FALSE(fits.isElided());
    EXPECT_EQ(fits.toolTip(), "");

    const QString longText = QStringLiteral("A rather long product name that will not fit in a narrow column");
    CellText cut(longText);
    cut.resize(80, 30);
    cut.show();
    EXPECT_TRUE(cut.isElided());
    EXPECT_TRUE(cut.visibleLines().value(0).endsWith(QChar(0x2026)));
    EXPECT_EQ(cut.toolTip(), longText);
    cut.resize(1200, 30); // widening the column removes the tooltip
    EXPECT_FALSE(cut.isElided());
    EXPECT_EQ(cut.toolTip(), "");
    EXPECT_EQ(CellText::shownText(QStringLiteral(" kept ")), " kept ");
}

TEST(PageSizeBox, ShowsAChoiceAndReportsPicks)
{
    struct Case { int value; QString shown; };
    for (const Case& c : {Case{30, "50"}, Case{-1, "All"}, Case{250, "250"}, Case{25, "25"}}) {
        PageSizeBox box(c.value);
        EXPECT_EQ(box.currentText(), c.shown) << c.value;
    }
    PageSizeBox box(50);
    ASSERT_EQ(box.count(), 5);
    QSignalSpy spy(&box, &PageSizeBox::changed);
    box.setCurrentIndex(4);
    Q_EMIT box.activated(4);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), -1);
}

TEST(InfoTiles, ValuesAreCutAndStyledAsTheirKindSays)
{
    const QString longValue = QStringLiteral("A supplier address that goes on and on across the whole panel and further still, "
                                             "far beyond what two lines of a narrow detail panel can hold without cutting it");
    InfoTile tile(QStringLiteral("Address"), longValue);
    tile.resize(260, 80);
    tile.show();
    EXPECT_EQ(tile.valueLabel()->visibleLines().size(), 2);
    EXPECT_TRUE(tile.valueLabel()->isElided());
    EXPECT_TRUE(tile.valueLabel()->visibleLines().last().endsWith(QChar(0x2026)));

    KeyValueInfoTile semibold(QStringLiteral("Net"), QStringLiteral("$ 10.00"));
    EXPECT_EQ(semibold.valueLabel()->font().weight(), QFont::DemiBold);
    KeyValueInfoTile bold(QStringLiteral("Net"), QStringLiteral("$ 10.00"), QFont::Bold);
    EXPECT_EQ(bold.valueLabel()->font().weight(), QFont::Bold);

    auto* badge = new QLabel(QStringLiteral("Received"));
    KeyValueRow row(QStringLiteral("Status"), QStringLiteral("ignored"), badge);
    EXPECT_EQ(row.valueLabel(), nullptr);
    EXPECT_EQ(row.valueView(), badge);
    EXPECT_TRUE(row.findChildren<QLabel*>("rowValue").isEmpty());
    KeyValueRow plain(QStringLiteral("Status"), QStringLiteral("Due"));
    ASSERT_NE(plain.valueLabel(), nullptr);
    EXPECT_EQ(plain.valueLabel()->text(), "Due");
}
