#include "core/l10n/tr.h"

#include <QWidget>

QString l10n::tr(const QWidget*, const QString& phrase) { return phrase; }

QString l10n::trShowing(const QWidget*, int first, int last, int total)
{
    return QStringLiteral("Showing %1 to %2 of %3 entries").arg(first).arg(last).arg(total);
}
