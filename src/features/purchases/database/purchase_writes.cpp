/*
 * Turns purchases into rows and back, and applies their effect on stock and prices. For a purchase
 * entered here, resolveLinesIn finds the stored product, variation and unit of each line, and its
 * result feeds lineRows, addStockIn and writePricesIn. For a purchase from the server,
 * downloadTargetIn decides whether the stored row may be touched before writeDownloadedIn replaces
 * header and lines. localDetailsIn goes the other way and rebuilds the details from the tables.
 * All database functions use the caller's connection and open no transaction, so the caller must
 * group them.
 */
#include "features/purchases/database/purchase_writes.h"

#include "core/database/connection.h"
#include "core/database/queued_operation_dao.h"
#include "core/json/json_fields.h"
#include "core/logging/logger.h"
#include "core/utils/app_exception.h"
#include "features/business_locations/database/business_locations_table.h"
#include "features/contacts/database/customers_table.h"
#include "features/products/database/products_table.h"
#include "features/products/database/variation_dao.h"
#include "features/products/database/variations_table.h"
#include "features/purchases/database/purchase_dao.h"
#include "features/tax_rates/database/tax_rates_table.h"
#include "features/units/database/units_table.h"
#include "generated/failure_text.h"

#include <QJsonArray>
#include <QLocale>
#include <QRegularExpression>

