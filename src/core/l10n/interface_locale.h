#pragma once

#include <QDateTime>
#include <QLocale>
#include <QStringView>

namespace l10n {
// The locale the interface uses for a language: Arabic is written with
// Western digits and marks ("1,234.50"), as every amount the business profile
// formats is, so that a screen never mixes two kinds of digits; the other
// languages keep their own locale. A code outside the seven gives QLocale(code).
QLocale interfaceLocale(QStringView code);
QLocale interfaceLocale(const QLocale& locale);
// When an offline copy was saved, as every screen that shows one says it: the
// date and time in the short form of the interface's locale for `locale`.
QString copyTimeText(const QDateTime& savedAt, const QLocale& locale);
} // namespace l10n
