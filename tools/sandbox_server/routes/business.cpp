// The business profile of the signed-in user's business.
//
// A new data folder holds two businesses. Business 1 has two locations (1 "Main
// Store", 2 "Airport Kiosk"), payment methods with default accounts, restaurant
// tables, tax rates, units, brands, categories, four products (one with size
// variations), customers and a few recent sales at both locations (dated
// relative to the first start, so that the client's recent-sales download
// finds them); business 2 has one location (3 "Traders HQ") with its own
// currency and data. Each resource seeds its own part (see its declare
// function); the accounts to sign in with are listed in users.cpp.

#include "sandbox_server/resource.h"
#include "sandbox_server/routes/presenters.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace sandbox {

namespace {

// Builds the profile in layers: the stored settings first, then the row's own columns, then the
// related currency, locations and tax rates. A later insert replaces an earlier one of the same
// key, so the order decides which source wins.
QJsonObject businessDetails(SandboxContext& ctx, long long businessId)
{
    SandboxDatabase& db = ctx.db();
    const auto business = db.row("SELECT * FROM business WHERE id = ?", {businessId});
    if (!business)
        throw HttpError(404, "Business not found.");

    // The settings column holds the profile's other fields as the client reads them.
    QJsonObject data = QJsonDocument::fromJson(business->value(QStringLiteral("settings_json")).toString().toUtf8()).object();
    // These come after the settings are parsed, so a column's value wins over a key of the same
    // name in settings_json. If that text is not a JSON object, the parse gives an empty object
    // and the profile still goes out with the columns and lists below.
    data.insert(QStringLiteral("id"), businessId);
    data.insert(QStringLiteral("name"), business->value(QStringLiteral("name")));
    data.insert(QStringLiteral("currencyId"), business->value(QStringLiteral("currency_id")));
    data.insert(QStringLiteral("ownerId"), business->value(QStringLiteral("owner_id")));
    data.insert(QStringLiteral("timeZone"), business->value(QStringLiteral("time_zone")));
    data.insert(QStringLiteral("currencyPrecision"), business->value(QStringLiteral("currency_precision")));
    data.insert(QStringLiteral("quantityPrecision"), business->value(QStringLiteral("quantity_precision")));
    data.insert(QStringLiteral("currencySymbolPlacement"), business->value(QStringLiteral("currency_symbol_placement")));
    // The column holds 0 or 1, while the profile carries a JSON boolean; any value other than 0
    // counts as active.
    data.insert(QStringLiteral("isActive"), intOf(business->value(QStringLiteral("is_active"))) != 0);
    data.insert(QStringLiteral("createdAt"), business->value(QStringLiteral("created_at")));
    data.insert(QStringLiteral("updatedAt"), business->value(QStringLiteral("updated_at")));

    // The currency is looked up by the id in the business row. When no row matches, the key is
    // still sent as null, so the profile has the same keys either way.
    if (const auto currency = db.row("SELECT * FROM currencies WHERE id = ?",
                                     {intOf(business->value(QStringLiteral("currency_id")))}))
        data.insert(QStringLiteral("currency"), camelKeys(*currency));
    else
        data.insert(QStringLiteral("currency"), QJsonValue::Null);

    // Locations with a deletion time stay in the table but are left out here. Ordering by id keeps
    // the list the same from one request to the next.
    QJsonArray locations;
    for (const QJsonValue& row : db.rows("SELECT * FROM business_locations WHERE business_id = ? AND deleted_at IS NULL ORDER BY id",
                                         {businessId}))
        locations.append(locationCamelJson(ctx, row.toObject()));
    data.insert(QStringLiteral("locations"), locations);

    // The columns are named one by one, so a column added to tax_rates does not reach the client
    // until it is listed here.
    QJsonArray taxRates;
    for (const QJsonValue& row : db.rows("SELECT id, business_id, name, amount, is_tax_group, for_tax_group, created_by, "
                                         "deleted_at, created_at, updated_at FROM tax_rates "
                                         "WHERE business_id = ? AND deleted_at IS NULL ORDER BY id",
                                         {businessId})) {
        // The keys are renamed before the flags are converted, because toBools looks for the
        // camelCase names. Without that step the two flags would go out as the numbers SQLite
        // stores.
        QJsonObject rate = camelKeys(row.toObject());
        toBools(rate, {"isTaxGroup", "forTaxGroup"});
        taxRates.append(rate);
    }
    data.insert(QStringLiteral("taxRates"), taxRates);
    // No printers are kept for a business, so the key carries an empty list whatever the business.
    data.insert(QStringLiteral("printers"), QJsonArray());
    return data;
}

} // namespace

// Declares the currencies, business and accounts tables, their first rows and the one route. The
// profile also reads business_locations and tax_rates, which are not created here, so those tables
// must exist before the route is called.
void declareBusiness(Resource& r)
{
    // The ids carry no AUTOINCREMENT, and the seed sets them itself because other rows refer to
    // them: business 1 uses currency 1 and business 2 currency 2. settings_json is NOT NULL
    // without a default, so an insert has to supply it, while active_modules falls back to an
    // empty JSON list.
    r.tables(R"SQL(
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
)SQL");
    // The two businesses differ on purpose-built points a client has to handle: 2 decimals against
    // 3, the symbol before against after the amount, prices with tax against without, and 24
    // against 12 hours. Business 2 also leaves out keys that business 1 has, such as startDate and
    // customLabels, and the profile sends them as absent, not null. The settings sit inside an SQL
    // text in single quotes, so an apostrophe in one of them must be doubled, and each must stay
    // valid JSON or the whole object reads as empty.
    r.seed(R"SQL(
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
  }', '["essentials", "crm", "stock_adjustment", "expenses"]', '2024-01-01T08:00:00.000000Z', '2024-01-15T09:30:00.000000Z'),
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
)SQL");
    // The business comes from the signed-in user and not from a request parameter, so a user of
    // business 1 cannot ask for the profile of business 2.
    r.get("/business-details", Access::User, [](Call& call) {
        call.json(200, QJsonObject{{QStringLiteral("data"), businessDetails(call.ctx, call.me().businessId)}});
    });
}

} // namespace sandbox
