/*
 * Describes the dashboard answer as value types nested in one another, from single chart series
 * and list rows up to the whole answer. Each record writes its fields once, in a macro list of
 * names and types, and hands that list to ONLINE_RECORD for the struct's body. Records that others
 * hold come first, since a struct needs the full type of what it holds by value. DashboardData
 * gathers them all, so one bad row deep in a list costs the entire dashboard. DashboardAnswer then
 * pairs the figures with where they came from, and its comparison covers both.
 */
#pragma once

// The answer of GET "/dashboard": the totals of a range of dates, two sales
// charts, and the lists that need attention. Read strictly: a missing
// required key or a value of the wrong kind fails the whole answer.

#include "core/online_resource/online_required.h"
#include "core/online_resource/online_service.h"
#include "features/business_details/models/business_details.h"
#include "features/business_locations/models/business_location.h"

// The business figures of the range; the server may send `error` in their place.
#define TOTALS_DATA_FIELDS(F)                                                                                          \
    F(totalPurchase, std::optional<double>)                                                                            \
    F(purchaseDue, std::optional<double>)                                                                              \
    F(totalSell, std::optional<double>)                                                                                \
    F(invoiceDue, std::optional<double>)                                                                               \
    F(totalPurchaseReturn, std::optional<double>)                                                                      \
    F(totalSellReturn, std::optional<double>)                                                                          \
    F(totalExpense, std::optional<double>)                                                                             \
    F(netIncome, std::optional<double>)                                                                                \
    F(error, std::optional<QString>)

// Every field is optional, so an answer that brings only `error` still reads as a valid record. An
// absent figure is not a zero: an empty optional and one holding 0.0 compare unequal, and showing
// the first as 0 would invent a result. The type doesn't rule out figures and `error` together, so
// test each on its own.
struct TotalsData {
    // The list goes in by name, without arguments, so that ONLINE_RECORD can apply its own macro
    // as F to each entry. A field type with a bare comma in it, such as a map of two types, would
    // be split into separate macro arguments; give it an alias first.
    ONLINE_RECORD(TotalsData, TOTALS_DATA_FIELDS)
};
// Found by Qt's hash containers through the argument's type. Two records that compare equal must
// hash equal under the same seed, or a lookup misses its entry; this holds for each overload below
// too.
size_t qHash(const TotalsData& r, size_t seed = 0);

// One named series of a sales chart.
#define CHART_DATASET_FIELDS(F)                                                                                        \
    F(label, QString)                                                                                                  \
    F(data, RequiredList<double>)

struct ChartDataset {
    ONLINE_RECORD(ChartDataset, CHART_DATASET_FIELDS)
};
size_t qHash(const ChartDataset& r, size_t seed = 0);

// The labels and the values of each series are separate lists, and no field ties their lengths
// together. With 30 labels and a series of 29 values, index 29 is good for the labels but past the
// end of the values, so check an index against the list it reads.
#define CHART_DATA_FIELDS(F)                                                                                           \
    F(labels, RequiredList<QString>)                                                                                   \
    F(datasets, RequiredList<ChartDataset>)

struct ChartData {
    ONLINE_RECORD(ChartData, CHART_DATA_FIELDS)
};
size_t qHash(const ChartData& r, size_t seed = 0);

// No field is optional here: an alert without its unit or location fails the answer, not just its
// own row. The quantities are doubles, so a stock of 2.5 keeps its fraction.
#define STOCK_ALERT_FIELDS(F)                                                                                          \
    F(productDisplayName, QString)                                                                                     \
    F(location, QString)                                                                                               \
    F(currentStock, double)                                                                                            \
    F(alertQuantity, double)                                                                                           \
    F(unit, QString)                                                                                                   \
    F(variationId, int)                                                                                                \
    F(locationId, int)

struct StockAlert {
    ONLINE_RECORD(StockAlert, STOCK_ALERT_FIELDS)
};
size_t qHash(const StockAlert& r, size_t seed = 0);

