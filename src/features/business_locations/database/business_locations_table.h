#pragma once

#include "core/database/table.h"

#include <QDateTime>
#include <QString>

#include <optional>

// The business locations that came with the last business profile, one row
// per location server id, so that the location choosers work offline.
struct BusinessLocationDbEntity {
    int id = 0;
    std::optional<int> businessId;
    std::optional<QString> locationIdApi;
    std::optional<QString> name;
    std::optional<QString> landmark;
    std::optional<QString> country;
    std::optional<QString> state;
    std::optional<QString> city;
    std::optional<QString> zipCode;
    std::optional<int> invoiceSchemeId;
    std::optional<int> invoiceLayoutId;
    std::optional<int> sellingPriceGroupId;
    bool printReceiptOnInvoice = true;
    std::optional<QString> receiptPrinterType;
    std::optional<int> printerId;
    std::optional<QString> mobile;
    std::optional<QString> alternateNumber;
    std::optional<QString> email;
    std::optional<QString> website;
    std::optional<QString> customField1;
    std::optional<QString> customField2;
    std::optional<QString> customField3;
    std::optional<QString> customField4;
    std::optional<QString> defaultPaymentAccountsJson;
    std::optional<QString> paymentMethodsJson;
    std::optional<QDateTime> lastRefreshed;
    // The server's active flag as it came with the last profile.
    bool isActive = true;

    bool operator==(const BusinessLocationDbEntity&) const = default;
};

// A partial row: the columns given are the ones written.
struct BusinessLocationsTableCompanion {
    Value<int> id;
    Value<std::optional<int>> businessId;
    Value<std::optional<QString>> locationIdApi;
    Value<std::optional<QString>> name;
    Value<std::optional<QString>> landmark;
    Value<std::optional<QString>> country;
    Value<std::optional<QString>> state;
    Value<std::optional<QString>> city;
    Value<std::optional<QString>> zipCode;
    Value<std::optional<int>> invoiceSchemeId;
    Value<std::optional<int>> invoiceLayoutId;
    Value<std::optional<int>> sellingPriceGroupId;
    Value<bool> printReceiptOnInvoice;
    Value<std::optional<QString>> receiptPrinterType;
    Value<std::optional<int>> printerId;
    Value<std::optional<QString>> mobile;
    Value<std::optional<QString>> alternateNumber;
    Value<std::optional<QString>> email;
    Value<std::optional<QString>> website;
    Value<std::optional<QString>> customField1;
    Value<std::optional<QString>> customField2;
    Value<std::optional<QString>> customField3;
    Value<std::optional<QString>> customField4;
    Value<std::optional<QString>> defaultPaymentAccountsJson;
    Value<std::optional<QString>> paymentMethodsJson;
    Value<std::optional<QDateTime>> lastRefreshed;
    Value<bool> isActive;

    bool operator==(const BusinessLocationsTableCompanion&) const = default;
};

extern const Table<BusinessLocationDbEntity, BusinessLocationsTableCompanion> businessLocationsTable;

// Files made before the table kept the active flag get the column on open
// (every stored location then counts as active until the next profile arrives).
void ensureBusinessLocationColumns(Connection& c);
