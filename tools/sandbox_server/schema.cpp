/*
 * Builds the sandbox's empty tables, plus one index for looking up sales by reference, in a single
 * SQL script run on the connection the caller passes in. The tables point at each other through
 * plain integer columns with no foreign keys declared, so SQLite neither checks that a referenced
 * row exists nor removes dependent rows on a delete; the code that writes the rows must keep them
 * consistent. Rows such as products and contacts carry a business_id, while child rows such as
 * transaction_sell_lines reach their business through the parent. It has to run before any rows
 * are inserted, and once per database.
 */
#include "sandbox_server/sandbox_database.h"

namespace sandbox {

// The sandbox's tables, named and shaped like the business server's own so that
// the answers read as the real ones do. Later resource families add theirs here.
void createSchema(SQLite::Database& db)
{
    // SQLite runs the statements in order, and exec throws SQLite::Exception at the first that
    // fails; tables made before that point stay unless the caller holds a transaction. There is no
    // IF NOT EXISTS, so a second run on the same database stops at currencies. AUTOINCREMENT ids
    // are not reused after a delete: with users seeded as 1 to 7, the next is 8 even if 7 has been
    // removed. Token expires_at values are integers, while created_at elsewhere is text. Usernames
    // are unique across all businesses, not per business. Columns named deleted_at are nullable
    // and have no default, so a new row starts with NULL there.
    db.exec(R"SQL(
CREATE TABLE currencies (
  id INTEGER PRIMARY KEY, country TEXT NOT NULL, currency TEXT NOT NULL, code TEXT NOT NULL,
  symbol TEXT NOT NULL, thousand_separator TEXT NOT NULL, decimal_separator TEXT NOT NULL,
  created_at TEXT, updated_at TEXT);

-- The columns the sandbox itself reads; every other profile field is kept, in the
-- client's camelCase form, in settings_json.
CREATE TABLE business (
  id INTEGER PRIMARY KEY, name TEXT NOT NULL, currency_id INTEGER NOT NULL,
  owner_id INTEGER NOT NULL, time_zone TEXT NOT NULL, currency_precision INTEGER NOT NULL,
  quantity_precision INTEGER NOT NULL, currency_symbol_placement TEXT NOT NULL,
  is_active INTEGER NOT NULL DEFAULT 1, settings_json TEXT NOT NULL,
  active_modules TEXT NOT NULL DEFAULT '[]', created_at TEXT, updated_at TEXT);

CREATE TABLE accounts (
  id INTEGER PRIMARY KEY, business_id INTEGER NOT NULL, name TEXT NOT NULL,
  account_number TEXT, created_at TEXT);

-- The business's payment methods in the order the server lists them.
CREATE TABLE payment_methods (
  business_id INTEGER NOT NULL, method_key TEXT NOT NULL, label TEXT NOT NULL,
  sort_order INTEGER NOT NULL, PRIMARY KEY (business_id, method_key));

CREATE TABLE business_locations (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, location_id TEXT,
  name TEXT NOT NULL, landmark TEXT, country TEXT, state TEXT, city TEXT, zip_code TEXT,
  invoice_scheme_id INTEGER, invoice_layout_id INTEGER, selling_price_group_id INTEGER,
  print_receipt_on_invoice INTEGER NOT NULL DEFAULT 1, receipt_printer_type TEXT,
  printer_id INTEGER, mobile TEXT, alternate_number TEXT, email TEXT, website TEXT,
  featured_products TEXT, is_active INTEGER NOT NULL DEFAULT 1,
  default_payment_accounts TEXT,
  custom_field1 TEXT, custom_field2 TEXT, custom_field3 TEXT, custom_field4 TEXT,
  deleted_at TEXT, created_at TEXT, updated_at TEXT);

CREATE TABLE permissions (id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE);
CREATE TABLE roles (
  id INTEGER PRIMARY KEY, business_id INTEGER NOT NULL, name TEXT NOT NULL,
  is_default INTEGER NOT NULL DEFAULT 0, created_at TEXT, updated_at TEXT);
CREATE TABLE role_has_permissions (
  role_id INTEGER NOT NULL, permission_id INTEGER NOT NULL, PRIMARY KEY (role_id, permission_id));

CREATE TABLE users (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER, user_type TEXT NOT NULL DEFAULT 'user',
  surname TEXT, first_name TEXT, last_name TEXT, username TEXT NOT NULL UNIQUE, email TEXT,
  password_hash TEXT NOT NULL, language TEXT NOT NULL DEFAULT 'en', contact_no TEXT, address TEXT,
  max_sales_discount_percent INTEGER, allow_login INTEGER NOT NULL DEFAULT 1,
  status TEXT NOT NULL DEFAULT 'active', commission_percent INTEGER NOT NULL DEFAULT 0,
  selected_contacts INTEGER NOT NULL DEFAULT 0, access_all_locations INTEGER NOT NULL DEFAULT 1,
  is_superadmin INTEGER NOT NULL DEFAULT 0, role_id INTEGER, location_id INTEGER,
  created_at TEXT, updated_at TEXT, deleted_at TEXT);
CREATE TABLE user_locations (
  user_id INTEGER NOT NULL, location_id INTEGER NOT NULL, PRIMARY KEY (user_id, location_id));
-- A user's personal details, kept whole as the client's camelCase JSON.
CREATE TABLE user_profiles (user_id INTEGER PRIMARY KEY, data TEXT NOT NULL);

-- Tokens are kept only as SHA-256 digests.
CREATE TABLE oauth_access_tokens (
  id INTEGER PRIMARY KEY AUTOINCREMENT, token_hash TEXT NOT NULL UNIQUE, user_id INTEGER NOT NULL,
  expires_at INTEGER NOT NULL, revoked INTEGER NOT NULL DEFAULT 0, created_at INTEGER NOT NULL);
CREATE TABLE oauth_refresh_tokens (
  id INTEGER PRIMARY KEY AUTOINCREMENT, token_hash TEXT NOT NULL UNIQUE,
  access_token_id INTEGER NOT NULL, user_id INTEGER NOT NULL, expires_at INTEGER NOT NULL,
  revoked INTEGER NOT NULL DEFAULT 0);

CREATE TABLE password_resets (email TEXT NOT NULL, token_hash TEXT NOT NULL, created_at TEXT NOT NULL);

CREATE TABLE res_tables (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, location_id INTEGER NOT NULL,
  name TEXT NOT NULL, description TEXT, created_by INTEGER, deleted_at TEXT,
  created_at TEXT, updated_at TEXT);

CREATE TABLE tax_rates (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, name TEXT NOT NULL,
  amount REAL NOT NULL, is_tax_group INTEGER NOT NULL DEFAULT 0,
  for_tax_group INTEGER NOT NULL DEFAULT 0, created_by INTEGER, deleted_at TEXT,
  created_at TEXT, updated_at TEXT);

CREATE TABLE units (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, actual_name TEXT NOT NULL,
  short_name TEXT NOT NULL, allow_decimal INTEGER NOT NULL DEFAULT 0, base_unit_id INTEGER,
  base_unit_multiplier REAL, created_by INTEGER, deleted_at TEXT, created_at TEXT, updated_at TEXT);
CREATE TABLE brands (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, name TEXT NOT NULL,
  description TEXT, use_for_repair INTEGER, created_by INTEGER, created_at TEXT, updated_at TEXT);
CREATE TABLE categories (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, name TEXT NOT NULL,
  short_code TEXT, parent_id INTEGER NOT NULL DEFAULT 0, category_type TEXT NOT NULL DEFAULT 'product',
  description TEXT, slug TEXT, created_by INTEGER, created_at TEXT, updated_at TEXT);
CREATE TABLE warranties (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, name TEXT NOT NULL,
  description TEXT, duration INTEGER NOT NULL, duration_type TEXT NOT NULL,
  created_at TEXT, updated_at TEXT);

CREATE TABLE products (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, name TEXT NOT NULL,
  type TEXT NOT NULL, unit_id INTEGER, brand_id INTEGER, category_id INTEGER,
  sub_category_id INTEGER, tax INTEGER, tax_type TEXT NOT NULL DEFAULT 'exclusive',
  enable_stock INTEGER NOT NULL DEFAULT 1, alert_quantity REAL, sku TEXT NOT NULL,
  barcode_type TEXT NOT NULL DEFAULT 'C128', not_for_selling INTEGER NOT NULL DEFAULT 0,
  created_by INTEGER, created_at TEXT, updated_at TEXT, is_inactive INTEGER NOT NULL DEFAULT 0,
  woocommerce_disable_sync INTEGER NOT NULL DEFAULT 0, product_description TEXT);
CREATE TABLE product_locations (
  product_id INTEGER NOT NULL, location_id INTEGER NOT NULL, PRIMARY KEY (product_id, location_id));
CREATE TABLE product_variations (
  id INTEGER PRIMARY KEY AUTOINCREMENT, product_id INTEGER NOT NULL, name TEXT NOT NULL,
  is_dummy INTEGER NOT NULL DEFAULT 0, variation_template_id INTEGER,
  created_at TEXT, updated_at TEXT);
CREATE TABLE variations (
  id INTEGER PRIMARY KEY AUTOINCREMENT, product_id INTEGER NOT NULL,
  product_variation_id INTEGER NOT NULL, name TEXT NOT NULL, sub_sku TEXT NOT NULL,
  default_purchase_price REAL NOT NULL, dpp_inc_tax REAL NOT NULL, profit_percent REAL NOT NULL,
  default_sell_price REAL NOT NULL, sell_price_inc_tax REAL NOT NULL,
  created_at TEXT, updated_at TEXT, deleted_at TEXT);
CREATE TABLE variation_group_prices (
  id INTEGER PRIMARY KEY AUTOINCREMENT, variation_id INTEGER NOT NULL, price_group_id INTEGER NOT NULL,
  price_inc_tax REAL NOT NULL, price_type TEXT NOT NULL DEFAULT 'fixed', created_at TEXT, updated_at TEXT);
CREATE TABLE customer_overdue (
  contact_id INTEGER PRIMARY KEY, count INTEGER NOT NULL DEFAULT 0, amount REAL NOT NULL DEFAULT 0);
CREATE TABLE variation_location_details (
  id INTEGER PRIMARY KEY AUTOINCREMENT, product_id INTEGER NOT NULL,
  product_variation_id INTEGER NOT NULL, variation_id INTEGER NOT NULL,
  location_id INTEGER NOT NULL, qty_available REAL NOT NULL DEFAULT 0,
  created_at TEXT, updated_at TEXT);

CREATE TABLE customer_groups (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, name TEXT NOT NULL,
  amount REAL NOT NULL DEFAULT 0, price_calculation_type TEXT NOT NULL DEFAULT 'percentage',
  selling_price_group_id INTEGER, created_by INTEGER, created_at TEXT, updated_at TEXT);
CREATE TABLE contacts (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, type TEXT NOT NULL,
  name TEXT NOT NULL, prefix TEXT, first_name TEXT, middle_name TEXT, last_name TEXT,
  supplier_business_name TEXT, contact_id TEXT, tax_number TEXT, city TEXT, state TEXT,
  country TEXT, address_line_1 TEXT, mobile TEXT NOT NULL, email TEXT, credit_limit REAL,
  customer_group_id INTEGER, is_default INTEGER NOT NULL DEFAULT 0, balance REAL NOT NULL DEFAULT 0,
  address_line_2 TEXT, zip_code TEXT, dob TEXT, landline TEXT, alternate_number TEXT,
  pay_term_number INTEGER, pay_term_type TEXT, shipping_address TEXT, position TEXT,
  contact_status TEXT NOT NULL DEFAULT 'active', opening_balance REAL NOT NULL DEFAULT 0,
  location_id INTEGER, crm_source TEXT, crm_life_stage TEXT,
  created_by INTEGER, created_at TEXT, updated_at TEXT, deleted_at TEXT);
CREATE TABLE contact_payments (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, contact_id INTEGER NOT NULL,
  amount REAL NOT NULL, method TEXT NOT NULL, paid_on TEXT NOT NULL, note TEXT, payment_ref_no TEXT,
  created_by INTEGER, created_at TEXT);

-- Sales. "terminal_invoice_no" is the client's own reference of a sale; the
-- sale routes keep one sale per reference (not a UNIQUE index: a fault switch
-- lets them forget that). transaction_date is local time "YYYY-MM-DD HH:MM:SS".
CREATE TABLE transactions (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, location_id INTEGER NOT NULL,
  type TEXT NOT NULL DEFAULT 'sell', status TEXT NOT NULL, is_quotation INTEGER NOT NULL DEFAULT 0,
  payment_status TEXT NOT NULL, contact_id INTEGER NOT NULL, invoice_no TEXT NOT NULL,
  terminal_invoice_no TEXT, transaction_date TEXT NOT NULL, total_before_tax REAL NOT NULL DEFAULT 0,
  tax_id INTEGER, tax_amount REAL NOT NULL DEFAULT 0, discount_type TEXT, discount_amount REAL NOT NULL DEFAULT 0,
  shipping_details TEXT, shipping_address TEXT, shipping_status TEXT, delivered_to TEXT,
  shipping_charges REAL NOT NULL DEFAULT 0, additional_notes TEXT, staff_note TEXT,
  final_total REAL NOT NULL DEFAULT 0, created_by INTEGER, created_at TEXT, updated_at TEXT, deleted_at TEXT,
  return_parent_id INTEGER);
CREATE INDEX transactions_reference ON transactions (business_id, terminal_invoice_no);
CREATE TABLE transaction_sell_lines (
  id INTEGER PRIMARY KEY AUTOINCREMENT, transaction_id INTEGER NOT NULL, product_id INTEGER NOT NULL,
  variation_id INTEGER NOT NULL, quantity REAL NOT NULL, unit_price_before_discount REAL NOT NULL DEFAULT 0,
  unit_price REAL NOT NULL DEFAULT 0, line_discount_type TEXT, line_discount_amount REAL NOT NULL DEFAULT 0,
  unit_price_inc_tax REAL NOT NULL DEFAULT 0, item_tax REAL NOT NULL DEFAULT 0, tax_id INTEGER,
  sell_line_note TEXT, created_at TEXT, updated_at TEXT, quantity_returned REAL NOT NULL DEFAULT 0);
CREATE TABLE transaction_payments (
  id INTEGER PRIMARY KEY AUTOINCREMENT, transaction_id INTEGER NOT NULL, business_id INTEGER NOT NULL,
  is_return INTEGER NOT NULL DEFAULT 0, amount REAL NOT NULL, method TEXT NOT NULL, paid_on TEXT NOT NULL,
  note TEXT, payment_ref_no TEXT, account_id INTEGER, created_by INTEGER, created_at TEXT, updated_at TEXT);

-- Cash registers: one open register per user and location; every sale
-- booked by a user with an open register adds its payments as "sell"
-- transactions, the opening cash is the "initial" one.
CREATE TABLE cash_registers (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, location_id INTEGER NOT NULL,
  user_id INTEGER NOT NULL, status TEXT NOT NULL, closed_at TEXT, closing_amount REAL,
  total_card_slips INTEGER, total_cheques INTEGER, closing_note TEXT, created_at TEXT, updated_at TEXT);
CREATE TABLE cash_register_transactions (
  id INTEGER PRIMARY KEY AUTOINCREMENT, cash_register_id INTEGER NOT NULL, amount REAL NOT NULL,
  pay_method TEXT NOT NULL, type TEXT NOT NULL, transaction_type TEXT NOT NULL, transaction_id INTEGER,
  created_at TEXT, updated_at TEXT);
)SQL");
}

} // namespace sandbox