namespace purchase_writes {

namespace {

// Works for any table whose row type has a serverId member; the result is empty when no row
// carries that id.
template <class Row, class Comp>
std::optional<Row> byServerId(Connection& c, const Table<Row, Comp>& t, qint64 serverId)
{
    return t.selectOne(c, Query(t.col(&Row::serverId) == serverId));
}

std::optional<VariationDbEntity> variationByServerId(Connection& c, qint64 serverId)
{
    return byServerId(c, variationsTable, serverId);
}

std::optional<UnitDbEntity> unitByServerId(Connection& c, qint64 serverId)
{
    return byServerId(c, unitsTable, serverId);
}

// How many base units one unit of `subUnitId` is (1 without a sub-unit or a multiplier).
std::optional<double> multiplierIn(Connection& c, const std::optional<qint64>& subUnitId)
{
    // No sub-unit means the quantity is already in base units.
    if (!subUnitId)
        return 1.0;
    const auto unit = unitByServerId(c, *subUnitId);
    // An unknown unit is reported as empty and not as 1, so that each caller can choose:
    // resolveLinesIn refuses the purchase, while moveStockIn logs it and counts in base units.
    if (!unit)
        return std::nullopt;
    // A missing, zero or negative multiplier counts as 1; a zero would otherwise wipe out the
    // stock movement and a negative one would reverse it.
    return unit->baseUnitMultiplier && *unit->baseUnitMultiplier > 0 ? *unit->baseUnitMultiplier : 1.0;
}

// The shortest text that reads back as the number, with ".0" on whole numbers.
QString decimalText(double v)
{
    // 12 gives "12" and becomes "12.0"; 12.5 stays "12.5"; 1e+20 already has an exponent, where a
    // trailing ".0" would make the text unreadable as a number.
    QString t = QString::number(v, 'g', QLocale::FloatingPointShortest);
    if (!t.contains(QLatin1Char('.')) && !t.contains(QLatin1Char('e')) && !t.contains(QLatin1String("inf"))
        && !t.contains(QLatin1String("nan")))
        t += QStringLiteral(".0");
    return t;
}

// Text that does not read as a number is stored as 0 and does not stop the write.
double storedPriceOf(const QString& text) { return doubleFromString(QJsonValue(text)).value_or(0.0); }

// The server's payments of a purchase as the shared payment line.
QList<PaymentLine> sharedPayments(const QList<purchase_details::PaymentLine>& lines)
{
    QList<PaymentLine> out;
    // Converted through JSON, so a field carries over when both types use the same key for it.
    for (const purchase_details::PaymentLine& l : lines)
        out.append(PaymentLine::fromJson(l.toJson()));
    return out;
}

QList<PaymentLine> sharedPayments(const QList<PurchasePaymentLine>& lines)
{
    QList<PaymentLine> out;
    for (const PurchasePaymentLine& l : lines) {
        // These payments have no JSON step: just the fields set here are carried, and the others
        // keep the defaults of PaymentLine.
        PaymentLine p(l.method, l.paidOn);
        p.id = l.id;
        p.transactionId = l.transactionId;
        p.amount = l.amount;
        p.paymentRefNo = l.paymentRefNo;
        p.accountId = l.accountId;
        out.append(p);
    }
    return out;
}

// The payments of a stored row as the details show them.
QList<purchase_details::PaymentLine> detailsPayments(const DbPurchase& row, qint64 shownId)
{
    QList<purchase_details::PaymentLine> out;
    for (const PaymentLine& p : storedPayments(row.paymentLines)) {
        purchase_details::PaymentLine l;
        l.id = p.id.value_or(0);
        // Uses the id the purchase is shown under, which is the negative row id while the purchase
        // has no server id, so payments and header agree.
        l.transactionId = shownId;
        // What the stored payment does not say is taken from its purchase: the business here, and
        // the creator and the contact paid further down.
        l.businessId = p.businessId.value_or(row.businessId);
        l.isReturn = p.isReturn;
        l.amount = decimalText(p.amountValue());
        l.method = p.method;
        l.transactionNo = p.transactionNo;
        l.cardTransactionNumber = p.cardTransactionNumber;
        l.cardNumber = p.cardNumber;
        l.cardType = p.cardType.value_or(QStringLiteral("credit"));
        l.chequeNumber = p.chequeNumber;
        l.bankAccountNumber = p.bankAccountNumber;
        l.paidOn = p.paidOn;
        l.createdBy = p.createdBy.value_or(row.createdBy);
        l.isAdvance = p.isAdvance.value_or(0);
        l.paymentFor = p.paymentFor.value_or(row.contactId);
        l.parentId = p.parentId;
        l.note = p.note;
        l.paymentRefNo = p.paymentRefNo.value_or(QString());
        l.accountId = p.accountId;
        l.createdAt = p.createdAt.value_or(QString());
        l.updatedAt = p.updatedAt.value_or(QString());
        out.append(l);
    }
    return out;
}

// The header of a purchase the server describes (its details or an element
// of the latest list: the same fields under the same names), as a synced row.
template <class Purchase>
PurchasesTableCompanion headerOf(const Purchase& p, qint64 createdBy)
{
    // A transaction date that cannot be read becomes the current time, as the column is required.
    // The exchange rate is set to 1.0 here; writeDownloadedIn puts a stored rate back.
    auto c = PurchasesTableCompanion::insert(p.businessId, p.locationId, p.contactId, p.status, p.paymentStatus,
                                             parseLocalDateTime(p.transactionDate).value_or(QDateTime::currentDateTime()),
                                             1.0, createdBy, p.totalBeforeTax, p.finalTotal);
    c.refNo = p.refNo;
    c.taxId = p.tax ? std::optional<qint64>(p.tax->id) : std::nullopt;
    c.discountType = p.discountType;
    // The explicit optional marks the column as present with a value, which is different from an
    // absent field that is not written.
    c.discountAmount = std::optional<double>(p.discountAmount);
    c.shippingDetails = p.shippingDetails;
    c.shippingCharges = p.shippingCharges ? std::optional<double>(storedPriceOf(*p.shippingCharges)) : std::nullopt;
    c.additionalNotes = p.additionalNotes;
    c.payTermNumber = p.payTermNumber;
    c.payTermType = p.payTermType;
    c.taxAmount = std::optional<double>(p.taxAmount);
    // Goes through storedPaymentsText, so card details from the server are cut down in the same
    // way as those entered here.
    c.paymentLines = storedPaymentsText(sharedPayments(p.paymentLines));
    c.serverId = std::optional<qint64>(p.id);
    // What came from the server has nothing left to send, so the row starts out synced and not
    // deleted.
    c.isSynced = true;
    c.needsSync = false;
    c.isDeletedLocally = false;
    return c;
}

// The common shape for lines of both server answers, so that replaceLinesIn needs no template.
// Prices stay as text until the row is built.
struct DownloadedLine {
    qint64 productId = 0;
    qint64 variationId = 0;
    double quantity = 0.0;
    QString purchasePrice;
    QString purchasePriceIncTax;
    std::optional<qint64> subUnitId;
    PurchaseLineTerms terms;
};

// The line `l` itself initialises `terms`, so a Line type must be usable as a PurchaseLineTerms.
template <class Line>
QList<DownloadedLine> downloadedLines(const QList<Line>& lines)
{
    QList<DownloadedLine> out;
    out.reserve(lines.size());
    for (const Line& l : lines)
        out.append({l.productId, l.variationId, l.quantity, l.purchasePrice, l.purchasePriceIncTax,
                    l.subUnit ? std::optional<qint64>(l.subUnit->id) : std::nullopt, l});
    return out;
}

// Replaces the lines of row `id` with the server's: the lot, its dates and
// the terms of each line with them.
void replaceLinesIn(Connection& c, qint64 id, const QList<DownloadedLine>& lines)
{
    // The old lines are removed and not matched one by one: a stored line keeps no server id to
    // match on. Line row ids therefore change with each download, and the caller's transaction
    // must cover both the delete and the insert.
    PurchaseLineDao::deleteLinesIn(c, id);
    QList<PurchaseLinesTableCompanion> rows;
    for (const DownloadedLine& l : lines) {
        auto row = PurchaseLinesTableCompanion::insert(id, l.variationId, l.quantity, storedPriceOf(l.purchasePrice),
                                                       storedPriceOf(l.purchasePriceIncTax));
        // A product that is not stored here does not stop the download. The line is saved without
        // its local id, and localDetailsIn then leaves it out.
        if (const auto product = byServerId(c, productsTable, l.productId))
            row.productLocalId = std::optional<qint64>(product->localId);
        row.subUnitId = l.subUnitId;
        const PurchaseLineTerms& t = l.terms;
        row.lotNumber = t.lotNumber;
        row.mfgDate = parseLocalDateTime(t.mfgDate);
        row.expDate = parseLocalDateTime(t.expDate);
        row.ppWithoutDiscount = t.ppWithoutDiscount;
        // This column cannot hold null, so a discount the server did not give stays absent; the
        // same goes for the item tax below.
        if (t.discountPercent)
            row.discountPercent = *t.discountPercent;
        if (t.itemTax)
            row.itemTax = *t.itemTax;
        row.taxId = t.taxId;
        rows.append(row);
    }
    PurchaseLineDao::insertAllIn(c, rows);
}

// Any status other than completed counts as unsent, including that of an operation which failed. A
// row with no queued operation gives false.
bool hasUnsentOperation(Connection& c, qint64 id)
{
    for (const QueuedOperation& op : QueuedOperationDao::operationsOfIn(c, QStringLiteral("Purchase"), id))
        if (op.status != QueuedOperation::kStatusCompleted)
            return true;
    return false;
}

// The stored row a downloaded copy may replace: none for a new one; a row
// with an unsent change or deleted here is kept as it is (`keep`).
std::optional<DbPurchase> downloadTargetIn(Connection& c, qint64 serverId, bool& keep)
{
    keep = false;
    const auto row = PurchaseDao::byServerIdIn(c, serverId);
    if (!row)
        return std::nullopt;
    // Any one of the three signs is enough. The queue is read last, and only when the row's own
    // flags have not already settled the answer.
    if (row->needsSync || row->isDeletedLocally
        || hasUnsentOperation(c, row->id))
        keep = true;
    return row;
}

// Inserts the header when `stored` is empty and replaces that row otherwise, then rewrites the
// lines; answers the row id. It does not look at unsent changes, so the caller must have tested
// `keep` first.
qint64 writeDownloadedIn(Connection& c, const PurchasesTableCompanion& header, const std::optional<DbPurchase>& stored,
                         const QList<DownloadedLine>& lines)
{
    qint64 id = 0;
    if (stored) {
        id = stored->id;
        PurchasesTableCompanion replacing = header;
        // Its own reference and creator stay as they were stored.
        replacing.localId = stored->localId;
        replacing.createdBy = stored->createdBy;
        // headerOf has set 1.0, which would overwrite the stored rate: a purchase saved at 3.75
        // must stay at 3.75.
        replacing.exchangeRate = stored->exchangeRate;
        PurchaseDao::replaceIn(c, id, replacing);
        // replace resets the flags; a synced copy is what it holds.
        PurchasesTableCompanion flags;
        flags.isSynced = true;
        PurchaseDao::updateColumnsIn(c, id, flags);
    } else {
        id = PurchaseDao::insertIn(c, header);
    }
    replaceLinesIn(c, id, lines);
    return id;
}

} // namespace

std::optional<QString> storedPaymentsText(const QList<PaymentLine>& payments)
{
    // No payments are stored as null and not as "[]"; storedPayments reads null back as an empty
    // list.
    if (payments.isEmpty())
        return std::nullopt;
    QJsonArray list;
    // Each payment is copied, so masking the card here leaves the caller's payment unchanged.
    for (PaymentLine p : payments) {
        // What shows a payment, never what would let a card be used.
        if (p.cardNumber) {
            // Spaces and dashes are dropped before counting: "5555-6666-7777-8888" is stored as
            // "**** 8888", while a number of four digits or fewer is stored as its digits.
            const QString digits = QString(*p.cardNumber).remove(QRegularExpression(QStringLiteral("\\D")));
            p.cardNumber = digits.size() > 4 ? QStringLiteral("**** ") + digits.right(4) : digits;
        }
        p.cardSecurity.reset();
        p.cardMonth.reset();
        p.cardYear.reset();
        p.cardHolderName.reset();
        list.append(p.toJson());
    }
    return jsonfields::compactText(list);
}

QList<PaymentLine> storedPayments(const std::optional<QString>& text)
{
    QList<PaymentLine> out;
    const std::optional<QJsonArray> list = jsonfields::decodeJsonArray(text);
    // Null and text that is not a JSON array both end here with an empty list.
    if (!list)
        return out;
    for (const QJsonValue& v : *list) {
        // Caught per payment, so one unreadable element is logged and dropped while the rest of
        // the list is kept.
        try {
            out.append(PaymentLine::fromJson(v.toObject()));
        } catch (const std::exception& e) {
            logger().warning(QStringLiteral("[PurchaseRepo] A stored payment line does not read: ") + QString::fromUtf8(e.what()));
        }
    }
    return out;
}

QString paymentStatusOf(const QList<PaymentLine>& payments, double finalTotal)
{
    double paid = 0.0;
    for (const PaymentLine& p : payments)
        paid += p.isReturn ? -p.amountValue() : p.amountValue();
    if (paid <= 0.004)
        return QStringLiteral("due");
    return paid + 0.005 >= finalTotal ? QStringLiteral("paid") : QStringLiteral("partial");
}

std::optional<QDateTime> parseLocalDateTime(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QString t = text->trimmed();
    // These forms carry no zone and are taken as local time; a day alone becomes the start of that
    // day.
    for (const char* format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd"}) {
        QDateTime d = QDateTime::fromString(t, QString::fromLatin1(format));
        if (d.isValid())
            return d;
    }
    // ISO text may name a zone, so it is converted: 10:00Z becomes 12:00 on a computer at UTC+2.
    // Text that no form fits gives an empty result, and each caller decides what that means.
    QDateTime iso = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!iso.isValid())
        iso = QDateTime::fromString(t, Qt::ISODate);
    if (iso.isValid())
        return iso.toLocalTime();
    return std::nullopt;
}

