/*
 * Holds everything known about one sale or return as a value: its own fields, its lines, its
 * payments, and the contact, location and return parent that go with it. Two field lists drive
 * both structs. They are expanded here into members and again in the source through
 * SELL_MODEL_DEFINE, so a change to a row reaches both places. The line is defined first because
 * the sale keeps a list of lines. Money is read in two ways: totalPaid nets the payments, while
 * the functions of sale_amounts take a line or a whole sale by const reference and work out prices
 * and taxes.
 */
#pragma once

#include "features/business_locations/models/location.h"
#include "features/contacts/models/contact.h"
#include "features/products/models/product.h"
#include "features/products/models/variation.h"
#include "features/sell/models/model_fields.h"
#include "features/sell/models/payment_line.h"
#include "features/sell/models/sell_return_parent.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// One line of a sale's details, as the server describes it. Ids are server
// ids; a line rebuilt from a local row not yet on the server carries minus
// its local id.
#define SELL_LINE_FIELDS(X)                                                                                            \
    X(REQ, qint64, id)                                                                                                 \
    X(REQ, qint64, productId)                                                                                          \
    X(REQ, qint64, variationId)                                                                                        \
    X(OPT, qint64, transactionId)                                                                                      \
    X(OPT, QString, productName)                                                                                       \
    X(OPT, double, quantity)                                                                                           \
    X(OPT, double, unitPriceBeforeDiscount)                                                                            \
    X(OPT, double, unitPrice)                                                                                          \
    X(OPT, double, unitPriceIncTax)                                                                                    \
    X(OPT, double, itemTax)                                                                                            \
    X(OPT, qint64, taxId)                                                                                              \
    X(OPT, Product, product)                                                                                           \
    X(OPT, VariationDetail, variation)                                                                                 \
    X(OPT, double, lineDiscountAmount)                                                                                 \
    X(OPT, QString, lineDiscountType)                                                                                  \
    X(OPT, qint64, discountId)                                                                                         \
    X(OPT, QString, sellLineNote)                                                                                      \
    X(OPT, QString, childrenType)                                                                                      \
    X(OPT, qint64, lotNoLineId)                                                                                        \
    X(OPT, double, mfgWastePercent)                                                                                    \
    X(OPT, double, quantityReturned)                                                                                   \
    X(OPT, QString, woocommerceLineItemsId)                                                                            \
    X(OPT, qint64, resServiceStaffId)                                                                                  \
    X(OPT, QString, resLineOrderStatus)                                                                                \
    X(OPT, qint64, parentSellLineId)                                                                                   \
    X(OPT, qint64, subUnitId)                                                                                          \
    X(OPT, qint64, soLineId)                                                                                           \
    X(OPT, double, soQuantityInvoiced)                                                                                 \
    X(OPT, QDateTime, createdAt)                                                                                       \
    X(OPT, QDateTime, updatedAt)                                                                                       \
    X(OPT, VariationDetail, soldVariationDetails)

// Only id, productId and variationId are required, so quantity and the prices have to be tested
// before use. The price fields belong together as sale_amounts.h describes them: with
// unitPriceBeforeDiscount 100, lineDiscountAmount 10 and lineDiscountType "percentage", the
// discount is 10 per unit and leaves 90 without tax. An itemTax of 9 then makes 99 for the
// customer. Since the amount alone does not tell a percentage from a sum of money, the type must
// travel with it. Amounts are per unit, so line totals still need the quantity.
struct SellLine {
    // Each row turns into one SELL_MODEL_MEMBER call, in the order of the list. Product and
    // VariationDetail are held by value, which is why their headers are included above instead of
    // the types being declared forward. The fields variation and soldVariationDetails share one
    // type, so mixing them up compiles without a warning. A new field needs just a new row with a
    // kind, a type and a name, and its type must be one that the model macros can handle.
    SELL_LINE_FIELDS(SELL_MODEL_MEMBER)

    SELL_MODEL_DECLARE(SellLine)
};

// This overload is for the global SellLine. The list's line has its own in sell_list, and the
// argument's type decides which one is called. Values made with different seeds cannot be
// compared, and Qt's containers choose their seed themselves, so a hash is of use within one run
// and one container but not as a stored key. Whoever changes what equality covers must keep the
// rule that equal lines give equal hashes for the same seed, or lookups in a QHash or QSet will
// miss entries.
size_t qHash(const SellLine& line, size_t seed = 0);

