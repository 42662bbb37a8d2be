/*
 * Describes the local table of contacts in two parallel forms: a full row as read, and a partial
 * row for writing. Both list the same columns in the same order, so a column added to one needs
 * its twin in the other. A nullable column is a std::optional in the full row and is wrapped once
 * more in the partial row, which keeps "leave it alone" apart from "set it to null". The table
 * object that joins the two forms is declared here, along with the SQL for an index over type and
 * name.
 */
#pragma once

#include "core/database/table.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

// One stored contact of "customers_table": downloaded from the server, or made,
// changed or deleted on this computer and still waiting in the operation queue.
struct CustomerDbEntity {
    // Key of the row on this computer. While the contact has no server id, Contact::id is minus
    // this value, so row 12 appears there as -12.
    qint64 localId = 0;
    std::optional<qint64> serverId;
    QString name;
    QString type;
    std::optional<QString> prefix;
    std::optional<QString> firstName;
    std::optional<QString> middleName;
    std::optional<QString> lastName;
    std::optional<QString> email;
    std::optional<QString> contactIdApi;
    // Not optional here, although Contact::contactStatus is, so code that turns a Contact into a
    // row has to settle on a value when it is unset. The same holds for name and type.
    QString contactStatus;
    std::optional<QString> taxNumber;
    std::optional<QString> mobile;
    std::optional<QString> landline;
    std::optional<QString> alternateNumber;
    std::optional<QString> dob;
    std::optional<QString> addressLine1;
    std::optional<QString> addressLine2;
    std::optional<QString> city;
    std::optional<QString> state;
    std::optional<QString> country;
    std::optional<QString> zipCode;
    std::optional<QString> shippingAddress;
    std::optional<QString> supplierBusinessName;
    std::optional<qint64> payTermNumber;
    std::optional<QString> payTermType;
    std::optional<QString> creditLimit;
    // A number here but text in Contact::balance, so mapping between the two has to convert it.
    // The credit limit is text on both sides.
    std::optional<double> balance;
    std::optional<QString> openingBalance;
    std::optional<QString> openingBalancePaid;
    std::optional<QString> totalPurchase;
    std::optional<QString> purchasePaid;
    std::optional<qint64> customerGroupId;
    std::optional<qint64> locationId;
    std::optional<QString> position;
    std::optional<qint64> createdBy;
    std::optional<qint64> totalRp;
    std::optional<qint64> totalRpUsed;
    std::optional<qint64> totalRpExpired;
    bool isDefault = false;
    std::optional<double> purchaseDue;
    std::optional<double> sellDue;
    std::optional<double> purchaseReturnDue;
    std::optional<double> sellReturnDue;
    bool isSynced = false;
    bool needsSync = false;
    bool isDeletedLocally = false;
    std::optional<QDateTime> lastModifiedOffline;

    // Compares all columns, including the sync flags, so a row whose contact data is unchanged
    // still differs once a flag flips.
    bool operator==(const CustomerDbEntity&) const = default;
};

// A partial row: only the present fields are written.
struct CustomersTableCompanion {
    Value<qint64> localId;
    // Has three states: absent leaves the column as it is, a present empty optional writes null,
    // and a present number writes that number. Clearing a mobile therefore takes a present empty
    // value; an absent one keeps the old number.
    Value<std::optional<qint64>> serverId;
    Value<QString> name;
    Value<QString> type;
    Value<std::optional<QString>> prefix;
    Value<std::optional<QString>> firstName;
    Value<std::optional<QString>> middleName;
    Value<std::optional<QString>> lastName;
    Value<std::optional<QString>> email;
    Value<std::optional<QString>> contactIdApi;
    Value<QString> contactStatus;
    Value<std::optional<QString>> taxNumber;
    Value<std::optional<QString>> mobile;
    Value<std::optional<QString>> landline;
    Value<std::optional<QString>> alternateNumber;
    Value<std::optional<QString>> dob;
    Value<std::optional<QString>> addressLine1;
    Value<std::optional<QString>> addressLine2;
    Value<std::optional<QString>> city;
    Value<std::optional<QString>> state;
    Value<std::optional<QString>> country;
    Value<std::optional<QString>> zipCode;
    Value<std::optional<QString>> shippingAddress;
    Value<std::optional<QString>> supplierBusinessName;
    Value<std::optional<qint64>> payTermNumber;
    Value<std::optional<QString>> payTermType;
    Value<std::optional<QString>> creditLimit;
    Value<std::optional<double>> balance;
    Value<std::optional<QString>> openingBalance;
    Value<std::optional<QString>> openingBalancePaid;
    Value<std::optional<QString>> totalPurchase;
    Value<std::optional<QString>> purchasePaid;
    Value<std::optional<qint64>> customerGroupId;
    Value<std::optional<qint64>> locationId;
    Value<std::optional<QString>> position;
    Value<std::optional<qint64>> createdBy;
    Value<std::optional<qint64>> totalRp;
    Value<std::optional<qint64>> totalRpUsed;
    Value<std::optional<qint64>> totalRpExpired;
    Value<bool> isDefault;
    Value<std::optional<double>> purchaseDue;
    Value<std::optional<double>> sellDue;
    Value<std::optional<double>> purchaseReturnDue;
    Value<std::optional<double>> sellReturnDue;
    Value<bool> isSynced;
    Value<bool> needsSync;
    Value<bool> isDeletedLocally;
    Value<std::optional<QDateTime>> lastModifiedOffline;

    bool operator==(const CustomersTableCompanion&) const = default;
};

// The extern matters: a const object at namespace scope would otherwise be private to each source
// file that includes this header.
extern const Table<CustomerDbEntity, CustomersTableCompanion> customersTable;

// The list index, created on every open of the database.
inline const QString kCustomersTypeNameIndexSql =
    QStringLiteral("CREATE INDEX IF NOT EXISTS customers_type_name_idx ON customers_table (type, name)");
