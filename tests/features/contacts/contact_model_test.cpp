/*
 * Checks how contact, payment and ledger data moves between JSON text, model objects and the local
 * customer cache, and how contact and payment data is checked before sending. JSON literals go
 * through one small parser helper into the models' fromJson, and bad input has to surface as
 * JsonReadError. Rows and companions are built in memory and passed to the repository's static
 * mappers, so no database is opened here. The last test runs each service check under three
 * interface languages by changing the process-wide default locale, which it sets to English at the
 * end.
 */
#include "features/contacts/database/customers_table.h"
#include "features/contacts/models/contact.h"
#include "features/contacts/repositories/customer_repository.h"
#include "features/contacts/models/contact_payment.h"
#include "core/json/json_fields.h"
#include "features/contacts/models/ledger_report.h"
#include "features/contacts/service/contact_service.h"
#include "core/l10n/interface_locale.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

// Text that does not parse, or whose root is not an object, comes back as an empty object without
// an error. A typo in a literal therefore looks like a map with no keys, and in a test expecting a
// throw it would pass for the wrong reason.
QJsonObject obj(const char* text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

TEST(ContactModel, MinimalMapReadsWithDefaultsAndWritesFourKeys)
{
    const Contact c = Contact::fromJson(obj(R"({"id": 5})"));
    EXPECT_EQ(c.id, 5);
    EXPECT_FALSE(c.isDefault);
    EXPECT_FALSE(c.isLocalOnly);
    EXPECT_EQ(c.syncStatus, SyncStatus::idle);
    // A missing list is read as a present but empty one, whereas a default-constructed Contact
    // holds no list at all. That difference decides the equality checks at the end of this test.
    ASSERT_TRUE(c.leadUsers.has_value());
    EXPECT_TRUE(c.leadUsers->isEmpty());
    EXPECT_FALSE(c.localId);
    EXPECT_FALSE(c.name);

    Contact built;
    built.id = 3;
    const QJsonObject written = built.toJson();
    // QJsonObject returns its keys sorted, so the expected list has to be alphabetical. Unset
    // optional fields are left out of the map, not written as null.
    EXPECT_EQ(written.keys(), (QStringList{"id", "isDefault", "isLocalOnly", "syncStatus"}));
    EXPECT_EQ(written.value("syncStatus").toString(), "idle");
    // Read back, the list of lead users is empty rather than absent.
    const Contact back = Contact::fromJson(written);
    EXPECT_FALSE(back == built);
    EXPECT_TRUE(back == built.copyWith([](Contact& x) { x.leadUsers = QList<User>{}; }));
}

TEST(ContactModel, MalformedMapsFailTheRead)
{
    // Apart from the two cases about the id itself, each map carries a valid id, so the other
    // field alone must cause the throw.
    const char* cases[] = {
        R"({})",                                   // no id
        R"({"id": "5"})",                          // id as text
        R"({"id": 1, "city": 12})",                // number in a text field
        R"({"id": 1, "contactId": 42})",           // camelCase code must be text
        R"({"id": 1, "syncStatus": "pending"})",   // no such status
        R"({"id": 1, "source": {"name": "Web"}})", // category without id
        R"({"id": 1, "leadUsers": [1]})",          // list element not a map
        R"({"id": 1, "isLocalOnly": 1})",          // not a boolean
        R"({"id": 1, "sellDue": "2.5"})",          // amount as text
    };
    for (const char* text : cases)
        EXPECT_THROW(Contact::fromJson(obj(text)), JsonReadError) << text;
}

TEST(ContactModel, SnakeCaseKeysOfListRowsAreNormalised)
{
    // A camelCase key wins over its snake_case twin, so "Kept" survives "Lost". Snake_case values
    // are also converted: contact_id 42 becomes the text "42" and business_id "7" the number 7,
    // while a numeric contactId makes the read throw.
    const Contact c = Contact::fromJson(obj(
        R"({"id": 9, "first_name": "Ann", "lastName": "Kept", "last_name": "Lost", "contact_id": 42,
            "business_id": "7", "pay_term_number": 30, "address_line_1": "Main St 1", "mobile": 555})"));
    EXPECT_EQ(c.firstName, "Ann");
    EXPECT_EQ(c.lastName, "Kept");
    EXPECT_EQ(c.contactId, "42");
    EXPECT_EQ(c.businessId, 7);
    EXPECT_FALSE(c.payTermNumber); // not one of the mapped keys
    EXPECT_EQ(c.addressLine1, "Main St 1");
    // The mobile keeps the JSON kind it arrived with; it becomes text only when displayName needs
    // it.
    EXPECT_TRUE(c.mobile.isDouble());
    EXPECT_EQ(Contact::fromJson(obj(R"({"id": 9, "mobile": 555})")).displayName(), "555");

    // Text that is not wholly a number leaves the field empty instead of failing the read. 7.0
    // counts as 7, since JSON has a single number type.
    EXPECT_FALSE(Contact::fromJson(obj(R"({"id": 1, "business_id": "7a"})")).businessId);
    EXPECT_EQ(Contact::fromJson(obj(R"({"id": 1, "business_id": 7.0})")).businessId, 7);

    struct Flag {
        const char* json;
        bool expected;
    };
    // Only 1, "1" and "true" switch the flag on here; the text match is case-sensitive and 1.5 is
    // not rounded. A camelCase false blocks the snake_case key, but a camelCase null lets it
    // through.
    const Flag flags[] = {
        {R"({"id": 1, "is_default": 1})", true},       {R"({"id": 1, "is_default": "1"})", true},
        {R"({"id": 1, "is_default": "true"})", true},  {R"({"id": 1, "is_default": 0})", false},
        {R"({"id": 1, "is_default": "TRUE"})", false}, {R"({"id": 1, "is_default": 1.5})", false},
        {R"({"id": 1, "isDefault": false, "is_default": 1})", false},
        {R"({"id": 1, "isDefault": null, "is_default": 1})", true},
    };
    for (const Flag& f : flags)
        EXPECT_EQ(Contact::fromJson(obj(f.json)).isDefault, f.expected) << f.json;
}

TEST(ContactModel, DisplayNameAndEquality)
{
    Contact c;
    // A business name of blanks is skipped, and the first name that replaces it is trimmed. Once
    // name is set, it takes precedence over the first name.
    c.supplierBusinessName = QStringLiteral("   ");
    c.firstName = QStringLiteral(" Ann ");
    EXPECT_EQ(c.displayName(), "Ann");
    c.name = QStringLiteral("Ann Smith");
    EXPECT_EQ(c.displayName(), "Ann Smith");
    EXPECT_EQ(Contact{}.displayName(), "");

    // Equality compares the stored JSON kind too, so the text "555" and the number 555 differ
    // although they display alike.
    Contact text;
    text.mobile = QStringLiteral("555");
    Contact number;
    number.mobile = 555;
    EXPECT_FALSE(text == number);

    const Contact cleared = c.copyWith([](Contact& x) { x.email = std::nullopt; });
    EXPECT_FALSE(cleared.email);
}

TEST(ContactModel, RowMapping)
{
    CustomerDbEntity row;
    row.localId = 7;
    row.name = QStringLiteral("Anna");
    row.type = QStringLiteral("customer");
    row.contactStatus = QStringLiteral("active");
    row.balance = 12.5;
    // Without a server id the model takes the negated local id, 7 becoming -7, so the sign marks a
    // contact known only locally. The balance turns into text with four decimals.
    Contact c = CustomerRepository::toModel(row);
    EXPECT_EQ(c.id, -7);
    EXPECT_EQ(c.localId, 7);
    EXPECT_TRUE(c.isLocalOnly);
    EXPECT_EQ(c.balance, "12.5000");
    // Once a server id exists it replaces the negative one and the contact stops being local only,
    // even though localId is still 7.
    row.serverId = 120;
    EXPECT_EQ(CustomerRepository::toModel(row).id, 120);
    EXPECT_FALSE(CustomerRepository::toModel(row).isLocalOnly);

    struct Flags {
        bool needsSync, deleted, synced;
        SyncStatus status;
    };
    // The flags are ranked: needsSync beats deletion, and deletion beats isSynced. A row with all
    // three set is syncing; dropping needsSync makes it failed, and dropping the deletion as well
    // makes it success.
    const Flags table[] = {{true, false, false, SyncStatus::syncing}, {true, true, true, SyncStatus::syncing},
                           {false, true, true, SyncStatus::failed},   {false, true, false, SyncStatus::failed},
                           {false, false, true, SyncStatus::success}, {false, false, false, SyncStatus::idle}};
    for (const Flags& f : table) {
        row.needsSync = f.needsSync;
        row.isDeletedLocally = f.deleted;
        row.isSynced = f.synced;
        EXPECT_EQ(CustomerRepository::toModel(row).syncStatus, f.status);
    }
}

TEST(ContactModel, CompanionForTheCache)
{
    struct Balance {
        const char* text;
        std::optional<double> stored;
    };
    // A comma is taken as the decimal mark, so "1,5" is stored as 1.5. "1,234.50" is then no valid
    // number and is stored as no value, not as 1234.5; empty text ends the same way.
    const Balance balances[] = {{"1,5", 1.5}, {"1,234.50", std::nullopt}, {"", std::nullopt}, {"12.25", 12.25}};
    for (const Balance& b : balances) {
        Contact c;
        c.id = 4;
        c.balance = QString::fromLatin1(b.text);
        EXPECT_EQ(CustomerRepository::toCompanion(c).balance.value(), b.stored) << b.text;
    }
    // A negative id must not reach the server id column, so that column stays absent. The missing
    // name is filled from the first name, type and status get defaults, and the numeric mobile is
    // stored as text.
    Contact local;
    local.id = -3;
    local.firstName = QStringLiteral("Ann");
    local.mobile = 123;
    const CustomersTableCompanion comp = CustomerRepository::toCompanion(local);
    EXPECT_FALSE(comp.serverId.present());
    EXPECT_EQ(comp.name.value(), "Ann");
    EXPECT_EQ(comp.type.value(), "customer");
    EXPECT_EQ(comp.contactStatus.value(), "active");
    EXPECT_EQ(comp.mobile.value(), std::optional<QString>("123"));
    EXPECT_FALSE(comp.locationId.present());
    EXPECT_TRUE(comp.isSynced.value());
    EXPECT_FALSE(comp.needsSync.value());
}

TEST(ContactPaymentModel, ReadsNestedPaymentsAndRefusesWrongKinds)
{
    // Child payments are read by the same rules as their parent, and a child without its own list
    // gets an empty one. A whole number such as 25 is accepted as an amount.
    const ContactPayment p = ContactPayment::fromJson(obj(
        R"({"id": 4, "amount": 25, "method": "cash", "paidOn": "2024-03-01 10:00:00",
            "childPayments": [{"id": 5, "amount": 5.5, "method": "card", "paidOn": "2024-03-01 10:00:00"}]})"));
    EXPECT_DOUBLE_EQ(p.amount, 25.0);
    ASSERT_EQ(p.childPayments.size(), 1);
    EXPECT_TRUE(p.childPayments.first().childPayments.isEmpty());
    EXPECT_THROW(ContactPayment::fromJson(obj(R"({"id": 4, "amount": "25", "method": "cash", "paidOn": "x"})")),
                 JsonReadError);
    EXPECT_THROW(ContactPayment::fromJson(obj(R"({"id": 4, "amount": 25, "paidOn": "x"})")), JsonReadError);
}

TEST(LedgerModel, ParticularsAndReading)
{
    LedgerEntry e;
    // An opening balance leaves out its reference number, while other types put it on a second
    // line. With no type the line break remains, giving "\nR1".
    e.type = QStringLiteral("Opening Balance");
    e.refNo = QStringLiteral("R1");
    EXPECT_EQ(e.particulars(), "Opening Balance");
    e.type = QStringLiteral("Sell");
    EXPECT_EQ(e.particulars(), "Sell\nR1");
    e.type.reset();
    EXPECT_EQ(e.particulars(), "\nR1");

    // A null ledger reads as no entries and is written back as an array, so the null does not
    // survive a round trip.
    const LedgerReport empty = LedgerReport::fromJson(obj(R"({"ledger": null})"));
    EXPECT_TRUE(empty.entries.isEmpty());
    EXPECT_TRUE(empty.toJson().value("ledger").isArray());
    EXPECT_DOUBLE_EQ(*LedgerReport::fromJson(obj(R"({"ledger": [{"debit": 5}]})")).entries.first().debit, 5.0);
    EXPECT_THROW(LedgerReport::fromJson(obj(R"({"ledger": [{"debit": "5"}]})")), JsonReadError);

    LedgerEntry two;
    two.type = QStringLiteral("Payment");
    two.balance = 3;
    EXPECT_EQ(two.toJson().keys(), (QStringList{"balance", "type"}));
}

} // namespace

