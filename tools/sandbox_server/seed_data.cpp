// Demo data of the sandbox server, written into a fresh data folder on first start.
//
// Sign-in accounts (OAuth password grant, any configured client):
//
//   user name    password        business                      notes
//   admin        admin-demo      1 "Morning Harbour Store"     role "Admin", every location
//   cashier      cashier-demo    1 "Morning Harbour Store"     role "Cashier", location 1 only,
//                                                              a few sale permissions
//   disabled     disabled-demo   1 "Morning Harbour Store"     login not allowed (refused)
//   otheradmin   other-demo      2 "Second Street Traders"     role "Admin" of the other business
//   priya.shah   priya-demo      1 "Morning Harbour Store"     role "Cashier", location 2 only
//   tom.becker   tom-demo        1 "Morning Harbour Store"     role "Cashier", locations 1 and 2
//   ana.silva    ana-demo        1 "Morning Harbour Store"     role "Cashier", location 1 only, inactive
//
// Password-reset e-mail addresses: admin@harbour-store.test, cashier@harbour-store.test,
// other@second-street.test.
//
// Business 1 has two locations (1 "Main Store", 2 "Airport Kiosk"), payment methods
// with default accounts, restaurant tables, tax rates, units, brands, categories,
// four products (one with size variations), customers and a few recent sales at
// both locations (dated relative to the first start, so that the client's
// recent-sales download finds them); business 2 has one location
// (3 "Traders HQ") with its own currency and data.
//
// The passwords are stored only as salted hashes.

#include "sandbox_server/crypto_utils.h"
#include "sandbox_server/sandbox_database.h"

#include <SQLiteCpp/Statement.h>

