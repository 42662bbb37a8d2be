#include "modules/essentials/attendance/views/attendance.h"

#include "core/l10n/interface_locale.h"

#include "core/feature_registry/feature_registry.h"
#include "modules/essentials/providers/essentials_providers.h"
#include "core/online_resource/online_repository.h"
#include "core/widgets/cut_text_cache.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionViewItem>

#include <memory>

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

QString fittedClockCell(const std::optional<QDateTime>& at, const std::optional<QString>& note,
                        const std::optional<QString>& place, const QLocale& locale, int width,
                        const QFontMetrics& metrics)
{
    const QString whole = clockCell(at, note, place, locale);
    if (metrics.horizontalAdvance(whole) <= width || !note || note->isEmpty())
        return whole;
    const QString bare = clockCell(at, std::nullopt, place, locale);
    const QString separator = QStringLiteral(" · ");
    const int room = width - metrics.horizontalAdvance(bare) - metrics.horizontalAdvance(separator);
    const QString cut = room > 0 ? metrics.elidedText(*note, Qt::ElideRight, room) : QString();
    const QString fitted = clockCell(at, cut.isEmpty() ? std::nullopt : std::optional<QString>(cut), place, locale);
    if (metrics.horizontalAdvance(fitted) <= width)
        return fitted;
    return metrics.horizontalAdvance(bare) <= width ? bare : whole;
}

} // namespace attendance_text

namespace {
// The padding of a table cell on each side, as the table draws its texts.
constexpr int kClockCellPadding = 8;

// Draws a clock cell as the table draws a text, with the note giving way
// where the cell is too narrow: the place where the employee clocked in or
// out is what the column is read for, and a cut at the text's end took it.
class ClockCellPainter
{
public:
    using Parts = std::function<void(const Attendance&, std::optional<QDateTime>&, std::optional<QString>&,
                                     std::optional<QString>&)>;
    explicit ClockCellPainter(Parts parts) : parts_(std::move(parts)) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const Attendance& a)
    {
        std::optional<QDateTime> at;
        std::optional<QString> note;
        std::optional<QString> place;
        parts_(a, at, note, place);
        const QRect r = option.rect.adjusted(kClockCellPadding, 0, -kClockCellPadding, -1);
        const QString text = attendance_text::fittedClockCell(at, note, place, l10n::interfaceLocale(QLocale()),
                                                              r.width(), option.fontMetrics);
        const CutTextCache::Text& shown = cut_.text(text, r.width(), option.font, option.fontMetrics);
        const bool selected = option.state & QStyle::State_Selected;
        p->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        p->setFont(option.font);
        const int x = option.direction == Qt::RightToLeft ? r.right() + 1 - shown.advance : r.left();
        p->drawStaticText(QPoint(x, r.top() + (r.height() - option.fontMetrics.height()) / 2), shown.text);
    }

private:
    Parts parts_;
    CutTextCache cut_;
};

ListColumn<Attendance> clockColumn(QString key, QString title, ClockCellPainter::Parts parts)
{
    ListColumn<Attendance> column = listColumn<Attendance>(std::move(key), std::move(title), 200, [parts](const Attendance& a) {
        std::optional<QDateTime> at;
        std::optional<QString> note;
        std::optional<QString> place;
        parts(a, at, note, place);
        return attendance_text::clockCell(at, note, place, l10n::interfaceLocale(QLocale()));
    });
    // Sized by the time and the place, which show whole: the note gives way
    // in the painted cell, and measured with it the two clock columns took
    // the room the day, the address and the shift need.
    column.widthText = [parts](const Attendance& a) {
        std::optional<QDateTime> at;
        std::optional<QString> note;
        std::optional<QString> place;
        parts(a, at, note, place);
        return attendance_text::clockCell(at, std::nullopt, place, l10n::interfaceLocale(QLocale()));
    };
    column.paint = [painter = std::make_shared<ClockCellPainter>(parts)](QPainter* p, const QStyleOptionViewItem& option,
                                                                         const Attendance& a) { painter->paint(p, option, a); };
    return column;
}
} // namespace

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
                    clockColumn("clockIn", "Clock in", [](const Attendance& a, auto& at, auto& note, auto& place) {
                        at = a.clockInTime;
                        note = a.clockInNote;
                        place = a.clockInLocation;
                    }),
                    clockColumn("clockOut", "Clock out", [](const Attendance& a, auto& at, auto& note, auto& place) {
                        at = a.clockOutTime;
                        note = a.clockOutNote;
                        place = a.clockOutLocation;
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
    features.addPaneEntry({PaneSection::essentials, 20, QStringLiteral("ess_attendance"), &S::attendanceList_paneTitle,
                           u'\uEA47',
                           {.anyPermission = {"essentials.crud_all_attendance", "essentials.view_own_attendance"}}});
    features.addOfflineReads({QStringLiteral("attendance")});
    // Read ahead only for a user who may open the list.
    features.addWarmupRights({{QStringLiteral("/attendance"), {QStringLiteral("essentials.crud_all_attendance"), QStringLiteral("essentials.view_own_attendance")}}});
}