// Looks up every line before anything is written and throws at the first product, variation or
// unit that is not stored, with the server id in the message. The result has one entry per input
// line, in the same order.
QList<ResolvedLine> resolveLinesIn(Connection& c, const QList<PurchaseLineInput>& lines)
{
    QList<ResolvedLine> out;
    out.reserve(lines.size());
    for (const PurchaseLineInput& line : lines) {
        const auto product = byServerId(c, productsTable, line.productId);
        if (!product)
            throw l10n::failure([&](const S& s) { return s.purchaseScreens_failure_productNotStored(QString::number(line.productId)); });
        const auto variation = variationByServerId(c, line.variationId);
        if (!variation)
            throw l10n::failure([&](const S& s) { return s.purchaseScreens_failure_variationNotStored(QString::number(line.variationId)); });
        const std::optional<double> multiplier = multiplierIn(c, line.subUnitId);
        // multiplierIn is empty only when a sub-unit was given, so reading *line.subUnitId in the
        // message is valid.
        if (!multiplier)
            throw l10n::failure([&](const S& s) { return s.purchaseScreens_failure_unitNotStored(QString::number(*line.subUnitId)); });
        out.append(ResolvedLine{line, product->localId, variation->localId, *multiplier});
    }
    return out;
}

// An empty answer means that no order tax was chosen. A chosen rate that is not stored throws, so
// that it cannot be mistaken for "no tax".
std::optional<double> orderTaxPercentIn(Connection& c, const std::optional<qint64>& taxId)
{
    if (!taxId)
        return std::nullopt;
    const auto rate = byServerId(c, taxRatesTable, *taxId);
    if (!rate)
        throw l10n::failure([&](const S& s) { return s.purchaseScreens_failure_taxRateMissing(QString::number(*taxId)); });
    return rate->amount;
}

