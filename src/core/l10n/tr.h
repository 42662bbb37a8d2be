#pragma once

#include "core/l10n/language.h"

#include <QString>

class QWidget;

namespace l10n {
// A fixed English phrase of the shared tables and list screens (column
// titles, toolbar words, footer and status texts) in the language at `place`
// (its locale, else the default locale). English, a language outside the
// seven and a phrase the dictionary does not know give the phrase unchanged.
// Phrases match exactly: case, punctuation and trailing characters included.
QString tr(const QWidget* place, const QString& phrase);
QString tr(Language language, const QString& phrase);

// "Showing 1 to 25 of 120 entries" in the language at `place`.
QString trShowing(const QWidget* place, int first, int last, int total);
QString trShowing(Language language, int first, int last, int total);

// The number of phrases the dictionary knows.
int phraseCount();

// Every English phrase of the dictionary, in its order (for checks that each
// has a text in every language).
QStringList phrases();
} // namespace l10n
