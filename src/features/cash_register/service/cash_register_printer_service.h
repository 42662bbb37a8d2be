#pragma once

#include "features/cash_register/models/cash_register.h"

#include <QByteArray>
#include <QString>

class S;
struct BusinessDetails;

// The register report on one 80 mm roll page (204 points wide, as tall as its
// content): the business, who and when, the receipts, the payments and
// non-cash sales, and the cash expected in the drawer.
class CashRegisterPrinterService
{
public:
    // The PDF bytes; throws AppException when the register's opening time
    // cannot be read.
    static QByteArray generatePdf(const S& s, const CashRegister& reg, const BusinessDetails& business);
    // "register-report-<id>.pdf".
    static QString jobName(const CashRegister& reg);
    // The symbol printed with amounts: empty for none or blank, "SAR" for the
    // riyal's spellings, else the trimmed symbol.
    static QString displayCurrencySymbol(const std::optional<QString>& symbol);
    // Arabic-Indic and Persian digits as 0-9, direction marks removed.
    static QString toEnglishDigits(QString text);
};
