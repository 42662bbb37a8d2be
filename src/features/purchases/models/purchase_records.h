/*
 * Turns field lists into the structs that hold a purchase from either server answer. One list
 * gives a struct its members here and its JSON and text functions in purchase_records.cpp, so an
 * entry changes the member, its key and the equality together. Reading runs top down: a purchase's
 * fromJson calls the fromJson of each nested record, and toJson mirrors it, with the lines adding
 * the keys of their PurchaseLineTerms base. A record held by value or in an optional has to be
 * complete before its holder, which fixes the order of the structs.
 */
#pragma once

#include "core/session/user.h"
#include "features/purchases/models/purchase_model_json.h"
#include "features/business_locations/models/business_location.h"
#include "features/purchases/models/purchase_line_terms.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The purchase as the server describes it, in its two answers, and the small
// records nested in them. Each record is one field list (see
// purchase_model_json.h for the kinds of entries); its members, JSON reading
// and writing and text form follow from it.
//
// - The details answer (GET "/purchases/{id}", or rebuilt from the local
//   tables when the server cannot be reached): PurchaseDetails { PurchaseData }.
// - An element of the latest purchases (GET "/purchases/latest"), which the
//   full data refresh stores as local purchase rows: PurchaseWithDetails. It
//   has fewer fields and other rules for missing values, so its contact,
//   product, variation, tax and payment lines are records of their own.
//
// The records below are the purchase's own: they are not the shared contact,
// product, unit or payment line types whose names they repeat. Readers are
// strict: integers take any JSON number (a fraction is cut toward zero), reals
// any number, texts only strings; a required key that is missing, null or of
// another kind throws JsonReadError. Quantities are real numbers: a line of
// 2.5 kg stays 2.5.

// --- Records both answers nest ------------------------------------------------

#define PURCHASE_UNIT_FIELDS(F, SET, OR)                                                                               \
    F(qint64, id)                                                                                                      \
    F(QString, actualName)                                                                                             \
    F(QString, shortName)

// Shared by PurchaseProductVariation, purchase_details::Tax and PaymentAccount: an F entry of a
// plain type added here becomes a required key of all three, and input without it starts to throw.
// A record that needs more has a list of its own, as PurchaseTax does for its amount.
#define PURCHASE_ID_NAME_FIELDS(F, SET, OR)                                                                            \
    F(qint64, id)                                                                                                      \
    F(QString, name)

// The unit nested in the products of both answers and, as `subUnit`, in their lines. All of its
// keys are required, so a half-filled unit throws and the whole purchase fails with it. A missing
// unit is accepted only where the holder declares it optional: in PurchaseProduct and `subUnit`,
// but not in purchase_details::Product.
struct PurchaseUnit {
    // Expands to one braced member for each entry, such as `qint64 id{};`. The braces make numbers
    // start at 0 and leave optionals without a value; fromJson starts from such a record and fills
    // it entry by entry.
    PURCHASE_RECORD_MEMBERS(PURCHASE_UNIT_FIELDS)
    PURCHASE_RECORD_FUNCTIONS(PurchaseUnit)
};

// Required inside purchase_details::Variation and optional inside PurchaseVariation. The optional
// covers only an object that is missing or null as a whole: {"id": 3} without a name throws in
// both.
struct PurchaseProductVariation {
    PURCHASE_RECORD_MEMBERS(PURCHASE_ID_NAME_FIELDS)
    PURCHASE_RECORD_FUNCTIONS(PurchaseProductVariation)
};

// One line of a purchase, over the product and variation records of its
// answer. The terms it was bought on (lot, dates, price before discount,
// discount, item tax, tax rate) come with it when the source gives them: an
// edit starts from them, not from the variation's current default price.
#define PURCHASE_LINE_FIELDS_OF(Product, Variation, F, SET, OR)                                                        \
    F(qint64, id)                                                                                                      \
    F(qint64, transactionId)                                                                                           \
    F(qint64, productId)                                                                                               \
    F(qint64, variationId)                                                                                             \
    F(double, quantity)                                                                                                \
    F(QString, purchasePrice)                                                                                          \
    F(QString, purchasePriceIncTax)                                                                                    \
    F(Product, product)                                                                                                \
    F(Variation, variations)                                                                                           \
    F(std::optional<PurchaseUnit>, subUnit)

