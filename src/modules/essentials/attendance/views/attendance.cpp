#include "modules/essentials/attendance/views/attendance.h"

#include "core/l10n/interface_locale.h"

#include "core/feature_registry/feature_registry.h"
#include "modules/essentials/providers/essentials_providers.h"
#include "core/online_resource/online_repository.h"

template class OnlineListScreen<Attendance>;

namespace attendance_text {

QString formatDuration(std::optional<int> seconds)
{
    if (!seconds || *seconds <= 0)
        return QStringLiteral("00:00");
    const int hours = *seconds / 3600;
    const int minutes = (*seconds / 60) % 60;
    return QStringLiteral("%1:%2").arg(hours, 2, 10, QLatin1Char('0')).arg(minutes, 2, 10, QLatin1Char('0'));
}

QString dayOf(const std::optional<QDateTime>& at)
{
    return at && at->isValid() ? at->toLocalTime().toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString clockOf(const std::optional<QDateTime>& at, const QLocale& locale)
{
    // Shown in local time, as the day beside it is: a clock-in sent in UTC
    // near midnight names the same day in both columns.
    if (!at || !at->isValid())
        return QStringLiteral("--");
    return locale.toString(at->toLocalTime(), QStringLiteral("dd/MM/yyyy hh:mm AP"));
}

QString clockCell(const std::optional<QDateTime>& at, const std::optional<QString>& note,
                  const std::optional<QString>& place, const QLocale& locale)
{
    QStringList parts{clockOf(at, locale)};
    for (const std::optional<QString>& part : {note, place})
        if (part && !part->isEmpty())
            parts << *part;
    return parts.join(QStringLiteral(" · "));
}

} // namespace attendance_text

// The columns fit the page beside the pane at 1366 wide: the record never
// scrolls sideways, so the shift at its end is not cut at the edge.
OnlineList<Attendance> attendanceList()
{
    using namespace attendance_text;
    return {
        .phrase = QStringLiteral("Attendance"),
        .title = &S::attendanceList_title,
        .columns = {listColumn<Attendance>("date", "Date", 100, [](const Attendance& a) { return dayOf(a.clockInTime); }),
                    listColumn<Attendance>("employee", "Employee", 140,
                                           [](const Attendance& a) { return a.userFullName.value_or(QString::number(a.userId)); }),
                    listColumn<Attendance>("clockIn", "Clock in", 200, [](const Attendance& a) {
                        return clockCell(a.clockInTime, a.clockInNote, a.clockInLocation, l10n::interfaceLocale(QLocale()));
                    }),
                    listColumn<Attendance>("clockOut", "Clock out", 200, [](const Attendance& a) {
                        return clockCell(a.clockOutTime, a.clockOutNote, a.clockOutLocation, l10n::interfaceLocale(QLocale()));
                    }),
                    listColumn<Attendance>("workDuration", "Work Duration", 110,
                                           [](const Attendance& a) { return formatDuration(a.workDurationSeconds); }),
                    listColumn<Attendance>("ipAddress", "IP Address", 110,
                                           [](const Attendance& a) { return a.ipAddress.value_or(QString()); }),
                    listColumn<Attendance>("shift", "Shift", 120, [](const Attendance& a) { return a.shiftName.value_or(QString()); })},
        .paged = [](ProviderContainer& c, ListRequest r, OnlineFilterValues) {
            return c.read(essentialsRepositoryProvider).page<Attendance>(attendance_endpoints::list(r.page));
        },
        .serverPageSize = 500,
        .access = essentialsAccess(),
    };
}

void registerAttendance(FeatureRegistry& features)
{
    features.addScreen(QStringLiteral("ess_attendance"),
                       [](ProviderContainer& c) { return new AttendanceListScreen(c, attendanceList()); });
    features.addPaneEntry({PaneSection::essentials, 20, QStringLiteral("ess_attendance"), &S::home_pane_attendance,
                           u'\uEA47',
                           {.anyPermission = {"essentials.crud_all_attendance", "essentials.view_own_attendance"}}});
    features.addOfflineReads({QStringLiteral("attendance")});
    // Read ahead only for a user who may open the list.
    features.addWarmupRights({{QStringLiteral("/attendance"), {QStringLiteral("essentials.crud_all_attendance"), QStringLiteral("essentials.view_own_attendance")}}});
}