// Builds the rows but does not write them. The quantity stays in the unit it was entered in, next
// to its sub-unit; the multiplier is not stored, and moveStockIn looks it up again.
QList<PurchaseLinesTableCompanion> lineRows(qint64 purchaseId, const QList<ResolvedLine>& lines)
{
    QList<PurchaseLinesTableCompanion> rows;
    rows.reserve(lines.size());
    for (const ResolvedLine& r : lines) {
        const PurchaseLineInput& l = r.input;
        auto row = PurchaseLinesTableCompanion::insert(purchaseId, l.variationId, l.quantity, l.purchasePrice.value_or(0.0),
                                                       l.purchasePriceIncTax.value_or(0.0));
        row.productLocalId = std::optional<qint64>(r.productLocalId);
        // Without a price before discount the purchase price stands in: an input with only a
        // purchase price of 80 stores 80 in both columns. With neither, 0 is stored.
        row.ppWithoutDiscount = std::optional<double>(l.ppWithoutDiscount.value_or(l.purchasePrice.value_or(0.0)));
        row.discountPercent = l.discountPercent;
        row.itemTax = l.itemTax.value_or(0.0);
        row.taxId = l.purchaseLineTaxId;
        row.lotNumber = l.lotNumber;
        row.mfgDate = parseLocalDateTime(l.mfgDate);
        row.expDate = parseLocalDateTime(l.expDate);
        row.subUnitId = l.subUnitId;
        rows.append(row);
    }
    return rows;
}

