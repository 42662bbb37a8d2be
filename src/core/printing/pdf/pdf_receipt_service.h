#pragma once

#include "core/printing/models/invoice_template.h"
#include "core/printing/models/receipt_data.h"
#include "core/printing/pdf/pdf_font_service.h"

#include <QByteArray>
#include <QCoroTask>
#include <QFuture>
#include <QMarginsF>
#include <QSizeF>

#include <atomic>
#include <memory>

class S;

// What a render on a worker thread gives back: the document, or the failure's
// text, or neither when the render was stopped before it finished.
struct ReceiptRenderResult {
    QByteArray pdf;
    QString failure;
    bool stopped = false;
};

// Draws a receipt or invoice as PDF from receipt data and the template that
// is active for the page type: the 80 mm roll as one page exactly as tall as
// its content, the sheet sizes as a flow over as many pages as needed.
class PdfReceiptService
{
public:
    struct PageFormat {
        QSizeF size;      // points; the roll's height is the content's
        QMarginsF margin; // of the drawn page
    };
    static PageFormat pageFormat(PdfPageType type);

    // Fails with AppException("Failed to create PDF. Error: ...") on any
    // failure; nothing is drawn in part.
    QByteArray renderReceiptPdf(const InvoiceTemplateSettings& settings, const ReceiptData& data,
                                const QString& language, PdfPageType pageType, const S& s) const;
    // The same, drawn on a worker thread (fonts are loaded on the caller's).
    QCoro::Task<QByteArray> generateReceiptPdf(InvoiceTemplateSettings settings, ReceiptData data, QString language,
                                               PdfPageType pageType, const S& s) const;

    // The same on a worker thread, for an owner that may go away first: once
    // `stop` is set the drawing gives up between the parts of the page, so the
    // owner can stop it and wait for the worker (a screen closing, the
    // application quitting) without waiting for a whole document. The catalogue
    // must outlive the render.
    QFuture<ReceiptRenderResult> startReceiptRender(InvoiceTemplateSettings settings, ReceiptData data,
                                                    const QString& language, PdfPageType pageType, const S& s,
                                                    std::shared_ptr<const std::atomic_bool> stop) const;

private:
    PdfFontService fonts_;
};

namespace receipt_text {
// The quantity with its decimals, without trailing zeros: 2, 1.5, 0.4.
QString quantity(double q);
// Texts such as "1,250.00" count as positive; "0.00", "-5", "abc" do not.
bool hasPositiveAmount(const std::optional<QString>& text);
// "cash"/"card" (or their Arabic words) as the catalogue's labels, else as stored.
QString translatePaymentMethod(const QString& method, const S& s);
} // namespace receipt_text