// --- The details answer ----------------------------------------------------------

namespace purchase_details {

// Only `id` is required. An optional under F is still written when it has no value: a contact
// without a mobile gives "mobile": null, where a SET entry would leave the key out. Macros ignore
// the namespace around them, so the DETAILS in the name is what keeps this list apart from
// PURCHASE_CONTACT_FIELDS below.
#define PURCHASE_DETAILS_CONTACT_FIELDS(F, SET, OR)                                                                    \
    F(qint64, id)                                                                                                      \
    F(std::optional<QString>, name)                                                                                    \
    F(std::optional<QString>, supplierBusinessName)                                                                    \
    F(std::optional<QString>, contactId)                                                                               \
    F(std::optional<QString>, mobile)                                                                                  \
    F(std::optional<QString>, balance)

// `unit` is a required object here, unlike in PURCHASE_PRODUCT_FIELDS: one product whose unit is
// missing or null makes the reading of the whole purchase throw.
#define PURCHASE_DETAILS_PRODUCT_FIELDS(F, SET, OR)                                                                    \
    F(qint64, id)                                                                                                      \
    F(QString, name)                                                                                                   \
    F(QString, sku)                                                                                                    \
    F(qint64, unitId)                                                                                                  \
    F(QString, imageUrl)                                                                                               \
    F(PurchaseUnit, unit)

// The prices are texts and stay so: "12.50" is written back as "12.50", with the trailing zero
// that a double would lose. Code that calculates with them has to convert them first.
#define PURCHASE_DETAILS_VARIATION_FIELDS(F, SET, OR)                                                                  \
    F(qint64, id)                                                                                                      \
    F(QString, name)                                                                                                   \
    F(qint64, productId)                                                                                               \
    F(QString, subSku)                                                                                                 \
    F(qint64, productVariationId)                                                                                      \
    F(QString, defaultPurchasePrice)                                                                                   \
    F(QString, defaultSellPrice)                                                                                       \
    F(QString, sellPriceIncTax)                                                                                        \
    F(PurchaseProductVariation, productVariation)

// The OR entries cover absence only: a missing or null `cardType` reads as "credit",
// `paidThroughLink` and `isAdvance` as 0, while a value of the wrong kind still throws. The
// fallback is then written like any value, so a null that is read and written again comes out as
// "credit" or 0. Other entries that are not optional, `paymentFor` and `paymentRefNo` among them,
// have to be present.
#define PURCHASE_DETAILS_PAYMENT_LINE_FIELDS(F, SET, OR)                                                               \
    F(qint64, id)                                                                                                      \
    F(qint64, transactionId)                                                                                           \
    F(qint64, businessId)                                                                                              \
    F(bool, isReturn)                                                                                                  \
    F(QString, amount)                                                                                                 \
    F(QString, method)                                                                                                 \
    F(std::optional<QString>, paymentType)                                                                             \
    F(std::optional<QString>, transactionNo)                                                                           \
    F(std::optional<QString>, cardTransactionNumber)                                                                   \
    F(std::optional<QString>, cardNumber)                                                                              \
    OR(QString, cardType, QStringLiteral("credit"))                                                                    \
    F(std::optional<QString>, cardHolderName)                                                                          \
    F(std::optional<QString>, cardMonth)                                                                               \
    F(std::optional<QString>, cardYear)                                                                                \
    F(std::optional<QString>, cardSecurity)                                                                            \
    F(std::optional<QString>, chequeNumber)                                                                            \
    F(std::optional<QString>, bankAccountNumber)                                                                       \
    F(QString, paidOn)                                                                                                 \
    F(qint64, createdBy)                                                                                               \
    OR(qint64, paidThroughLink, 0)                                                                                     \
    F(std::optional<QString>, gateway)                                                                                 \
    OR(qint64, isAdvance, 0)                                                                                           \
    F(qint64, paymentFor)                                                                                              \
    F(std::optional<qint64>, parentId)                                                                                 \
    F(std::optional<QString>, note)                                                                                    \
    F(std::optional<QString>, document)                                                                                \
    F(QString, paymentRefNo)                                                                                           \
    F(std::optional<qint64>, accountId)                                                                                \
    F(QString, createdAt)                                                                                              \
    F(QString, updatedAt)

// The text form takes its name from the macro argument, so toString prints "Contact(...)" without
// the namespace; in a log it is told from PurchaseContact by that name alone.
struct Contact {
    PURCHASE_RECORD_MEMBERS(PURCHASE_DETAILS_CONTACT_FIELDS)
    PURCHASE_RECORD_FUNCTIONS(Contact)
};

// Holds its unit by value, so `unit` can be used without a check. In a record built by hand rather
// than by fromJson, it starts with id 0 and empty names.
struct Product {
    PURCHASE_RECORD_MEMBERS(PURCHASE_DETAILS_PRODUCT_FIELDS)
    PURCHASE_RECORD_FUNCTIONS(Product)
};

// `productVariationId` and `productVariation.id` come from separate keys and are not compared when
// read. Changing one on a copy leaves the other as it was, and both are written.
struct Variation {
    PURCHASE_RECORD_MEMBERS(PURCHASE_DETAILS_VARIATION_FIELDS)
    PURCHASE_RECORD_FUNCTIONS(Variation)
};

// Carries no amount, unlike PurchaseTax. PurchaseData holds it as an optional: a null `tax` gives
// no value, but a tax object without its name throws.
struct Tax {
    PURCHASE_RECORD_MEMBERS(PURCHASE_ID_NAME_FIELDS)
    PURCHASE_RECORD_FUNCTIONS(Tax)
};

// An element of PurchaseData::paymentLines. The list is read as a whole or not at all: if the
// second of three payments lacks `paidOn`, the reader throws and no purchase comes back, rather
// than one with two payments.
struct PaymentLine {
    PURCHASE_RECORD_MEMBERS(PURCHASE_DETAILS_PAYMENT_LINE_FIELDS)
    PURCHASE_RECORD_FUNCTIONS(PaymentLine)
};

} // namespace purchase_details

