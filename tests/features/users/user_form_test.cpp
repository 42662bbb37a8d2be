// The user form's state: field updates by key, location grants, validation,
// the request a save builds, and the save's states.

#include "core/database/app_database.h"
#include "core/database/queued_operation.h"
#include "core/database/schema.h"
#include "features/users/database/user_dao.h"
#include "features/users/providers/user_form_provider.h"
#include "features/users/repositories/user_repository.h"
#include "test_support/await_task.h"
#include "test_support/logging.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Drives the user form's notifier from single field updates up to a save, over a repository and
// DAO on a database file in a temporary directory. Tests that need a form take this fixture, while
// the validation and payload tables call static functions of the notifier on plain states and need
// no database. In those tables a case's lambda changes a valid state, and the sorted keys that
// come out are compared with the expected ones. Tests on stored users run from row to model to
// form, build the payload, save, and in one test read the row back.
class UserFormTest : public ::testing::Test
{
protected:
    // Builds from the bottom up, because the DAO is given the database and the repository is given
    // the DAO. The repository gets nothing else, so it has no signed-in business to work with, and
    // a create that passes validation is still refused in the last test of this class.
    void SetUp() override
    {
        ensureLogging();
        auto schema = std::make_shared<Schema>(1);
        schema->table(usersTable);
        schema->table(queuedOperationsTable);
        db_ = std::make_unique<AppDatabase>(DatabaseOptions{dir_.filePath("u.sqlite"), schema});
        dao_ = std::make_unique<UserDao>(*db_);
        repo_ = std::make_unique<UserRepository>(*dao_);
    }
    // The directory is declared first and so destroyed last: members go in reverse order, which
    // ends the repository, the DAO and the database before the directory that holds the database
    // file is removed.
    QTemporaryDir dir_;
    std::unique_ptr<AppDatabase> db_;
    std::unique_ptr<UserDao> dao_;
    std::unique_ptr<UserRepository> repo_;
};

using Check = std::function<bool(const UserFormState&)>;
// One update of one key: the value given, what must hold in the state afterwards, and a value of
// another type that the same key must refuse, such as text for a numeric id.
struct FieldCase {
    const char* key;
    UserFormValue value;
    Check holds;
    UserFormValue wrongKind;
};

} // namespace