namespace sandbox {

namespace {

// One row of kDemoUsers, with just the values that differ between the demo users; insertUsers adds
// the rest, such as phone number, address and timestamps. It is a plain aggregate filled by
// position, so reordering the fields means reordering each initializer too. The pointers refer to
// string literals, which live as long as the program, so nothing here owns memory.
struct DemoUser
{
    // Fixed rather than left to AUTOINCREMENT, because other seed rows name users by number:
    // business.owner_id uses 1 and 4, created_by uses 1, 2 and 4, and user_locations and
    // user_profiles use several more. It also ends the phone number, so user 2 gets "+1 555 0102".
    long long id;
    // Must match a business row of the seed script, 1 or 2, and be the business that roleId
    // belongs to. No foreign key checks either link, so a wrong number would be stored without an
    // error.
    long long businessId;
    // Unique over the whole users table, not per business, which is why the second administrator
    // is "otheradmin" and not another "admin". A repeated name makes the insert throw.
    const char* username;
    // Plain text exists only in this table; insertUsers passes it through hashPassword and stores
    // the result in password_hash. Changing it here has no effect on a database that is already
    // seeded.
    const char* password;
    // The column accepts NULL, but insertUsers builds a std::string straight from this pointer, so
    // it must not be null.
    const char* email;
    // Holds a form of address such as "Mx" or "Ms" in these rows, while the family name is in
    // lastName. This is one of the two pointers that may be null; nullptr is stored as SQL NULL,
    // not as an empty string.
    const char* surname;
    // Must not be null, because it is turned into a std::string without a check, unlike surname.
    const char* firstName;
    // Has the same non-null rule as firstName, even though the last_name column itself would
    // accept NULL.
    const char* lastName;
    // Points to a row of roles: 1 is "Admin" and 2 "Cashier" of business 1, and 3 is "Admin" of
    // business 2. Roles 1 and 3 hold every seeded permission, role 2 just six of them.
    long long roleId;
    // Used twice: stored as 1 or 0 in allow_login, and consulted for the status text when status
    // is null.
    bool allowLogin;
    // When false, the user's locations come from the user_locations rows at the end of
    // seedDemoData. Users 2, 3, 5, 6 and 7 are restricted and have rows there; 1 and 4 have the
    // flag set and need none. Keep the two places in step when changing a user.
    bool accessAllLocations;
    // A percentage, written to max_sales_discount_percent. Zero is stored as the number 0 and not
    // as NULL, so a row with 0 differs from one with no value in that column.
    int maxDiscount;
    // Stays last so that rows can leave it out. "disabled" has no status and allowLogin false,
    // which gives "inactive"; "ana.silva" has allowLogin true but names "inactive" outright, so
    // she is the one user whose two columns differ.
    const char* status = nullptr; // none: "active" when the user may sign in, else "inactive"
};

// insertUsers writes these in order, and the array length follows from the rows, so a new user
// needs no count changed. A new row does need an unused id and username, a role of the same
// business and, when accessAllLocations is false, matching entries in the user_locations insert.
// The two owners named by the business rows are ids 1 and 4, so those must stay.
constexpr DemoUser kDemoUsers[] = {
    {1, 1, "admin", "admin-demo", "admin@harbour-store.test", "Mx", "Alex", "Morgan", 1, true, true, 100},
    {2, 1, "cashier", "cashier-demo", "cashier@harbour-store.test", nullptr, "Casey", "Lin", 2, true, false, 10},
    {3, 1, "disabled", "disabled-demo", "disabled@harbour-store.test", nullptr, "Dana", "Former", 2, false, false, 0},
    {4, 2, "otheradmin", "other-demo", "other@second-street.test", "Ms", "Olivia", "Reyes", 3, true, true, 100},
    // Staff of the users list, each restricted to some locations.
    {5, 1, "priya.shah", "priya-demo", "priya@harbour-store.test", nullptr, "Priya", "Shah", 2, true, false, 0},
    {6, 1, "tom.becker", "tom-demo", "tom@harbour-store.test", "Mr", "Tom", "Becker", 2, true, false, 0},
    {7, 1, "ana.silva", "ana-demo", "ana@harbour-store.test", nullptr, "Ana", "Silva", 2, true, false, 0, "inactive"},
};

// Written to both created_at and updated_at of each demo user, so neither depends on when the
// seeding runs. The text has the same shape as the timestamps in the seed script: UTC, marked by
// the Z, with six fractional digits. Sales are different, as their dates are computed from the
// current time.
constexpr const char* kStamp = "2024-01-15T09:30:00.000000Z";

// Adds the demo users through one prepared statement that is run again for each entry of
// kDemoUsers. Users are not part of the big SQL script because password_hash has to be computed by
// hashPassword, which SQL text cannot call. It opens no transaction of its own: if one insert
// throws, the users written before it remain unless the caller rolls back.
void insertUsers(SQLite::Database& db)
{
    // The 17 columns and 17 placeholders must stay in the same order as the argument list in the
    // loop, since nothing but position connects them. Columns not named here take their schema
    // defaults, for example user_type 'user', language 'en' and is_superadmin 0, while location_id
    // and deleted_at become NULL.
    SQLite::Statement insert(db, R"SQL(
INSERT INTO users (id, business_id, surname, first_name, last_name, username, email, password_hash,
                   contact_no, address, max_sales_discount_percent, allow_login, status,
                   access_all_locations, role_id, created_at, updated_at)
VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?))SQL");
    // Each pass inserts one user, and the entry is taken by reference, so only the values put into
    // the argument list are built anew.
    for (const DemoUser& u : kDemoUsers) {
        // After a run the statement stands at its end, and SQLite refuses new bindings until it is
        // reset, so the second user would fail without this. On the first pass it changes nothing.
        insert.reset();
        // A reset keeps the old bindings, so this sets them all back to NULL. Without it, a
        // placeholder left unbound would carry over the previous user's value, such as the "Mx" of
        // user 1 into the row of user 2, who has no surname.
        insert.clearBindings();
        // One value per placeholder, in column order. Flags become 1 or 0 and integers are widened
        // to long long to suit the INTEGER columns; text is copied into std::string. For user 3
        // this gives a NULL surname, the phone number "+1 555 0103", discount 0, allow_login 0,
        // status "inactive" because no status is given, access_all_locations 0 and role 2. When
        // adding a column, add its name, its placeholder and its value at the same position, or
        // later values shift into the wrong columns.
        SqlArgs args{u.id, u.businessId,
                     u.surname ? SqlValue(std::string(u.surname)) : sqlNull(),
                     std::string(u.firstName), std::string(u.lastName), std::string(u.username),
                     std::string(u.email), hashPassword(u.password),
                     std::string("+1 555 010") + std::to_string(u.id), std::string("12 Harbour Road"),
                     static_cast<long long>(u.maxDiscount), static_cast<long long>(u.allowLogin ? 1 : 0),
                     std::string(u.status ? u.status : (u.allowLogin ? "active" : "inactive")),
                     static_cast<long long>(u.accessAllLocations ? 1 : 0), u.roleId,
                     std::string(kStamp), std::string(kStamp)};
        // Must come after the reset and before exec. The placeholders have no names, so the order
        // of args alone decides which column receives which value.
        bindAll(insert, args);
        // Runs the insert, which returns no rows. A broken constraint, such as an id or username
        // already present, throws SQLite::Exception; that ends the loop and passes through
        // seedDemoData to its caller.
        insert.exec();
    }
}

} // namespace