// Applies stored lines to the stock of one location; `sign` is 1 to add them and -1 to take them
// back. Three boxes of 12 with sign -1 change the stock by -36.
void moveStockIn(Connection& c, const QList<DbPurchaseLine>& lines, qint64 locationId, double sign)
{
    for (const DbPurchaseLine& line : lines) {
        const auto variation = variationByServerId(c, line.variationId);
        if (!variation) {
            logger().error(QStringLiteral("Cannot adjust stock: Variation with server ID %1 not found locally.").arg(line.variationId));
            // A line without its variation is logged and passed over, so the other lines still
            // move their stock.
            continue;
        }
        std::optional<double> multiplier = multiplierIn(c, line.subUnitId);
        // The goods still have to move when the unit is gone, so this does not throw as
        // resolveLinesIn does.
        if (!multiplier) {
            logger().warning(QStringLiteral("The unit with server ID %1 of a purchase line is no longer stored; its "
                                            "quantity is counted in base units.")
                                 .arg(*line.subUnitId));
            multiplier = 1.0;
        }
        VariationDao::incrementStockForPurchaseIn(c, variation->localId, locationId, sign * line.quantity * *multiplier);
    }
}

// For lines just resolved: variation and multiplier are already known, so nothing is looked up and
// no line can be skipped. Two boxes of 12 add 24.
void addStockIn(Connection& c, const QList<ResolvedLine>& lines, qint64 locationId)
{
    for (const ResolvedLine& line : lines)
        VariationDao::incrementStockForPurchaseIn(c, line.variationLocalId, locationId, line.input.quantity * line.multiplier);
}

