#pragma once

#include "core/database/table.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// One row of the local copy of the business's users ("users"). server_id is
// the server's id (none for a user made here and not yet sent); the three
// flags are the row's sync state. The last three columns came later (files
// made before get them when they open): the contact a customer user is
// linked to, and the user's location access, none while it is not known
// here (location_permissions holds the ids as a JSON list, "[1,2]").
struct UserDbEntity {
    qint64 id = 0;
    std::optional<qint64> serverId;
    std::optional<QString> userType;
    std::optional<QString> surname;
    std::optional<QString> firstName;
    std::optional<QString> lastName;
    std::optional<QString> username;
    std::optional<QString> email;
    bool allowLogin = true;
    QString status = QStringLiteral("active");
    std::optional<qint64> businessId;
    std::optional<QString> contactNo;
    std::optional<QString> address;
    std::optional<qint64> commissionPercent;
    std::optional<qint64> maxSalesDiscountPercent;
    std::optional<QString> dob;
    std::optional<QString> gender;
    std::optional<QString> maritalStatus;
    std::optional<QString> bloodGroup;
    std::optional<QString> altNumber;
    std::optional<QString> familyNumber;
    std::optional<QString> fbLink;
    std::optional<QString> twitterLink;
    std::optional<QString> socialMedia1;
    std::optional<QString> socialMedia2;
    std::optional<QString> permanentAddress;
    std::optional<QString> currentAddress;
    std::optional<QString> guardianName;
    std::optional<QString> idProofName;
    std::optional<QString> idProofNumber;
    std::optional<QString> customField1;
    std::optional<QString> customField2;
    std::optional<QString> customField3;
    std::optional<QString> customField4;
    std::optional<QDateTime> serverCreatedAt;
    std::optional<QDateTime> serverUpdatedAt;
    std::optional<QDateTime> lastRefreshedLocal;
    std::optional<qint64> locationId;
    std::optional<qint64> roleId;
    bool isSynced = false;
    bool needsSync = false;
    bool isDeletedLocally = false;
    std::optional<qint64> crmContactId;
    std::optional<bool> accessAllLocations;
    std::optional<QString> locationPermissions;

    bool operator==(const UserDbEntity&) const = default;
};

// A partial row of "users": only the present fields are written.
struct UsersTableCompanion {
    Value<qint64> id;
    Value<std::optional<qint64>> serverId;
    Value<std::optional<QString>> userType;
    Value<std::optional<QString>> surname;
    Value<std::optional<QString>> firstName;
    Value<std::optional<QString>> lastName;
    Value<std::optional<QString>> username;
    Value<std::optional<QString>> email;
    Value<bool> allowLogin;
    Value<QString> status;
    Value<std::optional<qint64>> businessId;
    Value<std::optional<QString>> contactNo;
    Value<std::optional<QString>> address;
    Value<std::optional<qint64>> commissionPercent;
    Value<std::optional<qint64>> maxSalesDiscountPercent;
    Value<std::optional<QString>> dob;
    Value<std::optional<QString>> gender;
    Value<std::optional<QString>> maritalStatus;
    Value<std::optional<QString>> bloodGroup;
    Value<std::optional<QString>> altNumber;
    Value<std::optional<QString>> familyNumber;
    Value<std::optional<QString>> fbLink;
    Value<std::optional<QString>> twitterLink;
    Value<std::optional<QString>> socialMedia1;
    Value<std::optional<QString>> socialMedia2;
    Value<std::optional<QString>> permanentAddress;
    Value<std::optional<QString>> currentAddress;
    Value<std::optional<QString>> guardianName;
    Value<std::optional<QString>> idProofName;
    Value<std::optional<QString>> idProofNumber;
    Value<std::optional<QString>> customField1;
    Value<std::optional<QString>> customField2;
    Value<std::optional<QString>> customField3;
    Value<std::optional<QString>> customField4;
    Value<std::optional<QDateTime>> serverCreatedAt;
    Value<std::optional<QDateTime>> serverUpdatedAt;
    Value<std::optional<QDateTime>> lastRefreshedLocal;
    Value<std::optional<qint64>> locationId;
    Value<std::optional<qint64>> roleId;
    Value<bool> isSynced;
    Value<bool> needsSync;
    Value<bool> isDeletedLocally;
    Value<std::optional<qint64>> crmContactId;
    Value<std::optional<bool>> accessAllLocations;
    Value<std::optional<QString>> locationPermissions;

    bool operator==(const UsersTableCompanion&) const = default;
};

extern const Table<UserDbEntity, UsersTableCompanion> usersTable;

// The columns added after the first files were written.
inline const QStringList kUserColumnsAddedLater{QStringLiteral("crm_contact_id"), QStringLiteral("access_all_locations"),
                                                QStringLiteral("location_permissions")};

