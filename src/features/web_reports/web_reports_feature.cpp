// What the server-described reports bring to the program: one screen and
// pane entry per built-in report definition (its title is the definition's
// own, the same in every language), and the ledger page the contacts table
// opens. Their reads ("/web-report", "/web-report-data", a contact's ledger)
// are answered from the offline read cache (the reports' paths registered
// here, the ledger listed by the HTTP layer); the warm-up fills it with the
// requests the report screens send.

#include "core/feature_registry/feature_registry.h"
#include "core/http/offline_warmup.h"
#include "core/navigation/models/navigation_config.h"
#include "core/navigation/models/web_report_def.h"
#include "features/contacts/providers/contacts_providers.h"
#include "features/web_reports/views/ledger_screen_desktop.h"
#include "features/web_reports/views/web_report_screen.h"
#include "features/web_reports/service/web_report_warmup.h"

POS_FEATURE(feature_web_reports)
{
    struct Place {
        int order;
        const char* key;
        char16_t glyph;
    };
    // Their places among the other reports of the section (tens, in the pane's order).
    static constexpr Place kPlaces[] = {
        {10, "profit_loss", u'\uEFBD'},     {20, "purchase_sell", u'\uE981'},
        {30, "tax", u'\uEE59'},             {40, "contacts", u'\uEE81'},
        {50, "customer_group", u'\uEE55'},  {60, "stock", u'\uEA01'},
        {70, "stock_expiry", u'\uEA43'},    {80, "lot", u'\uE9B9'},
        {110, "items", u'\uEFE3'},          {120, "product_purchase", u'\uEF67'},
        {130, "product_sell", u'\uE9B3'},   {140, "purchase_sale_product", u'\uE94D'},
        {150, "purchase_payment", u'\uEA79'}, {160, "sell_payment", u'\uEA71'},
        {170, "payment_by_age", u'\uF017'}, {200, "sales_rep", u'\uF063'},
        {210, "monthly", u'\uEA3F'},        {220, "activity_log", u'\uE90F'},
    };
    for (const Place& place : kPlaces) {
        const std::optional<WebReportDef> def = findWebReportDef(QString::fromLatin1(place.key));
        if (!def)
            continue;
        const QString key = QStringLiteral("web_report_") + def->key;
        features.addScreen(key, [report = *def](ProviderContainer& c) { return new WebReportScreen(c, report); });
        PaneEntryDef entry{PaneSection::reports, place.order, key, nullptr, place.glyph,
                           {.anyPermission = def->permissions.isEmpty() ? NavigationConfig::anyReportPermissions()
                                                                        : def->permissions}};
        entry.fixedTitle = def->title;
        features.addPaneEntry(std::move(entry));
    }
    features.addOfflineReads({QStringLiteral("web-report")});
    features.addContainerSetup([](ProviderContainer& container) {
        // The warm-up fetches every built-in report, asking for each what its
        // screen will ask offline.
        auto& warmup = container.read(offlineWarmupSettingsProvider);
        OfflineWarmupSettings settings = warmup.state();
        if (settings.reportPaths.isEmpty())
            for (const WebReportDef& def : webReportDefinitions())
                settings.reportPaths.append(def.path);
        settings.warmReport = web_report::warmUp;
        warmup.set(std::move(settings));
        container.read(contactLedgerPageProvider).set([](ProviderContainer& c, const Contact& contact) -> QWidget* {
            return new LedgerScreenDesktop(c, contact);
        });
    });
}
