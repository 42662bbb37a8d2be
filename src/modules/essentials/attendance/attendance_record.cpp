/*
 * Expands the field lists of the header into the definitions and builds the request for one page
 * of attendance rows.
 */
#include "modules/essentials/attendance/attendance_record.h"

ONLINE_RECORD_DEFINITIONS(Attendance, ATTENDANCE_FIELDS)
ONLINE_VALUE_DEFINITIONS(AttendanceFilter, ATTENDANCE_FILTER_FIELDS)

namespace attendance_endpoints {
OnlineEndpoint list(int page)
{
    return OnlineEndpoint{.operation = QStringLiteral("listAttendance"), .path = QStringLiteral("/attendance")}.paged(500, page);
}
} // namespace attendance_endpoints