// Binds the shared line list to this answer's product and variation. Both are written with their
// namespace because the list is expanded outside it. F, SET and OR are passed on untouched, so the
// one list still serves members, reading, writing and keys.
#define PURCHASE_DETAILS_LINE_FIELDS(F, SET, OR)                                                                       \
    PURCHASE_LINE_FIELDS_OF(purchase_details::Product, purchase_details::Variation, F, SET, OR)

// The terms live in the base and not in the field list: fromJson and toJson handle them through
// readFrom and writeTo, and the defaulted equality compares the base as well. toString prints only
// the keys of the list, so two lines that differ just in `lotNumber` are unequal and have
// different JSON but print the same. An entry named like a term, say `itemTax`, would hide the
// base's member and share its JSON key, so names must stay distinct.
struct PurchaseLine : PurchaseLineTerms {
    PURCHASE_RECORD_MEMBERS(PURCHASE_DETAILS_LINE_FIELDS)
    PURCHASE_RECORD_FUNCTIONS(PurchaseLine)
};

// Every key is written, absent values as null, but for the discount's type:
// "fixed" or "percentage" with `discountAmount` as entered, when the source
// says so, and written only then.
#define PURCHASE_DATA_FIELDS(F, SET, OR)                                                                               \
    F(qint64, id)                                                                                                      \
    F(qint64, businessId)                                                                                              \
    F(qint64, locationId)                                                                                              \
    F(QString, type)                                                                                                   \
    F(QString, status)                                                                                                 \
    F(QString, paymentStatus)                                                                                          \
    F(std::optional<QString>, refNo)                                                                                   \
    F(std::optional<QString>, shippingCharges)                                                                         \
    F(std::optional<QString>, roundOffAmount)                                                                          \
    F(std::optional<QString>, additionalNotes)                                                                         \
    F(std::optional<QString>, staffNote)                                                                               \
    F(QString, transactionDate)                                                                                        \
    F(double, totalBeforeTax)                                                                                          \
    F(double, taxAmount)                                                                                               \
    F(double, discountAmount)                                                                                          \
    F(double, finalTotal)                                                                                              \
    F(qint64, contactId)                                                                                               \
    F(purchase_details::Contact, contact)                                                                              \
    F(QList<PurchaseLine>, purchaseLines)                                                                              \
    F(BusinessLocation, location)                                                                                      \
    F(QList<purchase_details::PaymentLine>, paymentLines)                                                              \
    F(std::optional<purchase_details::Tax>, tax)                                                                       \
    F(std::optional<QJsonObject>, extra)                                                                               \
    F(std::optional<qint64>, payTermNumber)                                                                            \
    F(std::optional<QString>, payTermType)                                                                             \
    F(std::optional<QString>, shippingDetails)                                                                         \
    SET(std::optional<QString>, discountType)

