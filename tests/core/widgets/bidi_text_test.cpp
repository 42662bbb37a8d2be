#include "core/widgets/bidi_text.h"

#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <gtest/gtest.h>

// Texts without right-to-left letters keep their order and start at the right
// in a right-to-left layout; Arabic texts and left-to-right layouts are left alone.
TEST(BidiText, LeftToRightTextsInRightToLeftLayouts)
{
    const QString arabic = QString::fromUtf8("الإجمالي:");
    for (const QString& text : {QStringLiteral("Total:"), QStringLiteral("30 Days"), QStringLiteral("@admin"),
                                QStringLiteral("jamie@example.test"), QStringLiteral("12.50"),
                                QStringLiteral("Calculation Percentage (%)")}) {
        const QString shown = bidi::forLayout(text, Qt::RightToLeft);
        EXPECT_TRUE(shown.isRightToLeft()) << text.toStdString(); // aligns to the right
        EXPECT_EQ(bidi::plain(shown), text);
        EXPECT_EQ(bidi::forLayout(text, Qt::LeftToRight), text);
        EXPECT_EQ(bidi::ownDirection(text), Qt::LeftToRight);
    }
    EXPECT_EQ(bidi::forLayout(arabic, Qt::RightToLeft), arabic);
    EXPECT_EQ(bidi::ownDirection(arabic), Qt::RightToLeft);
    EXPECT_EQ(bidi::forLayout(QString(), Qt::RightToLeft), QString());
    EXPECT_EQ(bidi::isolate(QStringLiteral("Regulars")), QStringLiteral("\u2068Regulars\u2069"));
}

// A text set once follows later changes of the layout direction (a language switch).
TEST(BidiText, LabelsAndPlaceholdersFollowTheDirection)
{
    QWidget page;
    page.setLayoutDirection(Qt::LeftToRight);
    auto* label = new QLabel(&page);
    auto* edit = new QLineEdit(&page);
    bidi::setText(label, QStringLiteral("Customers"));
    bidi::setPlaceholder(edit, QStringLiteral("Search menu..."));
    EXPECT_EQ(label->text(), QStringLiteral("Customers"));
    page.setLayoutDirection(Qt::RightToLeft);
    EXPECT_TRUE(label->text().isRightToLeft());
    EXPECT_TRUE(edit->placeholderText().isRightToLeft());
    EXPECT_EQ(bidi::plain(edit->placeholderText()), QStringLiteral("Search menu..."));
    page.setLayoutDirection(Qt::LeftToRight);
    EXPECT_EQ(label->text(), QStringLiteral("Customers"));
}