// An unpaid or partly paid purchase or sale.
#define PAYMENT_DUE_FIELDS(F)                                                                                          \
    F(transactionId, int)                                                                                              \
    F(refNo, std::optional<QString>)                                                                                   \
    F(invoiceNo, std::optional<QString>)                                                                               \
    F(dueDate, std::optional<QDateTime>)                                                                               \
    F(supplier, std::optional<QString>)                                                                                \
    F(customer, std::optional<QString>)                                                                                \
    F(dueAmount, double)

// Serves both the purchase and the sales dues, hence the optional supplier beside the optional
// customer, and the two optional numbers. No field tells which list a row came from, so code that
// merges the lists must keep track of that itself.
struct PaymentDue {
    ONLINE_RECORD(PaymentDue, PAYMENT_DUE_FIELDS)
};
size_t qHash(const PaymentDue& r, size_t seed = 0);

// Only the id is required, so code showing an order must cope with every other field being empty.
#define SALES_ORDER_FIELDS(F)                                                                                          \
    F(id, int)                                                                                                         \
    F(invoiceNo, std::optional<QString>)                                                                               \
    F(transactionDate, std::optional<QDateTime>)                                                                       \
    F(customerName, std::optional<QString>)                                                                            \
    F(locationName, std::optional<QString>)                                                                            \
    F(status, std::optional<QString>)                                                                                  \
    F(shippingStatus, std::optional<QString>)

struct SalesOrder {
    ONLINE_RECORD(SalesOrder, SALES_ORDER_FIELDS)
};
size_t qHash(const SalesOrder& r, size_t seed = 0);

// The fields of a sales order without `status`. The two lists are independent: a field added to
// one doesn't appear in the other.
#define PENDING_SHIPMENT_FIELDS(F)                                                                                     \
    F(id, int)                                                                                                         \
    F(invoiceNo, std::optional<QString>)                                                                               \
    F(transactionDate, std::optional<QDateTime>)                                                                       \
    F(customerName, std::optional<QString>)                                                                            \
    F(locationName, std::optional<QString>)                                                                            \
    F(shippingStatus, std::optional<QString>)

struct PendingShipment {
    ONLINE_RECORD(PendingShipment, PENDING_SHIPMENT_FIELDS)
};
size_t qHash(const PendingShipment& r, size_t seed = 0);

// The "data" object of the answer.
#define DASHBOARD_DATA_FIELDS(F)                                                                                       \
    F(sellsLast30Days, ChartData)                                                                                      \
    F(sellsCurrentFy, ChartData)                                                                                       \
    F(totals, TotalsData)                                                                                              \
    F(stockAlerts, RequiredList<StockAlert>)                                                                           \
    F(purchasePaymentDues, RequiredList<PaymentDue>)                                                                   \
    F(salesPaymentDues, RequiredList<PaymentDue>)                                                                      \
    F(salesOrders, RequiredList<SalesOrder>)                                                                           \
    F(pendingShipments, RequiredList<PendingShipment>)                                                                 \
    F(locations, RequiredList<BusinessLocation>)                                                                       \
    F(currency, std::optional<Currency>)

// Only the currency may be absent. Locations and currency use types of other features, so making a
// field required there also tightens what is accepted here.
struct DashboardData {
    ONLINE_RECORD(DashboardData, DASHBOARD_DATA_FIELDS)
};
size_t qHash(const DashboardData& r, size_t seed = 0);

// The dashboard as read, and whether it came from the offline read cache.
struct DashboardAnswer {
    DashboardData data;
    OnlineCopy copy;

    // Equal figures aren't enough: the same totals saved at 09:00 and at 10:00 give unequal
    // answers, as do an approximate and an exact copy. The parts of `copy` are compared by name,
    // so another part that should count must be added here by hand.
    bool operator==(const DashboardAnswer& o) const
    {
        return data == o.data && copy.savedAt == o.copy.savedAt && copy.approximate == o.copy.approximate;
    }
};
