#include "features/business_details/models/business_details.h"
#include "features/receipts/documents/sell_invoice_document.h"
#include "features/receipts/mappers/receipt_mapper.h"
#include "core/printing/pdf/pdf_receipt_service.h"
#include "core/printing/receipt_samples.h"
#include "features/sell/models/sell_details_model.h"
#include "generated/l10n/s.h"
#include "test_support/await_task.h"
#include "core/logging/logging_service.h"

#include <QFile>

#include <QJsonArray>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

const S& english()
{
    static std::unique_ptr<S> s = lookupS(QLocale(QStringLiteral("en")));
    return *s;
}

BusinessDetails business(const QString& symbol = QStringLiteral("$"), bool withLocation = true)
{
    BusinessDetails b;
    b.name = QStringLiteral("Oasis");
    b.currencyPrecision = 2;
    b.currency = BusinessDetailsCurrency{};
    b.currency->symbol = symbol;
    b.taxLabel1 = QStringLiteral("VAT");
    b.taxNumber1 = QStringLiteral("123");
    if (withLocation) {
        BusinessLocation l;
        l.id = 1;
        l.name = QStringLiteral("Main");
        l.landmark = QStringLiteral("Corniche");
        l.mobile = QStringLiteral("555");
        l.website = QStringLiteral("oasis.example");
        b.locations = {l};
    }
    return b;
}

QJsonObject line(double qty, double price, double discount, const QString& variation = {})
{
    QJsonObject o{{"id", 1}, {"productId", 1}, {"variationId", 1}, {"quantity", qty}, {"productName", "Tea"},
                  {"unitPriceBeforeDiscount", price}, {"lineDiscountAmount", discount}};
    if (!variation.isEmpty())
        o.insert("variation", QJsonObject{{"id", 1}, {"name", variation}});
    return o;
}

SellDetailsModel sale(QJsonArray lines, QJsonArray payments, QJsonObject extra = {})
{
    QJsonObject o{{"id", 7}, {"invoiceNo", "INV-7"}, {"contactId", 1}, {"sellLines", lines}, {"paymentLines", payments}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), it.value());
    SellDetailsModel m = SellDetailsModel::fromJson(o);
    for (SellLine& l : m.sellLines) {
        Product p;
        p.id = 1;
        p.name = QStringLiteral("Tea");
        p.sku = QStringLiteral("T1");
        l.product = p;
    }
    return m;
}

QJsonObject payment(const QJsonValue& amount, const QJsonValue& method = QJsonValue::Undefined)
{
    QJsonObject p{{"amount", amount}, {"paidOn", "2026-01-01"}};
    if (!method.isUndefined())
        p.insert("method", method);
    else
        p.insert("method", "");
    return p;
}

const SingleInvoiceTemplate& rollTemplate()
{
    static const InvoiceTemplateSettings s = InvoiceTemplateSettings::initial();
    return *s.templateFor(PdfPageType::roll80);
}