// A fresh form takes one good update and one refused update per case. Cases for the optional text
// fields are generated, and the others are written out by hand. The keys seen are collected on the
// way and compared with the notifier's own list at the end, so a key added there without a case
// here fails the test.
TEST_F(UserFormTest, EveryKeySetsItsFieldAbsentTakesItsDefaultAndAWrongKindChangesNothing)
{
    using S = UserFormState;
    // Makes three cases for an optional text field, reached through a pointer to member that the
    // lambdas copy because they outlive this call. The blanks around "typed" show that an update
    // stores text untrimmed. The third case keeps empty text apart from absent text: an optional
    // without a value does not equal QString(), so turning empty into absent would fail it.
    const auto txt = [](std::optional<QString> S::*f, const char* key) {
        return std::vector<FieldCase>{
            {key, QStringLiteral(" typed "), [f](const S& s) { return s.*f == QStringLiteral(" typed "); }, qint64(3)},
            {key, std::monostate{}, [f](const S& s) { return !(s.*f).has_value(); }, true},
            {key, QString(), [f](const S& s) { return s.*f == QString(); }, QStringList()}};
    };
    std::vector<FieldCase> cases;
    // The two percentages belong here because the form holds them as typed text; they become
    // numbers when the payload is built. The error message can be set by key too, while the
    // loading flag and the validation errors cannot, as the loop at the end of this test shows.
    for (const auto& [key, field] : std::initializer_list<std::pair<const char*, std::optional<QString> S::*>>{
             {"username", &S::username}, {"email", &S::email}, {"surname", &S::surname}, {"firstName", &S::firstName},
             {"lastName", &S::lastName}, {"password", &S::password}, {"confirmPassword", &S::confirmPassword},
             {"commissionPercent", &S::commissionPercent}, {"maxSalesDiscountPercent", &S::maxSalesDiscountPercent},
             {"gender", &S::gender}, {"maritalStatus", &S::maritalStatus}, {"bloodGroup", &S::bloodGroup},
             {"contactNumber", &S::contactNumber}, {"altNumber", &S::altNumber}, {"familyNumber", &S::familyNumber},
             {"fbLink", &S::fbLink}, {"twitterLink", &S::twitterLink}, {"socialMedia1", &S::socialMedia1},
             {"socialMedia2", &S::socialMedia2}, {"permanentAddress", &S::permanentAddress},
             {"currentAddress", &S::currentAddress}, {"guardianName", &S::guardianName}, {"idProofName", &S::idProofName},
             {"idProofNumber", &S::idProofNumber}, {"customField1", &S::customField1}, {"customField2", &S::customField2},
             {"customField3", &S::customField3}, {"customField4", &S::customField4},
             {"bankAccountHolderName", &S::bankAccountHolderName}, {"bankAccountNumber", &S::bankAccountNumber},
             {"bankName", &S::bankName}, {"bankCode", &S::bankCode}, {"bankBranch", &S::bankBranch},
             {"taxPayerId", &S::taxPayerId}, {"errorMessage", &S::errorMessage}})
        for (FieldCase& c : txt(field, key))
            cases.push_back(c);
    // The fields that always hold a value take a default for an absent one
    // ("accessAllLocations" false, though a new form starts with true).
    const std::vector<FieldCase> fixed = {
        {"userType", QStringLiteral("user_customer"), [](const S& s) { return s.userType == "user_customer"; }, qint64(1)},
        {"userType", std::monostate{}, [](const S& s) { return s.userType == "user"; }, true},
        {"status", QStringLiteral("inactive"), [](const S& s) { return s.status == "inactive"; }, qint64(1)},
        {"status", std::monostate{}, [](const S& s) { return s.status == "active"; }, true},
        {"allowLogin", false, [](const S& s) { return !s.allowLogin; }, QStringLiteral("no")},
        {"allowLogin", std::monostate{}, [](const S& s) { return s.allowLogin; }, qint64(0)},
        {"accessAllLocations", std::monostate{}, [](const S& s) { return !s.accessAllLocations; }, QStringLiteral("x")},
        {"selectedContacts", true, [](const S& s) { return s.selectedContacts; }, qint64(1)},
        {"selectedContacts", std::monostate{}, [](const S& s) { return !s.selectedContacts; }, QStringLiteral("x")},
        {"locationPermissions", QStringList{"3", "1"}, [](const S& s) { return s.locationPermissions == QStringList{"3", "1"}; },
         QStringLiteral("3")},
        {"locationPermissions", std::monostate{}, [](const S& s) { return s.locationPermissions.isEmpty(); }, qint64(3)},
        {"selectedContactIds", QStringList{"9"}, [](const S& s) { return s.selectedContactIds == QStringList{"9"}; }, true},
        {"selectedContactIds", std::monostate{}, [](const S& s) { return s.selectedContactIds.isEmpty(); }, qint64(9)},
        {"roleId", qint64(-7), [](const S& s) { return s.roleId == -7; }, QStringLiteral("5")},
        {"roleId", std::monostate{}, [](const S& s) { return !s.roleId; }, true},
        {"crmContactId", qint64(12), [](const S& s) { return s.crmContactId == 12; }, QStringLiteral("12")},
        {"crmContactId", std::monostate{}, [](const S& s) { return !s.crmContactId; }, QStringList()},
        {"dob", QDate(1990, 5, 1), [](const S& s) { return s.dob == QDate(1990, 5, 1); }, QStringLiteral("1990-05-01")},
        {"dob", std::monostate{}, [](const S& s) { return !s.dob; }, qint64(1)},
    };
    cases.insert(cases.end(), fixed.begin(), fixed.end());

    // A set, because a key has several cases but must count once: 35 text keys and 10 written out
    // by hand give the 45 expected below.
    QSet<QString> covered;
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.key);
        covered.insert(QLatin1String(c.key));
        // A new form per case, so that the changed flag and the value seen can come from this one
        // update and not from an earlier case.
        UserFormNotifier form(*repo_, std::nullopt);
        // Set first, so that clearing shows.
        form.updateField(QLatin1String(c.key), c.value);
        EXPECT_TRUE(c.holds(form.state()));
        EXPECT_TRUE(form.state().isDirty);
        // Taken as a copy, so that it keeps the state from before the refused update and would
        // differ if that update changed a part of the form before it threw.
        const UserFormState before = form.state();
        EXPECT_THROW(form.updateField(QLatin1String(c.key), c.wrongKind), UserFormValueError);
        EXPECT_EQ(form.state(), before);
    }
    // Equality of the sets works in both directions: it fails for a listed key without a case and
    // for a case whose key is not listed.
    EXPECT_EQ(covered, QSet<QString>(UserFormNotifier::kFieldKeys.cbegin(), UserFormNotifier::kFieldKeys.cend()));
    // The size is checked on its own because a key listed twice would vanish in the set above.
    EXPECT_EQ(UserFormNotifier::kFieldKeys.size(), 45);

    // A key that names no field, in any letter case, only marks the form changed.
    for (const QString& key : {QStringLiteral("isLoading"), QStringLiteral("validationErrors"), QStringLiteral("Username"), QString()}) {
        UserFormNotifier form(*repo_, std::nullopt);
        // Counts the change signals, since a second identical call leaves the state equal and
        // could not be seen by comparing states.
        int published = 0;
        QObject::connect(&form, &NotifierBase::changed, [&published] { ++published; });
        form.updateField(key, QStringLiteral("x"));
        // A default state with the changed flag set. Comparing the whole state shows that the text
        // "x" has not landed in some other field.
        UserFormState expected;
        expected.isDirty = true;
        EXPECT_EQ(form.state(), expected) << key.toStdString();
        form.updateField(key, QStringLiteral("x"));
        EXPECT_EQ(published, 2) << "every call publishes";
    }
}

