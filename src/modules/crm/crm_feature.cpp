// What the customer-relationship module brings to the program: its three
// screens, their pane entries (the section's header and the rights that
// show it stay with the pane), and the reads its lists answer from the
// offline read cache while the server cannot be reached.

#include "core/feature_registry/feature_registry.h"
#include "generated/l10n/s.h"
#include "modules/crm/views/call_log_screen.h"
#include "modules/crm/views/follow_up_list_screen.h"
#include "modules/crm/views/lead_list_screen.h"

POS_FEATURE(module_crm)
{
    features.addScreen(QStringLiteral("crm_leads"), [](ProviderContainer& c) { return new LeadListScreen(c); });
    features.addScreen(QStringLiteral("crm_followups"), [](ProviderContainer& c) { return new FollowUpListScreen(c); });
    features.addScreen(QStringLiteral("crm_calllogs"), [](ProviderContainer& c) { return new CallLogScreen(c); });
    features.addPaneEntry({PaneSection::crm, 10, QStringLiteral("crm_leads"), &S::home_pane_leads, u'\uEE7F',
                           {.anyPermission = {"crm.view_leads", "crm.access_all_leads", "crm.access_own_leads"},
                            .module = QStringLiteral("crm")}});
    features.addPaneEntry({PaneSection::crm, 20, QStringLiteral("crm_followups"), &S::home_pane_followUps, u'\uEE87',
                           {.anyPermission = {"crm.view_follow_ups"}, .module = QStringLiteral("crm")}});
    features.addPaneEntry({PaneSection::crm, 30, QStringLiteral("crm_calllogs"), &S::home_pane_callLogs, u'\uEA4D',
                           {.anyPermission = {"crm.view_call_logs"}, .module = QStringLiteral("crm")}});
    // The first pages of both lists are fetched by the warm-up, so that each
    // shows its saved copy while the server cannot be reached.
    features.addOfflineReads({QStringLiteral("crm/")}, {QStringLiteral("/crm/leads"), QStringLiteral("/crm/follow-ups")});
    features.addWarmupRights({
        {QStringLiteral("/crm/leads"),
         {QStringLiteral("crm.view_leads"), QStringLiteral("crm.access_all_leads"), QStringLiteral("crm.access_own_leads")}},
        {QStringLiteral("/crm/follow-ups"), {QStringLiteral("crm.view_follow_ups")}},
    });
}
