#pragma once

#include "core/online_resource/online_list_screen.h"
#include "modules/essentials/attendance/attendance_record.h"

class FeatureRegistry;
class QFontMetrics;

// The attendance record (pane "ess_attendance"): the clock-ins and
// clock-outs of the staff, read only, every server page of 500 reachable.
OnlineList<Attendance> attendanceList();
using AttendanceListScreen = OnlineListScreen<Attendance>;
extern template class OnlineListScreen<Attendance>;

namespace attendance_text {
// Whole hours and minutes, "HH:MM" (hours past 99 in full); "00:00" for none, 0 or less.
QString formatDuration(std::optional<int> seconds);
// The day of a clock-in in local time, "dd/MM/yyyy"; empty for none.
QString dayOf(const std::optional<QDateTime>& at);
// A clock time in local time with the day, "dd/MM/yyyy hh:mm AM" in
// `locale`; "--" for none.
QString clockOf(const std::optional<QDateTime>& at, const QLocale& locale);
// The clock text, the note and the place, each when there, joined by " · ".
QString clockCell(const std::optional<QDateTime>& at, const std::optional<QString>& note,
                  const std::optional<QString>& place, const QLocale& locale);
// clockCell() as a cell `width` pixels wide shows it: when the whole does
// not fit, the note gives way (cut with an ellipsis at its end, or left out)
// so that the time and the place show whole; only when even those do not
// fit is the whole text returned, for the cell to cut at its end.
QString fittedClockCell(const std::optional<QDateTime>& at, const std::optional<QString>& note,
                        const std::optional<QString>& place, const QLocale& locale, int width,
                        const QFontMetrics& metrics);
} // namespace attendance_text

void registerAttendance(FeatureRegistry& features);