// Starting from 1, 2, 3, 4, 4, the first toggle of 2 takes it out and the second puts it back at
// the end, not in its old place: 1, 3, 4, 4, 2. Toggling 4 then removes the first of its two
// entries and leaves 1, 3, 4, 2. Duplicates are therefore withdrawn one toggle at a time.
TEST_F(UserFormTest, TogglingALocationWithdrawsItsFirstEntryOrAppendsIt)
{
    UserFormNotifier form(*repo_, std::nullopt);
    form.updateField(QStringLiteral("locationPermissions"), QStringList{"1", "2", "3", "4", "4"});
    form.toggleLocationPermission(QStringLiteral("2"));
    EXPECT_EQ(form.state().locationPermissions, (QStringList{"1", "3", "4", "4"}));
    form.toggleLocationPermission(QStringLiteral("2"));
    form.toggleLocationPermission(QStringLiteral("4"));
    EXPECT_EQ(form.state().locationPermissions, (QStringList{"1", "3", "4", "2"}));
    EXPECT_TRUE(form.state().accessAllLocations) << "the all-locations flag is left alone";
}

// The form's fields are filled from the model, and what the JSON leaves out ends as a default or
// as absent. Type and status are missing here and come out as "user" and "active", the same
// defaults that clearing those keys gives.
TEST_F(UserFormTest, AnEditedUserFillsTheFormAndItsPasswordsStayEmpty)
{
    // Names and types change on the way to the form: contactNo becomes contactNumber, address
    // becomes currentAddress, the number 5 becomes the text "5", the location numbers become a
    // list of texts, and bank_name is read out of the nested bank details.
    User u = User::fromJson(QJsonObject{{"id", 5},
                                        {"contactNo", "555 0100"},
                                        {"address", "1 Old Road"},
                                        {"commissionPercent", 5},
                                        {"dob", "1990-02-30"},
                                        {"locationPermissions", QJsonArray{3, 7}},
                                        {"bankDetails", QJsonObject{{"bank_name", "Harbour Bank"}}}});
    UserFormNotifier form(*repo_, u);
    const UserFormState& s = form.state();
    EXPECT_EQ(s.userType, "user");
    EXPECT_EQ(s.status, "active");
    EXPECT_EQ(s.contactNumber, QStringLiteral("555 0100"));
    EXPECT_EQ(s.currentAddress, QStringLiteral("1 Old Road"));
    EXPECT_EQ(s.commissionPercent, QStringLiteral("5"));
    EXPECT_EQ(s.maxSalesDiscountPercent, std::nullopt);
    EXPECT_EQ(s.dob, std::nullopt) << "30 February is no date";
    EXPECT_EQ(s.locationPermissions, (QStringList{"3", "7"}));
    EXPECT_EQ(s.bankName, QStringLiteral("Harbour Bank"));
    EXPECT_EQ(s.bankCode, std::nullopt);
    EXPECT_EQ(UserFormState::parseDate(QStringLiteral("1990-05-01")), QDate(1990, 5, 1));
    // A date followed by a time is not cut down to its date; the whole text has to be a date, or
    // the result is absent.
    EXPECT_EQ(UserFormState::parseDate(QStringLiteral("1990-05-01 00:00:00")), std::nullopt);

    // A copy gets the passwords, so the form stays as the user filled it. The text form of a state
    // may end up in output, so neither password may appear in it, while absent texts are written
    // as null.
    UserFormState typed = s;
    typed.password = QStringLiteral("secret-1");
    typed.confirmPassword = QStringLiteral("secret-1");
    EXPECT_FALSE(typed.toString().contains(QStringLiteral("secret-1")));
    EXPECT_TRUE(typed.toString().startsWith(QStringLiteral("UserFormState(username: null, email: null, userType: user")));
}

