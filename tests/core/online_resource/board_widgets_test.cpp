// The kit's chat list and range rows on their own: the chat list keeps its
// end in view and does nothing for the entries it shows; the range rows show
// each range at its place after a remove and report edits by place.

#include "core/online_resource/chat_list.h"
#include "core/online_resource/range_rows.h"
#include "test_support/program_font.h"
#include "test_support/wait.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

QList<ChatEntry> board(int count, const QString& last = QStringLiteral("last"))
{
    QList<ChatEntry> out;
    for (int i = 0; i < count; ++i)
        out.append({i % 3 == 0, i % 3 ? QStringLiteral("Sam") : QString(),
                    i + 1 == count ? last : QStringLiteral("Message %1 with a few words to wrap").arg(i), QStringLiteral("09:30")});
    return out;
}

TEST(ChatListTest, KeepsItsEndInViewUntilTheReaderScrollsAway)
{
    ChatList list;
    list.resize(600, 400);
    list.show();
    EXPECT_TRUE(list.setEntries(board(200)));
    EXPECT_TRUE(list.atEnd());
    EXPECT_GT(list.verticalScrollBar()->maximum(), 0);
    EXPECT_FALSE(list.setEntries(board(200))) << "the same entries change nothing";
    EXPECT_EQ(list.rebuilds(), 1);

    list.verticalScrollBar()->setValue(0);
    list.resize(500, 400); // a relayout while the reader is up the list
    runDueEvents();
    EXPECT_EQ(list.verticalScrollBar()->value(), 0);
    EXPECT_FALSE(list.setEntries(board(200))) << "a refresh without news leaves the reader where he is";
    EXPECT_EQ(list.verticalScrollBar()->value(), 0);
    EXPECT_TRUE(list.setEntries(board(201)));
    EXPECT_TRUE(list.atEnd()) << "a new message brings the end into view";
    list.resize(700, 300);
    runDueEvents();
    EXPECT_TRUE(list.atEnd()) << "and it stays there when the width changes";
}

// The program's base font is sized in pixels: the messages' times are laid
// out and drawn without a font sized below zero.
TEST(ChatListTest, TimesAreDrawnUnderThePixelSizedProgramFont)
{
    ProgramBaseFont font;
    ChatList list;
    list.resize(600, 400);
    list.show();
    list.setEntries(board(5));
    runDueEvents();
    list.grab();
    EXPECT_EQ(ProgramBaseFont::sizeWarnings(), 0);
}

TEST(RangeRowsTest, RowsShowTheRangeAtTheirPlaceAfterARemove)
{
    RangeRows rows;
    rows.setRows({{0, 1000, 2}, {1000, 5000, 3}, {5000, 9000, 4}});
    rows.show();
    QSignalSpy edited(&rows, &RangeRows::rowEdited);
    QSignalSpy removed(&rows, &RangeRows::removeRequested);
    rows.removeButton(0)->click();
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(0).toInt(), 0);
    // The owner drops the first range and hands the list back.
    rows.setRows({{1000, 5000, 3}, {5000, 9000, 4}});
    runDueEvents();
    EXPECT_EQ(rows.count(), 2);
    EXPECT_EQ(rows.box(0, 0)->text(), QStringLiteral("1000.00"));
    EXPECT_EQ(rows.box(1, 2)->text(), QStringLiteral("4.00"));
    rows.box(0, 0)->setFocus();
    rows.box(1, 0)->setFocus();
    runDueEvents();
    EXPECT_EQ(edited.count(), 0) << "moving the focus over unchanged rows writes nothing back";

    rows.box(1, 0)->setText(QStringLiteral("5500,5"));
    rows.box(0, 1)->setFocus();
    runDueEvents();
    ASSERT_EQ(edited.count(), 1);
    EXPECT_EQ(edited.at(0).at(0).toInt(), 1);
    EXPECT_EQ(edited.at(0).at(1).value<RangeRowValues>(), (RangeRowValues{5500.5, 9000, 4}));

    rows.setReadOnly(true);
    EXPECT_TRUE(rows.box(0, 0)->isReadOnly());
    EXPECT_FALSE(rows.removeButton(1)->isEnabled());
}

} // namespace