// The complete record of one sale or return as the server describes it, or
// as rebuilt from the local rows (then `id` is minus the local id while the
// sale is not on the server). Empty optional fields are left out of the JSON.
#define SELL_DETAILS_FIELDS(X)                                                                                         \
    X(REQ, qint64, id)                                                                                                 \
    X(REQ, QString, invoiceNo)                                                                                         \
    X(REQ, qint64, contactId)                                                                                          \
    X(OPT, qint64, businessId)                                                                                         \
    X(OPT, qint64, locationId)                                                                                         \
    X(OPT, QString, type)                                                                                              \
    X(OPT, QString, subType)                                                                                           \
    X(OPT, Contact, contact)                                                                                           \
    X(OPT, Location, location)                                                                                         \
    X(OPT, QDateTime, transactionDate)                                                                                 \
    X(OPT, QString, status)                                                                                            \
    X(OPT, QString, paymentStatus)                                                                                     \
    X(OPT, QDateTime, createdAt)                                                                                       \
    X(OPT, QDateTime, updatedAt)                                                                                       \
    X(OPT, double, totalBeforeTax)                                                                                     \
    X(OPT, double, taxAmount)                                                                                          \
    X(OPT, qint64, taxId)                                                                                              \
    X(OPT, double, discountAmount)                                                                                     \
    X(OPT, QString, discountType)                                                                                      \
    X(OPT, double, shippingCharges)                                                                                    \
    X(OPT, double, finalTotal)                                                                                         \
    X(OPT, double, roundOffAmount)                                                                                     \
    X(OPT, double, exchangeRate)                                                                                       \
    X(OPT, double, packingCharge)                                                                                      \
    X(OPT, QString, packingChargeType)                                                                                 \
    X(RAW, QList<SellLine>, sellLines)                                                                                 \
    X(RAW, QList<PaymentLine>, paymentLines)                                                                           \
    X(OPT, QString, sellNote)                                                                                          \
    X(OPT, QString, staffNote)                                                                                         \
    X(OPT, QString, refNo)                                                                                             \
    X(OPT, QString, document)                                                                                          \
    X(OPT, QString, shippingDetails)                                                                                   \
    X(OPT, QString, shippingAddress)                                                                                   \
    X(OPT, QString, shippingStatus)                                                                                    \
    X(OPT, QString, deliveredTo)                                                                                       \
    X(OPT, qint64, resTableId)                                                                                         \
    X(OPT, qint64, resWaiterId)                                                                                        \
    X(OPT, QString, resOrderStatus)                                                                                    \
    X(OPT, qint64, typesOfServiceId)                                                                                   \
    X(OPT, qint64, isQuotation)                                                                                        \
    X(OPT, qint64, customerGroupId)                                                                                    \
    X(OPT, qint64, createdBy)                                                                                          \
    X(OPT, qint64, isDirectSale)                                                                                       \
    X(OPT, qint64, isSuspend)                                                                                          \
    X(OPT, qint64, commissionAgent)                                                                                    \
    X(OPT, qint64, sellingPriceGroupId)                                                                                \
    X(OPT, qint64, transferParentId)                                                                                   \
    X(OPT, qint64, returnParentId)                                                                                     \
    X(OPT, SellReturnParent, returnParent)                                                                             \
    X(OPT, double, totalAmountRecovered)                                                                               \
    X(OPT, qint64, openingStockProductId)                                                                              \
    X(OPT, QString, subscriptionNo)                                                                                    \
    X(OPT, QString, subscriptionRepeatOn)                                                                              \
    X(OPT, qint64, isRecurring)                                                                                        \
    X(OPT, qint64, recurInterval)                                                                                      \
    X(OPT, QString, recurIntervalType)                                                                                 \
    X(OPT, qint64, recurRepetitions)                                                                                   \
    X(OPT, QDateTime, recurStoppedOn)                                                                                  \
    X(OPT, qint64, recurParentId)                                                                                      \
    X(OPT, QDateTime, repairCompletedOn)                                                                               \
    X(OPT, qint64, repairWarrantyId)                                                                                   \
    X(OPT, qint64, repairBrandId)                                                                                      \
    X(OPT, qint64, repairStatusId)                                                                                     \
    X(OPT, qint64, repairModelId)                                                                                      \
    X(OPT, QString, repairDefects)                                                                                     \
    X(OPT, QString, repairSerialNo)                                                                                    \
    X(OPT, qint64, repairUpdatesEmail)                                                                                 \
    X(OPT, qint64, repairUpdatesSms)                                                                                   \
    X(OPT, QString, repairChecklist)                                                                                   \
    X(OPT, QString, repairSecurityPwd)                                                                                 \
    X(OPT, QString, repairSecurityPattern)                                                                             \
    X(OPT, QDateTime, repairDueDate)                                                                                   \
    X(OPT, qint64, repairDeviceId)                                                                                     \
    X(OPT, double, essentialsDuration)                                                                                 \
    X(OPT, QString, essentialsDurationUnit)                                                                            \
    X(OPT, double, essentialsAmountPerUnitDuration)                                                                    \
    X(OPT, QString, essentialsAllowances)                                                                              \
    X(OPT, QString, essentialsDeductions)                                                                              \
    X(OPT, qint64, mfgParentProductionPurchaseId)                                                                      \
    X(OPT, qint64, mfgWastedUnits)                                                                                     \
    X(OPT, double, mfgProductionCost)                                                                                  \
    X(OPT, qint64, mfgIsFinal)                                                                                         \
    X(OPT, qint64, isCreatedFromApi)                                                                                   \
    X(OPT, QString, importBatch)                                                                                       \
    X(OPT, QDateTime, importTime)                                                                                      \
    X(OPT, qint64, pjtProjectId)                                                                                       \
    X(OPT, QString, pjtTitle)                                                                                          \
    X(OPT, QString, woocommerceOrderId)                                                                                \
    X(OPT, qint64, rpRedeemed)                                                                                         \
    X(OPT, double, rpRedeemedAmount)                                                                                   \
    X(OPT, qint64, rpEarned)                                                                                           \
    X(OPT, qint64, payTermNumber)                                                                                      \
    X(OPT, QString, payTermType)                                                                                       \
    X(OPT, QString, source)                                                                                            \
    X(OPT, QString, adjustmentType)                                                                                    \
    X(OPT, qint64, expenseCategoryId)                                                                                  \
    X(OPT, qint64, expenseFor)                                                                                         \
    X(OPT, QString, orderAddresses)                                                                                    \
    X(OPT, QString, invoiceToken)                                                                                      \
    X(OPT, QString, serviceCustomField1)                                                                               \
    X(OPT, QString, serviceCustomField2)                                                                               \
    X(OPT, QString, serviceCustomField3)                                                                               \
    X(OPT, QString, serviceCustomField4)                                                                               \
    X(OPT, QString, invoiceUrl)                                                                                        \
    X(OPT, QString, paymentLink)

