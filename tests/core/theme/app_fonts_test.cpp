// The bundled text face: each weight draws Latin and Arabic letters itself,
// whatever the system's fallback fonts are and whatever is drawn first.
#include "core/theme/app_fonts.h"

#include <QFont>
#include <QFontInfo>
#include <QRawFont>

#include <gtest/gtest.h>

TEST(AppFonts, EveryWeightOfTheTextFaceHoldsLatinAndArabic)
{
    AppFonts::load();
    for (const int weight : {200, 400, 500, 600, 700, 800}) {
        SCOPED_TRACE(weight);
        QFont font(AppFonts::textFamily());
        font.setPixelSize(14);
        font.setWeight(QFont::Weight(weight));
        const QRawFont face = QRawFont::fromFont(font);
        ASSERT_TRUE(face.isValid());
        EXPECT_EQ(face.familyName(), QStringLiteral("Cairo"));
        // A face without them hands the letters to a fallback font: Latin in
        // Noto Sans in one run and in Cairo in the next.
        for (const char16_t letter : {u'a', u'W', u'\u00E9', u'\u0627', u'\u0628', u'\u0661'})
            EXPECT_TRUE(face.supportsCharacter(QChar(letter))) << "U+" << std::hex << int(letter);
    }
    // The weights differ: a semi-bold or bold request finds its own face.
    QFont regular(AppFonts::textFamily());
    QFont bold(AppFonts::textFamily());
    bold.setWeight(QFont::Bold);
    EXPECT_NE(QFontInfo(regular).styleName(), QFontInfo(bold).styleName());
}
