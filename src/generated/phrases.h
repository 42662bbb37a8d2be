#pragma once

#include "core/l10n/language.h"

#include <QString>

class QWidget;

namespace l10n {
// A fixed English phrase of the shared tables and list screens (column
// titles, toolbar words, footer and status texts, declared as data where the
// screen is described) in the language at `place` (its locale, else the
// default locale). The texts are the catalogue's phrase_ messages; a phrase
// the catalogue does not know is shown as it is. Phrases match exactly: case,
// punctuation and trailing characters included.
QString tr(const QWidget* place, const QString& phrase);
QString tr(Language language, const QString& phrase);

// "Showing 1 to 25 of 120 entries" in the language at `place`.
QString trShowing(const QWidget* place, int first, int last, int total);
QString trShowing(Language language, int first, int last, int total);
} // namespace l10n
