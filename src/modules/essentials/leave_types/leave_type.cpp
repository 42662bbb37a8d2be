#include "modules/essentials/leave_types/leave_type.h"

ONLINE_RECORD_DEFINITIONS(LeaveType, LEAVE_TYPE_FIELDS)