TEST(ReceiptMapper, LinesDiscountsAndTotals)
{
    // A line's discount is that of one unit (10 off each of 3).
    const SellDetailsModel s = sale({line(3, 100, 10), line(0, 100, 30, QStringLiteral("DUMMY"))},
                                    {payment(60, "cash"), payment("50")});
    const ReceiptData d = mapTransactionToReceiptData(business(), std::nullopt, QStringLiteral("Walk-in"), english(), s,
                                                      rollTemplate());
    ASSERT_EQ(d.lines.size(), 2);
    EXPECT_EQ(d.lines[0].unitPriceAfterDiscount, 90);
    EXPECT_EQ(d.lines[0].totalLineDiscount, 30);
    EXPECT_EQ(d.lines[0].lineTotal, 270);
    EXPECT_EQ(d.lines[1].unitPriceAfterDiscount, 70);
    EXPECT_EQ(d.lines[1].totalLineDiscount, 0) << "no unit, no discount";
    EXPECT_EQ(d.lines[1].lineTotal, 0);
    EXPECT_EQ(d.lines[0].subSku, QStringLiteral("T1"));
    // No final total: subtotal 300 − line discounts 30.
    EXPECT_EQ(d.subtotal, 300);
    EXPECT_EQ(d.total, 270);
    EXPECT_EQ(d.totalLineDiscount, QStringLiteral("30.00"));
    ASSERT_EQ(d.payments.size(), 2);
    EXPECT_EQ(d.payments[1].method, QStringLiteral("unknown"));
    EXPECT_EQ(d.payments[1].amount, QStringLiteral("50.00"));
    EXPECT_EQ(d.totalPaid, QStringLiteral("110.00"));
    EXPECT_EQ(d.totalDue, QStringLiteral("160.00"));
    EXPECT_EQ(d.invoiceHeading, QStringLiteral("Invoice"));
    EXPECT_EQ(d.footerText, QStringLiteral("Thank you!"));
    EXPECT_EQ(d.address, QStringLiteral("Corniche"));
    EXPECT_EQ(d.website, QStringLiteral("oasis.example"));

    // Overpaid: the due amount is never negative; a given heading wins.
    const ReceiptData paid = mapTransactionToReceiptData(
        business(), QStringLiteral("Sell Return"), QStringLiteral("x"), english(),
        sale({line(1, 100, 0)}, {payment(60, "cash"), payment(50, "card")}, {{"finalTotal", 100}}), rollTemplate());
    EXPECT_EQ(paid.totalDue, QStringLiteral("0.00"));
    EXPECT_EQ(paid.invoiceHeading, QStringLiteral("Sell Return"));
}

// Two taxed lines, 2 × 25.00 with 0.955 off each and 1.69 of tax a unit, and
// 1 × 20.53 with 3.00 of tax: subtotal 70.53, item discounts 1.91, tax 6.38,
// total 75.00; as the server keeps them, and as a sale made offline keeps
// them here (the price before the discount, no tax-inclusive price).
TEST(ReceiptMapper, ATaxedSaleShowsItsTaxAndAddsUp)
{
    const QJsonArray server{QJsonObject{{"id", 1}, {"productId", 1}, {"variationId", 1}, {"quantity", 2}, {"unitPriceBeforeDiscount", 25.0},
                                        {"unitPrice", 24.045}, {"unitPriceIncTax", 25.735}, {"itemTax", 1.69},
                                        {"lineDiscountAmount", 0.955}, {"lineDiscountType", "fixed"}},
                            QJsonObject{{"id", 2}, {"productId", 1}, {"variationId", 1}, {"quantity", 1}, {"unitPriceBeforeDiscount", 20.53},
                                        {"unitPrice", 20.53}, {"unitPriceIncTax", 23.53}, {"itemTax", 3.0}}};
    const QJsonArray local{QJsonObject{{"id", -1}, {"productId", 1}, {"variationId", 1}, {"quantity", 2}, {"unitPrice", 25.0},
                                       {"itemTax", 1.69}, {"lineDiscountAmount", 0.955}, {"lineDiscountType", "fixed"}},
                           QJsonObject{{"id", -2}, {"productId", 1}, {"variationId", 1}, {"quantity", 1}, {"unitPrice", 20.53},
                                       {"itemTax", 3.0}}};
    const struct {
        const char* kept;
        QJsonArray lines;
        double orderTax;
        double tax;
        double total;
    } cases[] = {{"on the server", server, 0, 6.38, 75.0}, {"here", local, 0, 6.38, 75.0}, {"with an order tax", server, 2.0, 8.38, 77.0}};
    for (const auto& c : cases) {
        const SellDetailsModel s = sale(c.lines, {payment(c.total, "cash")}, {{"finalTotal", c.total}, {"taxAmount", c.orderTax}});
        const ReceiptData d = mapTransactionToReceiptData(business(), std::nullopt, QStringLiteral("Walk-in"), english(), s,
                                                          rollTemplate());
        EXPECT_NEAR(d.subtotal, 70.53, 1e-9) << c.kept;
        EXPECT_EQ(d.totalLineDiscount, QStringLiteral("1.91")) << c.kept;
        EXPECT_NEAR(d.tax, c.tax, 1e-9) << c.kept;
        EXPECT_NEAR(d.subtotal - 1.91 - d.discount + d.tax, d.total, 1e-9) << c.kept << ": the rows add up";

        // The totals of the printed receipt carry the tax row, in both directions.
        for (const char* language : {"en", "ar"}) {
            const std::unique_ptr<S> catalogue = lookupS(QLocale(QString::fromLatin1(language)));
            const QString text = pdfText(PdfReceiptService().renderReceiptPdf(InvoiceTemplateSettings::initial(), d,
                                                                               QString::fromLatin1(language), PdfPageType::roll80,
                                                                               *catalogue));
            EXPECT_TRUE(text.contains(QString::number(c.tax, 'f', 2))) << c.kept << language << text.toStdString();
            if (QByteArray(language) == "en") {
                EXPECT_TRUE(text.contains(QStringLiteral("(+) ") + QString::number(c.tax, 'f', 2))) << text.toStdString();
            }
        }
    }
    // Without tax there is no tax row.
    const SellDetailsModel untaxed = sale({line(1, 10, 0)}, {}, {{"finalTotal", 10}});
    const ReceiptData plain = mapTransactionToReceiptData(business(), std::nullopt, QStringLiteral("x"), english(), untaxed, rollTemplate());
    EXPECT_EQ(plain.tax, 0);
    EXPECT_FALSE(pdfText(PdfReceiptService().renderReceiptPdf(InvoiceTemplateSettings::initial(), plain, QStringLiteral("en"),
                                                              PdfPageType::roll80, english()))
                     .contains(QStringLiteral("(+) ")));
}

