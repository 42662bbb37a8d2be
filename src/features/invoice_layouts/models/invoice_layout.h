#pragma once

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// An invoice layout as the server keeps it: what a printed invoice of the
// server shows (design, headings, labels, which details appear, logo,
// letterhead, header and footer text). Read and written with camelCase keys.
struct InvoiceLayout {
    int id = 0;
    std::optional<int> businessId;
    QString name;
    QString design; // the key of an InvoiceDesignOption
    bool isDefault = false;
    std::optional<QString> headerText;
    std::optional<QString> footerText;
    bool showLetterHead = false;
    std::optional<QString> letterHeadUrl;
    std::optional<QString> invoiceHeading;
    std::optional<QString> invoiceNoPrefix;
    std::optional<QString> quotationHeading;
    std::optional<QString> quotationNoPrefix;
    std::optional<QString> invoiceHeadingNotPaid;
    std::optional<QString> invoiceHeadingPaid;
    std::optional<QString> subTotalLabel;
    std::optional<QString> discountLabel;
    std::optional<QString> taxLabel;
    std::optional<QString> totalLabel;
    std::optional<QString> totalDueLabel;
    std::optional<QString> paidLabel;
    std::optional<QString> customerLabel;
    std::optional<QString> tableProductLabel;
    std::optional<QString> tableQtyLabel;
    std::optional<QString> tableUnitPriceLabel;
    std::optional<QString> tableSubtotalLabel;
    bool showBusinessName = false;
    bool showLocationName = false;
    bool showLogo = false;
    std::optional<QString> logoUrl;
    bool showCustomer = false;
    bool showBarcode = false;
    bool showQrCode = false;
    bool showPayments = false;
    bool showBrand = false;
    bool showSku = false;
    bool showExpiry = false;
    bool showLot = false;
    bool showSalesPerson = false;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    // The rest of what the layout form sends, as the server gives it back: the
    // highlight colour, and the further show flags and labels keyed by their
    // camelCase names (moreShowFlagKeys(), moreLabelKeys()). Only what the
    // answer held is here, so that an edit sends back what was read.
    std::optional<QString> highlightColor;
    QMap<QString, bool> moreShowFlags;
    QMap<QString, QString> moreLabels;

    static const QStringList& moreShowFlagKeys();
    static const QStringList& moreLabelKeys();

    // "id" (any number, truncated), "name" and "design" are required; a key of
    // the wrong kind fails the read. Throws JsonReadError.
    static InvoiceLayout fromJson(const QJsonObject& json);
    // The 41 keys of the layout, nulls included, then the colour and the
    // further flags and labels that are present.
    QJsonObject toJson() const;
    // "InvoiceLayout(id: 1, businessId: ..., ...)" with every field in order.
    QString toString() const;

    InvoiceLayout copyWith(std::optional<QString> name_ = {}, std::optional<QString> design_ = {},
                           std::optional<bool> isDefault_ = {}) const;
    bool operator==(const InvoiceLayout&) const = default;
};

size_t qHash(const InvoiceLayout& layout, size_t seed = 0);

// One design a layout may choose: `key` is stored and sent, `value` is shown.
struct InvoiceDesignOption {
    QString key;
    QString value;

    static InvoiceDesignOption fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    QString toString() const; // "InvoiceDesignOption(key: k, value: v)"
    bool operator==(const InvoiceDesignOption&) const = default;
};

size_t qHash(const InvoiceDesignOption& option, size_t seed = 0);