// The checks before a contact or a payment is sent: the user reads the fault
// in the interface language, the log keeps the English.
TEST(ContactServiceChecks, FaultsAreInTheLanguageAndEnglishInTheLog)
{
    using Check = void (*)(const QJsonObject&);
    struct Case
    {
        const char* name;
        // A plain function pointer fits because the checks are static members. They return
        // nothing, so a fault is reported only by throwing.
        Check check;
        QJsonObject data;
        const char* english; // nullptr: the data passes
    };
    // Name and mobile are filled in so that the missing business name is the only fault left.
    const QJsonObject supplier{{"first_name", "Ana"}, {"mobile", "555"}, {"type", "supplier"}};
    // The update check looks only at keys that are present, so a change of city alone passes,
    // while an empty first name or a bare supplier type is refused. A payment needs a contact and
    // an amount other than 0.
    const std::vector<Case> cases{
        {"new without a first name", &ContactService::checkNewContact, {{"mobile", "555"}}, "First name is required."},
        {"new without a mobile", &ContactService::checkNewContact, {{"first_name", "Ana"}}, "Mobile number is required."},
        {"new supplier without its business", &ContactService::checkNewContact, supplier,
         "Supplier business name is required for type 'supplier'."},
        {"new customer", &ContactService::checkNewContact, {{"first_name", "Ana"}, {"mobile", "555"}}, nullptr},
        {"update emptying the first name", &ContactService::checkContactUpdate, {{"first_name", ""}},
         "First name cannot be empty if provided for update."},
        {"update emptying the mobile", &ContactService::checkContactUpdate, {{"mobile", ""}},
         "Mobile number cannot be empty if provided for update."},
        {"update to a supplier without its business", &ContactService::checkContactUpdate, {{"type", "supplier"}},
         "Supplier business name is required if type is 'supplier'."},
        {"update of the city only", &ContactService::checkContactUpdate, {{"city", "Faro"}}, nullptr},
        {"payment without a contact", &ContactService::checkPayment, {{"amount", 5}}, "Contact ID is required for payment."},
        {"payment of nothing", &ContactService::checkPayment, {{"contact_id", 3}, {"amount", 0}}, "Valid payment amount is required."},
        {"payment", &ContactService::checkPayment, {{"contact_id", 3}, {"amount", 5}}, nullptr},
    };
    for (const char* language : {"en", "fr", "ar"}) {
        // The default locale is shared by the whole process and has to be in place before the
        // check runs, as the user's message depends on it.
        QLocale::setDefault(l10n::interfaceLocale(QString::fromLatin1(language)));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in " + language);
            try {
                c.check(c.data);
                // Reached only when the check did not throw, which is right just for cases without
                // an expected text.
                EXPECT_EQ(c.english, nullptr);
            } catch (const ContactArgumentError& e) {
                ASSERT_NE(c.english, nullptr) << e.message().toStdString();
                EXPECT_EQ(e.englishText(), QString::fromUtf8(c.english));
                // The English text must stay the same in every language. Outside English the
                // user's message has to differ from it, so a missing French or Arabic translation
                // fails here.
                if (QLatin1String(language) == QLatin1String("en"))
                    EXPECT_EQ(e.message(), e.englishText());
                else
                    EXPECT_NE(e.message(), e.englishText());
            }
        }
    }
    // Tests that run later in the same process would otherwise inherit Arabic, the last language
    // of the loop.
    QLocale::setDefault(QLocale(QStringLiteral("en")));
}