TEST(ReceiptMapper, DiscountDisplayCurrencyAndMissingLocations)
{
    struct Case {
        const char* type;
        double amount;
        const char* shown;
    } cases[] = {{"percentage", 10, "10.0%"}, {"fixed", 10, "10.00"}, {"fixed", 1234.5, "1,234.50"}};
    for (const Case& c : cases) {
        const ReceiptData d = mapTransactionToReceiptData(
            business(), std::nullopt, QStringLiteral("x"), english(),
            sale({}, {}, {{"discountType", c.type}, {"discountAmount", c.amount}}), rollTemplate());
        EXPECT_EQ(d.discountDisplayValue, QString::fromLatin1(c.shown)) << c.type;
    }
    for (const char* riyal : {" ﷼ ", "ريال"})
        EXPECT_EQ(mapTransactionToReceiptData(business(QString::fromUtf8(riyal)), std::nullopt, {}, english(), sale({}, {}),
                                              rollTemplate())
                      .currencySymbol,
                  QStringLiteral("QAR"));
    const ReceiptData bare = mapTransactionToReceiptData(business(QString(), false), std::nullopt, {}, english(),
                                                         sale({}, {}), rollTemplate());
    EXPECT_EQ(bare.currencySymbol, QString());
    EXPECT_FALSE(bare.address.has_value());
    EXPECT_FALSE(bare.website.has_value());
}

// A line of a variation prints the variation's own sub-SKU, not the parent
// product's SKU; a line without one falls back to the product's.
TEST(ReceiptMapper, VariationLinePrintsItsOwnSubSku)
{
    struct Case {
        const char* name;
        std::optional<QString> variationSku;
        std::optional<QString> soldSku;
        QString printed;
    } cases[] = {
        {"the line's variation", QStringLiteral("MH0002-L"), std::nullopt, QStringLiteral("MH0002-L")},
        {"the sold variation", std::nullopt, QStringLiteral("MH0002-XL"), QStringLiteral("MH0002-XL")},
        {"blank sub-SKU", QStringLiteral("  "), std::nullopt, QStringLiteral("T1")},
        {"no variation", std::nullopt, std::nullopt, QStringLiteral("T1")},
    };
    for (const Case& c : cases) {
        SellDetailsModel s = sale({line(1, 10, 0, QStringLiteral("Large"))}, {});
        SellLine& l = s.sellLines.first();
        l.variation->subSku = c.variationSku;
        if (c.soldSku) {
            VariationDetail sold;
            sold.id = 1;
            sold.subSku = c.soldSku;
            l.soldVariationDetails = sold;
        }
        const ReceiptData d = mapTransactionToReceiptData(business(), std::nullopt, {}, english(), s, rollTemplate());
        ASSERT_EQ(d.lines.size(), 1);
        EXPECT_EQ(d.lines[0].subSku, c.printed) << c.name;
    }
}