// Fills the tables made by createSchema, in four steps: the SQL script, the users, their locations
// and their profiles. The tables must be empty: ids are written out, so a second run fails on the
// first currency. Business, role and sales rows name users before those exist, which works because
// the schema declares no foreign keys. There is no transaction here, so a failure half way leaves
// the earlier rows in place unless the caller rolls back. Only users 5 and 6 get a profile row, so
// the others have none.
void seedDemoData(SQLite::Database& db)
{
    // Permissions must precede role_has_permissions, whose SELECTs copy whatever permissions exist
    // then. Amounts are written out, not computed, so keep them consistent: beans cost 12.00, plus
    // 25% is 15.00, plus 7% tax is 16.05. Sale 1 is 2 x 16.05 + 3 x 1.61 = 36.93, fully paid; sale
    // 2 is 16.05 with 10.00 paid, leaving 6.05. item_tax is per unit. transaction_date is local
    // time, while created_at is UTC. Units convert through their base: a dozen is 12 pieces, a
    // gram 0.001 kg. An apostrophe inside SQL text, including the JSON, must be doubled.
    db.exec(R"SQL(
INSERT INTO currencies (id, country, currency, code, symbol, thousand_separator, decimal_separator, created_at, updated_at) VALUES
  (1, 'Eurozone', 'Euro', 'EUR', '€', '.', ',', NULL, NULL),
  (2, 'Kuwait', 'Kuwaiti Dinar', 'KWD', 'KD', ',', '.', NULL, NULL);

INSERT INTO business (id, name, currency_id, owner_id, time_zone, currency_precision, quantity_precision,
                      currency_symbol_placement, is_active, settings_json, active_modules, created_at, updated_at) VALUES
  (1, 'Morning Harbour Store', 1, 1, 'Europe/Berlin', 2, 2, 'before', 1, '{
    "startDate": "2024-01-01T00:00:00.000000Z",
    "taxNumber1": "DE123456789", "taxLabel1": "VAT", "defaultSalesTax": 1,
    "defaultProfitPercent": 25.0, "fyStartMonth": 1, "accountingMethod": "fifo",
    "sellPriceTax": "includes", "skuPrefix": "MH", "enableProductExpiry": false,
    "expiryType": "add_expiry", "onProductExpiry": "keep_selling", "stopSellingBefore": 0,
    "enableTooltip": true, "purchaseInDiffCurrency": false, "pExchangeRate": 1.0,
    "transactionEditDays": 30, "stockExpiryAlertDays": 30,
    "keyboardShortcuts": {"pos": {"express_checkout": "shift+e", "pay_n_ckeckout": "shift+p", "draft": "shift+d", "cancel": "shift+c"}},
    "posSettings": {"disable_pay_checkout": 0, "disable_express_checkout": 0, "disable_discount": 0,
                    "disable_order_tax": 0, "disable_suspend": 0, "show_pricing_on_product_sugesstion": 1,
                    "allow_overselling": 0, "cash_denominations": "5,10,20,50,100",
                    "enable_cash_denomination_on": "pos_screen"},
    "weighingScaleSetting": {"label_prefix": "27", "product_sku_length": 4, "qty_length": 5, "qty_length_decimal": 3},
    "refNoPrefixes": {"purchase": "PO", "sell_return": "CN", "expense": "EP", "contacts": "CO", "sell_payment": "SP"},
    "customLabels": {"payments": {"custom_pay_1": "Mobile wallet", "custom_pay_2": " "}},
    "commonSettings": {"default_datatable_page_entries": "25"},
    "enableBrand": true, "enableCategory": true, "enableSubCategory": true, "enablePriceTax": true,
    "enablePurchaseStatus": true, "enableLotNumber": false, "defaultUnit": 1, "enableSubUnits": false,
    "enableRacks": false, "enableRow": false, "enablePosition": false,
    "enableEditingProductFromPurchase": true, "salesCmsnAgnt": "logged_in_user",
    "itemAdditionMethod": true, "enableInlineTax": false,
    "enabledModules": ["purchases", "add_sale", "pos_sale", "stock_transfers", "stock_adjustment", "expenses", "tables"],
    "dateFormat": "d-m-Y", "timeFormat": 24, "themeColor": "blue", "createdBy": 1,
    "enableRp": true, "rpName": "Harbour Points", "amountForUnitRp": 1.0, "minOrderTotalForRp": 10.0,
    "maxRpPerOrder": 100, "redeemAmountPerUnitRp": 0.05, "minOrderTotalForRedeem": 5.0,
    "minRedeemPoint": 10, "maxRedeemPoint": 500, "rpExpiryPeriod": 12, "rpExpiryType": "month"
  }', '["essentials", "crm"]', '2024-01-01T08:00:00.000000Z', '2024-01-15T09:30:00.000000Z'),
  (2, 'Second Street Traders', 2, 4, 'Asia/Kuwait', 3, 3, 'after', 1, '{
    "defaultProfitPercent": 20.0, "fyStartMonth": 4, "accountingMethod": "fifo",
    "sellPriceTax": "excludes", "enableProductExpiry": false, "stopSellingBefore": 0,
    "enableTooltip": false, "purchaseInDiffCurrency": false, "pExchangeRate": 1.0,
    "transactionEditDays": 7, "stockExpiryAlertDays": 15,
    "posSettings": {"disable_discount": 1},
    "enableBrand": false, "enableCategory": true, "enableSubCategory": false, "enablePriceTax": false,
    "enablePurchaseStatus": false, "enableLotNumber": false, "enableSubUnits": false,
    "enableRacks": false, "enableRow": false, "enablePosition": false,
    "enableEditingProductFromPurchase": false, "itemAdditionMethod": false, "enableInlineTax": false,
    "enabledModules": ["pos_sale"],
    "dateFormat": "Y-m-d", "timeFormat": 12,
    "enableRp": false, "amountForUnitRp": 1.0, "minOrderTotalForRp": 1.0,
    "redeemAmountPerUnitRp": 1.0, "minOrderTotalForRedeem": 1.0
  }', '[]', '2024-02-01T08:00:00.000000Z', '2024-02-01T08:00:00.000000Z');

INSERT INTO accounts (id, business_id, name, account_number) VALUES
  (1, 1, 'Cash drawer', 'ACC-001'), (2, 1, 'Card terminal', 'ACC-002'),
  (3, 1, 'Bank account', 'ACC-003'), (4, 2, 'Cash', 'ACC-100');

INSERT INTO payment_methods (business_id, method_key, label, sort_order) VALUES
  (1, 'cash', 'Cash', 1), (1, 'card', 'Card', 2), (1, 'cheque', 'Cheque', 3),
  (1, 'bank_transfer', 'Bank Transfer', 4), (1, 'other', 'Other', 5),
  (1, 'custom_pay_1', 'Custom Payment 1', 6), (1, 'custom_pay_2', 'Custom Payment 2', 7),
  (2, 'cash', 'Cash', 1), (2, 'card', 'Card', 2);

INSERT INTO business_locations (id, business_id, location_id, name, landmark, country, state, city, zip_code,
    invoice_scheme_id, invoice_layout_id, selling_price_group_id, print_receipt_on_invoice, receipt_printer_type,
    mobile, email, website, featured_products, is_active, default_payment_accounts, created_at, updated_at) VALUES
  (1, 1, 'BL0001', 'Main Store', 'Next to the ferry terminal', 'Germany', 'Hamburg', 'Hamburg', '20457',
   1, 1, NULL, 1, 'browser', '+49 40 555 0101', 'main@harbour-store.test', 'https://harbour-store.test',
   '["1","3"]', 1,
   '{"cash":{"is_enabled":"1","account":"1"},"card":{"is_enabled":"1","account":"2"},"cheque":{"is_enabled":"0","account":null},"bank_transfer":{"is_enabled":"1","account":"3"},"other":{"is_enabled":"0","account":null},"custom_pay_1":{"is_enabled":"1","account":null},"custom_pay_2":{"is_enabled":"0","account":null}}',
   '2024-01-01T08:00:00.000000Z', '2024-01-15T09:30:00.000000Z'),
  (2, 1, 'BL0002', 'Airport Kiosk', 'Terminal 2', 'Germany', 'Hamburg', 'Hamburg', '22335',
   1, 1, NULL, 1, 'browser', '+49 40 555 0102', NULL, NULL, NULL, 1,
   '{"cash":{"is_enabled":"1","account":"1"},"card":{"is_enabled":"1","account":"2"}}',
   '2024-01-02T08:00:00.000000Z', '2024-01-15T09:30:00.000000Z'),
  (3, 2, 'TR0001', 'Traders HQ', NULL, 'Kuwait', 'Al Asimah', 'Kuwait City', '13001',
   NULL, NULL, NULL, 1, 'browser', '+965 555 0103', NULL, NULL, NULL, 1,
   '{"cash":{"is_enabled":"1","account":"4"}}',
   '2024-02-01T08:00:00.000000Z', '2024-02-01T08:00:00.000000Z');

INSERT INTO permissions (id, name) VALUES
  (1, 'user.view'), (2, 'user.create'), (3, 'user.update'), (4, 'user.delete'),
  (5, 'roles.view'), (6, 'roles.create'), (7, 'roles.update'), (8, 'roles.delete'),
  (9, 'product.view'), (10, 'product.create'), (11, 'product.update'), (12, 'product.delete'),
  (13, 'purchase.view'), (14, 'purchase.create'), (15, 'purchase.update'), (16, 'purchase.delete'),
  (17, 'sell.view'), (18, 'sell.create'), (19, 'sell.update'), (20, 'sell.delete'),
  (21, 'customer.view'), (22, 'customer.create'), (23, 'customer.update'), (24, 'customer.delete'),
  (25, 'supplier.view'), (26, 'supplier.create'), (27, 'brand.view'), (28, 'brand.create'),
  (29, 'unit.view'), (30, 'unit.create'), (31, 'category.view'), (32, 'category.create'),
  (33, 'tax_rate.view'), (34, 'tax_rate.create'), (35, 'expense.access'), (36, 'expense.add'),
  (37, 'business_settings.access'), (38, 'barcode_settings.access'), (39, 'invoice_settings.access'),
  (40, 'direct_sell.access'), (41, 'view_cash_register'), (42, 'close_cash_register');

INSERT INTO roles (id, business_id, name, is_default, created_at, updated_at) VALUES
  (1, 1, 'Admin', 1, '2024-01-01T08:00:00.000000Z', '2024-01-01T08:00:00.000000Z'),
  (2, 1, 'Cashier', 0, '2024-01-01T08:00:00.000000Z', '2024-01-01T08:00:00.000000Z'),
  (3, 2, 'Admin', 1, '2024-02-01T08:00:00.000000Z', '2024-02-01T08:00:00.000000Z');
INSERT INTO role_has_permissions (role_id, permission_id) SELECT 1, id FROM permissions;
INSERT INTO role_has_permissions (role_id, permission_id) SELECT 3, id FROM permissions;
INSERT INTO role_has_permissions (role_id, permission_id) VALUES (2, 9), (2, 17), (2, 18), (2, 21), (2, 22), (2, 41);

INSERT INTO res_tables (id, business_id, location_id, name, description, created_by, created_at, updated_at) VALUES
  (1, 1, 1, 'Table 1', 'By the window', 1, '2024-01-03T08:00:00.000000Z', '2024-01-03T08:00:00.000000Z'),
  (2, 1, 1, 'Table 2', NULL, 1, '2024-01-03T08:00:00.000000Z', '2024-01-03T08:00:00.000000Z'),
  (3, 1, 1, 'Terrace', 'Outside, four seats', 1, '2024-01-03T08:00:00.000000Z', '2024-01-03T08:00:00.000000Z'),
  (4, 1, 2, 'Counter', NULL, 1, '2024-01-03T08:00:00.000000Z', '2024-01-03T08:00:00.000000Z'),
  (5, 2, 3, 'Majlis', NULL, 4, '2024-02-03T08:00:00.000000Z', '2024-02-03T08:00:00.000000Z');

INSERT INTO tax_rates (id, business_id, name, amount, created_by, created_at, updated_at) VALUES
  (1, 1, 'VAT 19%', 19.0, 1, '2024-01-01T08:00:00.000000Z', '2024-01-01T08:00:00.000000Z'),
  (2, 1, 'VAT 7%', 7.0, 1, '2024-01-01T08:00:00.000000Z', '2024-01-01T08:00:00.000000Z'),
  (3, 2, 'Zero rated', 0.0, 4, '2024-02-01T08:00:00.000000Z', '2024-02-01T08:00:00.000000Z');

INSERT INTO units (id, business_id, actual_name, short_name, allow_decimal, base_unit_id, base_unit_multiplier, created_by) VALUES
  (1, 1, 'Pieces', 'Pc(s)', 0, NULL, NULL, 1), (2, 1, 'Kilogram', 'kg', 1, NULL, NULL, 1),
  (3, 2, 'Pieces', 'Pc(s)', 0, NULL, NULL, 4), (4, 1, 'Dozen', 'dz', 0, 1, 12, 1),
  (5, 1, 'Gram', 'g', 1, 2, 0.001, 1);
INSERT INTO brands (id, business_id, name, description, created_by) VALUES
  (1, 1, 'Harbour Roasters', 'Our own coffee', 1), (2, 1, 'Northwind', NULL, 1), (3, 2, 'Oasis', NULL, 4);
INSERT INTO categories (id, business_id, name, short_code, parent_id, category_type, description, created_by) VALUES
  (1, 1, 'Beverages', 'BEV', 0, 'product', 'Hot and cold drinks', 1), (2, 1, 'Bakery', 'BAK', 0, 'product', NULL, 1),
  (3, 1, 'Clothing', 'CLO', 0, 'product', NULL, 1), (4, 1, 'Tea', 'TEA', 1, 'product', NULL, 1),
  (5, 2, 'General', 'GEN', 0, 'product', NULL, 4), (6, 1, 'Green Tea', 'GRT', 4, 'product', NULL, 1),
  (7, 1, 'Coffee', 'COF', 1, 'product', NULL, 1), (8, 1, 'Office supplies', NULL, 0, 'expense', NULL, 1);
INSERT INTO warranties (id, business_id, name, description, duration, duration_type, created_at, updated_at) VALUES
  (1, 1, 'Standard', 'Maker''s warranty', 1, 'years', '2024-01-02T08:00:00.000000Z', '2024-01-02T08:00:00.000000Z'),
  (2, 1, 'Extended', NULL, 3, 'years', '2024-01-02T08:00:00.000000Z', '2024-01-02T08:00:00.000000Z'),
  (3, 1, 'Return window', NULL, 30, 'days', '2024-01-02T08:00:00.000000Z', '2024-01-02T08:00:00.000000Z'),
  (4, 2, 'Six months', NULL, 6, 'months', '2024-02-02T08:00:00.000000Z', '2024-02-02T08:00:00.000000Z');

INSERT INTO products (id, business_id, name, type, unit_id, brand_id, category_id, sub_category_id, tax,
                      tax_type, enable_stock, alert_quantity, sku, created_by, created_at, updated_at) VALUES
  (1, 1, 'Espresso Beans 1kg', 'single', 1, 1, 1, NULL, 2, 'exclusive', 1, 5, 'MH0001', 1, '2024-01-05T08:00:00.000000Z', '2024-01-05T08:00:00.000000Z'),
  (2, 1, 'Harbour T-Shirt', 'variable', 1, 2, 3, NULL, 1, 'exclusive', 1, 2, 'MH0002', 1, '2024-01-05T08:00:00.000000Z', '2024-01-05T08:00:00.000000Z'),
  (3, 1, 'Butter Croissant', 'single', 1, NULL, 2, NULL, 2, 'inclusive', 1, 10, 'MH0003', 1, '2024-01-05T08:00:00.000000Z', '2024-01-05T08:00:00.000000Z'),
  (4, 1, 'Loose Green Tea', 'single', 2, NULL, 1, 4, 2, 'exclusive', 1, 1, '0004', 1, '2024-01-05T08:00:00.000000Z', '2024-01-05T08:00:00.000000Z'),
  (5, 2, 'Dates Box', 'single', 3, NULL, 5, NULL, 3, 'exclusive', 1, 3, 'TR0001', 4, '2024-02-05T08:00:00.000000Z', '2024-02-05T08:00:00.000000Z');
INSERT INTO product_locations (product_id, location_id) VALUES (1, 1), (1, 2), (2, 1), (3, 1), (3, 2), (4, 1), (5, 3);
INSERT INTO product_variations (id, product_id, name, is_dummy) VALUES
  (1, 1, 'DUMMY', 1), (2, 2, 'Size', 0), (3, 3, 'DUMMY', 1), (4, 4, 'DUMMY', 1), (5, 5, 'DUMMY', 1);
INSERT INTO variations (id, product_id, product_variation_id, name, sub_sku, default_purchase_price, dpp_inc_tax,
                        profit_percent, default_sell_price, sell_price_inc_tax, created_at, updated_at) VALUES
  (1, 1, 1, 'DUMMY', 'MH0001', 12.0, 12.84, 25.0, 15.0, 16.05, '2024-01-05T08:00:00.000000Z', '2024-01-05T08:00:00.000000Z'),
  (2, 2, 2, 'S', 'MH0002-1', 8.0, 9.52, 50.0, 12.0, 14.28, '2024-01-05T08:00:00.000000Z', '2024-01-05T08:00:00.000000Z'),
  (3, 2, 2, 'M', 'MH0002-2', 8.0, 9.52, 50.0, 12.0, 14.28, '2024-01-05T08:00:00.000000Z', '2024-01-05T08:00:00.000000Z'),
  (4, 2, 2, 'L', 'MH0002-3', 9.0, 10.71, 50.0, 13.5, 16.07, '2024-01-05T08:00:00.000000Z', '2024-01-05T08:00:00.000000Z'),
  (5, 3, 3, 'DUMMY', 'MH0003', 0.6, 0.64, 150.0, 1.5, 1.61, '2024-01-05T08:00:00.000000Z', '2024-01-05T08:00:00.000000Z'),
  (6, 4, 4, 'DUMMY', '0004', 20.0, 21.4, 100.0, 40.0, 42.8, '2024-01-05T08:00:00.000000Z', '2024-01-05T08:00:00.000000Z'),
  (7, 5, 5, 'DUMMY', 'TR0001', 2.5, 2.5, 40.0, 3.5, 3.5, '2024-02-05T08:00:00.000000Z', '2024-02-05T08:00:00.000000Z');
INSERT INTO variation_location_details (product_id, product_variation_id, variation_id, location_id, qty_available) VALUES
  (1, 1, 1, 1, 40), (1, 1, 1, 2, 12), (2, 2, 2, 1, 15), (2, 2, 3, 1, 20), (2, 2, 4, 1, 0),
  (3, 3, 5, 1, 60), (3, 3, 5, 2, 24), (4, 4, 6, 1, 7.5), (5, 5, 7, 3, 100);
INSERT INTO variation_group_prices (id, variation_id, price_group_id, price_inc_tax, price_type, created_at, updated_at) VALUES
  (1, 1, 1, 14.5, 'fixed', '2024-01-05T08:00:00.000000Z', '2024-01-05T08:00:00.000000Z'),
  (2, 1, 2, 13.0, 'fixed', '2024-01-05T08:00:00.000000Z', '2024-01-05T08:00:00.000000Z'),
  (3, 2, 1, 12.5, 'fixed', '2024-01-05T08:00:00.000000Z', '2024-01-05T08:00:00.000000Z'),
  (4, 5, 2, 1.2, 'fixed', '2024-01-05T08:00:00.000000Z', '2024-01-05T08:00:00.000000Z');
INSERT INTO customer_overdue (contact_id, count, amount) VALUES (3, 1, 250.5);

INSERT INTO customer_groups (id, business_id, name, amount, price_calculation_type, created_by) VALUES
  (1, 1, 'Regulars', 5.0, 'percentage', 1),
  (2, 1, 'Wholesale', 12.5, 'percentage', 1);
INSERT INTO contacts (id, business_id, type, name, first_name, last_name, supplier_business_name, contact_id,
                      city, country, mobile, email, customer_group_id, is_default, created_by, created_at, updated_at) VALUES
  (1, 1, 'customer', 'Walk-In Customer', NULL, NULL, NULL, 'CO0001', NULL, NULL, '', NULL, NULL, 1, 1, '2024-01-01T08:00:00.000000Z', '2024-01-01T08:00:00.000000Z'),
  (2, 1, 'customer', 'Jamie Rivera', 'Jamie', 'Rivera', NULL, 'CO0002', 'Hamburg', 'Germany', '+49 151 5550 2002', 'jamie@example.test', NULL, 0, 1, '2024-01-06T08:00:00.000000Z', '2024-01-06T08:00:00.000000Z'),
  (3, 1, 'customer', 'Sam Okafor', 'Sam', 'Okafor', NULL, 'CO0003', 'Altona', 'Germany', '+49 151 5550 2003', NULL, 1, 0, 1, '2024-01-07T08:00:00.000000Z', '2024-01-07T08:00:00.000000Z'),
  (4, 1, 'supplier', 'Fresh Supplies', NULL, NULL, 'Fresh Supplies GmbH', 'SU0001', 'Bremen', 'Germany', '+49 421 555 0300', 'orders@fresh-supplies.test', NULL, 0, 1, '2024-01-04T08:00:00.000000Z', '2024-01-04T08:00:00.000000Z'),
  (5, 2, 'customer', 'Walk-In Customer', NULL, NULL, NULL, 'CO0001', NULL, NULL, '', NULL, NULL, 1, 4, '2024-02-01T08:00:00.000000Z', '2024-02-01T08:00:00.000000Z'),
  (6, 1, 'both', 'Lena Brandt', 'Lena', 'Brandt', 'Brandt Catering', 'CO0004', 'Kiel', 'Germany', '+49 431 555 0404', 'lena@brandt-catering.test', 2, 0, 1, '2024-01-08T08:00:00.000000Z', '2024-01-08T08:00:00.000000Z'),
  (7, 1, 'lead', 'Omar Haddad', 'Omar', 'Haddad', NULL, 'LD0001', 'Lübeck', 'Germany', '+49 451 555 0505', NULL, NULL, 0, 1, '2024-01-09T08:00:00.000000Z', '2024-01-09T08:00:00.000000Z');
UPDATE contacts SET balance = 35.5, pay_term_number = 30, pay_term_type = 'days', address_line_1 = 'Hafenstrasse 12', zip_code = '20457' WHERE id = 2;
INSERT INTO contact_payments (id, business_id, contact_id, amount, method, paid_on, note, payment_ref_no, created_by, created_at) VALUES
  (1, 1, 2, 50.0, 'cash', '2024-03-01 10:15:00', 'Settles invoice 0007', 'SP2024/0001', 1, '2024-03-01T10:15:00.000000Z'),
  (2, 1, 2, 20.0, 'card', '2024-03-08 16:40:00', NULL, 'SP2024/0002', 1, '2024-03-08T16:40:00.000000Z'),
  (3, 1, 4, 300.0, 'bank_transfer', '2024-03-05 09:00:00', 'March delivery', 'PP2024/0001', 1, '2024-03-05T09:00:00.000000Z');

-- Sales: 1 paid at the Main Store, 2 part-paid at the Airport Kiosk, 3 a draft, 4 of business 2. Their lines
-- carry their own tax ("item_tax"); "total_before_tax" is before the order tax, which none has.
INSERT INTO transactions (id, business_id, location_id, status, is_quotation, payment_status, contact_id, invoice_no,
                          terminal_invoice_no, transaction_date, total_before_tax, tax_amount, final_total, created_by,
                          created_at, updated_at) VALUES
  (1, 1, 1, 'final', 0, 'paid', 2, '0001', 'POS1-0001', datetime('now', 'localtime', '-1 day'), 36.93, 0, 36.93, 1,
   strftime('%Y-%m-%dT%H:%M:%S.000000Z', 'now', '-1 day'), strftime('%Y-%m-%dT%H:%M:%S.000000Z', 'now', '-1 day')),
  (2, 1, 2, 'final', 0, 'partial', 1, '0002', NULL, datetime('now', 'localtime', '-2 days'), 16.05, 0, 16.05, 2,
   strftime('%Y-%m-%dT%H:%M:%S.000000Z', 'now', '-2 days'), strftime('%Y-%m-%dT%H:%M:%S.000000Z', 'now', '-2 days')),
  (3, 1, 1, 'draft', 0, 'due', 3, '0003', NULL, datetime('now', 'localtime', '-3 days'), 14.28, 0, 14.28, 1,
   strftime('%Y-%m-%dT%H:%M:%S.000000Z', 'now', '-3 days'), strftime('%Y-%m-%dT%H:%M:%S.000000Z', 'now', '-3 days')),
  (4, 2, 3, 'final', 0, 'paid', 5, '0001', NULL, datetime('now', 'localtime', '-1 day'), 7.0, 0, 7.0, 4,
   strftime('%Y-%m-%dT%H:%M:%S.000000Z', 'now', '-1 day'), strftime('%Y-%m-%dT%H:%M:%S.000000Z', 'now', '-1 day'));
INSERT INTO transaction_sell_lines (id, transaction_id, product_id, variation_id, quantity, unit_price_before_discount,
                                    unit_price, unit_price_inc_tax, item_tax, tax_id) VALUES
  (1, 1, 1, 1, 2, 15.0, 15.0, 16.05, 1.05, 2), (2, 1, 3, 5, 3, 1.5, 1.5, 1.61, 0.11, 2),
  (3, 2, 1, 1, 1, 15.0, 15.0, 16.05, 1.05, 2), (4, 3, 2, 3, 1, 12.0, 12.0, 14.28, 2.28, 1),
  (5, 4, 5, 7, 2, 3.5, 3.5, 3.5, 0, 3);
INSERT INTO transaction_payments (id, transaction_id, business_id, amount, method, paid_on, payment_ref_no, account_id,
                                  created_by) VALUES
  (1, 1, 1, 36.93, 'cash', datetime('now', 'localtime', '-1 day'), 'SP2024/0003', 1, 1),
  (2, 2, 1, 10.0, 'card', datetime('now', 'localtime', '-2 days'), 'SP2024/0004', 2, 2),
  (3, 4, 2, 7.0, 'cash', datetime('now', 'localtime', '-1 day'), 'SP2024/0001', 4, 4);
)SQL");

    // Uses the same connection as the script above, so both fall under any transaction the caller
    // has open. The ids it writes, 1 to 7, are the ones the script's owner_id and created_by
    // columns already refer to, and the ones the next two inserts use.
    insertUsers(db);
    // One row per user and permitted location, for the users whose accessAllLocations is false:
    // cashier, disabled and ana.silva get location 1, priya.shah gets 2, and tom.becker has two
    // rows for 1 and 2. The pair is the primary key, so repeating one throws. These users belong
    // to business 1, and so do locations 1 and 2; location 3 belongs to business 2, whose only
    // user has access to every location and needs no row.
    db.exec("INSERT INTO user_locations (user_id, location_id) VALUES (2, 1), (3, 1), (5, 2), (6, 1), (6, 2), (7, 1);");
    // Personal details the users table has no column for (routes/users.cpp).
    db.exec(R"SQL(
INSERT INTO user_profiles (user_id, data) VALUES
  (5, '{"gender":"female","dob":"1991-04-12","currentAddress":"4 Quay Lane"}'),
  (6, '{"gender":"male","maritalStatus":"married"}');
)SQL");
}

} // namespace sandbox
