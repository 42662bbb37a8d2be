#pragma once

#include <QString>

class QLocale;

namespace l10n {

// A number in the short form of the language of `locale`, at most three
// significant digits: "11.1K" in English, "11.1 ألف" in Arabic, "11,1 k" in
// French, "1.11万" in Chinese. Digits and marks are those of the interface
// (Arabic with Western digits, as every number of its screens). Small
// numbers stay as they are ("110", "0.2").
QString compactNumber(double value, const QLocale& locale);

} // namespace l10n
