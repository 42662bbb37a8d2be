/*
 * Describes one attendance row and its filter as field lists, each a macro that applies F to every
 * pair of name and type. The struct here and the definitions in the source file are made from the
 * same list, so a field is added or retyped in one place. The endpoint takes a page number and
 * nothing else.
 */
#pragma once

#include "core/online_resource/online_endpoint.h"
#include "core/online_resource/online_record.h"

// One clock-in of an employee (and its clock-out once made), and the filter
// of the attendance list.
#define ATTENDANCE_FIELDS(F)                                                                                           \
    F(id, int)                                                                                                         \
    F(clockInTime, std::optional<QDateTime>)                                                                           \
    F(clockOutTime, std::optional<QDateTime>)                                                                          \
    F(workDurationSeconds, std::optional<int>)                                                                         \
    F(clockInNote, std::optional<QString>)                                                                             \
    F(clockOutNote, std::optional<QString>)                                                                            \
    F(ipAddress, std::optional<QString>)                                                                               \
    F(userFullName, std::optional<QString>)                                                                            \
    F(shiftName, std::optional<QString>)                                                                               \
    F(clockInLocation, std::optional<QString>)                                                                         \
    F(clockOutLocation, std::optional<QString>)                                                                        \
    F(userId, int)
// Optional fields may be absent from a row, as clockOutTime is before the clock-out, while id and
// userId always hold a number. The list view falls back on userId when userFullName is missing,
// and shows a workDurationSeconds of 5400 as "01:30" (5400 / 3600 = 1, 90 % 60 = 30).
struct Attendance {
    ONLINE_RECORD(Attendance, ATTENDANCE_FIELDS)
};
// Qt's hash containers find this by the type of its argument. They need records that compare equal
// to hash equal, so a field that counts in one has to fit the other.
size_t qHash(const Attendance& r, size_t seed = 0);

#define ATTENDANCE_FILTER_FIELDS(F)                                                                                    \
    F(userId, std::optional<int>)                                                                                      \
    F(locationId, std::optional<int>)                                                                                  \
    F(startDate, std::optional<QDateTime>)                                                                             \
    F(endDate, std::optional<QDateTime>)
struct AttendanceFilter {
    ONLINE_VALUE(AttendanceFilter, ATTENDANCE_FILTER_FIELDS)
};
size_t qHash(const AttendanceFilter& r, size_t seed = 0);

namespace attendance_endpoints {
// GET "/attendance" ?per_page 500, page.
OnlineEndpoint list(int page);
} // namespace attendance_endpoints
