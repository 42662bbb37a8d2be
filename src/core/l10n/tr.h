#pragma once

#include <QString>

class QWidget;

namespace l10n {
// A fixed English phrase of the shared tables, in Portuguese when the
// language at `place` (its locale, else the default locale) is Portuguese;
// unchanged otherwise, and unchanged when the phrase has no Portuguese form.
QString tr(const QWidget* place, const QString& phrase);

// "Showing 1 to 25 of 120 entries", or its Portuguese form.
QString trShowing(const QWidget* place, int first, int last, int total);

// The number of phrases the dictionary knows.
int phraseCount();
} // namespace l10n