void writePricesIn(Connection& c, const QList<ResolvedLine>& lines)
{
    // One log line for the purchase: a line per variation costs more than
    // the price writes themselves on a long purchase.
    QStringList written;
    for (const ResolvedLine& line : lines) {
        // A price left empty in the input stays absent in the companion, so the stored price is
        // kept.
        VariationsCompanion prices;
        if (line.input.purchasePrice)
            prices.defaultPurchasePrice = line.input.purchasePrice;
        if (line.input.sellingPriceIncTax)
            prices.sellPriceIncTax = line.input.sellingPriceIncTax;
        // Skips the update when neither price was entered, as there would be no column to set. If
        // a variation occurs on two lines, the price of the later line remains.
        if (prices.defaultPurchasePrice.present() || prices.sellPriceIncTax.present())
            variationsTable.update(c, prices, variationsTable.col(&VariationDbEntity::localId) == line.variationLocalId);
        written << QStringLiteral("%1: Purchase=%2, Sell=%3")
                       .arg(line.variationLocalId)
                       .arg(jsonfields::text(line.input.purchasePrice), jsonfields::text(line.input.sellingPriceIncTax));
    }
    if (!written.isEmpty())
        logger().debug(QStringLiteral("Updated prices for variation local IDs ") + written.join(QStringLiteral("; ")));
}

