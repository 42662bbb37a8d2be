/*
 * Expands the CallLog definitions from the header's field list.
 */
#include "modules/crm/models/call_log.h"

ONLINE_RECORD_DEFINITIONS(CallLog, CALL_LOG_FIELDS)