namespace {

// A change to a valid state and the field keys that must then have an error. The edit flag is
// handed to the validation, because an existing user has a stored password and a new one does not.
struct ValidationCase {
    const char* name;
    bool edit;
    std::function<void(UserFormState&)> fill;
    QStringList failing;
};

// A state that passes the rules for a new staff user. Cases change just what they are about, so an
// error points at that change. It relies on the defaults for the rest: login on, type "user" and
// access to all locations.
UserFormState validUser()
{
    UserFormState s;
    s.firstName = QStringLiteral("Ann");
    s.email = QStringLiteral("ann@harbour-store.test");
    s.username = QStringLiteral("ann.smith");
    s.password = QStringLiteral("secret-1");
    s.confirmPassword = QStringLiteral("secret-1");
    s.roleId = 2;
    return s;
}

} // namespace

// Errors come back as a map from field key to message, and the cases compare its keys. Lengths
// count after trimming: "  anne  " has eight characters but four letters, one short of the five a
// username needs. For two differing passwords the error sits on the confirmation, and for a short
// one on the password.
TEST(UserFormValidation, CreateOrEditTimesLoginOnOrOffTimesUserType)
{
    const std::vector<ValidationCase> cases = {
        {"valid create", false, [](UserFormState&) {}, {}},
        {"everything empty", false, [](UserFormState& s) { s = UserFormState(); }, {"firstName", "email", "username", "password", "roleId"}},
        {"blank first name, e-mail without domain", false,
         [](UserFormState& s) {
             // Three blanks count as no first name, and an address that stops at the @ is refused.
             s.firstName = QStringLiteral("   ");
             s.email = QStringLiteral("ann@");
         },
         {"firstName", "email"}},
        {"four letters in blanks", false, [](UserFormState& s) { s.username = QStringLiteral("  anne  "); }, {"username"}},
        {"passwords differ", false, [](UserFormState& s) { s.confirmPassword = QStringLiteral("secret-2"); }, {"confirmPassword"}},
        {"short password", false, [](UserFormState& s) { s.password = QStringLiteral("abc"); }, {"password"}},
        {"login off needs no username or password", false,
         [](UserFormState& s) {
             // The confirmation still holds "secret-1" here. With login off it is not compared
             // with the missing password, so the case has no error.
             s.allowLogin = false;
             s.username.reset();
             s.password.reset();
         },
         {}},
        {"edit keeps the stored password", true,
         [](UserFormState& s) {
             // In an edit, empty text means no new password, just as an absent value does. In a
             // create the same input would be an error.
             s.password = QString();
             s.confirmPassword = QString();
         },
         {}},
        {"edit with a short new password", true, [](UserFormState& s) { s.password = QStringLiteral("abc"); }, {"password"}},
        {"edit with only the confirmation", true,
         [](UserFormState& s) {
             // A confirmation typed alone is reported on the password, the box left empty, and not
             // on the confirmation.
             s.password.reset();
             s.confirmPassword = QStringLiteral("secret-1");
         },
         {"password"}},
        {"edit with differing new passwords", true, [](UserFormState& s) { s.confirmPassword = QStringLiteral("other-1"); },
         {"confirmPassword"}},
        {"edit, login off", true,
         [](UserFormState& s) {
             // The one-letter password would be too short if login were on. Switching login off
             // skips that check in an edit as well.
             s.allowLogin = false;
             s.password = QStringLiteral("a");
         },
         {}},
        {"staff without a role, limited, no location", false,
         [](UserFormState& s) {
             // Two separate rules fail at once. Without access to all locations the list of
             // locations must have an entry, and its error has the key "locations", which is not
             // the name of a form field.
             s.roleId.reset();
             s.accessAllLocations = false;
         },
         {"roleId", "locations"}},
        {"customer user without a contact", false,
         [](UserFormState& s) {
             // The type decides which link is required. A customer user must name a contact, and
             // the missing role is then no error.
             s.userType = QStringLiteral("user_customer");
             s.roleId.reset();
         },
         {"crmContactId"}},
        {"another user type needs neither", true,
         [](UserFormState& s) {
             // Types other than "user" and "user_customer" ask for neither a role nor a contact,
             // so the missing role passes.
             s.userType = QStringLiteral("service_staff");
             s.roleId.reset();
         },
         {}},
        {"fractional percentages are refused", false,
         [](UserFormState& s) {
             // A fraction is refused and not rounded, because a percentage has to be a whole
             // number. Both fields report their own error.
             s.commissionPercent = QStringLiteral("12.5");
             s.maxSalesDiscountPercent = QStringLiteral("ten");
         },
         {"commissionPercent", "maxSalesDiscountPercent"}},
    };
    for (const ValidationCase& c : cases) {
        UserFormState s = validUser();
        c.fill(s);
        const QMap<QString, QString> errors = UserFormNotifier::validate(s, c.edit);
        // The map returns its keys in sorted order, whereas the cases list them in the order of
        // the form. The expected keys are sorted in a copy because the case is const: firstName,
        // email becomes email, firstName.
        EXPECT_EQ(QStringList(errors.keys()), [&] {
            QStringList sorted = c.failing;
            sorted.sort();
            return sorted;
        }()) << c.name;
    }
    // An absent username gets the message that also names the minimum length, so the user learns
    // both rules at once.
    EXPECT_EQ(UserFormNotifier::validate(UserFormState(), false).value("username"), "Username is required (at least 5 characters).");
}