// The totals are doubles read from JSON numbers only: 100 is accepted and the text "100.00"
// throws, though the terms of a line take either form. `purchaseLines` and `paymentLines` may be
// missing or null; they read as empty lists and are written as [], not as null.
struct PurchaseData {
    // `contactId` and `contact.id` are filled from separate keys and not compared, so code that
    // gives a purchase another contact has to set both to keep them in step.
    PURCHASE_RECORD_MEMBERS(PURCHASE_DATA_FIELDS)

    // The order discount as money: a "percentage" one is that percent of the
    // total before tax, any other amount is money already.
    double discountMoney() const;

    // The defaulted equality goes member by member and not through the JSON. A member declared by
    // hand beside the list would therefore count in comparisons, yet be absent from the JSON, the
    // text form and the hash; a new field belongs in the list.
    PURCHASE_RECORD_FUNCTIONS(PurchaseData)

    // A copy with the changes `change` makes (an optional field may be cleared).
    template <class F>
    PurchaseData copyWith(F&& change) const
    {
        // `change` receives the copy as an lvalue, so a lambda that takes `PurchaseData&` edits
        // the copy and leaves this purchase alone: setting `refNo` to std::nullopt there clears it
        // in the result only. A lambda that takes its argument by value also compiles, but its
        // edits are lost. What `change` returns is ignored.
        PurchaseData copy = *this;
        change(copy);
        return copy;
    }
};

// The reply of the details request: {"data": {...}}; other keys are ignored.
struct PurchaseDetails {
    // As the only member it lets fromJson and copyWith build the struct with braces from one
    // PurchaseData. A second member would still compile there and be left at its default by both,
    // so they have to be changed along with it.
    PurchaseData data;

    // A body whose `data` is missing, null or a list throws, as does a failure in any record below
    // it; there is no partly filled result.
    static PurchaseDetails fromJson(const QJsonObject& body);
    // Writes `data` alone, so a body that carried further keys does not come back in full after
    // fromJson and toJson.
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const PurchaseDetails&) const = default;
    // Replaces the whole purchase instead of editing it. `replaced` is taken by value and moved
    // on, so passing a temporary avoids a copy. For a change to single fields, the argument can
    // come from PurchaseData::copyWith on the current `data`.
    PurchaseDetails copyWith(PurchaseData replaced) const { return PurchaseDetails{std::move(replaced)}; }
};

// These overloads hash the compact JSON of the record, which lets QHash and QSet use it as a key.
// QJsonObject keeps its keys sorted, so the order of the entries in a list does not affect the
// result. Each call serializes all nested lines and payments, so the cost grows with the purchase.
// The default seed stands here only; C++ does not allow the definitions to repeat it.
size_t qHash(const PurchaseDetails& details, size_t seed = 0);
size_t qHash(const PurchaseData& data, size_t seed = 0);
// The line's terms take part, because toJson includes them: setting `lotNumber` on a line changes
// the text that is hashed.
size_t qHash(const PurchaseLine& line, size_t seed = 0);

