#pragma once

#include "core/providers/notifier.h"
#include "core/providers/provider.h"
#include "core/session/user.h"

#include <QDate>
#include <QJsonObject>
#include <QMap>
#include <QStringList>

#include <memory>
#include <optional>
#include <stdexcept>
#include <variant>

class UserRepository;

// Everything the five-step user form edits, and the form's own flags. Texts
// are held as typed (nothing is trimmed or parsed on the way in); an empty
// text is a value, distinct from none.
struct UserFormState {
    std::optional<QString> username;
    std::optional<QString> email;
    QString userType = QStringLiteral("user");
    std::optional<QString> surname;
    std::optional<QString> firstName;
    std::optional<QString> lastName;
    bool allowLogin = true;
    std::optional<QString> password;
    std::optional<QString> confirmPassword;
    QString status = QStringLiteral("active");
    std::optional<qint64> roleId;
    bool accessAllLocations = true;
    QStringList locationPermissions;
    std::optional<QString> commissionPercent;
    std::optional<QString> maxSalesDiscountPercent;
    std::optional<qint64> crmContactId;
    bool selectedContacts = false;
    QStringList selectedContactIds;
    std::optional<QDate> dob;
    std::optional<QString> gender;
    std::optional<QString> maritalStatus;
    std::optional<QString> bloodGroup;
    std::optional<QString> contactNumber;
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
    std::optional<QString> bankAccountHolderName;
    std::optional<QString> bankAccountNumber;
    std::optional<QString> bankName;
    std::optional<QString> bankCode;
    std::optional<QString> bankBranch;
    std::optional<QString> taxPayerId;
    bool isLoading = false;
    std::optional<QString> errorMessage;
    bool isDirty = false;
    QMap<QString, QString> validationErrors;

    bool operator==(const UserFormState&) const = default;
    // One line with every field; the two passwords print "***".
    QString toString() const;

    // The state of a form for `user`: its values, with "user" and "active"
    // for a missing type and status, contactNo and address behind a missing
    // contact number and current address, and the bank fields from its bank
    // details. Passwords start empty.
    static UserFormState fromUser(const User& user);
    // "yyyy-MM-dd" as a date; none (and an info line) for any other text.
    static std::optional<QDate> parseDate(const QString& text);
};

// A value handed to updateField: none, a text, a whole number, a flag, a date
// or a list of texts.
using UserFormValue = std::variant<std::monostate, QString, qint64, bool, QDate, QStringList>;

// A value of another kind than the field's.
class UserFormValueError : public std::invalid_argument
{
public:
    using std::invalid_argument::invalid_argument;
};

// The form of one user (none for a new one): field updates, the location
// grants, validation and the offline-first save. Each open dialog owns one,
// made from the user as it is when the dialog opens.
class UserFormNotifier : public Notifier<UserFormState>
{
    Q_OBJECT
public:
    // The 45 keys updateField accepts, in the order they are compared.
    static const QStringList kFieldKeys;

    UserFormNotifier(UserRepository& repository, std::optional<User> user);

    const std::optional<User>& user() const { return user_; }
    bool isEdit() const { return user_.has_value(); }

    // Fills the state from the user again (or the new-form state).
    void initialize();
    // Sets the field named `key` and marks the form changed. A key that names
    // no field changes nothing but the mark; a value of the wrong kind throws
    // UserFormValueError and changes nothing.
    void updateField(const QString& key, UserFormValue value);
    // Grants the location, or withdraws it (its first entry) when granted.
    void toggleLocationPermission(const QString& locationId);
    // Validates, then creates or updates through the repository; true when
    // the repository took it. Never throws. An edit that leaves the access
    // alone is not held to the locations rule: it does not send the access.
    QCoro::Task<bool> saveUser();

    // The failures of `state`, field key to message (empty when it passes).
    static QMap<QString, QString> validate(const UserFormState& state, bool isEdit);
    // The request of a save. On an edit, access is sent only when `sendAccess`
    // (the editor changed it): the stored copy does not know it, and sending
    // the form's default would widen what the user may reach.
    static QJsonObject buildPayload(const UserFormState& state, bool isEdit, bool sendAccess);
    // Whether the editor changed the user's role or location access.
    bool accessChanged() const { return accessChanged_; }

private:
    UserFormState withField(const QString& key, const UserFormValue& value) const;

    UserRepository& repository_;
    std::optional<User> user_;
    bool accessChanged_ = false;
};

