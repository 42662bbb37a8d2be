/*
 * Builds the ReceiptData that the receipt drawing works from, once for sales and sale returns and
 * once for purchases and purchase returns. Both mappers fill lines, payments, totals, parties and
 * labels in one pass, with money texts formatted to the business's currency precision and labels
 * taken from the S they are given. The sale mapper computes its sums from the lines and trusts a
 * stored final total only when it is positive, while the purchase mapper takes its order totals as
 * stored. The small helpers settle fallbacks for currency, SKU, template texts and dates.
 */
#include "features/receipts/mappers/receipt_mapper.h"

#include "core/http/log_masking.h"

#include "core/l10n/interface_locale.h"

#include "core/json/json_readers.h"
#include "core/logging/logger.h"
#include "features/business_details/models/business_details.h"
#include "features/sell/models/sale_amounts.h"
#include "core/printing/models/invoice_template_texts.h"
#include "features/sell/models/sell_details_model.h"
#include "generated/l10n/s.h"

#include <QJsonDocument>
#include <QLocale>

#include <stdexcept>

namespace receipt_mapper {

// The locale is fixed, so amounts look the same in each interface language: 1234.5 with precision
// 2 gives "1,234.50". A negative precision counts as 0.
QString formatAmount(double amount, int precision)
{
    static const QLocale numbers(QLocale::English, QLocale::UnitedStates);
    return numbers.toString(amount, 'f', qMax(0, precision));
}

// Both riyal spellings are printed as QAR; other symbols are only trimmed, and a missing one gives
// an empty string.
QString displayCurrency(const std::optional<QString>& symbol)
{
    const QString s = symbol.value_or(QString()).trimmed();
    if (s == QStringLiteral("ريال") || s == QStringLiteral("﷼"))
        return QStringLiteral("QAR");
    return s;
}

} // namespace receipt_mapper