std::optional<PurchaseDetails> localDetailsIn(Connection& c, qint64 purchaseId)
{
    // A negative id is a row id with its sign turned, used for purchases the server has not
    // numbered: -7 reads row 7, while 42 reads the purchase with server id 42.
    const std::optional<DbPurchase> row =
        purchaseId < 0 ? PurchaseDao::byIdIn(c, -purchaseId) : PurchaseDao::byServerIdIn(c, purchaseId);
    if (!row) {
        logger().warning(QStringLiteral("[PurchaseRepo] Could not find purchase with ID %1 in local DB.").arg(purchaseId));
        return std::nullopt;
    }
    // The same rule in reverse. A purchase asked for by its negative id is shown under its server
    // id once it has one.
    const qint64 shownId = row->serverId ? *row->serverId : -row->id;

    PurchaseData d;
    d.id = shownId;
    d.businessId = row->businessId;
    d.locationId = row->locationId;
    d.type = row->type;
    d.status = row->status;
    d.paymentStatus = row->paymentStatus;
    d.refNo = row->refNo;
    d.additionalNotes = row->additionalNotes;
    d.contactId = row->contactId;
    d.shippingCharges = decimalText(row->shippingCharges.value_or(0.0));
    d.roundOffAmount = QStringLiteral("0.0");
    d.transactionDate = row->transactionDate.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    d.totalBeforeTax = row->totalBeforeTax;
    d.finalTotal = row->finalTotal;
    d.taxAmount = row->taxAmount.value_or(0.0);
    // The discount as entered, with its type, as the server gives it: an
    // edit opened from here keeps it, the screens and the invoice show its
    // money (PurchaseData::discountMoney).
    d.discountType = row->discountType;
    d.discountAmount = row->discountAmount.value_or(0.0);
    // The order tax, so that an edit keeps it and the invoice names it.
    if (row->taxId) {
        const auto rate = byServerId(c, taxRatesTable, *row->taxId);
        // The tax id is kept even if the rate is no longer stored; only its name is then empty.
        d.tax = purchase_details::Tax{*row->taxId, rate ? rate->name : QString()};
    }
    d.paymentLines = detailsPayments(*row, shownId);
    d.payTermNumber = row->payTermNumber;
    d.payTermType = row->payTermType;
    d.shippingDetails = row->shippingDetails;

    const auto customer = byServerId(c, customersTable, row->contactId);
    // The row was found by its server id, so that id is present and can be read. -1 marks a
    // contact that is not stored.
    d.contact.id = customer ? *customer->serverId : -1;
    d.contact.name = customer && !customer->name.isNull() ? customer->name : QStringLiteral("Unknown Supplier");
    d.contact.supplierBusinessName = customer ? customer->supplierBusinessName.value_or(QString()) : QString();
    if (customer)
        d.contact.contactId = QString::number(*customer->serverId);
    d.contact.mobile = customer ? customer->mobile : std::nullopt;

    // Locations are matched on `id`, where the other tables here are matched on serverId.
    const auto location = businessLocationsTable.selectOne(
        c, Query(businessLocationsTable.col(&BusinessLocationDbEntity::id) == row->locationId));
    BusinessLocation& loc = d.location;
    // The placeholder is set first and stays when the location is not stored or has no name.
    loc.name = QStringLiteral("Unknown Location");
    if (location) {
        loc.id = location->id;
        loc.businessId = location->businessId;
        if (location->name)
            loc.name = location->name;
        loc.landmark = location->landmark;
        loc.country = location->country;
        loc.state = location->state;
        loc.city = location->city;
        loc.zipCode = location->zipCode;
        loc.invoiceSchemeId = location->invoiceSchemeId;
        loc.invoiceLayoutId = location->invoiceLayoutId;
        loc.sellingPriceGroupId = location->sellingPriceGroupId;
        loc.printReceiptOnInvoice = location->printReceiptOnInvoice;
        loc.receiptPrinterType = location->receiptPrinterType;
        loc.printerId = location->printerId;
        loc.mobile = location->mobile;
        loc.email = location->email;
        loc.website = location->website;
        loc.customField1 = location->customField1;
        loc.customField2 = location->customField2;
        loc.customField3 = location->customField3;
        loc.customField4 = location->customField4;
    }
    loc.isActive = true;

    for (const DbPurchaseLine& line : PurchaseLineDao::linesOfIn(c, row->id)) {
        // A line needs both its product and its variation to be shown. One without them is left
        // out, while the totals still come from the header, so the lines shown may add up to less.
        if (!line.productLocalId)
            continue;
        const auto product = productsTable.selectOne(c, Query(productsTable.col(&ProductDbEntity::localId) == *line.productLocalId));
        const auto variation = variationByServerId(c, line.variationId);
        if (!product || !variation)
            continue;
        // The product's own unit, not the one the line was bought in; that one goes into l.subUnit
        // below.
        const auto unit = unitByServerId(c, product->unitId.value_or(0));
        PurchaseUnit u;
        u.id = unit && unit->serverId ? *unit->serverId : 0;
        u.actualName = unit ? unit->actualName : QStringLiteral("N/A");
        u.shortName = unit ? unit->shortName : QStringLiteral("N/A");

        PurchaseLine l;
        l.id = line.id;
        l.transactionId = shownId;
        // Products and variations follow the rule of the purchase id: the server id if there is
        // one, otherwise the negative local id.
        l.product.id = product->serverId ? *product->serverId : -product->localId;
        l.product.name = product->name;
        l.product.sku = product->sku.value_or(QString());
        l.product.imageUrl = product->imageUrl.value_or(QString());
        l.product.unitId = product->unitId.value_or(0);
        l.product.unit = u;
        purchase_details::Variation& v = l.variations;
        v.id = variation->serverId ? *variation->serverId : -variation->localId;
        v.name = variation->name;
        v.productId = l.product.id;
        v.subSku = variation->subSku.value_or(QString());
        v.productVariationId = variation->productVariationId.value_or(0);
        v.defaultPurchasePrice = decimalText(variation->defaultPurchasePrice.value_or(0.0));
        v.defaultSellPrice = decimalText(variation->defaultSellPrice.value_or(0.0));
        v.sellPriceIncTax = decimalText(variation->sellPriceIncTax.value_or(0.0));
        v.productVariation = PurchaseProductVariation{v.productVariationId, QStringLiteral("Default")};
        l.productId = l.product.id;
        l.variationId = v.id;
        l.quantity = line.quantity;
        l.purchasePrice = decimalText(line.purchasePrice);
        l.purchasePriceIncTax = decimalText(line.purchasePriceIncTax);
        if (line.subUnitId)
            if (const auto sub = unitByServerId(c, *line.subUnitId))
                l.subUnit = PurchaseUnit{*line.subUnitId, sub->actualName, sub->shortName};
        l.lotNumber = line.lotNumber;
        // Dates of manufacture and expiry are shown as a day only, without conversion to another
        // zone that could shift the day.
        auto day = [](const std::optional<QDateTime>& d) {
            return d ? std::optional<QString>(d->toString(QStringLiteral("yyyy-MM-dd"))) : std::nullopt;
        };
        l.mfgDate = day(line.mfgDate);
        l.expDate = day(line.expDate);
        // Rows saved before the price before discount was kept hold 0 there.
        if (line.ppWithoutDiscount && (*line.ppWithoutDiscount != 0.0 || line.purchasePrice == 0.0))
            l.ppWithoutDiscount = line.ppWithoutDiscount;
        l.discountPercent = line.discountPercent;
        l.itemTax = line.itemTax;
        l.taxId = line.taxId;
        d.purchaseLines.append(l);
    }
    return PurchaseDetails{d};
}

