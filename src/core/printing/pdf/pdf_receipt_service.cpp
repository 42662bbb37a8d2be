/*
 * Turns receipt data and an invoice template into the bytes of a PDF. The fonts are prepared
 * first, on the thread of the caller; draw() then picks the template for the page type, lets
 * DocumentBuilder turn its blocks into layout units, and paints these onto one page as long as its
 * content or onto sheets with page breaks. The three public ways in share these steps and differ
 * in the thread they draw on and in how a failure reaches the caller: thrown directly, thrown
 * after a co_await, or stored in the result of a future.
 */
#include "core/printing/pdf/pdf_receipt_service.h"

#include "core/logging/logger.h"
#include "core/utils/app_exception.h"
#include "core/printing/models/invoice_template_texts.h"
#include "core/printing/pdf/barcode_painter.h"
#include "core/printing/pdf/pdf_nodes.h"
#include "core/printing/pdf/pdf_styles.h"
#include "core/printing/pdf/pdf_text_utils.h"
#include "generated/l10n/s.h"
#include "generated/failure_text.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>
#include <QCoroFuture>

#include <cmath>

using pdf_text_utils::toEnglishDigits;

namespace receipt_text {

QString quantity(double q)
{
    QString t = QString::number(q, 'f', 4);
    // Cuts trailing zeros only while a point is left: 2.5000 becomes 2.5 and 3.0000 becomes 3, but
    // 10.0000 stops at 10. Without the test for the point it would go on to 1.
    while (t.contains(QLatin1Char('.')) && (t.endsWith(QLatin1Char('0')) || t.endsWith(QLatin1Char('.'))))
        t.chop(1);
    // A tiny negative quantity such as -0.00001 is rounded to -0.0000 and would otherwise print as
    // -0.
    return t == QLatin1String("-0") ? QStringLiteral("0") : t;
}

bool hasPositiveAmount(const std::optional<QString>& text)
{
    if (!text || text->isEmpty())
        return false;
    // Keeps ASCII digits, points and minus signs, so an amount with a currency and thousands
    // commas still parses: "1,250.00 QAR" becomes 1250.00. What does not parse afterwards counts
    // as no amount, and its row is left out.
    static const QRegularExpression kOther(QStringLiteral("[^0-9.\\-]"));
    QString rest = *text;
    rest.remove(kOther);
    bool ok = false;
    const double v = rest.toDouble(&ok);
    return ok && v > 0;
}

QString translatePaymentMethod(const QString& method, const S& s)
{
    // Lower case makes the Latin names match in any spelling of case. A method that is not known
    // here is printed as it came.
    const QString lower = method.toLower();
    if (lower == QLatin1String("cash") || lower == QStringLiteral("نقدي"))
        return s.printing_cash();
    if (lower == QLatin1String("card") || lower == QStringLiteral("بطاقة"))
        return s.printing_card();
    return method;
}

} // namespace receipt_text

