#pragma once

#include <QByteArray>

// A profile as the server's "/business-details" sends it ("data"), with every
// kind of field filled, the settings maps holding secrets included.
inline const QByteArray kFullProfileJson = R"({
  "id": 1, "name": "Morning Harbour Store", "currencyId": 1, "startDate": "2024-01-01T00:00:00.000Z",
  "taxNumber1": "DE123", "taxLabel1": "VAT", "taxNumber2": null, "taxLabel2": null, "defaultSalesTax": 1,
  "defaultProfitPercent": 25.5, "ownerId": 1, "timeZone": "Europe/Berlin", "fyStartMonth": 1,
  "accountingMethod": "fifo", "sellPriceTax": "includes", "logo": null, "skuPrefix": "MH",
  "enableProductExpiry": false, "expiryType": "add_expiry", "onProductExpiry": "keep_selling", "stopSellingBefore": 0,
  "enableTooltip": true, "purchaseInDiffCurrency": false, "purchaseCurrencyId": null, "pExchangeRate": 1.0,
  "transactionEditDays": 30, "stockExpiryAlertDays": 30,
  "keyboardShortcuts": {"pos": {"express_checkout": "shift+e"}},
  "posSettings": {"allow_overselling": 0, "cash_denominations": "5,10,20", "stripe_secret_key": "sk_live_x"},
  "weighingScaleSetting": {"label_prefix": "27", "product_sku_length": 4, "qty_length": 5, "qty_length_decimal": 3},
  "manufacturingSettings": null, "essentialsSettings": {"essentials_todos_prefix": "TD"}, "ecomSettings": null,
  "refNoPrefixes": {"purchase": "PO"}, "repairSettings": null,
  "emailSettings": {"mail_driver": "smtp", "mail_host": "smtp.example.test", "mail_username": "shop",
                    "mail_password": "hunter2", "mail_from_name": "Shop"},
  "smsSettings": {"sms_service": "nexmo", "nexmo_key": "nx-key", "nexmo_secret": "nx-secret",
                  "twilio_token": "tw-token", "param_1": "api_key", "param_val_1": "pv-1"},
  "customLabels": {"payments": {"custom_pay_1": "Mobile wallet"}}, "commonSettings": {"default_datatable_page_entries": "25"},
  "woocommerceWhOcSecret": "wh-oc", "woocommerceWhOuSecret": "wh-ou", "woocommerceWhOdSecret": null,
  "woocommerceWhOrSecret": "wh-or",
  "enableBrand": true, "enableCategory": true, "enableSubCategory": true, "enablePriceTax": true,
  "enablePurchaseStatus": true, "enableLotNumber": false, "defaultUnit": 1, "enableSubUnits": false,
  "enableRacks": false, "enableRow": false, "enablePosition": false, "enableEditingProductFromPurchase": true,
  "salesCmsnAgnt": "logged_in_user", "itemAdditionMethod": true, "enableInlineTax": false,
  "currencySymbolPlacement": "before", "enabledModules": ["purchases", "pos_sale", "tables"],
  "dateFormat": "d-m-Y", "timeFormat": 24, "themeColor": "blue", "createdBy": 1,
  "enableRp": true, "rpName": "Points", "amountForUnitRp": 1.0, "minOrderTotalForRp": 10.0, "maxRpPerOrder": 100,
  "redeemAmountPerUnitRp": 0.05, "minOrderTotalForRedeem": 5.0, "minRedeemPoint": 10, "maxRedeemPoint": 500,
  "rpExpiryPeriod": 12, "rpExpiryType": "month", "isActive": true,
  "createdAt": "2024-01-01T08:00:00.000Z", "updatedAt": "2024-01-15T09:30:00.000Z",
  "locations": [
    {"id": 1, "businessId": 1, "locationId": "BL0001", "name": "Main Store", "isActive": true,
     "featuredProducts": ["1"], "paymentMethods": [{"name": "cash", "label": "Cash", "accountId": "1"}],
     "defaultPaymentAccounts": {"cash": {"isEnabled": true, "account": "1"}}},
    {"id": 2, "businessId": 1, "locationId": "BL0002", "name": "Airport Kiosk", "isActive": false}
  ],
  "currency": {"id": 1, "country": "Eurozone", "currency": "Euro", "code": "EUR", "symbol": "€",
               "thousandSeparator": ".", "decimalSeparator": ",", "createdAt": null, "updatedAt": null},
  "printers": [{"id": 3, "name": "Bar"}],
  "currencyPrecision": 2, "quantityPrecision": 3,
  "taxRates": [{"id": 1, "name": "VAT 19%", "amount": 19}]
})";