// Makes sure a row exists for this server purchase and answers its row id. A stored row is left as
// it is, with or without unsent changes, so a second call with the same purchase writes nothing. A
// new row gets 0 as its creator.
qint64 storeServerCopyIn(Connection& c, const PurchaseData& purchase)
{
    bool keep = false;
    const auto stored = downloadTargetIn(c, purchase.id, keep);
    if (stored)
        return stored->id;
    return writeDownloadedIn(c, headerOf(purchase, 0), std::nullopt, downloadedLines(purchase.purchaseLines));
}

// Unlike storeServerCopyIn, this refreshes rows that are already stored. The answer counts
// purchases inserted or replaced; those kept for an unsent change or a local deletion are not
// counted.
int storeDownloadedIn(Connection& c, const QList<PurchaseWithDetails>& purchases)
{
    int written = 0;
    for (const PurchaseWithDetails& p : purchases) {
        bool keep = false;
        const auto stored = downloadTargetIn(c, p.id, keep);
        if (keep) {
            logger().info(QStringLiteral("[PurchaseRepo] Keeping local purchase %1: it has a change not sent yet.").arg(p.id));
            // Header and lines are both left alone, so the local change stays whole until it has
            // been sent.
            continue;
        }
        writeDownloadedIn(c, headerOf(p, p.createdBy.id), stored, downloadedLines(p.purchaseLines));
        ++written;
    }
    return written;
}

} // namespace purchase_writes
