// Qt's own texts (a text field's context menu, the file dialog's buttons) in
// the interface language, and back in English when the language changes back.

#include "core/l10n/toolkit_translations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

QStringList contextMenuTexts()
{
    QLineEdit edit;
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QStringList texts;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            texts.append(action->text().section(QLatin1Char('\t'), 0, 0));
    return texts;
}

QStringList buttonTexts(const QFileDialog& dialog)
{
    QStringList texts;
    for (const QDialogButtonBox* box : dialog.findChildren<QDialogButtonBox*>())
        for (const QAbstractButton* button : box->buttons())
            texts.append(QString(button->text()).remove(QLatin1Char('&')));
    return texts;
}

class ToolkitTranslations : public ::testing::Test
{
protected:
    void TearDown() override { l10n::useToolkitTranslations(u"en"); }
};

struct ToolkitCase {
    const char* code;
    QStringList menu;
    QStringList saveButtons;
};

} // namespace

TEST_F(ToolkitTranslations, ContextMenuAndFileDialogSpeakTheLanguageAndFollowItsChange)
{
    const QStringList englishMenu = contextMenuTexts();
    ASSERT_EQ(englishMenu.first(), QStringLiteral("&Undo"));

    QFileDialog dialog;
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    const QStringList englishButtons = buttonTexts(dialog);
    ASSERT_EQ(englishButtons, (QStringList{QStringLiteral("Save"), QStringLiteral("Cancel")}));

    const ToolkitCase cases[] = {
        {"ar",
         {QStringLiteral("&تراجع"), QStringLiteral("أ&عد"), QStringLiteral("&قصّ"), QStringLiteral("ا&نسخ"), QStringLiteral("أل&صق"), QStringLiteral("احذف"), QStringLiteral("حدّد الكلّ")},
         {QStringLiteral("احفظ"), QStringLiteral("ألغِ")}},
        {"fr",
         {QStringLiteral("&Annuler"), QStringLiteral("&Rétablir"), QStringLiteral("Co&uper"), QStringLiteral("Cop&ier"), QStringLiteral("Co&ller"), QStringLiteral("Supprimer"),
          QStringLiteral("Tout sélectionner")},
         {QStringLiteral("Enregistrer"), QStringLiteral("Annuler")}},
    };
    for (const ToolkitCase& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_GE(l10n::useToolkitTranslations(QString::fromLatin1(c.code)), 1);
        // Qt posts the change to the windows.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        EXPECT_EQ(contextMenuTexts(), c.menu);
        // A dialog already open relabels itself with the change.
        EXPECT_EQ(buttonTexts(dialog), c.saveButtons);
    }

    // Back to English: nothing of the last language is left installed.
    EXPECT_EQ(l10n::useToolkitTranslations(u"en"), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(contextMenuTexts(), englishMenu);
    EXPECT_EQ(buttonTexts(dialog), englishButtons);
}

TEST_F(ToolkitTranslations, CataloguesPerLanguage)
{
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Every language Qt translates has its widgets' catalogue; Hindi has none.
    for (const char* code : {"ar", "es", "fr", "pt", "zh"}) {
        SCOPED_TRACE(code);
        EXPECT_TRUE(l10n::toolkitCatalogues(QString::fromLatin1(code), dir).first().startsWith(u"qtbase_"));
    }
    EXPECT_TRUE(l10n::toolkitCatalogues(u"hi", dir).isEmpty());
    EXPECT_TRUE(l10n::toolkitCatalogues(u"en", dir).isEmpty());
    EXPECT_TRUE(l10n::toolkitCatalogues(u"de", dir).isEmpty());
    // European Portuguese goes over the Brazilian catalogue, Simplified Chinese is the one for zh.
    EXPECT_EQ(l10n::toolkitCatalogues(u"pt", dir).last(), QStringLiteral("qt_pt_PT.qm"));
    EXPECT_TRUE(l10n::toolkitCatalogues(u"zh", dir).contains(QStringLiteral("qtbase_zh_CN.qm")));

    // A folder without catalogues (a machine without Qt's translations) leaves the texts English.
    QTemporaryDir empty;
    EXPECT_EQ(l10n::useToolkitTranslations(u"fr", empty.path()), 0);
    EXPECT_EQ(contextMenuTexts().first(), QStringLiteral("&Undo"));
}
