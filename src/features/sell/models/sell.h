/*
 * Describes a sale as the sales list shows it, built from small records that nest by value:
 * categories and a variation sit in a line, and lines and payments sit in the sale. A macro per
 * record lists its fields as rows of kind, type and name. The struct expands that list into its
 * members, and sell.cpp hands the same list to SELL_MODEL_DEFINE, so a row is the one place where
 * a field is added or changed. Each record must be defined before the list that holds it is
 * expanded. Amounts come partly as numbers and partly as decimal text, which totalPaid parses.
 */
#pragma once

#include "features/sell/models/model_fields.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One sale as a page of the server's sales list gives it, with its lines and
// payments. Its line and payment records are smaller than their namesakes of
// the sale details (SellLine, PaymentLine) and live in `sell_list`.
// Empty optional fields are left out of the JSON.

#define SELL_CATEGORY_FIELDS(X)                                                                                        \
    X(REQ, qint64, id)                                                                                                 \
    X(OPT, QString, name)                                                                                              \
    X(OPT, qint64, businessId)                                                                                         \
    X(OPT, QString, shortCode)                                                                                         \
    X(OPT, qint64, parentId)

// One type serves both the category and the subCategory of a list line, so the compiler will not
// notice if the two are swapped. Apart from id, the fields may be empty.
struct SellCategory {
    // The preprocessor replaces X by the macro named in the brackets, so the row X(OPT, qint64,
    // parentId) becomes SELL_MODEL_MEMBER(OPT, qint64, parentId). REQ and RAW fields are used
    // directly. OPT fields are used as optionals, which must be tested or given a fallback before
    // their value is read.
    SELL_CATEGORY_FIELDS(SELL_MODEL_MEMBER)
    SELL_MODEL_DECLARE(SellCategory)
};
// QHash and QSet find this overload by argument-dependent lookup, so it has to stay in the
// namespace of its type.
size_t qHash(const SellCategory& category, size_t seed = 0);

// The variation of a list line; the price is a decimal text.
#define SELL_PRODUCT_VARIATION_FIELDS(X)                                                                               \
    X(REQ, qint64, id)                                                                                                 \
    X(OPT, QString, name)                                                                                              \
    X(OPT, qint64, productId)                                                                                          \
    X(OPT, QString, subSku)                                                                                            \
    X(OPT, qint64, productVariationId)                                                                                 \
    X(OPT, QString, sellPriceIncTax)

// A list line holds a single one of these, although its field is called productVariations. The
// price must be parsed before it can be compared with the line's unitPriceIncTax, which is a
// double.
struct SellProductVariation {
    SELL_PRODUCT_VARIATION_FIELDS(SELL_MODEL_MEMBER)
    SELL_MODEL_DECLARE(SellProductVariation)
};
size_t qHash(const SellProductVariation& variation, size_t seed = 0);

namespace sell_list {

// Macros ignore namespaces, so this name must differ from SELL_LINE_FIELDS of the sale details, or
// a unit that includes both headers would redefine it. Each row but the last needs its backslash
// as the very last character. A // comment after a row would swallow the rows below it, because
// lines are joined before comments are removed. Quantity is required here but optional in the
// details' line.
#define SELL_LIST_LINE_FIELDS(X)                                                                                       \
    X(REQ, qint64, id)                                                                                                 \
    X(OPT, qint64, transactionId)                                                                                      \
    X(OPT, qint64, productId)                                                                                          \
    X(OPT, qint64, variationId)                                                                                        \
    X(REQ, double, quantity)                                                                                           \
    X(OPT, double, unitPriceBeforeDiscount)                                                                            \
    X(OPT, double, unitPrice)                                                                                          \
    X(OPT, QString, lineDiscountType)                                                                                  \
    X(OPT, double, lineDiscountAmount)                                                                                 \
    X(OPT, double, unitPriceIncTax)                                                                                    \
    X(OPT, double, itemTax)                                                                                            \
    X(OPT, qint64, taxId)                                                                                              \
    X(OPT, QString, productName)                                                                                       \
    X(OPT, QString, productType)                                                                                       \
    X(OPT, QString, productSku)                                                                                        \
    X(OPT, SellCategory, category)                                                                                     \
    X(OPT, SellCategory, subCategory)                                                                                  \
    X(OPT, SellProductVariation, productVariations)

// The namespace keeps this type apart from the global SellLine of the sale details, so both
// headers can be included in one unit. Outside sell_list the plain name means the other type, and
// neither converts to the other here.
struct SellLine {
    // The categories and the variation are members by value, so their structs have to be complete
    // at this point.
    SELL_LIST_LINE_FIELDS(SELL_MODEL_MEMBER)
    SELL_MODEL_DECLARE(SellLine)
};
size_t qHash(const SellLine& line, size_t seed = 0);

// `amount` is a decimal text; a null `isReturn` counts as not a refund.
#define SELL_LIST_PAYMENT_FIELDS(X)                                                                                    \
    X(REQ, qint64, id)                                                                                                 \
    X(OPT, qint64, transactionId)                                                                                      \
    X(OPT, qint64, businessId)                                                                                         \
    X(OPT, bool, isReturn)                                                                                             \
    X(OPT, QString, amount)                                                                                            \
    X(OPT, QString, method)                                                                                            \
    X(OPT, QString, paidOn)                                                                                            \
    X(OPT, QString, paymentRefNo)

// The amount stays text until Sell::totalPaid trims and parses it, and a payment without an amount
// adds nothing to that sum. The date in paidOn is text too, so sorting by it compares characters,
// not points in time.
struct PaymentLine {
    SELL_LIST_PAYMENT_FIELDS(SELL_MODEL_MEMBER)
    SELL_MODEL_DECLARE(PaymentLine)
};
size_t qHash(const PaymentLine& line, size_t seed = 0);

} // namespace sell_list

