/*
 * Declares plain value types that carry data and compare member by member. ReceiptData owns its
 * lines and payments by value, so a copied receipt can be changed without touching its source. An
 * unset OptText and an empty one are different values, also in comparisons.
 */
#pragma once

#include <QList>
#include <QString>

#include <optional>

// The view model every receipt and invoice drawn on this computer is drawn
// from. Most values are ready-made texts; the subtotal, the sale discount,
// the tax and the total are reals that the document formats itself.

using OptText = std::optional<QString>;

// The amount is a text, so payments cannot be added up from here without parsing.
struct ReceiptPayment {
    QString method;
    QString date;
    QString amount;
    bool operator==(const ReceiptPayment&) const = default;
};

struct ReceiptLineItem {
    QString name;
    OptText productVariation;
    OptText variation; // "DUMMY" (the variation of a single product) is never printed
    OptText subSku;
    OptText brand;
    OptText categoryCode;
    OptText productDescription;
    OptText sellLineNote;
    OptText lotNumberLabel;
    OptText lotNumber;
    OptText productExpiryLabel;
    OptText productExpiry;
    double quantity = 0;
    QString unitName;
    double unitPriceBeforeDiscount = 0;
    // None is distinct from 0: an unset price says nothing, while 0 is a price.
    std::optional<double> unitPriceAfterDiscount;
    std::optional<double> unitPriceIncTax;
    double totalLineDiscount = 0;
    std::optional<double> lineDiscountPercent;
    double lineTotal = 0;
    OptText itemDiscount;
    // A line holds lines of its own type, to any depth, and the comparison follows them down.
    // QList allows this while the struct is still incomplete; a std::optional of the struct would
    // not.
    QList<ReceiptLineItem> modifiers;
    bool operator==(const ReceiptLineItem&) const = default;
};

struct ReceiptData {
    OptText logoPath;
    OptText letterHeadPath;
    OptText headerText;
    QString businessDisplayName;
    OptText address;
    OptText customerPhone;
    OptText contact;
    OptText website;
    OptText locationCustomFields;
    OptText subHeadingLine1;
    OptText taxLabel1;
    OptText taxInfo1;
    OptText taxLabel2;
    OptText taxInfo2;
    OptText invoiceHeading;
    OptText invoiceNoPrefix;
    QString invoiceNo;
    OptText dateLabel;
    OptText invoiceDate;
    OptText salesPersonLabel;
    OptText salesPerson;
    OptText customerLabel;
    OptText customerInfo;
    OptText customerTaxLabel;
    OptText customerTaxNumber;
    OptText shippingAddressLabel;
    OptText shippingAddress;
    OptText tableProductLabel;
    OptText tableQtyLabel;
    OptText tableUnitPriceLabel;
    OptText tableSubtotalLabel;
    QList<ReceiptLineItem> lines;
    OptText subtotalLabel;
    double subtotal = 0;
    OptText shippingChargesLabel;
    OptText shippingCharges;
    OptText discountLabel;
    double discount = 0;
    OptText discountType;
    OptText discountDisplayValue;
    // A text, unlike the real of the same name in ReceiptLineItem.
    OptText totalLineDiscount;
    OptText taxLabel;
    double tax = 0;
    OptText totalLabel;
    double total = 0;
    QList<ReceiptPayment> payments;
    OptText totalPaidLabel;
    OptText totalPaid;
    OptText totalDueLabel;
    OptText totalDue;
    OptText additionalNotes;
    // Three states: unset, false and true. Testing the optional itself only asks whether it is
    // set, so a stored false would pass; read the value for the answer.
    std::optional<bool> showBarcode;
    std::optional<bool> showQrCode;
    OptText qrCodeText;
    OptText footerText;
    OptText currencySymbol;
    bool operator==(const ReceiptData&) const = default;
};
