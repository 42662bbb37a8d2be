#pragma once

#include "features/cash_register/models/cash_register.h"
#include "core/printing/models/invoice_template.h"
#include "core/printing/pdf/pdf_font_service.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>

class S;
struct BusinessDetails;

// The register report on one 80 mm roll page (204 points wide, as tall as its
// content): the business, who and when, the receipts, the payments and
// non-cash sales, and the cash expected in the drawer. It is drawn with the
// receipts' fonts and the text styles of the active roll template, so that
// it looks like the receipts printed beside it.
class CashRegisterPrinterService
{
public:
    // Where the invoice templates come from (the template store once loaded).
    using TemplateSource = std::function<QCoro::Task<InvoiceTemplateSettings>()>;
    explicit CashRegisterPrinterService(TemplateSource templates);

    // The PDF bytes with the templates of the source. Throws AppException when
    // no roll template is active, a font cannot be loaded or a register time
    // cannot be read.
    QCoro::Task<QByteArray> generatePdf(const S& s, CashRegister reg, BusinessDetails business) const;
    // The same with given templates.
    QByteArray renderPdf(const InvoiceTemplateSettings& templates, const S& s, const CashRegister& reg,
                         const BusinessDetails& business) const;

    // "register-report-<id>.pdf".
    static QString jobName(const CashRegister& reg);
    // The symbol printed with amounts: empty for none or blank, "SAR" for the
    // riyal's spellings, else the trimmed symbol.
    static QString displayCurrencySymbol(const std::optional<QString>& symbol);
    // A printed value with the digits 0-9 and no direction marks.
    static QString latinValue(const QString& text);

private:
    TemplateSource templates_;
    PdfFontService fonts_;
};
