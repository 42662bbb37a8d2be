#pragma once

#include "core/sync/sync_status.h"
#include "core/session/user.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <functional>
#include <optional>


// A customer, supplier, contact of both kinds or lead. `id` is the server's id,
// or minus the local row id while only this computer has the contact.
struct Contact {
    // Made, copied, moved and destroyed in the source: with this many members
    // those would otherwise be compiled again in every unit that holds one.
    Contact();
    Contact(const Contact&);
    Contact(Contact&&) noexcept;
    Contact& operator=(const Contact&);
    Contact& operator=(Contact&&) noexcept;
    ~Contact();

    qint64 id = 0;
    std::optional<qint64> localId; // the customers_table row; never in JSON
    std::optional<qint64> businessId;
    std::optional<QString> type;
    std::optional<QString> name;
    std::optional<QString> prefix;
    std::optional<QString> firstName;
    std::optional<QString> middleName;
    std::optional<QString> lastName;
    std::optional<QString> email;
    std::optional<QString> contactId;
    std::optional<QString> contactStatus;
    std::optional<QString> taxNumber;
    std::optional<QString> city;
    std::optional<QString> state;
    std::optional<QString> country;
    std::optional<QString> addressLine1;
    std::optional<QString> addressLine2;
    std::optional<QString> zipCode;
    std::optional<QString> dob;
    QJsonValue mobile = QJsonValue::Undefined; // as the source gave it; undefined or null: none
    std::optional<QString> landline;
    std::optional<QString> alternateNumber;
    std::optional<QString> supplierBusinessName;
    std::optional<qint64> payTermNumber;
    std::optional<QString> payTermType;
    std::optional<QString> creditLimit;
    std::optional<qint64> createdBy;
    std::optional<QString> balance;
    std::optional<qint64> totalRp;
    std::optional<qint64> totalRpUsed;
    std::optional<qint64> totalRpExpired;
    bool isDefault = false;
    std::optional<QString> shippingAddress;
    std::optional<QString> position;
    std::optional<qint64> customerGroupId;
    std::optional<QString> crmSourceId;
    std::optional<QString> crmLifeStageId;
    // Lead source and life stage: category records (numeric "id" required),
    // kept as the server's maps.
    std::optional<QJsonObject> source;
    std::optional<QJsonObject> lifeStage;
    std::optional<QList<User>> leadUsers;
    std::optional<QString> openingBalance;
    std::optional<QString> openingBalancePaid;
    std::optional<QString> totalPurchase;
    std::optional<QString> purchasePaid;
    std::optional<double> purchaseDue;
    std::optional<double> sellDue;
    std::optional<double> purchaseReturnDue;
    std::optional<double> sellReturnDue;
    bool isLocalOnly = false;
    SyncStatus syncStatus = SyncStatus::idle;

    // camelCase keys, and the thirteen snake_case keys of list rows. Throws
    // JsonReadError on a value of the wrong kind or a missing numeric "id".
    static Contact fromJson(const QJsonObject& json);
    // Keys in field order; "id", "isDefault", "isLocalOnly", "syncStatus" always,
    // every other key only when set.
    QJsonObject toJson() const;

    bool hasMobile() const { return !mobile.isUndefined() && !mobile.isNull(); }
    QString mobileText() const;
    // Business name, name, first and last name, then mobile: the first that is not blank.
    QString displayName() const;

    // A new contact with the changes applied.
    Contact copyWith(const std::function<void(Contact&)>& change) const
    {
        Contact next = *this;
        change(next);
        return next;
    }

    QString toString() const;
    bool operator==(const Contact& other) const;

    // The snake_case keys of list rows copied under their camelCase names.
    static QJsonObject normalizeKeys(const QJsonObject& json);
};

size_t qHash(const Contact& contact, size_t seed = 0);

// The link record of a many-to-many relation as the server sends it.
struct Pivot {
    std::optional<qint64> productId;
    std::optional<qint64> locationId;
    std::optional<qint64> scheduleId;
    std::optional<qint64> userId;
    std::optional<qint64> contactId;

    static Pivot fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const Pivot&) const = default;
};

size_t qHash(const Pivot& pivot, size_t seed = 0);