// --- An element of the latest purchases ------------------------------------------

#define PURCHASE_TAX_FIELDS(F, SET, OR)                                                                                \
    F(qint64, id)                                                                                                      \
    F(QString, name)                                                                                                   \
    F(double, amount)

// Stricter than the details contact in two places: `name` and `balance` are required, so a contact
// with a null name fails here and is read there.
#define PURCHASE_CONTACT_FIELDS(F, SET, OR)                                                                            \
    F(qint64, id)                                                                                                      \
    F(QString, name)                                                                                                   \
    F(std::optional<QString>, supplierBusinessName)                                                                    \
    F(std::optional<QString>, contactId)                                                                               \
    F(std::optional<QString>, mobile)                                                                                  \
    F(QString, balance)

// `unit` may be missing or null, so callers have to check it before use. There is no `unitId` in
// this answer: without the unit record, the product does not tell its unit's id. A missing or null
// `imageUrl` takes the fallback and is written back as that.
#define PURCHASE_PRODUCT_FIELDS(F, SET, OR)                                                                            \
    F(qint64, id)                                                                                                      \
    F(QString, name)                                                                                                   \
    F(QString, sku)                                                                                                    \
    OR(QString, imageUrl, QStringLiteral(""))                                                                          \
    F(std::optional<PurchaseUnit>, unit)

// `subSku` and `productVariation` are optional here and required in the details answer. No default
// prices come along, so the only prices of such a line are its own `purchasePrice` and
// `purchasePriceIncTax`, and `ppWithoutDiscount` among the terms.
#define PURCHASE_VARIATION_FIELDS(F, SET, OR)                                                                          \
    F(qint64, id)                                                                                                      \
    F(QString, name)                                                                                                   \
    F(std::optional<QString>, subSku)                                                                                  \
    F(std::optional<PurchaseProductVariation>, productVariation)

// Names PaymentAccount before that struct is declared; this works because a macro's body is looked
// up only where it is expanded, in PurchasePaymentLine. `accountId` and `paymentAccount` are
// separate optionals: an id of 5 with a null account reads as 5 and no record.
#define PURCHASE_PAYMENT_LINE_FIELDS(F, SET, OR)                                                                       \
    F(qint64, id)                                                                                                      \
    F(qint64, transactionId)                                                                                           \
    F(QString, amount)                                                                                                 \
    F(QString, method)                                                                                                 \
    F(QString, paidOn)                                                                                                 \
    F(std::optional<QString>, paymentRefNo)                                                                            \
    F(std::optional<qint64>, accountId)                                                                                \
    F(std::optional<PaymentAccount>, paymentAccount)

// Has to stay above PurchasePaymentLine, whose std::optional member needs the complete type.
struct PaymentAccount {
    PURCHASE_RECORD_MEMBERS(PURCHASE_ID_NAME_FIELDS)
    PURCHASE_RECORD_FUNCTIONS(PaymentAccount)
};

// `amount` is a required real: 7 and 7.5 are read, the text "7.5" throws. The optional `itemTax`
// of a line is more lenient and takes the text too.
struct PurchaseTax {
    PURCHASE_RECORD_MEMBERS(PURCHASE_TAX_FIELDS)
    PURCHASE_RECORD_FUNCTIONS(PurchaseTax)
};

// Not interchangeable with purchase_details::Contact, although the keys are the same. Filling this
// one from the other needs a decision for `name` and `balance`, which may have no value there.
struct PurchaseContact {
    PURCHASE_RECORD_MEMBERS(PURCHASE_CONTACT_FIELDS)
    PURCHASE_RECORD_FUNCTIONS(PurchaseContact)
};

// The fallback of `imageUrl` is also its member initializer, so a product built by hand starts
// with the same value as one read without the key.
struct PurchaseProduct {
    PURCHASE_RECORD_MEMBERS(PURCHASE_PRODUCT_FIELDS)
    PURCHASE_RECORD_FUNCTIONS(PurchaseProduct)
};

