/*
 * Turns one field list into a whole model. SELL_RETURN_PARENT_FIELDS hands each entry to the macro
 * X as a kind, a type and a name; the same list makes the members of the struct here and is passed
 * to SELL_MODEL_DEFINE in the source. A field is therefore added, renamed or dropped in the list
 * alone, and the members stay in step with the model functions. The struct is a plain value, and
 * the hash declared beside it lets it serve as a key in QHash or QSet.
 */
#pragma once

#include "features/sell/models/model_fields.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// The full transaction record of the sale a return was made against, as the
// server nests it in a return's details under "returnParent". Read, compared
// and written back whole; every key is written, empty ones as null. The
// flags (isQuotation, isExport, ...) are integers, as the server sends them.
#define SELL_RETURN_PARENT_FIELDS(X) \
    X(REQ, qint64, id) \
    X(REQ, qint64, businessId) \
    X(REQ, qint64, locationId) \
    X(OPT, qint64, journalEntryId) \
    X(OPT, qint64, resTableId) \
    X(OPT, qint64, resWaiterId) \
    X(OPT, QString, resOrderStatus) \
    X(REQ, QString, type) \
    X(OPT, QString, subType) \
    X(REQ, QString, status) \
    X(OPT, QString, subStatus) \
    X(REQ, qint64, isQuotation) \
    X(REQ, QString, paymentStatus) \
    X(OPT, QString, adjustmentType) \
    X(REQ, qint64, contactId) \
    X(OPT, qint64, customerGroupId) \
    X(REQ, QString, invoiceNo) \
    X(OPT, QString, refNo) \
    X(OPT, QString, source) \
    X(OPT, QString, subscriptionNo) \
    X(OPT, QString, subscriptionRepeatOn) \
    X(REQ, QDateTime, transactionDate) \
    X(REQ, double, totalBeforeTax) \
    X(OPT, qint64, taxId) \
    X(REQ, double, taxAmount) \
    X(OPT, QString, discountType) \
    X(REQ, double, discountAmount) \
    X(REQ, qint64, rpRedeemed) \
    X(REQ, double, rpRedeemedAmount) \
    X(OPT, QString, shippingDetails) \
    X(OPT, QString, shippingAddress) \
    X(OPT, QDateTime, deliveryDate) \
    X(OPT, QString, shippingStatus) \
    X(OPT, QString, deliveredTo) \
    X(OPT, QString, deliveryPerson) \
    X(REQ, double, shippingCharges) \
    X(OPT, QString, shippingCustomField1) \
    X(OPT, QString, shippingCustomField2) \
    X(OPT, QString, shippingCustomField3) \
    X(OPT, QString, shippingCustomField4) \
    X(OPT, QString, shippingCustomField5) \
    X(OPT, QString, additionalNotes) \
    X(OPT, QString, staffNote) \
    X(REQ, qint64, isExport) \
    X(OPT, QString, exportCustomFieldsInfo) \
    X(REQ, double, roundOffAmount) \
    X(OPT, QString, additionalExpenseKey1) \
    X(REQ, double, additionalExpenseValue1) \
    X(OPT, QString, additionalExpenseKey2) \
    X(REQ, double, additionalExpenseValue2) \
    X(OPT, QString, additionalExpenseKey3) \
    X(REQ, double, additionalExpenseValue3) \
    X(OPT, QString, additionalExpenseKey4) \
    X(REQ, double, additionalExpenseValue4) \
    X(REQ, double, finalTotal) \
    X(OPT, qint64, expenseCategoryId) \
    X(OPT, qint64, expenseSubCategoryId) \
    X(OPT, qint64, expenseFor) \
    X(OPT, qint64, commissionAgent) \
    X(OPT, QString, document) \
    X(REQ, qint64, isDirectSale) \
    X(REQ, qint64, isSuspend) \
    X(REQ, double, exchangeRate) \
    X(OPT, double, totalAmountRecovered) \
    X(OPT, qint64, transferParentId) \
    X(OPT, qint64, returnParentId) \
    X(OPT, qint64, openingStockProductId) \
    X(REQ, qint64, createdBy) \
    X(REQ, double, essentialsDuration) \
    X(OPT, QString, essentialsDurationUnit) \
    X(REQ, double, essentialsAmountPerUnitDuration) \
    X(OPT, QString, essentialsAllowances) \
    X(OPT, QString, essentialsDeductions) \
    X(REQ, qint64, crmIsOrderRequest) \
    X(OPT, qint64, woocommerceOrderId) \
    X(OPT, QString, purchaseRequisitionIds) \
    X(OPT, QString, preferPaymentMethod) \
    X(OPT, qint64, preferPaymentAccount) \
    X(OPT, QString, salesOrderIds) \
    X(OPT, QString, purchaseOrderIds) \
    X(OPT, QString, customField1) \
    X(OPT, QString, customField2) \
    X(OPT, QString, customField3) \
    X(OPT, QString, customField4) \
    X(OPT, QString, importBatch) \
    X(OPT, QDateTime, importTime) \
    X(OPT, qint64, typesOfServiceId) \
    X(OPT, double, packingCharge) \
    X(OPT, QString, packingChargeType) \
    X(OPT, QString, serviceCustomField1) \
    X(OPT, QString, serviceCustomField2) \
    X(OPT, QString, serviceCustomField3) \
    X(OPT, QString, serviceCustomField4) \
    X(OPT, QString, serviceCustomField5) \
    X(OPT, QString, serviceCustomField6) \
    X(REQ, qint64, isCreatedFromApi) \
    X(REQ, qint64, rpEarned) \
    X(OPT, QString, orderAddresses) \
    X(REQ, qint64, isRecurring) \
    X(OPT, qint64, recurInterval) \
    X(OPT, QString, recurIntervalType) \
    X(OPT, qint64, recurRepetitions) \
    X(OPT, QDateTime, recurStoppedOn) \
    X(OPT, qint64, recurParentId) \
    X(OPT, QString, invoiceToken) \
    X(OPT, qint64, payTermNumber) \
    X(OPT, QString, payTermType) \
    X(OPT, qint64, sellingPriceGroupId) \
    X(REQ, QDateTime, createdAt) \
    X(REQ, QDateTime, updatedAt)

