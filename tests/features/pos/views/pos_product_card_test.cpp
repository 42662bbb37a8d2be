// The till's stock line in Arabic keeps its words in reading order whatever
// script the unit is written in.
#include "core/l10n/interface_locale.h"
#include "core/theme/app_theme.h"
#include "features/pos/views/widgets/pos_product_card_desktop.h"
#include "test_support/wait.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

Product tileProduct(const QString& unitName)
{
    Product p;
    p.id = 7;
    p.name = QStringLiteral("قهوة عربية");
    p.sku = QStringLiteral("SKU-0042");
    p.enableStock = true;
    Unit unit;
    unit.shortName = unitName;
    p.unit = unit;
    VariationLocationDetail stock;
    stock.locationId = 1;
    stock.qtyAvailable = 12;
    VariationDetail variation;
    variation.variationLocationDetails = {stock};
    ProductVariation group;
    group.variations = {variation};
    p.productVariations = {group};
    return p;
}

// Where the middle of each of `words` is drawn when `text` is laid out as the
// label lays it out (its direction, its font, one line).
QList<qreal> wordCentres(const QLabel& label, const QString& text, const QStringList& words)
{
    QTextLayout layout(text, label.font());
    QTextOption option;
    option.setTextDirection(label.layoutDirection());
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(100000);
    layout.endLayout();
    QList<qreal> centres;
    for (const QString& word : words) {
        const qsizetype at = text.indexOf(word);
        EXPECT_GE(at, 0) << qPrintable(word);
        centres.append((line.cursorToX(int(at)) + line.cursorToX(int(at + word.size()))) / 2);
    }
    return centres;
}

TEST(PosProductCard, ArabicStockLineReadsInOrderWithALatinUnit)
{
    struct Restore {
        ~Restore() { AppTheme::apply(*qApp, false); }
    } restore;
    AppTheme::apply(*qApp, true);
    for (const QString& unit : {QStringLiteral("kg"), QStringLiteral("كغ")}) {
        SCOPED_TRACE(qPrintable(unit));
        PosProductCardDesktop::Inputs inputs;
        inputs.product = tileProduct(unit);
        inputs.locationId = 1;
        // The tile is made inside an Arabic screen, as the till's grid makes it.
        QWidget screen;
        screen.setLocale(l10n::interfaceLocale(u"ar"));
        screen.setLayoutDirection(Qt::RightToLeft);
        auto* tile = new PosProductCardDesktop(inputs, nullptr, &screen);
        PosProductCardDesktop& card = *tile;
        card.resize(320, 220);
        screen.resize(320, 220);
        screen.show();
        runDueEvents();
        const QString stock = card.stockText();

        auto* label = card.findChild<QLabel*>(QStringLiteral("cardStock"));
        ASSERT_NE(label, nullptr);
        ASSERT_FALSE(label->text().contains(QLatin1Char('\n'))) << "one line on a wide tile";
        EXPECT_TRUE(label->text().isRightToLeft()) << "the line is an Arabic sentence";
        // Right to left: the quantity first, then the unit, then the two words.
        const QList<qreal> x = wordCentres(*label, label->text(),
                                           {QStringLiteral("12.00"), unit, QStringLiteral("في"), QStringLiteral("المخزون")});
        ASSERT_EQ(x.size(), 4);
        EXPECT_GT(x[0], x[1]);
        EXPECT_GT(x[1], x[2]);
        EXPECT_GT(x[2], x[3]);
        EXPECT_EQ(stock, label->text());

        const QString dir = qEnvironmentVariable("MORQUENT_SCREENSHOT_DIR");
        if (!dir.isEmpty() && unit == QStringLiteral("kg")) {
            QDir().mkpath(dir);
            card.grab().save(QDir(dir).filePath(QStringLiteral("pos_tile_stock_ar_dark.png")));
        }
    }
}

} // namespace
