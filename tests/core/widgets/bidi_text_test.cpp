#include "core/widgets/bidi_text.h"
#include "core/widgets/cut_text_cache.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QLocale>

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

// A selection copied from an Arabic screen is the value alone; a field's
// copy is kept whole, and text without marks is left as it was put.
TEST(BidiText, CopiesLoseTheScreensDirectionMarks)
{
    bidi::keepClipboardPlain();
    bidi::keepClipboardPlain();
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->setText(bidi::isolate(QStringLiteral("SKU-7")) + QStringLiteral(" ") +
                       bidi::forLayout(QStringLiteral("12 kg"), Qt::RightToLeft));
    EXPECT_EQ(clipboard->text(), QStringLiteral("SKU-7 12 kg"));

    QLineEdit edit;
    edit.setText(QStringLiteral("\u2068") + QString::fromUtf8("عميل نقدي") + QStringLiteral("\u2069 #12"));
    edit.selectAll();
    edit.copy();
    EXPECT_EQ(clipboard->text(), QString::fromUtf8("عميل نقدي") + QStringLiteral(" #12"));

    // A negative Arabic amount's mark before its sign goes too.
    clipboard->setText(QStringLiteral("\u2068\u200E-\u20AC 2.25\u2069"));
    EXPECT_EQ(clipboard->text(), QStringLiteral("-\u20AC 2.25"));

    clipboard->setText(QStringLiteral("plain"));
    EXPECT_EQ(clipboard->text(), QStringLiteral("plain"));
}

// A table cell's text is drawn no wider than its cell: one that does not fit
// ends visibly cut, whatever the language writes money with (Arabic digits
// and marks, a symbol after the amount).
TEST(CutText, MoneyNeverOverflowsItsCellUnseen)
{
    QWidget place;
    const QFont font = place.font();
    const QFontMetrics metrics(font);
    CutTextCache cache;
    const QLocale arabic(QStringLiteral("ar"));
    const QString texts[] = {arabic.toCurrencyString(4123.88, QStringLiteral("€ "), 2),
                             QLocale(QStringLiteral("ar_SA")).toCurrencyString(4123.88, QStringLiteral("€ "), 2),
                             QStringLiteral("€ 4,123.88"), QStringLiteral("4 123,88 €")};
    for (const QString& text : texts) {
        const int full = metrics.horizontalAdvance(text);
        // Down to the width of the ellipsis alone.
        for (int width = full + 4; width >= metrics.horizontalAdvance(QChar(0x2026)); width -= 3) {
            const CutTextCache::Text& shown = cache.text(text, width, font, metrics);
            const QSizeF drawn = shown.text.size();
            EXPECT_LE(drawn.width(), width + 0.5) << text.toStdString() << " at " << width;
            EXPECT_LE(shown.advance, width) << text.toStdString() << " at " << width;
            if (width < full) {
                EXPECT_TRUE(shown.text.text().isEmpty() || shown.text.text().contains(QChar(0x2026)))
                    << text.toStdString() << " at " << width << " is cut unseen";
            }
        }
    }
}

// A column is sized by its texts' advance: a text exactly that wide is shown
// whole, one pixel less cuts it with an ellipsis.
TEST(CutText, ATextThatJustFitsIsWhole)
{
    QWidget place;
    const QFont font = place.font();
    const QFontMetrics metrics(font);
    CutTextCache cache;
    const QString texts[] = {QStringLiteral("Airport Kiosk December 2025"), QStringLiteral("Total Gross Amount"),
                             QStringLiteral("Payment Status"), QStringLiteral("Walk-In Customer"),
                             QString::fromUtf8("كشك المطار"), QStringLiteral("il1.,;:'|ffi WWW"),
                             bidi::isolate(QStringLiteral("SKU-7")) + QString::fromUtf8(" في المخزون")};
    for (const QString& text : texts) {
        const int exact = metrics.horizontalAdvance(text);
        EXPECT_EQ(cache.text(text, exact, font, metrics).text.text(), text) << text.toStdString();
        EXPECT_EQ(CutTextCache::cut(text, exact, metrics), text) << text.toStdString();
        const QString cut = CutTextCache::cut(text, exact - 1, metrics);
        EXPECT_TRUE(cut.endsWith(QChar(0x2026))) << text.toStdString() << " -> " << cut.toStdString();
        EXPECT_LE(metrics.horizontalAdvance(cut), exact - 1) << text.toStdString();
        EXPECT_EQ(cache.text(text, exact - 1, font, metrics).text.text(), cut) << text.toStdString();
    }
}