namespace {

using namespace receipt_text;

QString two(double v) { return QString::number(v, 'f', 2); }

// The same filter as in hasPositiveAmount(), for use in sums: a missing or unreadable amount gives
// 0 instead of an error.
double numericOf(const std::optional<QString>& text)
{
    if (!text)
        return 0;
    static const QRegularExpression kOther(QStringLiteral("[^0-9.\\-]"));
    QString rest = *text;
    rest.remove(kOther);
    return rest.toDouble();
}

QString displayCurrency(const std::optional<QString>& symbol)
{
    // A missing symbol becomes an empty string. The text is trimmed first, so that spaces around
    // the riyal word or sign do not defeat the comparison.
    const QString s = symbol.value_or(QString()).trimmed();
    if (s == QStringLiteral("ريال") || s == QStringLiteral("﷼"))
        return QStringLiteral("QAR");
    return s;
}

HAlign alignOf(const QString& alignment)
{
    if (alignment == QLatin1String("center"))
        return HAlign::center;
    if (alignment == QLatin1String("end"))
        return HAlign::end;
    // Any other word, also an empty or misspelt one, falls back to the start edge.
    return HAlign::start;
}

// Missing and empty mean the same to the printout: the row or block is left out.
bool filled(const OptText& t) { return t && !t->isEmpty(); }

// Contrast of two colours by their relative luminance (WCAG).
double contrast(const QColor& a, const QColor& b)
{
    // Each channel is made linear before weighting, as the formula requires. The result runs from
    // 1 for equal colours to 21 for black on white, the order of the arguments does not matter,
    // and transparency is not considered.
    auto lum = [](const QColor& c) {
        auto ch = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * ch(c.redF()) + 0.7152 * ch(c.greenF()) + 0.0722 * ch(c.blueF());
    };
    const double la = lum(a), lb = lum(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The smallest piece that page breaking moves: a unit is painted whole on one page. Every row of a
// table refers to the same header node.
struct Unit {
    NodePtr node;
    NodePtr repeatHeader; // drawn first when the unit opens a new page
};

// Builds the nodes for one document. It keeps references to the context, data, template, styles
// and translations, so all of these must outlive it. The nodes copy their texts and styles but
// keep the pointer to the paint device, so they must not be measured after the writer is gone.
class DocumentBuilder
{
public:
    DocumentBuilder(const PdfContext& ctx, const ReceiptData& d, const SingleInvoiceTemplate& t,
                    const ResponsiveFontStyles& st, PdfPageType type, const S& s, QImage logo)
        : ctx_(ctx), d_(d), t_(t), st_(st), layout_{type}, s_(s), logo_(std::move(logo)),
          currency_(displayCurrency(d.currencySymbol))
    {
    }

    QList<Unit> pageContent() const
    {
        QList<Unit> units;
        for (const InvoiceSection& section : t_.layout) {
            // Pointers into the template, which does not change while the builder lives. Hidden
            // blocks are dropped before the flex shares are summed, so the visible ones divide the
            // whole width.
            QList<const InvoiceBlock*> visible;
            for (const InvoiceBlock& b : section.blocks)
                if (b.visible)
                    visible.append(&b);
            if (visible.isEmpty())
                continue;
            if (section.isHorizontal()) {
                QList<std::pair<NodePtr, double>> children;
                for (const InvoiceBlock* b : visible)
                    children.append({placed(*b, buildBlock(*b)), double(b->flex)});
                // A horizontal section is one unit and cannot be split between pages; each block
                // is aligned within its own share of the width.
                units.append({flexRow(ctx_, children), nullptr});
                continue;
            }
            for (const InvoiceBlock* b : visible) {
                // On a sheet the table is handed over row by row, so that a long one can continue
                // on the next page under a repeated header. These units skip placed(), so the
                // table spans the full width whatever the block's alignment says.
                if (b->type == InvoiceBlockType::itemsTable && !layout_.isThermal()) {
                    auto [header, rows] = professionalTable();
                    units.append({header, nullptr});
                    // The header node is shared, not rebuilt, for every row. The header's own unit
                    // has no repeatHeader, or it would be drawn twice when it opens a page.
                    for (const NodePtr& r : rows)
                        units.append({r, header});
                    continue;
                }
                units.append({placed(*b, buildBlock(*b)), nullptr});
            }
        }
        return units;
    }

private:
    // The alignment of the template moves the node as a whole. Rows built from a spread take the
    // full width, so it does not move them.
    NodePtr placed(const InvoiceBlock& b, NodePtr node) const { return aligned(std::move(node), alignOf(b.alignment), ctx_.rtl); }

    NodePtr txt(const QString& value, const PdfTextStyle& style, HAlign align = HAlign::start, int maxLines = 0) const
    {
        return text(ctx_, value, style, align, maxLines);
    }

    NodePtr buildBlock(const InvoiceBlock& b) const
    {
        switch (b.type) {
        case InvoiceBlockType::logo: return logo_.isNull() ? emptyNode() : image(logo_, b.height);
        case InvoiceBlockType::businessName: return txt(d_.businessDisplayName, st_.businessNameStyle);
        case InvoiceBlockType::businessAddress: return txt(d_.address.value_or(QString()), st_.infoValueStyle);
        case InvoiceBlockType::businessContact: return txt(d_.contact.value_or(QString()), st_.infoValueStyle);
        case InvoiceBlockType::businessWebsite: return txt(d_.website.value_or(QString()), st_.infoValueStyle);
        case InvoiceBlockType::businessTaxInfo:
            // Only the tax number decides; a label without a number prints nothing.
            if (!filled(d_.taxInfo1))
                return emptyNode();
            return txt(d_.taxLabel1.value_or(QString()) + QStringLiteral(": ") + *d_.taxInfo1, st_.infoLabelStyle);
        case InvoiceBlockType::invoiceHeading: {
            // The heading of the receipt data wins, then the one of the template, then the
            // translated standard title, so the block always has a text to try.
            QString heading = d_.invoiceHeading.value_or(QString());
            if (heading.isEmpty())
                heading = invoice_template_texts::printed(t_.invoiceHeading.value_or(QString()), s_);
            if (heading.isEmpty())
                heading = s_.receipt_simplifiedTaxInvoice();
            return txt(heading, st_.invoiceTitleStyle, HAlign::center);
        }
        case InvoiceBlockType::invoiceNumber: return infoRow(s_.receipt_invoiceNo(), d_.invoiceNo);
        case InvoiceBlockType::invoiceDate: return infoRow(s_.receipt_date(), d_.invoiceDate);
        // A purchase names its supplier here.
        case InvoiceBlockType::customerInfo:
            return infoRow(filled(d_.customerLabel) ? *d_.customerLabel : s_.printing_customer(), d_.customerInfo);
        case InvoiceBlockType::shippingAddress: return infoRow(s_.receipt_shippingAddress(), d_.shippingAddress);
        case InvoiceBlockType::salesPerson: return infoRow(s_.salesPerson(), d_.salesPerson);
        case InvoiceBlockType::customerMobile: return infoRow(s_.receipt_customerPhone(), d_.customerPhone);
        case InvoiceBlockType::customerTaxNumber:
            return infoRow(s_.receipt_customerTaxNumber(), d_.customerTaxNumber);
        // For a sheet this is reached only from a horizontal section, where the table has to be a
        // single node and therefore does not break across pages.
        case InvoiceBlockType::itemsTable: return layout_.isThermal() ? thermalTable() : column(tableAsRows());
        case InvoiceBlockType::totals: return totals();
        case InvoiceBlockType::payments: return payments();
        case InvoiceBlockType::notes: return notes();
        case InvoiceBlockType::footerText:
            return t_.footerText && !t_.footerText->isEmpty()
                       ? txt(invoice_template_texts::printed(*t_.footerText, s_), st_.footerTextStyle, HAlign::center)
                       : emptyNode();
        case InvoiceBlockType::barcode: return barcode();
        case InvoiceBlockType::qrCode: return qrCode(b.height);
        case InvoiceBlockType::emptySpace: return spacer(b.height);
        case InvoiceBlockType::customText:
            return b.content && !b.content->isEmpty() ? txt(*b.content, st_.customTextStyle) : emptyNode();
        }
        // The switch has no default, which lets the compiler point out a block type added without
        // a case; a value outside the enumeration prints nothing.
        return emptyNode();
    }

    NodePtr infoRow(const QString& label, const OptText& value) const
    {
        if (!filled(value))
            return emptyNode();
        const QString labelText = label + QStringLiteral(": ");
        const QString valueText = toEnglishDigits(*value);
        NodePtr row;
        // On the roll the value is pushed to the end edge, where the narrow line has room for it.
        // On a sheet it follows its label, with 90 as the label column and 8 kept free at the end.
        if (layout_.isThermal())
            row = spread(ctx_, txt(labelText, st_.infoLabelStyle), txt(valueText, st_.infoValueStyle, HAlign::end), 4);
        else
            row = labelValue(ctx_, txt(labelText, st_.infoLabelStyle), txt(valueText, st_.infoValueStyle), 4, 90, 8);
        return column({spacer(1), row, spacer(1)});
    }

    QString productText(const ReceiptLineItem& line) const
    {
        QString name = line.name;
        // A variation called DUMMY is not shown. A complete result reads "Shirt (Blue)", then on a
        // second line "SKU: A1 | Brand: X".
        if (filled(line.variation) && *line.variation != QLatin1String("DUMMY"))
            name += QStringLiteral(" (") + *line.variation + QLatin1Char(')');
        QStringList parts;
        if (t_.showSku && filled(line.subSku))
            parts.append(QStringLiteral("SKU: ") + *line.subSku);
        if (t_.showBrand && filled(line.brand))
            parts.append(QStringLiteral("Brand: ") + *line.brand);
        // The line feed starts a new paragraph in the text node, so the details stand under the
        // name in the same cell.
        if (!parts.isEmpty())
            name += QLatin1Char('\n') + parts.join(QStringLiteral(" | "));
        return name;
    }

    QString heading(const std::optional<QString>& fromTemplate, const QString& fallback) const
    {
        // Only a heading that is absent falls back. One that the template sets to an empty text
        // stays empty, and the column keeps its width without a title.
        return fromTemplate ? *fromTemplate : fallback;
    }

    // Columns are laid out from the document's start edge, so in Arabic
    // the number stands at the right and each column keeps its own width.
    std::pair<NodePtr, QList<NodePtr>> professionalTable() const
    {
        // The shares add up to 11.5: on A4, with 535.28 between the margins, the item column gets
        // about 186. Widths, alignments, headings and values go together by index, so a new column
        // has to be added to all four and to the loops over 6.
        const double widths[] = {0.7, 4.0, 1.2, 1.8, 1.8, 2.0};
        const HAlign aligns[] = {HAlign::center, HAlign::start, HAlign::center, HAlign::end, HAlign::end, HAlign::end};
        PdfTextStyle headerStyle = st_.tableHeaderStyle;
        // A header text colour that cannot be read on its background (the
        // built-in A4 template pairs white on light grey) falls back to the
        // header style's own dark colour.
        if (contrast(headerStyle.color, st_.tableHeaderDecoration) < 2.0)
            headerStyle.color = contrast(Qt::black, st_.tableHeaderDecoration) >= contrast(Qt::white, st_.tableHeaderDecoration)
                                    ? QColor(Qt::black)
                                    : QColor(Qt::white);
        const QStringList headings{QStringLiteral("#"),
                                   heading(t_.productLabel, s_.receipt_table_item()),
                                   heading(t_.quantityLabel, s_.printing_qty()),
                                   heading(t_.unitPriceLabel, s_.receipt_table_price()),
                                   heading(t_.discountLabel, s_.receipt_total_itemDiscount()),
                                   heading(t_.subtotalLabel, s_.printing_total())};
        QList<std::pair<NodePtr, double>> head;
        // The header is built with the same widths as the rows, which is what makes the columns
        // line up.
        for (int i = 0; i < 6; ++i)
            head.append({txt(headings[i], headerStyle, aligns[i]), widths[i]});
        NodePtr header = cells(ctx_, head, 6, 8, 1, st_.tableHeaderDecoration);
        QList<NodePtr> rows;
        int n = 0;
        for (const ReceiptLineItem& line : d_.lines) {
            ++n;
            // Quantities lose their trailing zeros, while amounts keep two decimals so that the
            // figures in a column compare easily.
            const QString values[] = {QString::number(n), productText(line), toEnglishDigits(quantity(line.quantity)),
                                      two(line.unitPriceBeforeDiscount), two(line.totalLineDiscount), two(line.lineTotal)};
            QList<std::pair<NodePtr, double>> row;
            for (int i = 0; i < 6; ++i) {
                // The item text is set small because it may carry the extra line with SKU and
                // brand; the line total is bold.
                const PdfTextStyle& style = i == 1 ? st_.tableCellSmallStyle : (i == 5 ? st_.tableCellBoldStyle : st_.tableCellStyle);
                row.append({txt(values[i], style, aligns[i]), widths[i]});
            }
            // Padding and grid width repeat those of the header; a different horizontal padding
            // would shift the texts against their titles.
            rows.append(cells(ctx_, row, 6, 8, 1));
        }
        return {header, rows};
    }

    QList<NodePtr> tableAsRows() const
    {
        auto [header, rows] = professionalTable();
        rows.prepend(header);
        return rows;
    }

    NodePtr thermalTable() const
    {
        // Four columns only, without number and discount. The shares add up to 8.5, so of the 198
        // points between the margins of the roll the item gets about 82 and the quantity about 23.
        const double widths[] = {3.5, 1.0, 2.0, 2.0};
        const HAlign aligns[] = {HAlign::start, HAlign::center, HAlign::center, HAlign::end};
        const QColor grey(0xE0, 0xE0, 0xE0);
        // Forced to black because the header gets no background here; a light colour meant for a
        // filled header would not show on the paper.
        const PdfTextStyle headerStyle = st_.tableHeaderStyle.withColor(Qt::black);
        const QStringList headings{heading(t_.productLabel, s_.receipt_table_item()),
                                   heading(t_.quantityLabel, s_.printing_qty()),
                                   heading(t_.unitPriceLabel, s_.receipt_table_price()),
                                   heading(t_.subtotalLabel, s_.printing_total())};
        QList<std::pair<NodePtr, double>> head;
        for (int i = 0; i < 4; ++i)
            head.append({txt(headings[i], headerStyle, aligns[i]), widths[i]});
        QList<NodePtr> parts{rule(0.5, 0.5, grey), cells(ctx_, head, 0, 3), rule(1, 1, grey)};
        for (const ReceiptLineItem& line : d_.lines) {
            const QString values[] = {productText(line), toEnglishDigits(quantity(line.quantity)),
                                      two(line.unitPriceBeforeDiscount), two(line.lineTotal)};
            QList<std::pair<NodePtr, double>> row;
            for (int i = 0; i < 4; ++i) {
                const PdfTextStyle& style = i == 0 ? st_.tableCellSmallStyle : (i == 3 ? st_.tableCellBoldStyle : st_.tableCellStyle);
                row.append({txt(values[i], style, aligns[i]), widths[i]});
            }
            parts.append(cells(ctx_, row, 2, 4));
            // A thin rule under each item takes the place of the grid used on sheets.
            parts.append(rule(0.5, 0.5, grey));
        }
        return column(parts);
    }

    NodePtr totalRow(const QString& label, const QString& value, bool isTotal,
                     std::optional<PdfTextStyle> style = std::nullopt) const
    {
        // The style argument counts only for rows that are not the grand total. The reference may
        // point into the parameter, which lives until the row is built, and the text nodes take
        // their own copy.
        const PdfTextStyle& st = isTotal ? st_.totalPayableStyle : (style ? *style : st_.largeValueStyle);
        const QString valueText = toEnglishDigits(value) + QLatin1Char(' ') + currency_;
        // The direction is given explicitly: with an Arabic currency name text() would choose
        // right-to-left and could move the currency to the other side of the number.
        NodePtr row = spread(ctx_, txt(label, st), text(ctx_, valueText, st, HAlign::end, 0, Qt::LeftToRight), 8);
        return column({spacer(2), row, spacer(2)});
    }

    NodePtr totals() const
    {
        QList<NodePtr> rows;
        rows.append(totalRow(s_.printing_subtotal(), two(d_.subtotal), false));
        // The order discount is tested as printed, after rounding to two decimals, so 0.004 does
        // not produce a row with 0.00.
        if (hasPositiveAmount(d_.totalLineDiscount) || hasPositiveAmount(two(d_.discount)))
            // Without line discounts (a purchase) the row is the order's discount, under its own label.
            rows.append(totalRow(!filled(d_.totalLineDiscount) && filled(d_.discountLabel) ? *d_.discountLabel
                                                                                            : s_.receipt_total_itemDiscount(),
                                 QStringLiteral("(-) ") + two(numericOf(d_.totalLineDiscount) + d_.discount), false,
                                 st_.smallValueStyle));
        // Shipping, paid and due come as formatted text and are printed as they are, apart from
        // their digits; the number is parsed only to decide whether the row appears.
        if (hasPositiveAmount(d_.shippingCharges))
            rows.append(totalRow(s_.receipt_total_shipping(), QStringLiteral("(+) ") + *d_.shippingCharges, false));
        if (hasPositiveAmount(two(d_.tax)))
            rows.append(totalRow(s_.receipt_total_tax(), QStringLiteral("(+) ") + two(d_.tax), false));
        // The payable amount follows whatever rows came before, also when it is zero, and is set
        // apart by a rule and a light grey background.
        rows.append(rule(8, 1.5, QColor(0x42, 0x42, 0x42)));
        rows.append(box(totalRow(s_.receipt_total_payable(), two(d_.total), true),
                        BoxStyle{4, -1, 0, Qt::black, 0, QColor(0xF5, 0xF5, 0xF5)}));
        if (hasPositiveAmount(d_.totalPaid)) {
            rows.append(rule(8, 0.5, QColor(0xBD, 0xBD, 0xBD)));
            rows.append(totalRow(s_.receipt_total_paid(), *d_.totalPaid, false));
        }
        // The due row is independent of the paid row, so an invoice without payment shows the due
        // amount alone, in red.
        if (hasPositiveAmount(d_.totalDue))
            rows.append(totalRow(s_.receipt_total_due(), *d_.totalDue, false,
                                 st_.largeValueStyle.withColor(QColor(0xF4, 0x43, 0x36))));
        const bool thermal = layout_.isThermal();
        return box(column(rows), BoxStyle{thermal ? 4.0 : 12.0, -1, 0.5, Qt::black, 6,
                                          thermal ? QColor(Qt::transparent) : QColor(Qt::white)});
    }

    // Called only for sheets; the thermal branches use small fixed distances of their own.
    double sheetGap() const
    {
        switch (layout_.pageType) {
        case PdfPageType::a4: return 10;
        case PdfPageType::a5: return 6;
        default: return 8;
        }
    }

    NodePtr payments() const
    {
        if (d_.payments.isEmpty())
            return emptyNode();
        QList<NodePtr> rows;
        // The roll lists the payments without a title and with tighter padding; the sheet adds the
        // title, a gap and space around each row.
        if (layout_.isThermal()) {
            for (const ReceiptPayment& p : d_.payments)
                rows.append(spread(ctx_, txt(translatePaymentMethod(p.method, s_), st_.largeValueStyle),
                                   text(ctx_, toEnglishDigits(p.amount) + QLatin1Char(' ') + currency_,
                                        st_.largeValueStyle, HAlign::end, 0, Qt::LeftToRight)));
            return box(column(rows), BoxStyle{4, -1, 0.5, Qt::black, 0, Qt::transparent});
        }
        rows.append(txt(s_.payment(), st_.sectionTitleStyle));
        rows.append(spacer(sheetGap()));
        for (const ReceiptPayment& p : d_.payments)
            rows.append(column({spacer(2),
                                spread(ctx_, txt(translatePaymentMethod(p.method, s_), st_.infoValueStyle),
                                       text(ctx_, toEnglishDigits(p.amount) + QLatin1Char(' ') + currency_,
                                            st_.totalsValueStyle, HAlign::end, 0, Qt::LeftToRight)),
                                spacer(2)}));
        return box(column(rows), BoxStyle{12, -1, 1, Qt::black, 6, Qt::white});
    }

    NodePtr notes() const
    {
        if (!filled(d_.additionalNotes))
            return emptyNode();
        const bool thermal = layout_.isThermal();
        // On the roll the notes are cut after three lines to save paper; on a sheet the limit of 0
        // means that they print in full.
        NodePtr content = column({txt(s_.sellDetails_notes_title(), st_.infoLabelStyle), spacer(thermal ? 2 : sheetGap()),
                                  txt(*d_.additionalNotes, thermal ? st_.smallValueStyle : st_.infoValueStyle,
                                      HAlign::start, thermal ? 3 : 0)});
        return box(content, thermal ? BoxStyle{4, -1, 0.5, Qt::black, 0, Qt::transparent}
                                    : BoxStyle{12, -1, 1, Qt::black, 6, Qt::white});
    }

    NodePtr codeBox(std::shared_ptr<const BarcodeShape> shape, double w, double h) const
    {
        // Without a shape no frame is drawn either, so a content that could not be encoded leaves
        // no empty box on the receipt.
        if (!shape)
            return emptyNode();
        // The lambda holds a shared pointer of its own, because the bars are painted long after
        // this function has returned.
        NodePtr bars = fixed(w, h, [shape](QPainter& p, const QRectF& r) { shape->paint(p, r); });
        return box(bars, BoxStyle{4, -1, 0.5, Qt::black, 4, Qt::white});
    }

    NodePtr barcode() const
    {
        if (d_.invoiceNo.isEmpty())
            return emptyNode();
        // A default QSizeF is -1 by -1, so a new page type needs a case here. The frame adds 4.5
        // on each side: the A4 barcode of 150 by 40 takes 159 by 49.
        QSizeF size;
        switch (layout_.pageType) {
        case PdfPageType::roll80: size = {90, 20}; break;
        case PdfPageType::a4: size = {150, 40}; break;
        case PdfPageType::a5: size = {120, 35}; break;
        case PdfPageType::letter: size = {140, 38}; break;
        }
        return codeBox(BarcodeShape::make(BarcodeShape::Kind::code128, toEnglishDigits(d_.invoiceNo)), size.width(),
                       size.height());
    }

    NodePtr qrCode(double side) const
    {
        // The side comes from the block's height in the template, so a height of zero or less
        // switches the code off.
        if (!filled(d_.qrCodeText) || side <= 0)
            return emptyNode();
        return codeBox(BarcodeShape::make(BarcodeShape::Kind::qr, *d_.qrCodeText), side, side);
    }

    // References to objects owned by draw() or its caller; only the layout, the logo and the
    // currency are held by value.
    const PdfContext& ctx_;
    const ReceiptData& d_;
    const SingleInvoiceTemplate& t_;
    const ResponsiveFontStyles& st_;
    ResponsiveLayout layout_;
    const S& s_;
    QImage logo_;
    QString currency_;
};

// Called from draw(), so the file is read on whichever thread renders. A missing path or file
// gives a null image without a message, an unreadable one is logged as well; in either case the
// receipt is printed without a logo.
QImage loadLogo(const SingleInvoiceTemplate& t)
{
    if (!t.logoPath || t.logoPath->isEmpty())
        return {};
    const QString path = *t.logoPath;
    if (!QFileInfo(path).isFile())
        return {};
    QImageReader reader(path);
    // Applies the orientation stored in the file, so that a photo taken with a turned camera
    // stands upright.
    reader.setAutoTransform(true);
    QImage img = reader.read();
    if (img.isNull())
        logger().error(QStringLiteral("Error loading logo from path \"%1\": ").arg(path) + reader.errorString());
    return img;
}

// All that draw() needs from the font service, collected beforehand so that a worker thread does
// not have to call the service.
struct Prepared {
    FontConfig config;
    FontSet fonts;
    QStringList fallbacks;
};

// Not derived from std::exception, so a handler for errors does not catch it and a stop is not
// reported as a failure. Whoever passes a stop flag to draw() has to catch this type too.
struct RenderStopped {
};

QByteArray draw(const InvoiceTemplateSettings& settings, const ReceiptData& data, PdfPageType pageType, const S& s,
                const Prepared& prepared, const std::atomic_bool* stop = nullptr)
{
    // The flag carries no other data, so relaxed order is enough. It is looked at between units,
    // so one that is being measured or painted is finished first. A null pointer means that
    // drawing cannot be stopped.
    const auto checkStop = [stop] {
        if (stop && stop->load(std::memory_order_relaxed))
            throw RenderStopped{};
    };
    const SingleInvoiceTemplate* t = settings.templateFor(pageType);
    if (!t)
        throw std::runtime_error(
            QStringLiteral("No template is active for the page type %1").arg(pdfPageTypeName(pageType)).toStdString());
    const ResponsiveFontStyles styles = ResponsiveFontStyles::build(prepared.fonts, prepared.fallbacks, pageType, *t);
    const PdfReceiptService::PageFormat format = PdfReceiptService::pageFormat(pageType);

    // The order of these three matters: the writer writes into the buffer and the buffer into the
    // bytes, and they are destroyed in the reverse order, also when an exception passes through.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dots per inch one device unit is one point, so page sizes, margins and font metrics
    // can be added up without conversion.
    writer.setResolution(72);
    writer.setCreator(QStringLiteral("Morquent POS"));
    writer.setTitle(data.invoiceNo);
    // The writer's margins are zero because the code adds its own. Margins set here would move the
    // painter's origin and count twice.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);

    const PdfContext ctx{&writer, prepared.config.isRtl()};
    const DocumentBuilder builder(ctx, data, *t, styles, pageType, s, loadLogo(*t));
    const QList<Unit> units = builder.pageContent();
    const QMarginsF m = format.margin;
    // On A4 this is 595.28 less 30 on each side, 535.28; on the roll 204 less 6, 198.
    const double width = format.size.width() - m.left() - m.right();

    if (pageType == PdfPageType::roll80) {
        // The roll has no fixed length, so everything is measured before the page exists. Content
        // of 400.3 with margins of 4 and 4 gives 408.3, rounded up to 409 so that the last line is
        // not cut.
        double contentHeight = 0;
        for (const Unit& u : units) {
            checkStop();
            contentHeight += u.node->height(width);
        }
        const double pageHeight = std::ceil(contentHeight + m.top() + m.bottom());
        // Must come before the painter is opened, since that starts the first page with the size
        // known at that moment.
        writer.setPageSize(QPageSize(QSizeF(format.size.width(), std::max(pageHeight, 20.0)), QPageSize::Point));
        QPainter p(&writer);
        p.setRenderHint(QPainter::Antialiasing);
        p.setLayoutDirection(prepared.config.textDirection);
        double y = m.top();
        for (const Unit& u : units) {
            checkStop();
            // The same width as in the measuring loop, so the heights add up to the page just
            // created.
            const double h = u.node->height(width);
            u.node->paint(p, QRectF(m.left(), y, width, h));
            y += h;
        }
        p.end();
    } else {
        writer.setPageSize(QPageSize(format.size, QPageSize::Point));
        QPainter p(&writer);
        p.setRenderHint(QPainter::Antialiasing);
        p.setLayoutDirection(prepared.config.textDirection);
        // The lowest point content may reach, 811.89 on A4.
        const double bottom = format.size.height() - m.bottom();
        double y = m.top();
        for (const Unit& u : units) {
            checkStop();
            const double h = u.node->height(width);
            if (h <= 0)
                continue;
            // On A4 a unit 30 high at y 790 would end at 820 and moves to the next page. A unit
            // already at the top stays there even when it is taller than the page; otherwise it
            // would only leave a blank page behind.
            if (y + h > bottom && y > m.top()) {
                writer.newPage();
                y = m.top();
                // Only table rows carry a header, so other blocks start directly at the top
                // margin. y has to move on by its height before the row is drawn.
                if (u.repeatHeader) {
                    const double hh = u.repeatHeader->height(width);
                    u.repeatHeader->paint(p, QRectF(m.left(), y, width, hh));
                    y += hh;
                }
            }
            u.node->paint(p, QRectF(m.left(), y, width, h));
            y += h;
        }
        // Ending the painter writes the rest of the PDF, so it has to happen before the buffer is
        // closed.
        p.end();
    }
    buffer.close();
    return bytes;
}

// The configuration comes first because the font set is chosen from it. A font that cannot be
// loaded throws, and each caller handles that in its own way.
Prepared prepare(const PdfFontService& fonts, const QString& language)
{
    Prepared p;
    p.config = fonts.getFontConfig(language);
    p.fonts = fonts.loadFontSet(p.config);
    p.fallbacks = fonts.loadAllFallbackFonts();
    return p;
}

// Logs the technical cause and throws a translated message in its place. Because it never returns,
// callers need no return value after it.
[[noreturn]] void failed(const std::exception& e)
{
    logger().error(QStringLiteral("Critical failure in PDF creation: "), e);
    throw l10n::failure([&](const S& s) { return s.printing_failure_pdfError(QString::fromUtf8(e.what())); });
}

} // namespace

PdfReceiptService::PageFormat PdfReceiptService::pageFormat(PdfPageType type)
{
    // Sizes and margins are in points, margins in the order left, top, right, bottom. The roll is
    // 204 wide, about 72 mm; its height of 0 is a placeholder, since draw() works out the real
    // one.
    switch (type) {
    case PdfPageType::roll80: return {QSizeF(204, 0), QMarginsF(3, 4, 3, 4)};
    case PdfPageType::a4: return {QSizeF(595.28, 841.89), QMarginsF(30, 30, 30, 30)};
    case PdfPageType::a5: return {QSizeF(419.53, 595.28), QMarginsF(20, 20, 20, 20)};
    case PdfPageType::letter: return {QSizeF(612, 792), QMarginsF(25, 25, 25, 25)};
    }
    return {QSizeF(595.28, 841.89), QMarginsF(30, 30, 30, 30)};
}

QByteArray PdfReceiptService::renderReceiptPdf(const InvoiceTemplateSettings& settings, const ReceiptData& data,
                                               const QString& language, PdfPageType pageType, const S& s) const
{
    // Everything runs on the calling thread, which is blocked until the document is done. No stop
    // flag is passed, so errors are all there is to catch.
    try {
        return draw(settings, data, pageType, s, prepare(fonts_, language));
    } catch (const std::exception& e) {
        failed(e);
    }
}

// Settings, data and language are taken by value because the coroutine outlives the call; its
// frame keeps them while the worker reads them. The translations are a reference, so the caller
// has to keep those alive until the task ends.
QCoro::Task<QByteArray> PdfReceiptService::generateReceiptPdf(InvoiceTemplateSettings settings, ReceiptData data,
                                                              QString language, PdfPageType pageType, const S& s) const
{
    Prepared prepared;
    try {
        prepared = prepare(fonts_, language);
    } catch (const std::exception& e) {
        failed(e);
    }
    // Carries an error from the worker to this coroutine as text. The worker writes it and it is
    // read only after the co_await, so the two threads do not touch it at the same time.
    QString failure;
    // Captures by reference into the coroutine frame, which therefore has to exist until the
    // worker has finished.
    auto work = [&settings, &data, pageType, &s, &prepared, &failure]() -> QByteArray {
        try {
            return draw(settings, data, pageType, s, prepared);
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
            return {};
        }
    };
    QFuture<QByteArray> future = QtConcurrent::run(work);
    QByteArray bytes = co_await future;
    // The exception is rebuilt here, so logging and the translated failure take the same path as
    // in the synchronous version.
    if (!failure.isEmpty()) {
        const std::runtime_error e(failure.toStdString());
        failed(e);
    }
    co_return bytes;
}

// Does not throw for a failed font or drawing: the outcome is in the result, as the PDF, as
// stopped or as a failure text. The language is needed only before the return, so a reference is
// enough for it.
QFuture<ReceiptRenderResult> PdfReceiptService::startReceiptRender(InvoiceTemplateSettings settings, ReceiptData data,
                                                                   const QString& language, PdfPageType pageType,
                                                                   const S& s,
                                                                   std::shared_ptr<const std::atomic_bool> stop) const
{
    ReceiptRenderResult early;
    Prepared prepared;
    try {
        prepared = prepare(fonts_, language);
    } catch (const std::exception& e) {
        logger().error(QStringLiteral("Critical failure in PDF creation: "), e);
        early.failure = S::of(nullptr).printing_failure_pdfError(QString::fromUtf8(e.what()));
        // Nothing has been started yet, so the caller gets a future that is already finished and
        // can treat this failure like one from the worker.
        return QtFuture::makeReadyFuture(std::move(early));
    }
    // The closure owns the settings, data, fonts and a share of the stop flag, so the caller may
    // drop its own copies at once. Only the translations are a reference and must outlive the
    // future.
    return QtConcurrent::run([settings = std::move(settings), data = std::move(data), pageType, &s,
                              prepared = std::move(prepared), stop = std::move(stop)]() {
        ReceiptRenderResult result;
        try {
            // Without a stop flag the pointer is null and the drawing runs to its end.
            result.pdf = draw(settings, data, pageType, s, prepared, stop.get());
        } catch (const RenderStopped&) {
            result.stopped = true;
        } catch (const std::exception& e) {
            logger().error(QStringLiteral("Critical failure in PDF creation: "), e);
            result.failure = S::of(nullptr).printing_failure_pdfError(exceptionMessage(e));
        }
        return result;
    });
}