// Only id is required. The two lists are RAW, so a sale without lines or payments has empty lists
// rather than unset ones. A type written in a row must not contain a bare comma: QMap<QString,
// int> would be split into two macro arguments. transactionDate is text here, while the details
// hold a QDateTime.
#define SELL_FIELDS(X)                                                                                                 \
    X(REQ, qint64, id)                                                                                                 \
    X(OPT, qint64, businessId)                                                                                         \
    X(OPT, qint64, locationId)                                                                                         \
    X(OPT, QString, invoiceNo)                                                                                         \
    X(OPT, QString, status)                                                                                            \
    X(OPT, QString, paymentStatus)                                                                                     \
    X(OPT, QString, transactionDate)                                                                                   \
    X(OPT, qint64, contactId)                                                                                          \
    X(OPT, double, finalTotal)                                                                                         \
    X(OPT, double, taxAmount)                                                                                          \
    X(OPT, qint64, taxId)                                                                                              \
    X(OPT, double, discountAmount)                                                                                     \
    X(OPT, QString, discountType)                                                                                      \
    X(OPT, double, totalBeforeTax)                                                                                     \
    X(OPT, QString, shippingDetails)                                                                                   \
    X(OPT, QString, shippingAddress)                                                                                   \
    X(OPT, QString, shippingStatus)                                                                                    \
    X(OPT, QString, deliveredTo)                                                                                       \
    X(OPT, QString, additionalNotes)                                                                                   \
    X(OPT, QString, staffNote)                                                                                         \
    X(OPT, qint64, createdBy)                                                                                          \
    X(OPT, QString, type)                                                                                              \
    X(OPT, qint64, isQuotation)                                                                                        \
    X(RAW, QList<sell_list::SellLine>, sellLines)                                                                      \
    X(RAW, QList<sell_list::PaymentLine>, paymentLines)                                                                \
    X(OPT, QString, locationName)                                                                                      \
    X(OPT, QString, contactName)                                                                                       \
    X(OPT, QString, invoiceUrl)                                                                                        \
    X(OPT, QString, paymentLink)

// The aliases decide which records the plain names mean inside the struct and its member
// functions. The loop in totalPaid says PaymentLine and gets the one of sell_list, even if the
// global type of that name is visible as well.
struct Sell {
    using SellLine = sell_list::SellLine;
    using PaymentLine = sell_list::PaymentLine;

    // The rows spell out sell_list:: because the list is expanded again in sell.cpp outside this
    // struct, where the aliases are not in scope. isQuotation is an optional number, so testing it
    // as a condition tells whether it is set, not whether it differs from zero.
    SELL_FIELDS(SELL_MODEL_MEMBER)
    SELL_MODEL_DECLARE(Sell)

    // The payments that are not refunds, summed.
    double totalPaid() const;
};
// The default seed allows a direct call, while Qt's containers pass a seed of their own.
size_t qHash(const Sell& sell, size_t seed = 0);
