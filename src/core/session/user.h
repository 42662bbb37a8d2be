#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

// A value of the wrong kind in a user's JSON form.
class UserFormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A user of the business: the signed-in user, list entries and pickers. `id`
// is the server's id, `localId` the row of the local "users" table (-1 when
// the user did not come from there). Two users are equal when their ids are.
struct User {
    qint64 id = -1;
    std::optional<QString> userType;
    std::optional<QString> surname;
    std::optional<QString> firstName;
    std::optional<QString> lastName;
    std::optional<QString> username;
    std::optional<QString> email;
    std::optional<QString> language;
    std::optional<QString> contactNo;
    std::optional<QString> address;
    std::optional<qint64> businessId;
    std::optional<qint64> maxSalesDiscountPercent;
    bool allowLogin = true;
    std::optional<QString> status;
    std::optional<qint64> commissionPercent;
    bool selectedContacts = false;
    std::optional<QString> contactNumber;
    std::optional<qint64> locationId;
    std::optional<qint64> roleId;
    bool accessAllLocations = true;
    QList<qint64> locationPermissions;
    std::optional<QString> deletedAt;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;
    qint64 localId = -1;

    // camelCase keys; only "id" is required. Throws UserFormatError when "id" is
    // missing or a listed key holds a value of another kind.
    static User fromJson(const QJsonObject& json);
    QJsonObject toJson() const;

    // Surname, first and last name that are present and not empty, joined by blanks.
    QString fullName() const;
    QString toString() const;

    bool operator==(const User& other) const { return id == other.id; }
};
