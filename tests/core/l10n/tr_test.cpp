#include "core/l10n/tr.h"

#include <QLocale>
#include <QWidget>

#include <gtest/gtest.h>

namespace {
struct TrCase {
    const char* locale;
    QString phrase;
    QString expected;
};
} // namespace

TEST(SharedTablePhrases, PortugueseOnlyAndExactMatch)
{
    const TrCase cases[] = {
        {"pt", QStringLiteral("Show"), QStringLiteral("Mostrar")},
        {"pt_BR", QStringLiteral("Show"), QStringLiteral("Mostrar")},
        {"en", QStringLiteral("Show"), QStringLiteral("Show")},
        {"es", QStringLiteral("Show"), QStringLiteral("Show")},
        {"de", QStringLiteral("Show"), QStringLiteral("Show")},
        {"pt", QStringLiteral("Export"), QStringLiteral("Export")}, // not in the dictionary
        {"pt", QStringLiteral("show"), QStringLiteral("show")},     // case counts
        {"pt", QStringLiteral("Search"), QStringLiteral("Pesquisar")},
        {"pt", QStringLiteral("Search ..."), QStringLiteral("Pesquisar ...")},
        {"pt", QStringLiteral("Custom range…"), QStringLiteral("Intervalo personalizado…")},
        {"pt", QStringLiteral("Custom range"), QStringLiteral("Intervalo personalizado")},
        {"pt", QStringLiteral("Total:"), QStringLiteral("Total:")},
        {"pt", QStringLiteral("Some items could not be sent"), QStringLiteral("Alguns itens não foram enviados")},
    };
    QWidget place;
    for (const TrCase& c : cases) {
        place.setLocale(QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(l10n::tr(&place, c.phrase), c.expected) << c.locale << " " << c.phrase.toStdString();
    }
    EXPECT_EQ(l10n::phraseCount(), 181);
}

TEST(SharedTablePhrases, NoPlaceUsesTheDefaultLocale)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Portugal));
    EXPECT_EQ(l10n::tr(nullptr, QStringLiteral("Next")), QStringLiteral("Seguinte"));
    EXPECT_EQ(l10n::trShowing(nullptr, 1, 25, 120), QStringLiteral("A mostrar 1 a 25 de 120 registos"));
    QLocale::setDefault(QLocale(QLocale::English));
    EXPECT_EQ(l10n::tr(nullptr, QStringLiteral("Next")), QStringLiteral("Next"));
    QLocale::setDefault(saved);
}

TEST(SharedTablePhrases, ShowingLine)
{
    QWidget place;
    place.setLocale(QLocale(QLocale::English));
    EXPECT_EQ(l10n::trShowing(&place, 1, 25, 120), QStringLiteral("Showing 1 to 25 of 120 entries"));
    EXPECT_EQ(l10n::trShowing(&place, 0, 0, 0), QStringLiteral("Showing 0 to 0 of 0 entries"));
    EXPECT_EQ(l10n::trShowing(&place, 1001, 2000, 123456), QStringLiteral("Showing 1001 to 2000 of 123456 entries"));
    place.setLocale(QLocale(QStringLiteral("pt_BR")));
    EXPECT_EQ(l10n::trShowing(&place, 1, 25, 120), QStringLiteral("A mostrar 1 a 25 de 120 registos"));
}
