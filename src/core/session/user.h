#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QHashFunctions>
#include <QMap>
#include <QString>

#include <optional>
#include <stdexcept>

// A value of the wrong kind in a user's JSON form.
class UserFormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The user's fields in declaration order: the order of toJson's keys and of
// the text form. X(kind, member): kind is Id, Text, Int, BoolTrue (true
// when missing), BoolFalse, Bank, Locations, Pivot or LocalId.
#define USER_FIELDS(X)                                                                                                 \
    X(Id, id)                                                                                                          \
    X(Text, userType)                                                                                                  \
    X(Text, surname)                                                                                                   \
    X(Text, firstName)                                                                                                 \
    X(Text, lastName)                                                                                                  \
    X(Text, username)                                                                                                  \
    X(Text, email)                                                                                                     \
    X(Text, language)                                                                                                  \
    X(Text, contactNo)                                                                                                 \
    X(Text, address)                                                                                                   \
    X(Int, businessId)                                                                                                 \
    X(Int, maxSalesDiscountPercent)                                                                                    \
    X(BoolTrue, allowLogin)                                                                                            \
    X(Text, status)                                                                                                    \
    X(Int, commissionPercent)                                                                                          \
    X(BoolFalse, selectedContacts)                                                                                     \
    X(Text, dob)                                                                                                       \
    X(Text, gender)                                                                                                    \
    X(Text, maritalStatus)                                                                                             \
    X(Text, bloodGroup)                                                                                                \
    X(Text, contactNumber)                                                                                             \
    X(Text, altNumber)                                                                                                 \
    X(Text, familyNumber)                                                                                              \
    X(Text, fbLink)                                                                                                    \
    X(Text, twitterLink)                                                                                               \
    X(Text, socialMedia1)                                                                                              \
    X(Text, socialMedia2)                                                                                              \
    X(Text, permanentAddress)                                                                                          \
    X(Text, currentAddress)                                                                                            \
    X(Text, guardianName)                                                                                              \
    X(Text, customField1)                                                                                              \
    X(Text, customField2)                                                                                              \
    X(Text, customField3)                                                                                              \
    X(Text, customField4)                                                                                              \
    X(Int, locationId)                                                                                                 \
    X(Bank, bankDetails)                                                                                               \
    X(Int, roleId)                                                                                                     \
    X(BoolTrue, accessAllLocations)                                                                                    \
    X(Locations, locationPermissions)                                                                                  \
    X(Text, idProofName)                                                                                               \
    X(Text, idProofNumber)                                                                                             \
    X(Int, crmContactId)                                                                                               \
    X(Int, essentialsDepartmentId)                                                                                     \
    X(Int, essentialsDesignationId)                                                                                    \
    X(Text, deletedAt)                                                                                                 \
    X(Text, createdAt)                                                                                                 \
    X(Text, updatedAt)                                                                                                 \
    X(Pivot, pivot)                                                                                                    \
    X(LocalId, localId)

// A user of the business: the signed-in user, list entries and pickers. `id`
// is the server's id (-1 for a row made here and not sent yet), `localId` the
// row of the local "users" table (-1 when the user did not come from there).
// Two users are equal when their server ids are; users made here and not
// sent yet (both -1) are told apart by their local rows, so that a choice
// box or the form's key never takes one for another.
struct User {
    // The link of a user to another record, as the server nests it.
    struct Pivot {
        std::optional<qint64> productId;
        std::optional<qint64> locationId;
        std::optional<qint64> scheduleId;
        std::optional<qint64> userId;
        std::optional<qint64> contactId;
        bool operator==(const Pivot&) const = default;
    };
    using BankDetails = QMap<QString, std::optional<QString>>;

#define USER_MEMBER_Id(name) qint64 name = -1;
#define USER_MEMBER_Text(name) std::optional<QString> name;
#define USER_MEMBER_Int(name) std::optional<qint64> name;
#define USER_MEMBER_BoolTrue(name) bool name = true;
#define USER_MEMBER_BoolFalse(name) bool name = false;
#define USER_MEMBER_Bank(name) std::optional<BankDetails> name;
#define USER_MEMBER_Locations(name) QList<qint64> name;
#define USER_MEMBER_Pivot(name) std::optional<Pivot> name;
#define USER_MEMBER_LocalId(name) qint64 name = -1;
#define USER_MEMBER(kind, name) USER_MEMBER_##kind(name)
    USER_FIELDS(USER_MEMBER)
#undef USER_MEMBER

    // camelCase keys; only "id" is required. Throws UserFormatError when "id" is
    // missing or a listed key holds a value of another kind.
    static User fromJson(const QJsonObject& json);
    // All 49 keys in declaration order, null for a field without a value.
    QJsonObject toJson() const;

    // Surname, first and last name that are present and not empty, joined by blanks.
    QString fullName() const;
    // "User(id: 1, userType: user, ...)" with every field.
    QString toString() const;

    // Made here and not sent yet: the server knows no id for it.
    bool isLocalOnly() const { return id == -1; }

    bool operator==(const User& other) const
    {
        if (id == -1 && other.id == -1)
            return localId == other.localId;
        return id == other.id;
    }
};

// Agrees with ==: the server id, or the local row of a user not sent yet.
inline size_t qHash(const User& user, size_t seed = 0)
{
    return ::qHash(user.id == -1 ? -2 - user.localId : user.id, seed);
}
