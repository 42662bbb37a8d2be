#include "modules/essentials/shifts/views/shifts.h"

#include "core/feature_registry/feature_registry.h"
#include "core/logging/logger.h"
#include "core/online_resource/online_write.h"
#include "modules/essentials/providers/essentials_providers.h"
#include "core/online_resource/online_repository.h"

#include <QTime>

template class OnlineListScreen<Shift>;

namespace {
// Adding, editing and deleting ask for the right to manage shifts: the
// right to view them shows the list and no more.
const QString kManageShifts = QStringLiteral("essentials.crud_shifts");
const QString kFixed = QStringLiteral("fixed_shift");

const QString kName = QStringLiteral("name");
const QString kType = QStringLiteral("type");
const QString kStart = QStringLiteral("startTime");
const QString kEnd = QStringLiteral("endTime");
const QString kDays = QStringLiteral("holidays");
const QString kAuto = QStringLiteral("isAllowedAutoClockout");
const QString kAutoTime = QStringLiteral("autoClockoutTime");

std::optional<int> minutesOf(const QJsonValue& picked)
{
    const QTime t = QTime::fromString(picked.toString(), QStringLiteral("HH:mm"));
    return t.isValid() ? std::optional<int>(t.hour() * 60 + t.minute()) : std::nullopt;
}

// A fixed shift's time: the server's formatted text, else its own; a flexible one shows none.
QString shiftTimeText(const Shift& s, const std::optional<QString>& formatted, const std::optional<QString>& raw)
{
    if (s.type != kFixed)
        return {};
    return formatted.value_or(raw.value_or(QString()));
}

OnlineForm<Shift> shiftForm()
{
    const auto fixedOnly = [](const QJsonObject& v) { return v.value(kType).toString() == kFixed; };
    const QString twelveHours = QStringLiteral("hh:mm AP");
    return {
        .objectName = QStringLiteral("ShiftForm"),
        .addTitle = &S::shiftForm_addTitle,
        .editTitle = &S::shiftForm_editTitle,
        .addButton = &S::shiftForm_addButton,
        .editButton = &S::shiftForm_saveChangesButton,
        .added = &S::shiftForm_success_added,
        .updated = &S::shiftForm_success_updated,
        .fields = {{.key = kName, .label = &S::shiftForm_nameLabel},
                   {.kind = OnlineField::Kind::choice, .key = kType, .label = &S::shiftForm_typeLabel,
                    .choices = {{kFixed, &S::shiftForm_typeFixed}, {QStringLiteral("flexible_shift"), &S::shiftForm_typeFlexible}}},
                   {.kind = OnlineField::Kind::time, .key = kStart, .label = &S::shiftForm_startTimeLabel, .half = true,
                    .shownWhen = fixedOnly, .optional = true, .display = twelveHours},
                   {.kind = OnlineField::Kind::time, .key = kEnd, .label = &S::shiftForm_endTimeLabel, .half = true,
                    .shownWhen = fixedOnly, .optional = true, .display = twelveHours},
                   {.kind = OnlineField::Kind::toggles, .key = kDays, .label = &S::shiftForm_holidaysLabel,
                    .choices = {{QStringLiteral("mon"), &S::common_monday}, {QStringLiteral("tue"), &S::common_tuesday},
                                {QStringLiteral("wed"), &S::common_wednesday}, {QStringLiteral("thu"), &S::common_thursday},
                                {QStringLiteral("fri"), &S::common_friday}, {QStringLiteral("sat"), &S::common_saturday},
                                {QStringLiteral("sun"), &S::common_sunday}}},
                   {.kind = OnlineField::Kind::toggle, .key = kAuto, .label = &S::shiftForm_allowAutoClockOut,
                    .clearsWhenOff = {kAutoTime}},
                   {.kind = OnlineField::Kind::time, .key = kAutoTime, .label = &S::shiftForm_autoClockOutTimeLabel,
                    .half = true, .shownWhen = [](const QJsonObject& v) { return v.value(kAuto).toBool(); },
                    .optional = true, .display = twelveHours}},
        .defaults = {{kType, kFixed}, {kStart, QStringLiteral("09:00")}, {kEnd, QStringLiteral("17:00")},
                     {kDays, QJsonArray()}, {kAuto, false}, {kAutoTime, QStringLiteral("00:00")}},
        .values = [](const Shift& s) {
            return QJsonObject{{kName, s.name},
                               {kType, s.type},
                               {kStart, shift_form::pickerTime(s.startTime)},
                               {kEnd, shift_form::pickerTime(s.endTime)},
                               {kDays, QJsonArray::fromStringList(s.holidays)},
                               {kAuto, s.isAllowedAutoClockout},
                               {kAutoTime, shift_form::pickerTime(s.autoClockoutTime)}};
        },
        .refusal = [](const S& s, const QJsonObject& v) -> std::optional<QString> {
            if (v.value(kName).toString().trimmed().isEmpty())
                return s.shiftForm_validation_nameRequired();
            if (v.value(kType).toString() == kFixed) {
                const std::optional<int> start = minutesOf(v.value(kStart));
                const std::optional<int> end = minutesOf(v.value(kEnd));
                if (!start || !end)
                    return s.shiftForm_validation_timesRequired();
                if (*start >= *end)
                    return s.shiftForm_validation_endTimeAfterStart();
            }
            if (v.value(kAuto).toBool() && !minutesOf(v.value(kAutoTime)))
                return s.shiftForm_validation_autoClockoutTimeRequired();
            return std::nullopt;
        },
        .body = shift_form::body,
        .save = [](ProviderContainer& c, std::optional<Shift> row, QJsonObject body) -> QCoro::Task<void> {
            const OnlineRepository& repository = c.read(essentialsRepositoryProvider);
            if (row) {
                co_await repository.writeRecord<Shift>(shift_endpoints::update(row->id), body);
                logger().info(QStringLiteral("[ShiftForm] Updated shift %1").arg(row->id));
            } else {
                co_await repository.writeRecord<Shift>(shift_endpoints::store(), body);
                logger().info(QStringLiteral("[ShiftForm] Stored a new shift"));
            }
        },
        // A shift is told by its name and its type.
        .booked = [](ProviderContainer& c, QJsonObject body) -> QCoro::Task<bool> {
            const OnlineRepository& repository = c.read(essentialsRepositoryProvider);
            std::function<QCoro::Task<OnlinePage<Shift>>(int)> read = [&repository](int page) {
                return repository.page<Shift>(shift_endpoints::list(page));
            };
            std::function<bool(const Shift&)> matches = [body](const Shift& s) {
                return online_write::sameText(s.name, body.value(QStringLiteral("name")))
                       && s.type == body.value(QStringLiteral("type")).toString();
            };
            co_return co_await online_write::anyOnPages(std::move(read), std::move(matches));
        },
        .maxWidth = 600,
    };
}
} // namespace

