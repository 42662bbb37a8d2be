#pragma once

#include <QLocale>
#include <QString>

struct BusinessDetails;

// How money is written: the currency number format of the UI language (its
// separators, digits and where the sign goes), with the business currency
// symbol and one blank as the currency sign and the business currency
// precision as the number of decimals. The business's own separators and
// symbol placement are not used. Rounding is half away from zero at that
// precision.
//
//   MoneyFormat::of(details).format(1234.5)   // "€ 1,234.50" in English, "1 234,50 €" in French
//
// Without a profile the symbol is empty and there are 2 decimals.
struct MoneyFormat {
    QString symbol;
    int precision = 2;
    QLocale locale;

    // `locale` is the UI language; the application sets it as the default.
    static MoneyFormat of(const BusinessDetails* details, const QLocale& locale = QLocale());
    static MoneyFormat of(const BusinessDetails& details, const QLocale& locale = QLocale()) { return of(&details, locale); }

    // The amount with the symbol and exactly `precision` decimals; a negative
    // amount begins with the language's minus sign (never in parentheses).
    // NaN and infinities count as 0.
    QString format(double amount) const;
    // The same without symbol.
    QString formatNumber(double amount) const;
    // format() after `sign` ("- " before a discount, "+ " before a charge),
    // the two read as one figure in every language: in a right-to-left one
    // the sign stays before the amount, where a negative amount has its minus.
    QString withSign(const QString& sign, double amount) const;

    bool operator==(const MoneyFormat&) const = default;

private:
    QString write(double amount, const QString& symbol) const;
    QString setApart(const QString& text) const;
};
