#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace l10n {

// Qt's own texts (a text field's context menu, the file, print and colour
// dialogs, a message box's buttons) come from the toolkit's catalogues, not
// from ours: these load them for the interface language.

// The toolkit catalogues found in `directory` for the language `code`, as
// file names in the order they are installed (a later one wins where both
// hold a text): qtbase and the other modules the program shows texts of.
// Qt has no Hindi catalogue, and only Brazilian Portuguese for its current
// modules; the older European Portuguese catalogue goes over it, so that what
// it holds reads as the rest of our Portuguese. English needs none.
QStringList toolkitCatalogues(QStringView code, const QString& directory);

// Puts the toolkit's translations for `code` in place of those installed for
// the language before (none for English or a language Qt does not translate);
// Qt then tells every widget that the language changed. Returns how many
// catalogues were installed. `directory` defaults to Qt's own translations.
int useToolkitTranslations(QStringView code, const QString& directory = QString());

} // namespace l10n