namespace shift_form {

QJsonValue serverTime(const QJsonValue& picked)
{
    const std::optional<int> minutes = minutesOf(picked);
    if (!minutes)
        return {};
    return QStringLiteral("%1:%2:00").arg(*minutes / 60, 2, 10, QLatin1Char('0')).arg(*minutes % 60, 2, 10, QLatin1Char('0'));
}

QJsonValue pickerTime(const std::optional<QString>& stored)
{
    if (!stored)
        return {};
    const QStringList parts = stored->split(QLatin1Char(':'));
    bool hourOk = false;
    bool minuteOk = false;
    const int hour = parts.value(0).trimmed().toInt(&hourOk);
    const int minute = parts.value(1).trimmed().toInt(&minuteOk);
    // A time that is not whole numbers within the clock opens unset.
    if (parts.size() < 2 || !hourOk || !minuteOk || !QTime::isValid(hour, minute, 0))
        return {};
    return QTime(hour, minute).toString(QStringLiteral("HH:mm"));
}

QJsonObject body(const QJsonObject& v)
{
    const bool fixed = v.value(kType).toString() == kFixed;
    const bool autoClockout = v.value(kAuto).toBool();
    QJsonObject body{{QStringLiteral("name"), v.value(kName).toString().trimmed()},
                     {QStringLiteral("type"), v.value(kType)},
                     {QStringLiteral("holidays"), v.value(kDays).toArray()},
                     {QStringLiteral("is_allowed_auto_clockout"), autoClockout}};
    if (fixed) {
        body.insert(QStringLiteral("start_time"), serverTime(v.value(kStart)));
        body.insert(QStringLiteral("end_time"), serverTime(v.value(kEnd)));
    }
    if (autoClockout)
        body.insert(QStringLiteral("auto_clockout_time"), serverTime(v.value(kAutoTime)));
    return body;
}

} // namespace shift_form

