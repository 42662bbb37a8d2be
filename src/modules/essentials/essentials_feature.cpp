// What the human-resources module brings to the program: each part registers
// its screen, its pane entry with the rights that show it (and so the
// section) and the reads its list answers from the offline read cache; the
// module adds only the read of its own settings.

#include "core/feature_registry/feature_registry.h"
#include "modules/essentials/allowances/views/allowances.h"
#include "modules/essentials/attendance/views/attendance.h"
#include "modules/essentials/holidays/views/holidays.h"
#include "modules/essentials/leave_types/views/leave_types.h"
#include "modules/essentials/leaves/views/leaves.h"
#include "modules/essentials/messages/views/messages.h"
#include "modules/essentials/payroll/views/payroll_list.h"
#include "modules/essentials/sales_targets/views/sales_targets.h"
#include "modules/essentials/shifts/views/shifts.h"
#include "modules/essentials/todos/views/todos.h"

POS_FEATURE(module_essentials)
{
    // The order of the calls is the order in which the warm-up reads the lists.
    registerAttendance(features);
    registerHolidays(features);
    registerLeaves(features);
    registerPayroll(features);
    registerShifts(features);
    registerTodos(features);
    registerMessages(features);
    features.addOfflineReads({QStringLiteral("settings/Essentials")});
    registerLeaveTypes(features);
    registerAllowances(features);
    registerSalesTargets(features);
}