namespace {

// The inputs of one payload and what must come out: the keys it must have, and a check for the
// values that matter in this case. The accessChanged flag tells the builder whether the user
// touched the location access.
struct PayloadCase {
    const char* name;
    bool edit;
    bool accessChanged;
    std::function<void(UserFormState&)> fill;
    QStringList keys; // in order
    std::function<bool(const QJsonObject&)> check;
};

} // namespace

// The payload holds just the keys that apply, so a missing key is as much a result as a value.
// With login off, the username and password are left out although the state still holds them. The
// builder does not validate: it takes states that a save would refuse.
TEST(UserFormPayload, KeysAndValuesFollowTheForm)
{
    // The full set for a new staff user. Location access is in it although accessChanged is false,
    // because a create has no stored access to fall back on; an edit with the same flag leaves
    // both access keys out.
    const QStringList staffCreate = {"username", "email", "user_type", "first_name", "status", "allow_login", "password",
                                     "role_id", "access_all_locations", "location_permissions", "selected_contacts",
                                     "password_confirmation"};
    const std::vector<PayloadCase> cases = {
        {"create a staff user", false, false, [](UserFormState&) {}, staffCreate,
         [](const QJsonObject& p) {
             // With access to all locations the list still goes, as an empty array.
             return p.value("password_confirmation") == p.value("password") && p.value("location_permissions") == QJsonArray{};
         }},
        {"username and e-mail go trimmed", false, false,
         [](UserFormState& s) {
             // Updates keep the blanks a user types, so the trimming has to happen here, when the
             // request is built.
             s.username = QStringLiteral("  ann.smith ");
             s.email = QStringLiteral(" ann@harbour-store.test ");
         },
         staffCreate,
         [](const QJsonObject& p) { return p.value("username") == "ann.smith" && p.value("email") == "ann@harbour-store.test"; }},
        {"edit with both password boxes empty", true, false,
         [](UserFormState& s) {
             // Empty boxes must not travel as an empty password, so both password keys disappear
             // from the request. The last name, absent in the valid user, adds its key once it has
             // a value.
             s.password = QString();
             s.confirmPassword = QString();
             s.lastName = QStringLiteral("Smith");
         },
         {"username", "email", "user_type", "first_name", "last_name", "status", "allow_login", "role_id", "selected_contacts"},
         [](const QJsonObject&) { return true; }},
        {"edit that changed the locations sends them", true, true,
         [](UserFormState& s) {
             // The form holds location ids as text and the request needs numbers. They keep the
             // order of the list: "2", "1" becomes 2, 1.
             s.accessAllLocations = false;
             s.locationPermissions = {"2", "1"};
         },
         {"username", "email", "user_type", "first_name", "status", "allow_login", "password", "role_id", "access_all_locations",
          "location_permissions", "selected_contacts", "password_confirmation"},
         [](const QJsonObject& p) {
             return p.value("access_all_locations") == false && p.value("location_permissions") == QJsonArray{2, 1};
         }},
        {"a customer user is linked, without role or locations", false, false,
         [](UserFormState& s) {
             // The state still has role 2, but a customer user's payload leaves it out. The
             // negative contact id passes through unchanged; it stands for a contact with no
             // server id yet and is resolved when the queue is replayed.
             s.userType = QStringLiteral("user_customer");
             s.crmContactId = -5;
         },
         {"username", "email", "user_type", "first_name", "status", "crm_contact_id", "allow_login", "password", "selected_contacts",
          "password_confirmation"},
         [](const QJsonObject& p) { return p.value("crm_contact_id") == -5; }},
        {"login off", false, false, [](UserFormState& s) { s.allowLogin = false; },
         {"email", "user_type", "first_name", "status", "allow_login", "role_id", "access_all_locations", "location_permissions",
          "selected_contacts"},
         [](const QJsonObject& p) { return p.value("allow_login") == false; }},
        {"whole percentages, dates, bank details as JSON text", true, false,
         [](UserFormState& s) {
             // The confirmation is still filled here, yet no confirmation key is expected: it goes
             // together with a password or not at all.
             s.password.reset();
             s.commissionPercent = QStringLiteral("15");
             // Empty text is treated like an absent value for the percentage, and the empty bank
             // code below is likewise missing from the bank details.
             s.maxSalesDiscountPercent = QString();
             s.dob = QDate(1991, 4, 12);
             s.bankName = QStringLiteral("Harbour Bank");
             s.bankCode = QString();
             // Switching this on adds the list of contact ids even when it is empty. Where it is
             // off, the other cases expect the flag without the list.
             s.selectedContacts = true;
             s.idProofNumber = QStringLiteral("X-77");
         },
         {"username", "email", "user_type", "first_name", "status", "allow_login", "role_id", "cmmsn_percent", "selected_contacts",
          "selected_contact_ids", "dob", "id_proof_number", "bank_details"},
         [](const QJsonObject& p) {
             // The typed "15" has become the number 15 and the date is in ISO form. The bank
             // details are one string of compact JSON and not a nested object, so the comparison
             // is with text.
             return p.value("cmmsn_percent") == 15 && p.value("dob") == "1991-04-12"
                    && p.value("bank_details") == QStringLiteral("{\"bank_name\":\"Harbour Bank\"}")
                    && p.value("selected_contact_ids") == QJsonArray{};
         }},
    };
    for (const PayloadCase& c : cases) {
        UserFormState s = validUser();
        c.fill(s);
        const QJsonObject p = UserFormNotifier::buildPayload(s, c.edit, c.accessChanged);
        QStringList expected = c.keys;
        QStringList got = p.keys();
        // Both lists are sorted, so a case fails for a missing or an extra key but not for the
        // order in which its keys are written.
        expected.sort();
        got.sort();
        EXPECT_EQ(got, expected) << c.name;
        EXPECT_TRUE(c.check(p)) << c.name << " " << QJsonDocument(p).toJson(QJsonDocument::Compact).toStdString();
    }
}