OnlineList<Shift> shiftList()
{
    return {
        .phrase = QStringLiteral("Shifts"),
        .title = &S::shiftList_title,
        .columns = {listColumn<Shift>("name", "Name", 200, [](const Shift& s) { return s.name; }),
                    listColumn<Shift>("type", "Shift type", 140, [](const Shift& s) {
                        const S& t = S::of(nullptr);
                        return s.type == kFixed ? t.shiftListItem_typeFixed() : t.shiftListItem_typeFlexible();
                    }),
                    listColumn<Shift>("startTime", "Start time", 110,
                                      [](const Shift& s) { return shiftTimeText(s, s.startTimeFormatted, s.startTime); }),
                    listColumn<Shift>("endTime", "End time", 110,
                                      [](const Shift& s) { return shiftTimeText(s, s.endTimeFormatted, s.endTime); }),
                    listColumn<Shift>("autoClockout", "Auto clockout", 130, [](const Shift& s) {
                        return s.autoClockoutTimeFormatted.value_or(s.autoClockoutTime.value_or(QString()));
                    }),
                    listColumn<Shift>("holiday", "Holiday", 220, [](const Shift& s) { return s.holidayNames.value_or(QString()); })},
        .paged = [](ProviderContainer& c, ListRequest r, OnlineFilterValues) {
            return c.read(essentialsRepositoryProvider).page<Shift>(shift_endpoints::list(r.page));
        },
        .serverPageSize = 500,
        .access = essentialsAccess(),
        .add = {kManageShifts},
        .edit = {kManageShifts},
        .remove = {kManageShifts},
        .addText = &S::shiftForm_addButton,
        .form = shiftForm(),
        .destroy = [](ProviderContainer& c, Shift s) { return c.read(essentialsRepositoryProvider).write(shift_endpoints::destroy(s.id)); },
        // Deleted, the shift's id is no longer listed.
        .gone = [](ProviderContainer& c, Shift gone) -> QCoro::Task<bool> {
            const OnlineRepository& repository = c.read(essentialsRepositoryProvider);
            std::function<QCoro::Task<OnlinePage<Shift>>(int)> read = [&repository](int page) {
                return repository.page<Shift>(shift_endpoints::list(page));
            };
            std::function<bool(const Shift&)> matches = [id = gone.id](const Shift& s) { return s.id == id; };
            co_return !co_await online_write::anyOnPages(std::move(read), std::move(matches));
        },
        .deleteTexts = [](const S& s, const Shift& shift) {
            return OnlineDeleteTexts{.title = s.common_confirmDeletion(),
                                     .question = s.shiftList_deleteConfirmation(shift.name),
                                     .success = s.shiftList_deleteSuccess(shift.name),
                                     .confirm = s.common_yesDelete(),
                                     .failure = [&s](const QString& e) { return s.shiftList_deleteError(e); }};
        },
    };
}

void registerShifts(FeatureRegistry& features)
{
    features.addScreen(QStringLiteral("ess_shifts"), [](ProviderContainer& c) { return new ShiftListScreen(c, shiftList()); });
    features.addPaneEntry({PaneSection::essentials, 90, QStringLiteral("ess_shifts"), &S::shiftList_paneTitle, u'\uEAB1',
                           {.adminOnly = true}});
    features.addOfflineReads({QStringLiteral("shifts")});
}
