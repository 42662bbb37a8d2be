/*
 * Draws the register report as a one-page PDF and returns its bytes. generatePdf awaits the
 * templates and hands them to renderPdf, which does the rest without suspending: it picks the roll
 * template, prepares fonts and styles, collects the page's nodes from top to bottom, measures them
 * and only then sets the page size and paints. Amounts and times are formatted in the language of
 * the given texts and then pass through latinValue, so their digits are Latin in Arabic too. The
 * object keeps only the template source and the font service between calls.
 */
#include "features/cash_register/service/cash_register_printer_service.h"
#include "generated/failure_text.h"

#include "core/logging/logger.h"
#include "core/utils/app_exception.h"
#include "features/business_details/models/business_details.h"
#include "core/printing/pdf/pdf_nodes.h"
#include "core/printing/pdf/pdf_styles.h"
#include "core/printing/pdf/pdf_text_utils.h"
#include "generated/l10n/s.h"

#include <QBuffer>
#include <QLocale>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

namespace {

constexpr double kWidth = 204;
// The margin belongs to the layout, not to the PDF page, whose own margins are set to zero. The
// content is therefore 204 - 2 * 3 = 198 points wide.
constexpr double kMargin = 3;

// Vertical padding around a node.
NodePtr padded(NodePtr node, double above, double below)
{
    return column({spacer(above), std::move(node), spacer(below)});
}

} // namespace

CashRegisterPrinterService::CashRegisterPrinterService(TemplateSource templates) : templates_(std::move(templates)) {}

QString CashRegisterPrinterService::jobName(const CashRegister& reg)
{
    return QStringLiteral("register-report-%1.pdf").arg(reg.id);
}

QString CashRegisterPrinterService::displayCurrencySymbol(const std::optional<QString>& symbol)
{
    if (!symbol || symbol->trimmed().isEmpty())
        return QString();
    // Spaces around the symbol are dropped before the comparison, so " SAR " gives "SAR". The
    // match is exact: "sar" is returned as it stands.
    const QString s = symbol->trimmed();
    if (s == QStringLiteral("\u0631\u064A\u0627\u0644") || s == QStringLiteral("\uFDFC") || s == QLatin1String("SAR"))
        return QStringLiteral("SAR");
    return s;
}

QString CashRegisterPrinterService::latinValue(const QString& text)
{
    QString out = pdf_text_utils::toEnglishDigits(text);
    // The Arabic locale writes its own separators and marks around numbers;
    // with Latin digits they would read oddly, so they become Latin too.
    out.replace(QChar(0x066B), QLatin1Char('.'));
    // U+066B is the Arabic decimal separator and U+066C the thousands separator, so an amount
    // written with them comes out like "1,234.50".
    out.replace(QChar(0x066C), QLatin1Char(','));
    // These are invisible direction controls: the marks, the embeddings and overrides, and the
    // isolates. They go because renderPdf chooses each text's direction itself, from the cleaned
    // value.
    static const QList<char16_t> kMarks{0x200E, 0x200F, 0x061C, 0x202A, 0x202B, 0x202C, 0x202D, 0x202E,
                                        0x2066, 0x2067, 0x2068, 0x2069};
    for (const char16_t m : kMarks)
        out.remove(QChar(m));
    return out;
}

QCoro::Task<QByteArray> CashRegisterPrinterService::generatePdf(const S& s, CashRegister reg, BusinessDetails business) const
{
    // The source is asked on every call, so a changed template shows in the next report. The
    // register and the business are held by value across this wait, but s is a reference and must
    // live until the task is done.
    const InvoiceTemplateSettings templates = co_await templates_();
    co_return renderPdf(templates, s, reg, business);
}