TEST_F(UserFormTest, AnEditOfAUserOfTwoLocationsByLastNameSendsNoAccess)
{
    // The stored copy does not know the user's locations: the form shows
    // neither every location nor any one, and sends no access.
    UserDbEntity row;
    // The local id 3 and the server id 6 differ, as they can in a real row. The access columns
    // stay unset, which is the unknown access this test is about. The row is built in memory and
    // not inserted.
    row.id = 3;
    row.serverId = 6;
    row.firstName = QStringLiteral("Tom");
    row.username = QStringLiteral("tom.becker");
    row.email = QStringLiteral("tom@harbour-store.test");
    row.roleId = 2;
    const User stored = UserRepository::toModel(row);
    UserFormNotifier form(*repo_, stored);
    EXPECT_FALSE(form.state().accessAllLocations) << "no claim of every location";
    EXPECT_TRUE(form.state().locationPermissions.isEmpty());
    form.updateField(QStringLiteral("lastName"), QStringLiteral("Becker-Hall"));
    // Only the last name has been touched, so accessChanged() is false and the builder leaves the
    // access keys out. Sending the form's false and empty list would claim that the user has no
    // location.
    const QJsonObject payload = UserFormNotifier::buildPayload(form.state(), true, form.accessChanged());
    EXPECT_FALSE(payload.contains("access_all_locations"));
    EXPECT_FALSE(payload.contains("location_permissions"));
    EXPECT_TRUE(awaitTask(form.saveUser())) << "the locations rule is not this edit's to meet";
    // The flag was already false, so the value stays the same. What counts is that the access was
    // set at all: from here on the save applies the locations rule, and the empty list fails it.
    form.updateField(QStringLiteral("accessAllLocations"), false);
    EXPECT_FALSE(awaitTask(form.saveUser()));
    EXPECT_TRUE(form.state().validationErrors.contains("locations")) << "once the access is set, it holds";
    form.toggleLocationPermission(QStringLiteral("1"));
    EXPECT_TRUE(UserFormNotifier::buildPayload(form.state(), true, form.accessChanged()).contains("location_permissions"));
}

