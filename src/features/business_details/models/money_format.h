#pragma once

#include <QLocale>
#include <QString>

struct BusinessDetails;

// How money is written for the business: its currency symbol before or after
// the amount (one blank between), its thousand and decimal separators and its
// currency precision. Rounding is half away from zero at that precision.
//
//   MoneyFormat::of(details).format(1234.5)   // "€ 1.234,50" for a euro business
//
// Without a profile the symbol is empty and there are 2 decimals; without a
// currency in the profile the separators are those of `locale`.
struct MoneyFormat {
    QString symbol;
    bool symbolAfter = false;
    QString thousandSeparator = QStringLiteral(",");
    QString decimalSeparator = QStringLiteral(".");
    int precision = 2;

    static MoneyFormat of(const BusinessDetails* details, const QLocale& locale = QLocale());
    static MoneyFormat of(const BusinessDetails& details, const QLocale& locale = QLocale()) { return of(&details, locale); }

    // The amount with grouping and exactly `precision` decimals and the symbol;
    // a negative amount begins with "-". NaN and infinities count as 0.
    QString format(double amount) const;
    // The number alone, without symbol.
    QString formatNumber(double amount) const;

    bool operator==(const MoneyFormat&) const = default;
};
