/*
 * Checks phrase lookup and the "Showing … to … of … entries" line against literal expected texts
 * in the supported languages. The language comes from the locale of the widget passed in, or from
 * QLocale's default when that widget is null. A phrase or language without a translation is
 * expected to give the English text back, not an empty string. The two table-driven tests reuse
 * one widget and change its locale before each call, so a result remembered from an earlier locale
 * would fail.
 */
#include "generated/phrases.h"

#include <QLocale>
#include <QWidget>

#include <gtest/gtest.h>

namespace {
struct TrCase {
    const char* locale;
    // English text to look up; left empty by the showing-line cases, which pass numbers instead.
    QString phrase;
    QString expected;
};
} // namespace

TEST(SharedTablePhrases, EachLanguageAndExactMatch)
{
    // The match is on the whole phrase: "Export" becomes "Exportação", while "Export it" comes
    // back unchanged. Closing punctuation follows the language, so "Total:" gains a space before
    // the colon in French.
    const TrCase cases[] = {
        {"pt", QStringLiteral("Show"), QStringLiteral("Mostrar")},
        {"pt_BR", QStringLiteral("Show"), QStringLiteral("Mostrar")},
        {"en", QStringLiteral("Show"), QStringLiteral("Show")},
        {"es", QStringLiteral("Show"), QStringLiteral("Mostrar")},
        {"ar", QStringLiteral("Show"), QStringLiteral("عرض")},
        {"ar_EG", QStringLiteral("entries"), QStringLiteral("سجلات")},
        {"fr", QStringLiteral("Previous"), QStringLiteral("Précédent")},
        {"hi", QStringLiteral("Next"), QStringLiteral("अगला")},
        {"zh_Hant", QStringLiteral("Columns"), QStringLiteral("列")},
        {"de", QStringLiteral("Show"), QStringLiteral("Show")},          // not one of the seven
        {"pt", QStringLiteral("Export"), QStringLiteral("Exportação")},
        {"pt", QStringLiteral("Export it"), QStringLiteral("Export it")}, // not in the dictionary
        {"ar", QStringLiteral("show"), QStringLiteral("show")},           // case counts
        {"pt", QStringLiteral("Search"), QStringLiteral("Pesquisar")},
        {"pt", QStringLiteral("Search ..."), QStringLiteral("Pesquisar ...")},
        {"pt", QStringLiteral("Custom range…"), QStringLiteral("Intervalo personalizado…")},
        {"pt", QStringLiteral("Custom range"), QStringLiteral("Intervalo personalizado")},
        {"pt", QStringLiteral("Total:"), QStringLiteral("Total:")},
        {"fr", QStringLiteral("Total:"), QStringLiteral("Total :")},
        {"pt", QStringLiteral("Some items could not be sent"), QStringLiteral("Alguns itens não foram enviados")},
        {"ar", QStringLiteral("Actions"), QStringLiteral("الإجراءات")},
        {"zh", QStringLiteral("Total (page):"), QStringLiteral("总计（本页）：")},
    };
    QWidget place;
    for (const TrCase& c : cases) {
        place.setLocale(QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(l10n::tr(&place, c.phrase), c.expected) << c.locale << " " << c.phrase.toStdString();
    }
}

TEST(SharedTablePhrases, NoPlaceUsesTheDefaultLocale)
{
    // A default-constructed QLocale copies the current default, so this must come before the first
    // setDefault. The default is process-wide, and the checks are EXPECT, not ASSERT, so a failed
    // one still reaches the restore at the end.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
    EXPECT_EQ(l10n::tr(nullptr, QStringLiteral("Next")), QStringLiteral("Seguinte"));
    EXPECT_EQ(l10n::trShowing(nullptr, 1, 25, 120), QStringLiteral("A mostrar 1 a 25 de 120 registos"));
    // A second default in the same test shows that it is read at each call.
    QLocale::setDefault(QLocale(QLocale::English));
    EXPECT_EQ(l10n::tr(nullptr, QStringLiteral("Next")), QStringLiteral("Next"));
    QLocale::setDefault(saved);
}

TEST(SharedTablePhrases, ShowingLine)
{
    // Word order differs by language: Hindi puts the total 120 ahead of 1 and 25, so each number
    // must land by its role, not by its turn.
    const TrCase cases[] = {
        {"en", QString(), QStringLiteral("Showing 1 to 25 of 120 entries")},
        {"pt_BR", QString(), QStringLiteral("A mostrar 1 a 25 de 120 registos")},
        {"ar", QString(), QStringLiteral("عرض السجلات 1 إلى 25 من أصل 120")},
        {"es", QString(), QStringLiteral("Mostrando 1 a 25 de 120 registros")},
        {"fr", QString(), QStringLiteral("Affichage de 1 à 25 sur 120 entrées")},
        {"hi", QString(), QStringLiteral("120 में से 1 से 25 तक दिखाए जा रहे हैं")},
        {"zh", QString(), QStringLiteral("显示第 1 至 25 条，共 120 条")},
        {"de", QString(), QStringLiteral("Showing 1 to 25 of 120 entries")},
    };
    QWidget place;
    for (const TrCase& c : cases) {
        place.setLocale(QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(l10n::trShowing(&place, 1, 25, 120), c.expected) << c.locale;
    }
    place.setLocale(QLocale(QLocale::English));
    // An empty list starts at 0, not 1.
    EXPECT_EQ(l10n::trShowing(&place, 0, 0, 0), QStringLiteral("Showing 0 to 0 of 0 entries"));
    // Decimal digits without grouping, also where the locale writes others.
    place.setLocale(QLocale(QStringLiteral("ar_EG")));
    // Numbers this long are needed, since 1, 25 and 120 would show no grouping.
    EXPECT_EQ(l10n::trShowing(&place, 1001, 2000, 123456), QStringLiteral("عرض السجلات 1001 إلى 2000 من أصل 123456"));
}
