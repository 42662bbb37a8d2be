// What the users bring to the local database. Their rows go at a reset
// through the sign-in's own clearing (UserDao::clearUsers).

#include "core/database/schema_parts.h"
#include "features/users/database/users_table.h"

// Ties each column of the users table to its member in UserDbEntity, which holds a full row, and
// in UsersTableCompanion, which carries a partial one; the schema block below hands on this same
// description. A new column needs its member in both structs and its line here. The text given to
// withDefault is SQL, so the status carries its own quotes inside the string ('active') while the
// flags are a bare 1 or 0. These defaults agree with the initial values in UserDbEntity, such as
// allowLogin true and status active, so the two change together.
const Table<UserDbEntity, UsersTableCompanion> usersTable{
    QStringLiteral("users"),
    {
        column("id", "id", &UserDbEntity::id, &UsersTableCompanion::id, kPrimaryKeyAuto),
        column("server_id", "serverId", &UserDbEntity::serverId, &UsersTableCompanion::serverId, kUnique),
        column("user_type", "userType", &UserDbEntity::userType, &UsersTableCompanion::userType),
        column("surname", "surname", &UserDbEntity::surname, &UsersTableCompanion::surname),
        column("first_name", "firstName", &UserDbEntity::firstName, &UsersTableCompanion::firstName),
        column("last_name", "lastName", &UserDbEntity::lastName, &UsersTableCompanion::lastName),
        column("username", "username", &UserDbEntity::username, &UsersTableCompanion::username),
        column("email", "email", &UserDbEntity::email, &UsersTableCompanion::email),
        column("allow_login", "allowLogin", &UserDbEntity::allowLogin, &UsersTableCompanion::allowLogin).withDefault(QStringLiteral("1")),
        column("status", "status", &UserDbEntity::status, &UsersTableCompanion::status).withDefault(QStringLiteral("'active'")),
        column("business_id", "businessId", &UserDbEntity::businessId, &UsersTableCompanion::businessId),
        column("contact_no", "contactNo", &UserDbEntity::contactNo, &UsersTableCompanion::contactNo),
        column("address", "address", &UserDbEntity::address, &UsersTableCompanion::address),
        column("commission_percent", "commissionPercent", &UserDbEntity::commissionPercent, &UsersTableCompanion::commissionPercent),
        column("max_sales_discount_percent", "maxSalesDiscountPercent", &UserDbEntity::maxSalesDiscountPercent, &UsersTableCompanion::maxSalesDiscountPercent),
        column("dob", "dob", &UserDbEntity::dob, &UsersTableCompanion::dob),
        column("gender", "gender", &UserDbEntity::gender, &UsersTableCompanion::gender),
        column("marital_status", "maritalStatus", &UserDbEntity::maritalStatus, &UsersTableCompanion::maritalStatus),
        column("blood_group", "bloodGroup", &UserDbEntity::bloodGroup, &UsersTableCompanion::bloodGroup),
        column("alt_number", "altNumber", &UserDbEntity::altNumber, &UsersTableCompanion::altNumber),
        column("family_number", "familyNumber", &UserDbEntity::familyNumber, &UsersTableCompanion::familyNumber),
        column("fb_link", "fbLink", &UserDbEntity::fbLink, &UsersTableCompanion::fbLink),
        column("twitter_link", "twitterLink", &UserDbEntity::twitterLink, &UsersTableCompanion::twitterLink),
        column("social_media1", "socialMedia1", &UserDbEntity::socialMedia1, &UsersTableCompanion::socialMedia1),
        column("social_media2", "socialMedia2", &UserDbEntity::socialMedia2, &UsersTableCompanion::socialMedia2),
        column("permanent_address", "permanentAddress", &UserDbEntity::permanentAddress, &UsersTableCompanion::permanentAddress),
        column("current_address", "currentAddress", &UserDbEntity::currentAddress, &UsersTableCompanion::currentAddress),
        column("guardian_name", "guardianName", &UserDbEntity::guardianName, &UsersTableCompanion::guardianName),
        column("id_proof_name", "idProofName", &UserDbEntity::idProofName, &UsersTableCompanion::idProofName),
        column("id_proof_number", "idProofNumber", &UserDbEntity::idProofNumber, &UsersTableCompanion::idProofNumber),
        column("custom_field1", "customField1", &UserDbEntity::customField1, &UsersTableCompanion::customField1),
        column("custom_field2", "customField2", &UserDbEntity::customField2, &UsersTableCompanion::customField2),
        column("custom_field3", "customField3", &UserDbEntity::customField3, &UsersTableCompanion::customField3),
        column("custom_field4", "customField4", &UserDbEntity::customField4, &UsersTableCompanion::customField4),
        column("server_created_at", "serverCreatedAt", &UserDbEntity::serverCreatedAt, &UsersTableCompanion::serverCreatedAt),
        column("server_updated_at", "serverUpdatedAt", &UserDbEntity::serverUpdatedAt, &UsersTableCompanion::serverUpdatedAt),
        column("last_refreshed_local", "lastRefreshedLocal", &UserDbEntity::lastRefreshedLocal, &UsersTableCompanion::lastRefreshedLocal),
        column("location_id", "locationId", &UserDbEntity::locationId, &UsersTableCompanion::locationId),
        column("role_id", "roleId", &UserDbEntity::roleId, &UsersTableCompanion::roleId),
        column("is_synced", "isSynced", &UserDbEntity::isSynced, &UsersTableCompanion::isSynced).withDefault(QStringLiteral("0")),
        column("needs_sync", "needsSync", &UserDbEntity::needsSync, &UsersTableCompanion::needsSync).withDefault(QStringLiteral("0")),
        column("is_deleted_locally", "isDeletedLocally", &UserDbEntity::isDeletedLocally, &UsersTableCompanion::isDeletedLocally).withDefault(QStringLiteral("0")),
        column("crm_contact_id", "crmContactId", &UserDbEntity::crmContactId, &UsersTableCompanion::crmContactId),
        column("access_all_locations", "accessAllLocations", &UserDbEntity::accessAllLocations, &UsersTableCompanion::accessAllLocations),
        column("location_permissions", "locationPermissions", &UserDbEntity::locationPermissions, &UsersTableCompanion::locationPermissions),
    }};

// The users' part of the schema has three steps, numbered 15, 230 and 235: the table, the columns
// older files lack, and the emptying of a column. The last two go by SQL names in plain text,
// which the compiler does not check against usersTable: renaming crm_contact_id or id_proof_number
// there means changing kUserColumnsAddedLater or the UPDATE as well. The UPDATE can meet the same
// file again without a change: once the numbers are NULL, its WHERE matches no row.
POS_SCHEMA(feature_users)
{
    // usersTable describes the three later columns too, so kUserColumnsAddedLater repeats their
    // names and both places must spell them alike. A column added to usersTable alone would be
    // missing from a file whose users table already exists; its name has to be given to an
    // addColumnsOnOpen step as well. The later columns are optional in UserDbEntity and have no
    // default here, so an older row can hold NULL in them, which reads as not known rather than as
    // no access. id_proof_number stays a column though its values are cleared, because both
    // structs still map it.
    parts.table(15, usersTable);
    // A customer user's contact and the users' location access, kept since.
    parts.addColumnsOnOpen(230, usersTable, kUserColumnsAddedLater);
    // ID-proof numbers are not kept on this computer (only the queue holds
    // one, sealed, until it is sent): a file written before keeps none.
    parts.onOpenSql(235, QStringLiteral("UPDATE users SET id_proof_number = NULL WHERE id_proof_number IS NOT NULL"));
}
