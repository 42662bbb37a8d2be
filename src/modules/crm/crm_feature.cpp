// What the customer-relationship module brings to the program: each part
// registers its screen, its pane entry with the rights that show it (and so
// the section) and the reads its list answers from the offline read cache
// while the server cannot be reached.

#include "core/feature_registry/feature_registry.h"
#include "modules/crm/call_logs/views/call_log_screen.h"
#include "modules/crm/follow_ups/views/follow_up_list_screen.h"
#include "modules/crm/leads/views/lead_list_screen.h"

POS_FEATURE(module_crm)
{
    // The first pages of both lists are fetched by the warm-up, so that each
    // shows its saved copy while the server cannot be reached.
    registerLeads(features);
    registerFollowUps(features);
    registerCallLogs(features);
}