struct PurchaseVariation {
    PURCHASE_RECORD_MEMBERS(PURCHASE_VARIATION_FIELDS)
    PURCHASE_RECORD_FUNCTIONS(PurchaseVariation)
};

// `amount` is a text, as in the details answer, while the purchase's totals are doubles; comparing
// what was paid with `finalTotal` needs a conversion.
struct PurchasePaymentLine {
    PURCHASE_RECORD_MEMBERS(PURCHASE_PAYMENT_LINE_FIELDS)
    PURCHASE_RECORD_FUNCTIONS(PurchasePaymentLine)
};

// The lines of both answers share their keys and differ only in the product and variation types.
// An entry added to PURCHASE_LINE_FIELDS_OF reaches both at once, and a required one makes both
// readers throw when the key is missing.
#define PURCHASE_LATEST_LINE_FIELDS(F, SET, OR) PURCHASE_LINE_FIELDS_OF(PurchaseProduct, PurchaseVariation, F, SET, OR)

// Handles its terms like PurchaseLine, which is why purchase_records.cpp defines it with
// PURCHASE_RECORD_JSON_WITH. The plain PURCHASE_RECORD_JSON would compile as well, but lot, dates,
// discount and tax would then be dropped in reading and writing without an error.
struct PurchaseLineWithDetails : PurchaseLineTerms {
    PURCHASE_RECORD_MEMBERS(PURCHASE_LATEST_LINE_FIELDS)
    PURCHASE_RECORD_FUNCTIONS(PurchaseLineWithDetails)
};

// Every key is written, absent values as null, but for the four the server
// gives only at times (the discount's type, the shipping details and the pay
// term): read when given, written only then, so that a download keeps them.
#define PURCHASE_WITH_DETAILS_FIELDS(F, SET, OR)                                                                       \
    F(qint64, id)                                                                                                      \
    F(qint64, businessId)                                                                                              \
    F(qint64, locationId)                                                                                              \
    F(QString, type)                                                                                                   \
    F(QString, status)                                                                                                 \
    F(QString, paymentStatus)                                                                                          \
    F(std::optional<QString>, refNo)                                                                                   \
    F(std::optional<QString>, shippingCharges)                                                                         \
    F(std::optional<QString>, additionalNotes)                                                                         \
    F(QString, transactionDate)                                                                                        \
    F(double, totalBeforeTax)                                                                                          \
    F(double, taxAmount)                                                                                               \
    F(double, discountAmount)                                                                                          \
    F(double, finalTotal)                                                                                              \
    F(qint64, contactId)                                                                                               \
    F(PurchaseContact, contact)                                                                                        \
    F(BusinessLocation, location)                                                                                      \
    F(QList<PurchaseLineWithDetails>, purchaseLines)                                                                    \
    F(QList<PurchasePaymentLine>, paymentLines)                                                                        \
    F(std::optional<PurchaseTax>, tax)                                                                                 \
    F(User, createdBy)                                                                                                 \
    SET(std::optional<QString>, discountType)                                                                          \
    SET(std::optional<QString>, shippingDetails)                                                                       \
    SET(std::optional<qint64>, payTermNumber)                                                                          \
    SET(std::optional<QString>, payTermType)

// The test behind a SET entry is on the optional and not on its content: a `payTermNumber` of 0 is
// written as 0, and only one without a value leaves its key out. Compared with PurchaseData,
// `roundOffAmount`, `staffNote` and `extra` are not part of this record, so such keys in the input
// are ignored.
struct PurchaseWithDetails {
    // `createdBy` is the one member read by a hand-written overload instead of the generic record
    // reader. The defaulted equality compares it with User's own operator==, which is why the hash
    // below treats it apart from the rest.
    PURCHASE_RECORD_MEMBERS(PURCHASE_WITH_DETAILS_FIELDS)
    PURCHASE_RECORD_FUNCTIONS(PurchaseWithDetails)
};

// Two purchases whose creators share an id are equal: only the id is hashed.
size_t qHash(const PurchaseWithDetails& purchase, size_t seed = 0);