// The built-in templates' heading and footer are printed in the receipt's
// language; a text the user wrote stays as written.
TEST(ReceiptMapper, BuiltInTemplateTextsFollowTheReceiptLanguage)
{
    const std::unique_ptr<S> arabic = lookupS(QLocale(QStringLiteral("ar")));
    const InvoiceTemplateSettings settings = InvoiceTemplateSettings::initial();
    const SingleInvoiceTemplate roll = *settings.templateFor(PdfPageType::roll80);
    const SingleInvoiceTemplate a4 = *settings.templateFor(PdfPageType::a4);
    const ReceiptData rollReceipt = mapTransactionToReceiptData(business(), std::nullopt, {}, *arabic, sale({}, {}), roll);
    EXPECT_EQ(rollReceipt.invoiceHeading, QStringLiteral("فاتورة"));
    EXPECT_EQ(rollReceipt.footerText, QStringLiteral("شكراً لكم!"));
    const ReceiptData a4Receipt = mapTransactionToReceiptData(business(), std::nullopt, {}, *arabic, sale({}, {}), a4);
    EXPECT_EQ(a4Receipt.invoiceHeading, arabic->receipt_taxInvoice());
    EXPECT_EQ(a4Receipt.footerText, arabic->invoiceTemplate_thankYouForYourBusiness());

    SingleInvoiceTemplate edited = roll;
    edited.invoiceHeading = QStringLiteral("Receipt");
    edited.footerText = QStringLiteral("See you soon");
    const ReceiptData own = mapTransactionToReceiptData(business(), std::nullopt, {}, *arabic, sale({}, {}), edited);
    EXPECT_EQ(own.invoiceHeading, QStringLiteral("Receipt"));
    EXPECT_EQ(own.footerText, QStringLiteral("See you soon"));
}

