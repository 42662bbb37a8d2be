#include "generated/catalogue_texts.h"
#include "generated/phrases.h"

#include "core/l10n/interface_locale.h"
#include "core/l10n/retranslate.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// What the program does when the user picks a language: the default locale,
// the root's own locale, then the news to every widget.
void switchLanguage(QWidget& root, const char* code)
{
    const QLocale locale = l10n::interfaceLocale(QString::fromLatin1(code));
    QLocale::setDefault(locale);
    root.setLocale(locale);
    l10n::broadcastLanguageChange();
}

class CatalogueTextsFollowTheLanguage : public ::testing::Test
{
protected:
    void TearDown() override { QLocale::setDefault(QLocale(QLocale::English)); }
};

TEST_F(CatalogueTextsFollowTheLanguage, KeptTextsTipsAndPlaceholdersChangeWithTheLanguage)
{
    QWidget root;
    switchLanguage(root, "en");
    auto* label = new QLabel(&root);
    auto* button = new QPushButton(&root);
    auto* edit = new QLineEdit(&root);
    l10n::keepText(label, &S::posHeader_goBack);
    l10n::keepText(button, &S::common_retry);
    l10n::keepToolTip(button, &S::common_close);
    l10n::keepPlaceholder(edit, &S::totals_shippingCostLabel);
    EXPECT_EQ(label->text(), S::forLanguage(l10n::Language::En).posHeader_goBack());
    switchLanguage(root, "ar");
    const S& ar = S::forLanguage(l10n::Language::Ar);
    EXPECT_EQ(label->text(), ar.posHeader_goBack());
    EXPECT_EQ(button->text(), ar.common_retry());
    EXPECT_EQ(button->toolTip(), ar.common_close());
    EXPECT_EQ(edit->placeholderText(), ar.totals_shippingCostLabel());
    EXPECT_TRUE(l10n::followsLanguage(label));
}

// A dialog is a window of its own: it took the default locale when it was
// opened and, after a switch, takes the new one, not its parent's old one.
TEST_F(CatalogueTextsFollowTheLanguage, AnOpenDialogTakesTheUsersNewLanguage)
{
    QWidget root;
    switchLanguage(root, "en");
    QWidget screen(&root);
    QDialog dialog(&screen);
    EXPECT_EQ(S::of(&dialog).localeName(), QStringLiteral("en"));
    auto* child = new QLabel(&dialog);
    switchLanguage(root, "ar");
    EXPECT_EQ(S::of(&dialog).localeName(), QStringLiteral("ar"));
    EXPECT_EQ(S::of(child).localeName(), QStringLiteral("ar"));
    // Arabic is written with the interface's Western digits.
    EXPECT_EQ(child->locale().toString(1234), QStringLiteral("1,234"));
    // A window that chose its own locale keeps it.
    QDialog own;
    own.setLocale(QLocale(QLocale::French));
    switchLanguage(root, "es");
    EXPECT_EQ(S::of(&own).localeName(), QStringLiteral("fr"));
    EXPECT_EQ(S::of(&dialog).localeName(), QStringLiteral("es"));
}

TEST_F(CatalogueTextsFollowTheLanguage, PhrasesAreTheCataloguesMessages)
{
    EXPECT_EQ(l10n::tr(l10n::Language::Ar, QStringLiteral("Show")), S::forLanguage(l10n::Language::Ar).phrase_show());
    EXPECT_EQ(S::forLanguage(l10n::Language::Pt).phrase(QStringLiteral("Show")), std::optional<QString>(QStringLiteral("Mostrar")));
    EXPECT_EQ(S::forLanguage(l10n::Language::Pt).phrase(QStringLiteral("show")), std::nullopt);
    EXPECT_EQ(S::forLanguage(l10n::Language::Ar).phrase(QStringLiteral("Common Error")), std::nullopt);
}

} // namespace