QByteArray CashRegisterPrinterService::renderPdf(const InvoiceTemplateSettings& templates, const S& s,
                                                 const CashRegister& reg, const BusinessDetails& business) const
{
    const SingleInvoiceTemplate* roll = templates.templateFor(PdfPageType::roll80);
    if (!roll)
        throw l10n::failure([](const S& s) { return s.openRegister_failure_noRollTemplate(); });

    // This one language selects the fonts, the number format and the date format, so they cannot
    // disagree within a report.
    const QString language = s.localeName();
    FontConfig config;
    FontSet fonts;
    QStringList fallbacks;
    ResponsiveFontStyles styles;
    // Only the font and style work is guarded. An unreadable register time is thrown further down
    // and reaches the caller with its own message, not as a font failure.
    try {
        config = fonts_.getFontConfig(language);
        fonts = fonts_.loadFontSet(config);
        fallbacks = fonts_.loadAllFallbackFonts();
        styles = ResponsiveFontStyles::build(fonts, fallbacks, PdfPageType::roll80, *roll);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("[CashRegisterPrinter] The report's fonts could not be prepared: "), e);
        const QString why = QString::fromUtf8(e.what());
        throw l10n::failure([&](const S& s) { return s.openRegister_failure_report(why); });
    }
    const QLocale locale(language);
    const QString symbol =
        displayCurrencySymbol(business.currency ? std::optional<QString>(business.currency->symbol) : std::nullopt);
    const int precision = business.currencyPrecision;
    auto money = [&](double amount) {
        // Negative zero would print as "-0.00".
        const double shown = amount == 0 ? 0.0 : amount;
        // The symbol is cleaned together with the number, so direction marks inside a currency
        // symbol disappear as well.
        return latinValue(symbol + QLatin1Char(' ') + locale.toString(shown, 'f', precision));
    };
    auto time = [&](const QString& text) {
        const std::optional<QDateTime> t = parseRegisterTime(text);
        if (!t)
            throw AppException(QStringLiteral("The register time \"%1\" cannot be read.").arg(text));
        // As written: no conversion to local time.
        return latinValue(locale.toString(QDateTime(t->date(), t->time()), QStringLiteral("d/M/yyyy hh:mm AP")));
    };

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dots per inch one device unit is one point, so every size in this layout is in points.
    // The resolution is set before the context is made, because the texts are built with this
    // writer.
    writer.setResolution(72);
    writer.setTitle(jobName(reg));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);

    const PdfContext ctx{&writer, config.isRtl()};
    // Every text gets its own direction (Arabic right-to-left) inside the page's.
    auto bidi = [&](const QString& value, const PdfTextStyle& style, HAlign align = HAlign::start) {
        return text(ctx, value, style, align, 0, pdf_text_utils::getTextDirection(value, config));
    };
    QList<NodePtr> nodes;
    // The value is cleaned here, not by the callers, so digits in a user's name become Latin too.
    // Times arrive already cleaned, and a second pass changes nothing in them.
    auto infoRow = [&](const QString& label, const QString& value) {
        nodes << padded(spread(ctx, bidi(label, styles.customerInfoLabelStyle), bidi(latinValue(value), styles.infoValueStyle, HAlign::end)),
                        1.5, 1.5);
    };
    auto detailRow = [&](const QString& label, double amount) {
        nodes << padded(spread(ctx, bidi(label, styles.infoValueStyle), bidi(money(amount), styles.infoValueStyle, HAlign::end)), 2.5, 2.5);
    };
    auto totalRow = [&](const QString& label, double amount) {
        nodes << rule(4, 0.5, Qt::black);
        nodes << padded(spread(ctx, bidi(label, styles.customerInfoLabelStyle), bidi(money(amount), styles.customerInfoLabelStyle, HAlign::end)),
                        3, 3);
    };
    auto section = [&](const QString& title) {
        nodes << spacer(10) << bidi(title, styles.customerInfoLabelStyle) << rule(5, 0.7, Qt::black);
    };

    // Everything taken in, by any means of payment, plus the opening cash: 100 at the start, 250
    // cash, 80 card, 0 other and 20 for old debts give 450.
    const double receipts =
        reg.initialCash + reg.totalCashSales + reg.totalCardSales + reg.totalOtherSales + reg.totalCashOldPayments;
    // Credit sales stand on this side although no cash left the drawer for them. The sum must hold
    // the same four amounts as the rows printed under the payments title, and the receipts sum
    // likewise its five.
    const double payments = reg.totalCreditSales + reg.totalCashSellReturns + reg.totalCashExpenses + reg.totalCashAdvances;

    nodes << bidi(business.name, styles.businessNameStyle, HAlign::center) << spacer(2)
          << bidi(s.cashRegisterDetails_title(), styles.invoiceTitleStyle, HAlign::center) << spacer(4);
    nodes << rule(1, 1, Qt::black);
    // A register without a user name shows a dash, so the row stays in place.
    infoRow(s.cashRegisterDetails_userLabel(), reg.userName.value_or(QStringLiteral("\u2014")));
    infoRow(s.cashRegisterDetails_fromLabel(), time(reg.createdAt));
    // A register with no closing time is printed without the "to" row.
    if (reg.closedAt)
        infoRow(s.cashRegisterDetails_toLabel(), time(*reg.closedAt));
    section(s.cashRegisterDetails_receiptsTitle());
    detailRow(s.cashRegisterDetails_initialCash(), reg.initialCash);
    detailRow(s.cashRegisterDetails_cashSales(), reg.totalCashSales);
    detailRow(s.cashRegisterDetails_cardSales(), reg.totalCardSales);
    detailRow(s.cashRegisterDetails_otherSales(), reg.totalOtherSales);
    detailRow(s.cashRegisterDetails_cashOldPayments(), reg.totalCashOldPayments);
    totalRow(s.cashRegisterDetails_totalReceipts(), receipts);
    section(s.cashRegisterDetails_paymentsTitle());
    detailRow(s.cashRegisterDetails_creditSales(), reg.totalCreditSales);
    detailRow(s.cashRegisterDetails_cashSellReturns(), reg.totalCashSellReturns);
    detailRow(s.cashRegisterDetails_cashExpenses(), reg.totalCashExpenses);
    detailRow(s.cashRegisterDetails_cashAdvances(), reg.totalCashAdvances);
    totalRow(s.cashRegisterDetails_totalPayments(), payments);
    nodes << rule(15, 1.5, Qt::black);
    // The expected cash comes from the register itself and is not the difference of the two totals
    // above, since the receipts also count card and other sales.
    nodes << padded(spread(ctx, bidi(s.cashRegisterDetails_expectedCash(), styles.totalPayableStyle),
                           bidi(money(reg.expectedCash), styles.totalPayableStyle, HAlign::end)),
                    3, 3);

    const NodePtr page = column(nodes);
    const double width = kWidth - 2 * kMargin;
    // Rounding up leaves the content enough room: a column of 400.3 points needs 406.3 with the
    // margins, the page becomes 407 high and the paint area 401.
    const double height = std::ceil(page->height(width) + 2 * kMargin);
    // The size must be set before the painter starts, because QPdfWriter applies a later change
    // only to the next page. ExactMatch keeps Qt from replacing the size with a standard one that
    // is close to it.
    writer.setPageSize(QPageSize(QSizeF(kWidth, height), QPageSize::Point, QStringLiteral("Roll 80"), QPageSize::ExactMatch));
    QPainter painter(&writer);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setLayoutDirection(config.textDirection);
    page->paint(painter, QRectF(kMargin, kMargin, width, height - 2 * kMargin));
    // Ending the painter makes the writer finish the document, so the closing parts of the PDF are
    // in the buffer before the bytes are returned.
    painter.end();
    buffer.close();
    return bytes;
}