// The receipt's record dump keeps the customer by id and the payment lines
// without card or account details: the log is read by whoever services the
// machine.
TEST(ReceiptMapper, TheLoggedSaleHoldsNoCustomerOrPaymentDetail)
{
    QJsonObject card = payment(25, "card");
    card.insert("cardNumber", "4111111111111111");
    card.insert("cardSecurity", "737");
    card.insert("cardHolderName", "Mara Lindqvist");
    card.insert("bankAccountNumber", "DE89370400440532013000");
    const QJsonObject customer{{"id", 41},
                               {"name", "Mara Lindqvist"},
                               {"email", "mara@lindqvist.test"},
                               {"mobile", "+49 151 5550 2003"},
                               {"addressLine1", "Hafenstr. 3"},
                               {"city", "Kiel"},
                               {"zipCode", "24103"}};
    const SellDetailsModel s = sale({line(1, 25, 0)}, {card},
                                    QJsonObject{{"contact", customer}, {"invoiceNo", "INV-LOG-41"}});
    mapTransactionToReceiptData(business(), std::nullopt, QStringLiteral("Mara Lindqvist"), english(), s, rollTemplate());

    QFile file(LoggingService::logFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QString dump;
    for (const QString& l : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
        if (l.contains(QLatin1String("Raw invoice data (sell)")) && l.contains(QLatin1String("INV-LOG-41")))
            dump = l;
    ASSERT_FALSE(dump.isEmpty());
    for (const char* detail : {"Lindqvist", "mara@", "5550", "Hafenstr", "Kiel", "24103", "4111", "737", "DE8937"})
        EXPECT_FALSE(dump.contains(QLatin1String(detail))) << detail;
    EXPECT_TRUE(dump.contains(QLatin1String("\"contact\":{\"id\":41}"))) << dump.toStdString();
}

TEST(PurchaseMapper, TitlesDueAndUnreadableDate)
{
    ReceiptPurchase p;
    p.transactionDate = QStringLiteral("2026-03-05 14:07:09");
    p.finalTotal = 100;
    p.supplierName = QStringLiteral("Acme");
    p.paymentLines = {{QStringLiteral("60"), QStringLiteral("cash"), QStringLiteral("2026-03-05")},
                      {QStringLiteral("50"), QStringLiteral("card"), QStringLiteral("2026-03-05")}};
    p.purchaseLines = {{2, QStringLiteral("7.5"), QStringLiteral("Tea"), {}, {}, {}}};
    const ReceiptData d = mapPurchaseToReceiptData(business(), p, english());
    EXPECT_EQ(d.invoiceNo, QStringLiteral("Not available"));
    EXPECT_FALSE(d.qrCodeText.has_value());
    EXPECT_EQ(d.totalDue, QStringLiteral("-10.00"));
    EXPECT_EQ(d.lines[0].lineTotal, 15);
    EXPECT_EQ(d.customerInfo, QStringLiteral("Acme"));
    EXPECT_EQ(mapPurchaseToReceiptData(business(), p, english(), true).invoiceHeading,
              QStringLiteral("Purchase Return Invoice"));
    p.transactionDate = QStringLiteral("yesterday");
    EXPECT_THROW(mapPurchaseToReceiptData(business(), p, english()), std::runtime_error);
}

// A purchase invoice adds up: the shipping is on it, the supplier is named as
// such, the payments are money and the order's discount is not an item one.
TEST(PurchaseMapper, ShippingSupplierPaymentsAndTheOrderDiscount)
{
    ReceiptPurchase p;
    p.transactionDate = QStringLiteral("2026-03-05 14:07:09");
    p.totalBeforeTax = 110;
    p.discountAmount = 8.6;
    p.taxAmount = 7.1;
    p.shippingCharges = 5;
    p.finalTotal = 113.5;
    p.supplierName = QStringLiteral("Acme");
    p.paymentLines = {{QStringLiteral("50.0000"), QStringLiteral("cash"), QStringLiteral("2026-03-05")}};
    p.purchaseLines = {{2, QStringLiteral("55"), QStringLiteral("Tea"), {}, {}, {}}};
    const S& s = english();
    const ReceiptData d = mapPurchaseToReceiptData(business(), p, s);
    EXPECT_EQ(d.shippingCharges, std::optional<QString>(QStringLiteral("5.00")));
    EXPECT_EQ(d.shippingChargesLabel, std::optional<QString>(s.receipt_total_shipping()));
    EXPECT_EQ(d.customerLabel, std::optional<QString>(s.purchase_print_supplier()));
    ASSERT_EQ(d.payments.size(), 1);
    EXPECT_EQ(d.payments[0].amount, QStringLiteral("50.00"));
    EXPECT_EQ(d.totalPaid, QStringLiteral("50.00"));
    EXPECT_EQ(d.totalDue, QStringLiteral("63.50"));
    EXPECT_EQ(d.discountLabel, std::optional<QString>(s.salesScreens_discount()));
    EXPECT_NE(*d.discountLabel, s.receipt_total_itemDiscount());
}

// A sale is found by its server id, by minus its local id, and by a positive
// local id that no server copy has.
TEST(LocalSaleLookup, FindsTheSaleByServerIdOrLocalId)
{
    QList<qint64> asked;
    LocalSaleLookup lookup = [&asked](qint64 modelId) -> QCoro::Task<std::optional<SellDetailsModel>> {
        asked.append(modelId);
        if (modelId == 40 || modelId == -5)
            co_return sale({}, {}, {{"id", modelId}});
        co_return std::nullopt;
    };
    EXPECT_EQ(awaitTask(findLocalSale(lookup, 40))->id, 40);
    EXPECT_EQ(awaitTask(findLocalSale(lookup, -5))->id, -5);
    EXPECT_EQ(awaitTask(findLocalSale(lookup, 5))->id, -5);
    EXPECT_FALSE(awaitTask(findLocalSale(lookup, 6)).has_value());
    EXPECT_EQ(asked, (QList<qint64>{40, -5, 5, -5, 6, -6}));
}

} // namespace