// Only id, invoiceNo and contactId are required; the other single fields may be unset, and the two
// lists may be empty. The sign of id tells which numbering it belongs to: local row 12 appears as
// -12 until the sale is on the server, so code that remembers a sale by id must expect the id to
// change. Because constructors are declared, the struct is not an aggregate in C++20. It cannot be
// filled with a braced list of members, but is default-constructed and then assigned field by
// field.
struct SellDetailsModel {
    // Made, copied, moved and destroyed in the source: with this many members
    // those would otherwise be compiled again in every unit that holds one.
    SellDetailsModel();
    // Copies member by member, so the new sale is independent of the old one. Strings and lists
    // are implicitly shared by Qt: copying them raises a reference count, and the data is
    // duplicated when one side is changed. The many optional fields and the nested records are
    // still gone through one by one, so code that merely reads a sale should take it by const
    // reference, as the functions of sale_amounts do.
    SellDetailsModel(const SellDetailsModel&);
    // The noexcept matters to containers such as std::vector, which move their elements when they
    // grow only if the move cannot throw, and copy them otherwise. It is also a promise: an
    // exception from a member's move would end the program. A sale that was moved from is not
    // reset. Plain numbers such as id keep their value, and a std::optional that was set still
    // counts as set although its content has been moved out. Assign the object anew before reading
    // it again.
    SellDetailsModel(SellDetailsModel&&) noexcept;
    // Replaces the whole record and does not merge. If the target has shippingCharges 5.0 and the
    // source has none, the target has none afterwards. Code that wants to keep known values while
    // taking over a newer record must therefore copy the fields one at a time. The declaration is
    // needed, too: a class that declares a move constructor or move assignment has its implicit
    // copy assignment deleted.
    SellDetailsModel& operator=(const SellDetailsModel&);
    // Used when a sale is assigned from a temporary, such as the result of a function, or from
    // std::move. Without this line such an assignment would still compile, but it would fall back
    // to the copy assignment above. Like that one it overwrites all the fields, unset ones
    // included. The noexcept has to be repeated on the definition in the source, since a
    // declaration and a definition with different exception specifications do not compile.
    SellDetailsModel& operator=(SellDetailsModel&&) noexcept;
    // Declaring a destructor stops the compiler from adding the move operations by itself, which
    // is one more reason why they are listed above; the special members should be kept or removed
    // as a group. It is not virtual, so a type derived from this one must not be deleted through a
    // pointer to SellDetailsModel. Moving the definition to the source does not allow forward
    // declarations for the nested records: they are members by value and must be complete here.
    ~SellDetailsModel();

    // Contact, Location and SellReturnParent are complete types from the headers above. The parent
    // of a return has a record type of its own because a struct cannot hold itself by value, not
    // even inside an optional. Fields such as isQuotation, isSuspend and isDirectSale are optional
    // numbers, not booleans. A set 0 makes the optional itself true in a condition, so compare the
    // value, for example value_or(0) != 0. The lists are RAW and can be looped over without a
    // test, as totalPaid does.
    SELL_DETAILS_FIELDS(SELL_MODEL_MEMBER)

    SELL_MODEL_DECLARE(SellDetailsModel)

    // The sum of the payments, refunds subtracted.
    double totalPaid() const;
};

// Takes the sale by reference, so hashing does not copy it. With the default seed of 0 it can be
// called directly, and a QHash or QSet with sales as keys supplies its own seed. The definition
// has to be linked in from the source, as with the special members. A key is a full value: to find
// a sale whose other fields may have changed since, use its id as the key instead.
size_t qHash(const SellDetailsModel& sale, size_t seed = 0);