// What a save keeps in the row is what the next edit starts from: the role
// (a role not sent yet by its negated local id), a customer user's contact
// and the location access, as made here or as downloaded.
TEST_F(UserFormTest, AnEditStartsFromTheRoleContactAndLocationsTheRowKeeps)
{
    // Inserts a row straight through the DAO and turns it back into a model. This skips
    // createUser, which would refuse without a signed-in business. The companion is captured by
    // value so that the database call has its own copy.
    const auto madeHere = [this](QJsonObject payload) {
        const UsersTableCompanion comp = UserRepository::companionFromPayload(payload, true);
        return UserRepository::toModel(db_->runBlocking([comp](Connection& c) { return UserDao::insertLocalIn(c, comp); }));
    };
    const QJsonObject base{{"user_type", "user"}, {"first_name", "Nia"}, {"email", "nia@harbour-store.test"},
                           {"username", "nia.okafor"}, {"allow_login", true}};
    QJsonObject unsentRole = base;
    unsentRole.insert("role_id", -7);
    unsentRole.insert("access_all_locations", false);
    unsentRole.insert("location_permissions", QJsonArray{2});
    QJsonObject customer = base;
    // Inserting under an existing key replaces it, so the type "user" from the base becomes
    // "user_customer".
    customer.insert("user_type", "user_customer");
    customer.insert("crm_contact_id", 31);
    User downloaded = User::fromJson(QJsonObject{{"id", 6}, {"firstName", "Tom"}, {"email", "tom@harbour-store.test"},
                                                 {"username", "tom.becker"}, {"roleId", 2}, {"accessAllLocations", false},
                                                 {"locationPermissions", QJsonArray{1, 2}}});
    awaitTask(dao_->upsertUser(UserRepository::toCompanion(downloaded)));
    // The model is read back by server id instead of reusing the one parsed from JSON. It then
    // carries the local id and whatever the row really kept, and those are what the next edit
    // gets.
    downloaded = UserRepository::toModel(*awaitTask(dao_->getUserByServerId(6)));
    User downloadedCustomer = User::fromJson(QJsonObject{{"id", 8}, {"userType", "user_customer"}, {"firstName", "Lee"},
                                                         {"email", "lee@harbour-store.test"}, {"username", "lee.park"},
                                                         {"crmContactId", 31}, {"accessAllLocations", false}});
    awaitTask(dao_->upsertUser(UserRepository::toCompanion(downloadedCustomer)));
    downloadedCustomer = UserRepository::toModel(*awaitTask(dao_->getUserByServerId(8)));

    // The expected form per user. The two made here are inserted while this table is built, so
    // their rows exist before the loop starts.
    const struct {
        const char* name;
        User user;
        std::optional<qint64> roleId;
        std::optional<qint64> contactId;
        bool all;
        QStringList locations;
    } cases[] = {
        {"a user not sent yet, of a role not sent yet", madeHere(unsentRole), -7, std::nullopt, false, {"2"}},
        // Access the form did not send is not known: no claim of every location.
        {"a customer user linked to a contact", madeHere(customer), std::nullopt, 31, false, {}},
        {"a downloaded user of two locations", downloaded, 2, std::nullopt, false, {"1", "2"}},
        {"a downloaded customer user linked to a contact", downloadedCustomer, std::nullopt, 31, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UserFormNotifier form(*repo_, c.user);
        EXPECT_EQ(form.state().roleId, c.roleId);
        EXPECT_EQ(form.state().crmContactId, c.contactId);
        EXPECT_EQ(form.state().accessAllLocations, c.all);
        EXPECT_EQ(form.state().locationPermissions, c.locations);
        form.updateField(QStringLiteral("lastName"), QStringLiteral("Edited"));
        const QJsonObject sent = UserFormNotifier::buildPayload(form.state(), true, form.accessChanged());
        // A customer user's contact goes with an edit that did not touch it, unlike the location
        // access, which needs a change to be sent.
        EXPECT_EQ(sent.contains("crm_contact_id"), c.contactId.has_value());
        EXPECT_FALSE(sent.contains("access_all_locations")) << "an edit of the last name sends no access";
        EXPECT_TRUE(awaitTask(form.saveUser())) << form.state().validationErrors.values().join("; ").toStdString();
        // The row still names the role and the contact for the next edit.
        const std::optional<UserDbEntity> row = awaitTask(dao_->getUserByLocalId(c.user.localId));
        // Stops the test if the row is gone, since the two checks below dereference it.
        ASSERT_TRUE(row);
        EXPECT_EQ(row->roleId, c.roleId);
        EXPECT_EQ(row->crmContactId, c.contactId);
    }
}

// A message disappears as soon as its field is picked, without another save. Picking the contact
// leaves the first name's message standing, so the update does not simply empty the map.
TEST_F(UserFormTest, PickingAContactOrRoleClearsItsMessage)
{
    UserFormNotifier form(*repo_, std::nullopt);
    form.updateField(QStringLiteral("userType"), QStringLiteral("user_customer"));
    EXPECT_FALSE(awaitTask(form.saveUser()));
    ASSERT_TRUE(form.state().validationErrors.contains("crmContactId"));
    form.updateField(QStringLiteral("crmContactId"), qint64(12));
    EXPECT_FALSE(form.state().validationErrors.contains("crmContactId"));
    EXPECT_TRUE(form.state().validationErrors.contains("firstName")) << "the typed fields keep theirs";
    // Changing the type moves the requirement from the contact to the role, and the next save
    // reports the missing role.
    form.updateField(QStringLiteral("userType"), QStringLiteral("user"));
    EXPECT_FALSE(awaitTask(form.saveUser()));
    ASSERT_TRUE(form.state().validationErrors.contains("roleId"));
    form.updateField(QStringLiteral("roleId"), qint64(2));
    EXPECT_FALSE(form.state().validationErrors.contains("roleId"));
}

// A save can be refused in two places. Validation fills the errors by field, and once it passes,
// the repository's exception ends up as the form's general message. In both cases saveUser returns
// false and does not throw.
TEST_F(UserFormTest, ASaveWithoutASignedInBusinessShowsTheRepositorysWordsAndKeepsTheForm)
{
    UserFormNotifier form(*repo_, std::nullopt);
    EXPECT_FALSE(awaitTask(form.saveUser()));
    // The five are first name, e-mail, username, password and role, as for an empty form in the
    // validation table.
    EXPECT_EQ(form.state().validationErrors.size(), 5);
    EXPECT_FALSE(form.state().isLoading);

    const UserFormState valid = validUser();
    // Both password keys fall through to the last choice and get the same text, so the
    // confirmation matches.
    for (const QString& key : {QStringLiteral("firstName"), QStringLiteral("email"), QStringLiteral("username"),
                               QStringLiteral("password"), QStringLiteral("confirmPassword")})
        form.updateField(key, key == "firstName" ? *valid.firstName : key == "email" ? *valid.email : key == "username" ? *valid.username : *valid.password);
    form.updateField(QStringLiteral("roleId"), qint64(2));
    EXPECT_FALSE(awaitTask(form.saveUser()));
    EXPECT_TRUE(form.state().validationErrors.isEmpty());
    EXPECT_EQ(form.state().errorMessage, QStringLiteral("Cannot create user: Business ID of current user is unknown."));
    EXPECT_FALSE(form.state().isLoading);
    // The form still counts as changed and keeps its values after the refusal, so the user can try
    // again without typing everything anew.
    EXPECT_TRUE(form.state().isDirty);
    EXPECT_EQ(form.state().firstName, QStringLiteral("Ann"));
    EXPECT_TRUE(awaitTask(dao_->getAllUsers()).isEmpty()) << "nothing written";
}
