/*
 * Holds the working copy behind the user form: it turns a User into editable state, applies edits
 * by field key, checks the result and sends it to the repository. An edit arrives as a key and a
 * value; the setter table finds the member and refuses a value of the wrong kind. A save runs
 * validate, then buildPayload on the state just checked, then createUser or updateUser, and writes
 * the outcome back into the state. accessChanged_ runs beside the state: edits to the location
 * access raise it, initialize lowers it, and an update sends the access only while it is raised.
 */
#include "features/users/providers/user_form_provider.h"

#include "core/logging/logger.h"
#include "core/utils/app_exception.h"
#include "core/utils/validators.h"
#include "features/users/providers/user_providers.h"
#include "features/users/repositories/user_repository.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

#include <functional>

namespace {

using Setter = std::function<void(UserFormState&, const UserFormValue&)>;

// Shared ending of the setters below: it throws, so a value of the wrong kind never reaches the
// field. [[noreturn]] tells the compiler that no path goes on from here.
[[noreturn]] void wrongKind(const QString& key)
{
    throw UserFormValueError(QStringLiteral("The field \"%1\" does not take a value of that kind.").arg(key).toStdString());
}

// Builds the setter of an optional text field. An empty variant (monostate) clears the field to
// none, which is not the same as an empty string: buildPayload leaves out the first and sends the
// second for most fields.
Setter text(std::optional<QString> UserFormState::*field, const char* key)
{
    // The key is captured as a bare pointer, so it must outlive the setter; the table passes
    // string literals, which last as long as the program.
    return [field, key](UserFormState& s, const UserFormValue& v) {
        if (std::holds_alternative<std::monostate>(v))
            s.*field = std::nullopt;
        else if (const QString* t = std::get_if<QString>(&v))
            s.*field = *t;
        else
            wrongKind(QLatin1String(key));
    };
}

// For text that must have a value: the member is a plain QString, so clearing it puts the fallback
// back. Clearing userType gives "user", clearing status gives "active".
Setter fixedText(QString UserFormState::*field, const char* key, const char* fallback)
{
    return [field, key, fallback](UserFormState& s, const UserFormValue& v) {
        if (std::holds_alternative<std::monostate>(v))
            s.*field = QLatin1String(fallback);
        else if (const QString* t = std::get_if<QString>(&v))
            s.*field = *t;
        else
            wrongKind(QLatin1String(key));
    };
}

// The same for a yes/no field, with a fallback per field: clearing allowLogin gives true, clearing
// accessAllLocations gives false.
Setter flag(bool UserFormState::*field, const char* key, bool fallback)
{
    return [field, key, fallback](UserFormState& s, const UserFormValue& v) {
        if (std::holds_alternative<std::monostate>(v))
            s.*field = fallback;
        else if (const bool* b = std::get_if<bool>(&v))
            s.*field = *b;
        else
            wrongKind(QLatin1String(key));
    };
}

// Takes a qint64 and nothing that merely looks like one: the text "5" for roleId throws. The
// percentages are typed text and use text() instead, so that a half-typed or wrong entry can stay
// in the form until validate judges it.
Setter number(std::optional<qint64> UserFormState::*field, const char* key)
{
    return [field, key](UserFormState& s, const UserFormValue& v) {
        if (std::holds_alternative<std::monostate>(v))
            s.*field = std::nullopt;
        else if (const qint64* n = std::get_if<qint64>(&v))
            s.*field = *n;
        else
            wrongKind(QLatin1String(key));
    };
}

// Replaces the whole list; clearing gives an empty list. Adding or removing a single location goes
// through toggleLocationPermission.
Setter texts(QStringList UserFormState::*field, const char* key)
{
    return [field, key](UserFormState& s, const UserFormValue& v) {
        if (std::holds_alternative<std::monostate>(v))
            s.*field = QStringList();
        else if (const QStringList* l = std::get_if<QStringList>(&v))
            s.*field = *l;
        else
            wrongKind(QLatin1String(key));
    };
}

// The one list of fields that can be set by key; withField searches it and kFieldKeys takes its
// names and order from it. isLoading, isDirty and validationErrors are not in it, so updateField
// cannot write them by key.
const std::vector<std::pair<QString, Setter>>& setters()
{
    using S = UserFormState;
    // A static inside the function is built at the first call. kFieldKeys needs that, as it calls
    // setters() while the program's own statics are still being set up.
    static const std::vector<std::pair<QString, Setter>> table = {
        {QStringLiteral("username"), text(&S::username, "username")},
        {QStringLiteral("email"), text(&S::email, "email")},
        {QStringLiteral("userType"), fixedText(&S::userType, "userType", "user")},
        {QStringLiteral("surname"), text(&S::surname, "surname")},
        {QStringLiteral("firstName"), text(&S::firstName, "firstName")},
        {QStringLiteral("lastName"), text(&S::lastName, "lastName")},
        {QStringLiteral("allowLogin"), flag(&S::allowLogin, "allowLogin", true)},
        {QStringLiteral("password"), text(&S::password, "password")},
        {QStringLiteral("confirmPassword"), text(&S::confirmPassword, "confirmPassword")},
        {QStringLiteral("status"), fixedText(&S::status, "status", "active")},
        {QStringLiteral("roleId"), number(&S::roleId, "roleId")},
        {QStringLiteral("accessAllLocations"), flag(&S::accessAllLocations, "accessAllLocations", false)},
        {QStringLiteral("locationPermissions"), texts(&S::locationPermissions, "locationPermissions")},
        {QStringLiteral("commissionPercent"), text(&S::commissionPercent, "commissionPercent")},
        {QStringLiteral("maxSalesDiscountPercent"), text(&S::maxSalesDiscountPercent, "maxSalesDiscountPercent")},
        {QStringLiteral("crmContactId"), number(&S::crmContactId, "crmContactId")},
        {QStringLiteral("selectedContacts"), flag(&S::selectedContacts, "selectedContacts", false)},
        {QStringLiteral("selectedContactIds"), texts(&S::selectedContactIds, "selectedContactIds")},
        {QStringLiteral("dob"),
         [](S& s, const UserFormValue& v) {
             // Written out by hand because dob is the one field here that takes a QDate; text such
             // as "1990-05-01" is refused.
             if (std::holds_alternative<std::monostate>(v))
                 s.dob = std::nullopt;
             else if (const QDate* d = std::get_if<QDate>(&v))
                 s.dob = *d;
             else
                 wrongKind(QStringLiteral("dob"));
         }},
        {QStringLiteral("gender"), text(&S::gender, "gender")},
        {QStringLiteral("maritalStatus"), text(&S::maritalStatus, "maritalStatus")},
        {QStringLiteral("bloodGroup"), text(&S::bloodGroup, "bloodGroup")},
        {QStringLiteral("contactNumber"), text(&S::contactNumber, "contactNumber")},
        {QStringLiteral("altNumber"), text(&S::altNumber, "altNumber")},
        {QStringLiteral("familyNumber"), text(&S::familyNumber, "familyNumber")},
        {QStringLiteral("fbLink"), text(&S::fbLink, "fbLink")},
        {QStringLiteral("twitterLink"), text(&S::twitterLink, "twitterLink")},
        {QStringLiteral("socialMedia1"), text(&S::socialMedia1, "socialMedia1")},
        {QStringLiteral("socialMedia2"), text(&S::socialMedia2, "socialMedia2")},
        {QStringLiteral("permanentAddress"), text(&S::permanentAddress, "permanentAddress")},
        {QStringLiteral("currentAddress"), text(&S::currentAddress, "currentAddress")},
        {QStringLiteral("guardianName"), text(&S::guardianName, "guardianName")},
        {QStringLiteral("idProofName"), text(&S::idProofName, "idProofName")},
        {QStringLiteral("idProofNumber"), text(&S::idProofNumber, "idProofNumber")},
        {QStringLiteral("customField1"), text(&S::customField1, "customField1")},
        {QStringLiteral("customField2"), text(&S::customField2, "customField2")},
        {QStringLiteral("customField3"), text(&S::customField3, "customField3")},
        {QStringLiteral("customField4"), text(&S::customField4, "customField4")},
        {QStringLiteral("bankAccountHolderName"), text(&S::bankAccountHolderName, "bankAccountHolderName")},
        {QStringLiteral("bankAccountNumber"), text(&S::bankAccountNumber, "bankAccountNumber")},
        {QStringLiteral("bankName"), text(&S::bankName, "bankName")},
        {QStringLiteral("bankCode"), text(&S::bankCode, "bankCode")},
        {QStringLiteral("bankBranch"), text(&S::bankBranch, "bankBranch")},
        {QStringLiteral("taxPayerId"), text(&S::taxPayerId, "taxPayerId")},
        {QStringLiteral("errorMessage"), text(&S::errorMessage, "errorMessage")},
    };
    return table;
}

// One overload for each kind of member, so that toString can write them all alike. A missing value
// reads "null", which keeps it apart from an empty text.
QString shown(const std::optional<QString>& v) { return v ? *v : QStringLiteral("null"); }
QString shown(const std::optional<qint64>& v) { return v ? QString::number(*v) : QStringLiteral("null"); }
QString shown(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
QString shown(const QString& v) { return v; }
QString shown(const QStringList& v) { return QStringLiteral("[") + v.join(QStringLiteral(", ")) + QStringLiteral("]"); }

// No bank details at all and details without this key both give none; an entry that is present but
// empty comes back as the empty text.
std::optional<QString> bankEntry(const std::optional<User::BankDetails>& bank, const char* key)
{
    if (!bank)
        return std::nullopt;
    const auto it = bank->constFind(QLatin1String(key));
    if (it == bank->cend())
        return std::nullopt;
    return *it;
}

// A whole decimal number ("15"; not "12.5", not "").
std::optional<qint64> wholeNumber(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    // toLongLong reports through ok, and a number too large for qint64 fails like any other bad
    // text. " 15 " is trimmed and gives 15; "12.5" and "" give none.
    bool ok = false;
    const qint64 n = text->trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

// None, "" and "   " all count as blank, so a required field cannot be met with spaces.
bool blank(const std::optional<QString>& v) { return !v || v->trimmed().isEmpty(); }

} // namespace

// Derived from the setter table, so a field added there gets its key here with no second list to
// keep in step.
const QStringList UserFormNotifier::kFieldKeys = [] {
    QStringList keys;
    for (const auto& [key, setter] : setters())
        keys << key;
    return keys;
}();

// Text form of the whole state in which passwords, the ID-proof number, the bank details and the
// tax id are masked. A new sensitive field has to go through secret() below, since shown() writes
// the value out.
QString UserFormState::toString() const
{
    // Masked fields still tell whether they are set: "***" for a value of whatever length, an
    // empty one included, and "null" for none.
    const auto secret = [](const std::optional<QString>& v) { return v ? QStringLiteral("***") : QStringLiteral("null"); };
    QStringList errors;
    for (auto it = validationErrors.cbegin(); it != validationErrors.cend(); ++it)
        errors << it.key() + QStringLiteral(": ") + it.value();
    // The date is written as its midnight, so 1 May 1990 reads "1990-05-01 00:00:00.000".
    const QString dobText = dob ? QDateTime(*dob, QTime(0, 0)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) : QStringLiteral("null");
    const QList<std::pair<const char*, QString>> parts = {
        {"username", shown(username)}, {"email", shown(email)}, {"userType", shown(userType)}, {"surname", shown(surname)},
        {"firstName", shown(firstName)}, {"lastName", shown(lastName)}, {"allowLogin", shown(allowLogin)},
        {"password", secret(password)}, {"confirmPassword", secret(confirmPassword)}, {"status", shown(status)},
        {"roleId", shown(roleId)}, {"accessAllLocations", shown(accessAllLocations)},
        {"locationPermissions", shown(locationPermissions)}, {"commissionPercent", shown(commissionPercent)},
        {"maxSalesDiscountPercent", shown(maxSalesDiscountPercent)}, {"crmContactId", shown(crmContactId)},
        {"selectedContacts", shown(selectedContacts)}, {"selectedContactIds", shown(selectedContactIds)}, {"dob", dobText},
        {"gender", shown(gender)}, {"maritalStatus", shown(maritalStatus)}, {"bloodGroup", shown(bloodGroup)},
        {"contactNumber", shown(contactNumber)}, {"altNumber", shown(altNumber)}, {"familyNumber", shown(familyNumber)},
        {"fbLink", shown(fbLink)}, {"twitterLink", shown(twitterLink)}, {"socialMedia1", shown(socialMedia1)},
        {"socialMedia2", shown(socialMedia2)}, {"permanentAddress", shown(permanentAddress)},
        {"currentAddress", shown(currentAddress)}, {"guardianName", shown(guardianName)}, {"idProofName", shown(idProofName)},
        {"idProofNumber", secret(idProofNumber)}, {"customField1", shown(customField1)}, {"customField2", shown(customField2)},
        {"customField3", shown(customField3)}, {"customField4", shown(customField4)},
        {"bankAccountHolderName", secret(bankAccountHolderName)}, {"bankAccountNumber", secret(bankAccountNumber)},
        {"bankName", secret(bankName)}, {"bankCode", secret(bankCode)}, {"bankBranch", secret(bankBranch)},
        {"taxPayerId", secret(taxPayerId)}, {"isLoading", shown(isLoading)}, {"errorMessage", shown(errorMessage)},
        {"isDirty", shown(isDirty)}, {"validationErrors", QStringLiteral("{") + errors.join(QStringLiteral(", ")) + QStringLiteral("}")}};
    QStringList out;
    for (const auto& [name, value] : parts)
        out << QLatin1String(name) + QStringLiteral(": ") + value;
    return QStringLiteral("UserFormState(") + out.join(QStringLiteral(", ")) + QStringLiteral(")");
}

// Reads exactly the form that buildPayload writes. "1990-05-01" gives a date; "01/05/1990" and an
// impossible day such as "2023-02-30" give none and leave a line in the log, so a bad stored date
// opens the form without a birth date instead of failing.
std::optional<QDate> UserFormState::parseDate(const QString& text)
{
    const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid()) {
        logger().info(QStringLiteral("Could not parse date '%1' using yyyy-MM-dd format.").arg(text));
        return std::nullopt;
    }
    return d;
}

// Fills the form from a user. The two password fields are left at their defaults, and an edit with
// no new password sends none.
UserFormState UserFormState::fromUser(const User& u)
{
    UserFormState s;
    s.username = u.username;
    s.email = u.email;
    s.userType = u.userType.value_or(QStringLiteral("user"));
    s.surname = u.surname;
    s.firstName = u.firstName;
    s.lastName = u.lastName;
    s.allowLogin = u.allowLogin;
    s.status = u.status.value_or(QStringLiteral("active"));
    s.roleId = u.roleId;
    s.accessAllLocations = u.accessAllLocations;
    // The form keeps location ids as text, 7 as "7"; buildPayload turns them back into numbers.
    for (qint64 id : u.locationPermissions)
        s.locationPermissions << QString::number(id);
    if (u.commissionPercent)
        s.commissionPercent = QString::number(*u.commissionPercent);
    if (u.maxSalesDiscountPercent)
        s.maxSalesDiscountPercent = QString::number(*u.maxSalesDiscountPercent);
    s.crmContactId = u.crmContactId;
    s.selectedContacts = u.selectedContacts;
    // An empty date is passed over here so that parseDate does not log it as unreadable.
    if (u.dob && !u.dob->isEmpty())
        s.dob = parseDate(*u.dob);
    s.gender = u.gender;
    s.maritalStatus = u.maritalStatus;
    s.bloodGroup = u.bloodGroup;
    // contactNo stands in only when contactNumber is none; an empty contactNumber is kept as it
    // is. currentAddress falls back to address by the same rule.
    s.contactNumber = u.contactNumber ? u.contactNumber : u.contactNo;
    s.altNumber = u.altNumber;
    s.familyNumber = u.familyNumber;
    s.fbLink = u.fbLink;
    s.twitterLink = u.twitterLink;
    s.socialMedia1 = u.socialMedia1;
    s.socialMedia2 = u.socialMedia2;
    s.permanentAddress = u.permanentAddress;
    s.currentAddress = u.currentAddress ? u.currentAddress : u.address;
    s.guardianName = u.guardianName;
    s.idProofName = u.idProofName;
    s.idProofNumber = u.idProofNumber;
    s.customField1 = u.customField1;
    s.customField2 = u.customField2;
    s.customField3 = u.customField3;
    s.customField4 = u.customField4;
    // These six keys are the ones buildPayload writes into bank_details. A key changed on one side
    // alone would make the form lose that entry between loading and saving.
    s.bankAccountHolderName = bankEntry(u.bankDetails, "account_holder_name");
    s.bankAccountNumber = bankEntry(u.bankDetails, "account_number");
    s.bankName = bankEntry(u.bankDetails, "bank_name");
    s.bankCode = bankEntry(u.bankDetails, "bank_code");
    s.bankBranch = bankEntry(u.bankDetails, "branch");
    s.taxPayerId = bankEntry(u.bankDetails, "tax_payer_id");
    return s;
}

// The state is filled before the constructor ends. user_ decides the mode: with a user the form
// edits, without one it creates.
UserFormNotifier::UserFormNotifier(UserRepository& repository, std::optional<User> user)
    : repository_(repository), user_(std::move(user))
{
    initialize();
}

// Puts the form back to its starting point: edits, messages and the dirty mark go with the old
// state. accessChanged_ lives outside the state and has to be lowered separately, or the next
// update would send an access nobody touched.
void UserFormNotifier::initialize()
{
    accessChanged_ = false;
    if (!user_) {
        logger().info(QStringLiteral("Initializing form for a new user."));
        setState(UserFormState{});
        return;
    }
    logger().info(QStringLiteral("Initializing form for editing user ID: %1").arg(user_->id));
    setState(UserFormState::fromUser(*user_));
}

// Works on a copy and publishes nothing. A key not in the table returns the copy unchanged, while
// a value of the wrong kind throws before the current state is affected.
UserFormState UserFormNotifier::withField(const QString& key, const UserFormValue& value) const
{
    UserFormState next = state();
    for (const auto& [name, setter] : setters()) {
        if (name == key) {
            setter(next, value);
            break;
        }
    }
    return next;
}

// Applies one edit and marks the form dirty. withField comes first, so a refused value throws
// before the mark, the messages or accessChanged_ are touched.
void UserFormNotifier::updateField(const QString& key, UserFormValue value)
{
    UserFormState next = withField(key, value);
    next.isDirty = true;
    // A choice made answers its field's message at once (typed fields keep
    // theirs until the next save).
    if ((key == QStringLiteral("roleId") || key == QStringLiteral("crmContactId"))
        && !std::holds_alternative<std::monostate>(value))
        next.validationErrors.remove(key);
    // Raised by the act of editing, not by a difference: choosing the old value again still
    // counts, and the next update then sends the access.
    if (key == QStringLiteral("accessAllLocations") || key == QStringLiteral("locationPermissions"))
        accessChanged_ = true;
    // Published even when nothing but the mark changed.
    if (next == state()) {
        // Reached when the form was already dirty and the same value came in again, such as "Ann"
        // over "Ann". The signal is sent by hand because no new state is set.
        Q_EMIT changed();
        return;
    }
    setState(std::move(next));
}

// Removes the location if it is chosen and appends it if not, so the list keeps the order of
// choosing. Toggling the same location twice restores the choice, but the form stays dirty and the
// access counts as changed.
void UserFormNotifier::toggleLocationPermission(const QString& locationId)
{
    UserFormState next = state();
    const qsizetype at = next.locationPermissions.indexOf(locationId);
    if (at >= 0)
        next.locationPermissions.removeAt(at);
    else
        next.locationPermissions.append(locationId);
    next.isDirty = true;
    accessChanged_ = true;
    setState(std::move(next));
}

// Returns messages by field key, and an empty map means the form may be sent. It changes no state:
// saveUser publishes the result. "locations" is a message key of its own and covers both access
// fields.
QMap<QString, QString> UserFormNotifier::validate(const UserFormState& s, bool isEdit)
{
    QMap<QString, QString> errors;
    // Each check adds its own message without stopping the rest, so one save shows everything that
    // is missing. In the email check below, a result from isValidEmail that tests true counts as a
    // failure, despite the name; blank() stands before it so that a missing email is never
    // dereferenced.
    if (blank(s.firstName))
        errors.insert(QStringLiteral("firstName"), QStringLiteral("First name is required."));
    // The shared address check, on the trimmed text the payload sends.
    if (blank(s.email) || Validators::isValidEmail(s.email->trimmed(), QStringLiteral("x")))
        errors.insert(QStringLiteral("email"), QStringLiteral("A valid email is required."));
    // With login off, username and passwords are not checked at all, and buildPayload leaves them
    // out.
    if (s.allowLogin) {
        // Counted after trimming, as it is sent: "maria" passes with 5, while "  abc  " counts as
        // 3 and is refused.
        if (!s.username || s.username->trimmed().size() < 5)
            errors.insert(QStringLiteral("username"), QStringLiteral("Username is required (at least 5 characters)."));
        // The password is not trimmed, here or in the payload, so spaces count as characters. None
        // counts as 0.
        const qsizetype length = s.password ? s.password->size() : 0;
        if (!isEdit) {
            // The match is looked at only once the length is right, so a short password gives one
            // message, not two.
            if (length < 6)
                errors.insert(QStringLiteral("password"), QStringLiteral("Password is required (at least 6 characters)."));
            else if (s.password != s.confirmPassword)
                errors.insert(QStringLiteral("confirmPassword"), QStringLiteral("Passwords do not match."));
        } else if (length > 0 && length < 6) {
            // In an edit an empty password means keep the old one, so just 1 to 5 characters are
            // too short; 6 or more must match the confirmation, and a missing confirmation counts
            // as different.
            errors.insert(QStringLiteral("password"), QStringLiteral("New password must be at least 6 characters."));
        } else if (length >= 6) {
            if (s.password != s.confirmPassword)
                errors.insert(QStringLiteral("confirmPassword"), QStringLiteral("New passwords do not match."));
        } else if (s.confirmPassword && !s.confirmPassword->isEmpty()) {
            // The password box is empty but the confirmation is not. Without this branch the save
            // would pass and the password would silently stay as it was.
            errors.insert(QStringLiteral("password"), QStringLiteral("Please enter the new password as well."));
        }
    }
    // Role and locations matter for the type "user" alone. Full access meets the location rule
    // with an empty list.
    if (s.userType == QStringLiteral("user")) {
        if (!s.roleId)
            errors.insert(QStringLiteral("roleId"), QStringLiteral("Role is required for regular users."));
        if (!s.accessAllLocations && s.locationPermissions.isEmpty())
            errors.insert(QStringLiteral("locations"),
                          QStringLiteral("At least one location must be selected if full access is not granted."));
    }
    if (s.userType == QStringLiteral("user_customer") && !s.crmContactId)
        errors.insert(QStringLiteral("crmContactId"), QStringLiteral("Contact linking is required for this type."));
    // A percentage the server keeps whole is refused, not silently dropped.
    if (!blank(s.commissionPercent) && !wholeNumber(s.commissionPercent))
        errors.insert(QStringLiteral("commissionPercent"), QStringLiteral("Commission must be a whole number."));
    if (!blank(s.maxSalesDiscountPercent) && !wholeNumber(s.maxSalesDiscountPercent))
        errors.insert(QStringLiteral("maxSalesDiscountPercent"), QStringLiteral("Max sales discount must be a whole number."));
    return errors;
}

// Turns the state into the request and relies on validate having passed. A field that is none is
// left out rather than sent as null.
QJsonObject UserFormNotifier::buildPayload(const UserFormState& s, bool isEdit, bool sendAccess)
{
    QJsonObject p;
    // An empty text does go out, so emptying a box such as surname sends "". The ID-proof number
    // and the bank entries follow another rule further down.
    const auto put = [&p](const char* key, const std::optional<QString>& v) {
        if (v)
            p.insert(QLatin1String(key), *v);
    };
    if (s.allowLogin && s.username)
        p.insert(QStringLiteral("username"), s.username->trimmed());
    if (s.email)
        p.insert(QStringLiteral("email"), s.email->trimmed());
    p.insert(QStringLiteral("user_type"), s.userType);
    put("surname", s.surname);
    put("first_name", s.firstName);
    put("last_name", s.lastName);
    p.insert(QStringLiteral("status"), s.status);
    // A contact chosen before the type was switched may still be in the state; the check on the
    // type keeps it out of the request.
    if (s.userType == QStringLiteral("user_customer") && s.crmContactId)
        p.insert(QStringLiteral("crm_contact_id"), *s.crmContactId);
    p.insert(QStringLiteral("allow_login"), s.allowLogin);
    // Decided once and used twice, so password and password_confirmation go together or not at
    // all. An edit with an empty password sends neither.
    const bool password = s.allowLogin && s.password && !(isEdit && s.password->isEmpty());
    if (password)
        p.insert(QStringLiteral("password"), *s.password);
    if (s.userType == QStringLiteral("user")) {
        if (s.roleId)
            p.insert(QStringLiteral("role_id"), *s.roleId);
        // A new user sends the access in every case. An update sends it only after a change: the
        // locations may not be known here, and an empty list sent unasked would tell the server
        // the user has none.
        if (!isEdit || sendAccess) {
            p.insert(QStringLiteral("access_all_locations"), s.accessAllLocations);
            QJsonArray ids;
            for (const QString& id : s.locationPermissions)
                ids.append(id.toLongLong());
            p.insert(QStringLiteral("location_permissions"), ids);
        }
    }
    // Blank text gives none and sends no key; "15" goes out as the number 15.
    if (const std::optional<qint64> n = wholeNumber(s.commissionPercent))
        p.insert(QStringLiteral("cmmsn_percent"), *n);
    if (const std::optional<qint64> n = wholeNumber(s.maxSalesDiscountPercent))
        p.insert(QStringLiteral("max_sales_discount_percent"), *n);
    p.insert(QStringLiteral("selected_contacts"), s.selectedContacts);
    // The flag is sent either way, the ids only when it is on. They go as texts, unlike the
    // location ids above, which go as numbers.
    if (s.selectedContacts)
        p.insert(QStringLiteral("selected_contact_ids"), QJsonArray::fromStringList(s.selectedContactIds));
    if (s.dob)
        p.insert(QStringLiteral("dob"), s.dob->toString(QStringLiteral("yyyy-MM-dd")));
    put("gender", s.gender);
    put("marital_status", s.maritalStatus);
    put("blood_group", s.bloodGroup);
    put("contact_number", s.contactNumber);
    put("alt_number", s.altNumber);
    put("family_number", s.familyNumber);
    put("fb_link", s.fbLink);
    put("twitter_link", s.twitterLink);
    put("social_media_1", s.socialMedia1);
    put("social_media_2", s.socialMedia2);
    put("custom_field_1", s.customField1);
    put("custom_field_2", s.customField2);
    put("custom_field_3", s.customField3);
    put("custom_field_4", s.customField4);
    put("guardian_name", s.guardianName);
    put("id_proof_name", s.idProofName);
    // Not kept on this computer, so an edit shows it empty: only a number
    // typed in is sent, and an empty box leaves the server's as it is.
    if (s.idProofNumber && !s.idProofNumber->trimmed().isEmpty())
        p.insert(QStringLiteral("id_proof_number"), *s.idProofNumber);
    put("permanent_address", s.permanentAddress);
    put("current_address", s.currentAddress);
    QJsonObject bank;
    // Unlike put, this skips empty texts too, so an emptied bank box is not sent.
    const auto bankPut = [&bank](const char* key, const std::optional<QString>& v) {
        if (v && !v->isEmpty())
            bank.insert(QLatin1String(key), *v);
    };
    bankPut("account_holder_name", s.bankAccountHolderName);
    bankPut("account_number", s.bankAccountNumber);
    bankPut("bank_name", s.bankName);
    bankPut("bank_code", s.bankCode);
    bankPut("branch", s.bankBranch);
    bankPut("tax_payer_id", s.taxPayerId);
    // bank_details goes as one string holding compact JSON, such as {"bank_code":"123"}, not as a
    // nested object. With no entry filled in, the key is left out.
    if (!bank.isEmpty())
        p.insert(QStringLiteral("bank_details"), QString::fromUtf8(QJsonDocument(bank).toJson(QJsonDocument::Compact)));
    // Taken from password itself, since validate has already refused a confirmation that differs.
    if (password)
        p.insert(QStringLiteral("password_confirmation"), *s.password);
    return p;
}

// Resolves to true when the repository call ended without an exception, and to false when the form
// was invalid or the call failed.
QCoro::Task<bool> UserFormNotifier::saveUser()
{
    // The notifier can be destroyed while the coroutine waits for the repository; this pointer
    // then turns null and is tested before members are used again.
    QPointer<UserFormNotifier> self(this);
    {
        UserFormState checked = state();
        checked.validationErrors = validate(checked, isEdit());
        // An edit that leaves the access alone does not send it: the rule on
        // the locations is not the editor's to meet (a user whose locations
        // are not known here shows none).
        if (isEdit() && !accessChanged_)
            checked.validationErrors.remove(QStringLiteral("locations"));
        checked.errorMessage = std::nullopt;
        const bool valid = checked.validationErrors.isEmpty();
        // Published whether valid or not, so messages from an earlier try disappear once their
        // fields are right.
        setState(checked);
        if (!valid)
            co_return false;
    }
    UserFormState loading = state();
    loading.isLoading = true;
    loading.errorMessage = std::nullopt;
    setState(loading);
    // Built before the wait from the state just checked; edits made while the request is under way
    // are not in it.
    const QJsonObject payload = buildPayload(state(), isEdit(), accessChanged_);
    // Empty means success throughout the rest of the method. That is why an exception without text
    // is given "Unknown error" below: it would otherwise pass as a saved user.
    QString failure;
    try {
        if (!user_) {
            logger().info(QStringLiteral("Calling Create User Repo Method..."));
            co_await repository_.createUser(payload);
        } else {
            logger().info(QStringLiteral("Calling Update User Repo Method (ID: %1)...").arg(user_->id));
            co_await repository_.updateUser(*user_, payload);
        }
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
        if (failure.isEmpty())
            failure = QStringLiteral("Unknown error");
    }
    // The form is gone: the outcome is still returned from the local text, without touching a
    // member.
    if (!self)
        co_return failure.isEmpty();
    // Read afresh, not taken from loading, because the state may have changed during the wait.
    UserFormState done = state();
    done.isLoading = false;
    if (failure.isEmpty()) {
        done.isDirty = false;
        done.errorMessage = std::nullopt;
        setState(done);
        co_return true;
    }
    logger().error(QStringLiteral("Error saving user in Notifier: ") + failure);
    // Drops the first "Exception: ", 11 characters, from what the user sees: "Exception: No
    // connection" becomes "No connection". The log line above has already kept the full text.
    if (const qsizetype at = failure.indexOf(QStringLiteral("Exception: ")); at >= 0)
        failure.remove(at, 11);
    // isDirty and accessChanged_ are left as they are after a failure, so another try sends the
    // same changes again.
    done.errorMessage = failure;
    setState(done);
    co_return false;
}

#include "moc_user_form_provider.cpp"