namespace {

using receipt_mapper::formatAmount;

// Only a missing value gives nullopt; a present but empty string is passed on as it is.
OptText nonEmpty(const std::optional<QString>& v)
{
    return v ? OptText(*v) : std::nullopt;
}

// The code printed for a line: a variation's own sub-SKU (the parent's SKU
// would name every size and colour alike), else the product's SKU.
OptText soldSku(const SellLine& line)
{
    // A SKU of blanks alone counts as missing, so the search goes on to the next source; a SKU
    // that is found is returned untrimmed.
    auto filled = [](const std::optional<QString>& v) { return v && !v->trimmed().isEmpty(); };
    if (line.variation && filled(line.variation->subSku))
        return *line.variation->subSku;
    if (line.soldVariationDetails && filled(line.soldVariationDetails->subSku))
        return *line.soldVariationDetails->subSku;
    if (line.product)
        return line.product->sku;
    return std::nullopt;
}

// Template texts go through printed() with the receipt's language; a text that is not set stays
// unset.
OptText printedTemplateText(const OptText& text, const S& s)
{
    return text ? OptText(invoice_template_texts::printed(*text, s)) : std::nullopt;
}

// The AP marker makes hh a 12-hour field, so 14:07 is printed as 02:07 with the locale's afternoon
// marker.
QString receiptDate(const QDateTime& at, const S& s)
{
    return l10n::interfaceLocale(s.localeName()).toString(at, QStringLiteral("yyyy-MM-dd hh:mm AP"));
}

// "10.0": the plain decimal text of a stored percentage.
QString plainDecimal(double v)
{
    // The shortest form drops a zero fraction, so 10 comes out as "10" and gets ".0" added; 12.5
    // stays as it is, and so does a text with an exponent, where a suffix would spoil the number.
    QString text = QString::number(v, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

// Lines come first because the totals need their sums, and payments come before the amount due.
// `now` stands in for a missing sale date and dates the payment rows, so a fixed value gives
// repeatable output.
ReceiptData mapTransactionToReceiptData(const BusinessDetails& business, const std::optional<QString>& heading,
                                        const QString& customerText, const S& s, const SellDetailsModel& sale,
                                        const SingleInvoiceTemplate& invoiceTemplate, const QDateTime& now)
{
    // The log is read by whoever services the machine: the customer stands
    // there by id, the payment lines without card or account details.
    logger().debug(QStringLiteral("Raw invoice data (sell): ") + log_masking::recordForLog(sale.toJson()));
    const int precision = business.currencyPrecision;
    ReceiptData d;
    d.currencySymbol = receipt_mapper::displayCurrency(business.currency ? std::optional(business.currency->symbol)
                                                                         : std::nullopt);
    double subtotal = 0;
    double lineDiscounts = 0;
    for (const SellLine& line : sale.sellLines) {
        ReceiptLineItem item;
        // A missing quantity counts as 0, which makes the line's total and its share of the sums 0
        // as well.
        item.quantity = line.quantity.value_or(0);
        item.unitPriceBeforeDiscount = sale_amounts::unitPriceBeforeDiscount(line);
        // The sale's line discount is that of one unit: the line gives it once a unit.
        const double unitDiscount = sale_amounts::discountPerUnit(line);
        // Quantity 3 at 20 with 2 off per unit gives a line discount of 6, a unit price of 18 and
        // a line total of 54.
        item.totalLineDiscount = unitDiscount * item.quantity;
        item.unitPriceAfterDiscount = item.unitPriceBeforeDiscount - unitDiscount;
        item.lineTotal = *item.unitPriceAfterDiscount * item.quantity;
        item.itemDiscount = item.totalLineDiscount > 0 ? formatAmount(item.totalLineDiscount, precision)
                                                       : QStringLiteral("0.00");
        // The product's own name wins, then the name stored on the line, then the translated text
        // for an unknown product.
        if (line.product && !line.product->name.isEmpty())
            item.name = line.product->name;
        else if (line.productName)
            item.name = *line.productName;
        else
            item.name = s.receipt_unknownProduct();
        if (line.variation)
            item.variation = nonEmpty(line.variation->name);
        item.subSku = soldSku(line);
        if (line.product) {
            if (line.product->brand)
                item.brand = line.product->brand->name;
            if (line.product->unit)
                item.unitName = line.product->unit->shortName.value_or(QString());
        }
        // The subtotal adds prices before discount, 60 in the example above, and the 6 is summed
        // separately so that the total takes it off only once.
        subtotal += item.unitPriceBeforeDiscount * item.quantity;
        lineDiscounts += item.totalLineDiscount;
        d.lines.append(item);
    }
    d.subtotal = subtotal;
    d.totalLineDiscount = formatAmount(lineDiscounts, precision);
    d.discount = sale.discountAmount.value_or(0);
    d.discountType = sale.discountType;
    // A percentage of 10 is shown as "10.0%" and a missing one as "0%"; other discount types are
    // shown as money.
    d.discountDisplayValue = sale.discountType == QStringLiteral("percentage")
                                 ? (sale.discountAmount ? plainDecimal(*sale.discountAmount) : QStringLiteral("0"))
                                       + QLatin1Char('%')
                                 : formatAmount(d.discount, precision);
    // The lines' own tax and the order's: the receipt shows all the customer paid.
    d.tax = sale_amounts::taxPaid(sale);
    // Kept as a number because the receipt field holds formatted text and the total below still
    // has to add it.
    const double shipping = sale.shippingCharges.value_or(0);
    d.shippingCharges = formatAmount(shipping, precision);
    // A missing, zero or negative final total is replaced by the sum: subtotal 60, line discounts
    // 6, discount amount 4, tax 5 and shipping 10 give 65.
    d.total = sale.finalTotal && *sale.finalTotal > 0 ? *sale.finalTotal
                                                      : subtotal - lineDiscounts - d.discount + d.tax + shipping;

    double paid = 0;
    const QString today = now.date().toString(QStringLiteral("yyyy-MM-dd"));
    for (const PaymentLine& p : sale.paymentLines) {
        // The amount is read through JSON because it may be a number or a text there; a text that
        // cannot be parsed counts as 0.
        const QJsonObject json = p.toJson();
        const QJsonValue amountValue = json.value(QStringLiteral("amount"));
        double amount = 0;
        if (amountValue.isDouble())
            amount = amountValue.toDouble();
        else
            amount = doubleFromString(QJsonValue(jsonValueText(amountValue))).value_or(0);
        const QJsonValue method = json.value(QStringLiteral("method"));
        d.payments.append({method.isString() && !method.toString().isEmpty() ? method.toString() : QStringLiteral("unknown"), today,
                           formatAmount(amount, precision)});
        paid += amount;
    }
    d.totalPaid = formatAmount(paid, precision);
    // Paying more than the total shows 0 due, not a negative amount: total 54 and paid 60 give 0.
    d.totalDue = formatAmount(qMax(d.total - paid, 0.0), precision);
    d.invoiceDate = receiptDate(sale.transactionDate.value_or(now), s);

    d.businessDisplayName = business.name;
    // Only the first location is used; without locations the address, contact and website keep
    // their defaults.
    if (!business.locations.isEmpty()) {
        const BusinessLocation& first = business.locations.first();
        d.address = first.landmark;
        d.contact = first.mobile;
        d.website = first.website;
    }
    d.taxLabel1 = business.taxLabel1;
    d.taxInfo1 = business.taxNumber1;
    if (sale.contact) {
        const QString mobile = sale.contact->mobileText();
        if (sale.contact->hasMobile())
            d.customerPhone = mobile;
        d.customerTaxNumber = sale.contact->taxNumber;
    }
    d.subHeadingLine1 = QString();
    // A heading from the caller, such as the credit note title, takes precedence over the
    // template's.
    d.invoiceHeading = heading ? heading : printedTemplateText(invoiceTemplate.invoiceHeading, s);
    d.invoiceNoPrefix = QString();
    d.invoiceNo = sale.invoiceNo;
    d.dateLabel = s.receipt_date();
    d.salesPersonLabel = s.salesPerson();
    d.customerLabel = s.printing_customer();
    d.customerInfo = customerText;
    d.customerTaxLabel = s.receipt_customerTaxNumber();
    d.shippingAddressLabel = s.receipt_shippingAddress();
    d.shippingAddress = sale.shippingAddress;
    d.tableProductLabel = s.receipt_table_item();
    d.tableQtyLabel = s.printing_qty();
    d.tableUnitPriceLabel = s.receipt_table_price();
    d.tableSubtotalLabel = s.printing_total();
    d.subtotalLabel = s.printing_subtotal();
    d.shippingChargesLabel = s.receipt_total_shipping();
    d.discountLabel = s.receipt_total_extraDiscount();
    d.taxLabel = s.receipt_total_tax();
    d.totalLabel = s.receipt_total_payable();
    d.totalPaidLabel = s.receipt_total_paid();
    d.totalDueLabel = s.receipt_total_due();
    d.additionalNotes = sale.sellNote;
    d.showBarcode = true;
    d.showQrCode = true;
    d.footerText = printedTemplateText(invoiceTemplate.footerText, s);
    return d;
}

// Order totals are taken from the purchase as stored; only the line totals, the paid sum and the
// amount due are worked out here. `isReturn` changes just the title and the footer.
ReceiptData mapPurchaseToReceiptData(const BusinessDetails& business, const ReceiptPurchase& purchase, const S& s,
                                     bool isReturn)
{
    ReceiptData d;
    const int precision = business.currencyPrecision;
    const QString title = isReturn ? s.purchaseReturn_print_title() : s.purchase_print_title();
    for (const ReceiptPurchaseLine& line : purchase.purchaseLines) {
        ReceiptLineItem item;
        item.name = line.productName;
        item.variation = line.variationName;
        item.subSku = line.sku;
        item.quantity = line.quantity;
        item.unitName = line.unitShortName.value_or(QString());
        // The price arrives as text, and one that cannot be parsed counts as 0. Quantity 4 at
        // "12.5000" gives a line total of 50.
        item.unitPriceBeforeDiscount = doubleFromString(QJsonValue(line.purchasePrice)).value_or(0);
        item.lineTotal = item.quantity * item.unitPriceBeforeDiscount;
        d.lines.append(item);
    }
    double paid = 0;
    for (const ReceiptPurchasePayment& p : purchase.paymentLines) {
        // The server writes amounts with four decimals: printed as money.
        const std::optional<double> amount = doubleFromString(QJsonValue(p.amount));
        // With precision 2, "150.0000" is printed as "150.00". An amount that cannot be parsed is
        // printed as received and adds nothing to the paid sum.
        d.payments.append({p.method, p.paidOn, amount ? formatAmount(*amount, precision) : p.amount});
        paid += amount.value_or(0);
    }
    d.totalPaid = formatAmount(paid, precision);
    d.totalDue = formatAmount(purchase.finalTotal - paid, precision);
    // ISO format is tried first, then the form with a space between date and time. If neither
    // fits, as with an empty text, the function throws and no receipt data is returned, so callers
    // must expect the exception.
    QDateTime at = QDateTime::fromString(purchase.transactionDate, Qt::ISODate);
    if (!at.isValid())
        at = QDateTime::fromString(purchase.transactionDate, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!at.isValid())
        throw std::runtime_error(
            QStringLiteral("Invalid date format: %1").arg(purchase.transactionDate).toStdString());
    d.invoiceDate = receiptDate(at, s);
    // The supplier's business name is preferred over the personal name; an empty string counts as
    // missing, and the last resort is the "not available" text.
    d.customerInfo = purchase.supplierBusinessName && !purchase.supplierBusinessName->isEmpty()
                         ? *purchase.supplierBusinessName
                         : (purchase.supplierName && !purchase.supplierName->isEmpty() ? *purchase.supplierName
                                                                                       : s.common_notAvailable());
    d.subtotal = purchase.totalBeforeTax;
    d.discount = purchase.discountAmount;
    d.shippingCharges = formatAmount(purchase.shippingCharges, precision);
    d.tax = purchase.taxAmount;
    d.total = purchase.finalTotal;
    d.businessDisplayName = business.name;
    // The address line shows the purchase's own location name, where a sale shows the landmark of
    // the business's first location.
    d.address = purchase.locationName;
    d.subHeadingLine1 = title;
    d.taxLabel1 = business.taxLabel1;
    d.taxInfo1 = business.taxNumber1;
    d.invoiceHeading = title;
    d.invoiceNoPrefix = QString();
    // The printed number falls back to the "not available" text, while the QR code text below gets
    // the reference number unchanged, even when it is missing.
    d.invoiceNo = purchase.refNo && !purchase.refNo->isEmpty() ? *purchase.refNo : s.common_notAvailable();
    d.dateLabel = s.receipt_date();
    d.customerLabel = s.purchase_print_supplier();
    d.tableProductLabel = s.receipt_table_item();
    d.tableQtyLabel = s.printing_qty();
    d.tableUnitPriceLabel = s.receipt_table_price();
    d.tableSubtotalLabel = s.printing_total();
    d.subtotalLabel = s.printing_subtotal();
    // The order's discount: a purchase's lines carry no discount of their own here.
    d.discountLabel = s.salesScreens_discount();
    d.shippingChargesLabel = s.receipt_total_shipping();
    d.taxLabel = s.receipt_total_tax();
    d.totalLabel = s.receipt_total_payable();
    d.totalPaidLabel = s.receipt_total_paid();
    d.totalDueLabel = s.receipt_total_due();
    d.qrCodeText = purchase.refNo;
    d.footerText = isReturn ? s.purchaseReturn_print_footer() : s.purchase_print_footer();
    return d;
}