// An OPT field that holds nothing is written as null, which is not the same as 0 or an empty text:
// a record without a taxId and one with taxId 0 give different JSON. Because its constructors are
// declared here, the struct is not an aggregate; it is built empty and filled field by field, or
// read from JSON, and cannot be listed in braces.
struct SellReturnParent {
    // Made, copied, moved and destroyed in the source: with this many members
    // those would otherwise be compiled again in every unit that holds one.
    SellReturnParent();
    SellReturnParent(const SellReturnParent&);
    // The noexcept matters to containers: std::vector, for one, moves its elements when it grows
    // only if the move cannot throw, and would otherwise copy every string in the record.
    SellReturnParent(SellReturnParent&&) noexcept;
    SellReturnParent& operator=(const SellReturnParent&);
    SellReturnParent& operator=(SellReturnParent&&) noexcept;
    // The five belong together. With the destructor and the copies declared, the compiler adds no
    // moves of its own, so dropping the move pair would quietly turn moves into copies.
    ~SellReturnParent();

    // Members are laid out and initialised in the order of the list. Inside the list a // comment
    // would swallow the entries after it, since continued lines are joined before comments are
    // removed.
    SELL_RETURN_PARENT_FIELDS(SELL_MODEL_MEMBER)

    // Fails on the first required key that is missing or null, and on any
    // value of the wrong kind.
    SELL_MODEL_DECLARE(SellReturnParent)
};

// QHash and QSet find this by argument-dependent lookup. Records that compare equal have to hash
// equal.
size_t qHash(const SellReturnParent& parent, size_t seed = 0);
