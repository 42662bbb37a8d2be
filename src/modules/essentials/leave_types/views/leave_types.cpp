/*
 * Presents the leave types as an online list that can be added to and edited. leaveTypeList
 * describes the columns, the read and the rights, and takes its form from leaveTypeForm. The form
 * holds the maximum as text; on saving, wholeNumber turns it into a number or has it left out of
 * the body. Both the list and the search for an already stored type read all types in one request,
 * without pages.
 */
#include "modules/essentials/leave_types/views/leave_types.h"

#include "core/feature_registry/feature_registry.h"
#include "core/logging/logger.h"
#include "core/online_resource/online_write.h"
#include "modules/essentials/providers/essentials_providers.h"
#include "core/online_resource/online_repository.h"

#include <QRegularExpression>

// Matches the "extern template" in the header, so the screen's members are compiled here once.
template class OnlineListScreen<LeaveType>;

namespace {
const QString kManageLeaveTypes = QStringLiteral("essentials.crud_leave_type");

// An absent code equals none of the three and falls through to the "undefined" text, as does an
// unknown one. "none" is a real code and reads as one time.
QString intervalText(const std::optional<QString>& code)
{
    const S& s = S::of(nullptr);
    if (code == QLatin1String("year"))
        return s.leaveTypeForm_interval_year();
    if (code == QLatin1String("month"))
        return s.leaveTypeForm_interval_month();
    if (code == QLatin1String("none"))
        return s.leaveTypeList_interval_oneTime();
    return s.leaveTypeList_interval_undefined();
}

// The whole number typed (a sign allowed); null when it is none, blank included.
QJsonValue wholeNumber(const QString& text)
{
    // Both tests are needed. "+5" gives 5 and "-3" gives -3; "5a" and a lone "-" fail.
    // "99999999999" fits the pattern but overflows int, so ok is false and the result is null.
    static const QRegularExpression whole(QStringLiteral("^[+-]?\\d+$"));
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return whole.match(text.trimmed()).hasMatch() && ok ? QJsonValue(n) : QJsonValue();
}

OnlineForm<LeaveType> leaveTypeForm()
{
    // The field pattern has to accept half-typed input such as an empty text or a lone sign, so it
    // is looser than wholeNumber, which judges the finished text.
    return {
        .objectName = QStringLiteral("LeaveTypeForm"),
        .addTitle = &S::leaveTypeForm_addTitle,
        .editTitle = &S::leaveTypeForm_editTitle,
        .addButton = &S::leaveTypeForm_addButton,
        .added = &S::leaveTypeForm_success_added,
        .updated = &S::leaveTypeForm_success_updated,
        .fields = {{.key = QStringLiteral("leaveType"), .label = &S::leaveTypeForm_nameLabel},
                   {.kind = OnlineField::Kind::number, .key = QStringLiteral("maxLeaveCount"),
                    .label = &S::leaveTypeForm_maxDaysLabel, .pattern = QStringLiteral("[+-]?\\d*"), .half = true},
                   {.kind = OnlineField::Kind::choice, .key = QStringLiteral("leaveCountInterval"),
                    .label = &S::leaveTypeForm_intervalLabel,
                    .choices = {{QStringLiteral("year"), &S::leaveTypeForm_interval_year},
                                {QStringLiteral("month"), &S::leaveTypeForm_interval_month},
                                {QStringLiteral("none"), &S::leaveTypeForm_interval_none}},
                    .half = true}},
        .defaults = {{QStringLiteral("leaveCountInterval"), QStringLiteral("year")}},
        .values = [](const LeaveType& t) {
            // A missing maximum becomes an empty field, not "0". A missing interval is shown as
            // "year", and saving the form then sends "year".
            return QJsonObject{{QStringLiteral("leaveType"), t.leaveType},
                               {QStringLiteral("maxLeaveCount"), t.maxLeaveCount ? QString::number(*t.maxLeaveCount) : QString()},
                               {QStringLiteral("leaveCountInterval"), t.leaveCountInterval.value_or(QStringLiteral("year"))}};
        },
        .refusal = [](const S& s, const QJsonObject& v) -> std::optional<QString> {
            // Only the name is required; a name of nothing but spaces counts as empty.
            if (v.value(QStringLiteral("leaveType")).toString().trimmed().isEmpty())
                return s.leaveTypeForm_validation_nameRequired();
            return std::nullopt;
        },
        .body = [](const QJsonObject& v) {
            QJsonObject body{{QStringLiteral("leave_type"), v.value(QStringLiteral("leaveType")).toString().trimmed()},
                             {QStringLiteral("leave_count_interval"), v.value(QStringLiteral("leaveCountInterval"))}};
            // An empty field gives null, and the key is then left out of the body instead of being
            // sent as null or 0.
            const QJsonValue max = wholeNumber(v.value(QStringLiteral("maxLeaveCount")).toString());
            if (!max.isNull())
                body.insert(QStringLiteral("max_leave_count"), max);
            return body;
        },
        .save = [](ProviderContainer& c, std::optional<LeaveType> row, QJsonObject body) -> QCoro::Task<void> {
            const OnlineRepository& repository = c.read(essentialsRepositoryProvider);
            // The text is made once for both log lines. Each line is written after its await, so a
            // write that throws is not logged as done.
            const QString text = online_record::textOf(body);
            if (row) {
                co_await repository.writeRecord<LeaveType>(leave_type_endpoints::update(row->id), body);
                logger().info(QStringLiteral("Updated leave type %1: %2").arg(row->id).arg(text));
            } else {
                co_await repository.writeRecord<LeaveType>(leave_type_endpoints::store(), body);
                logger().info(QStringLiteral("Stored new leave type: ") + text);
            }
        },
        // A leave type is told by its name; the list comes whole.
        .booked = [](ProviderContainer& c, QJsonObject body) -> QCoro::Task<bool> {
            const OnlineRepository& repository = c.read(essentialsRepositoryProvider);
            std::function<QCoro::Task<OnlineRows<LeaveType>>()> read = [&repository] {
                return repository.rows<LeaveType>(leave_type_endpoints::list());
            };
            // Only the name is compared, so a type with the same name but another maximum or
            // interval also matches. The body is captured by value because the function is moved
            // into the search.
            std::function<bool(const LeaveType&)> matches = [body](const LeaveType& t) {
                return online_write::sameText(t.leaveType, body.value(QStringLiteral("leave_type")));
            };
            co_return co_await online_write::anyInList(std::move(read), std::move(matches));
        },
    };
}
} // namespace

OnlineList<LeaveType> leaveTypeList()
{
    // The description sets "whole" instead of "paged", since one request returns the full list,
    // and it gives neither a right nor an action for deleting.
    return {
        .phrase = QStringLiteral("Leave Types"),
        .title = &S::leaveTypeList_title,
        .columns = {listColumn<LeaveType>("leaveType", "Leave Type", 240, [](const LeaveType& t) { return t.leaveType; },
                                          QStringLiteral("leaveType")),
                    listColumn<LeaveType>("maxLeaveCount", "Max leave count", 160, [](const LeaveType& t) {
                        // A missing maximum and 0 both read as unlimited. The dereference is
                        // reached only for a value other than 0, which means one is present; 12
                        // gives the text for 12 days.
                        const S& s = S::of(nullptr);
                        return t.maxLeaveCount.value_or(0) == 0 ? s.leaveTypeList_unlimited()
                                                                : s.leaveTypeList_days(*t.maxLeaveCount);
                    }),
                    listColumn<LeaveType>("leaveCountInterval", "Interval", 160,
                                          [](const LeaveType& t) { return intervalText(t.leaveCountInterval); })},
        .whole = [](ProviderContainer& c, OnlineFilterValues) { return c.read(essentialsRepositoryProvider).rows<LeaveType>(leave_type_endpoints::list()); },
        .access = essentialsAccess(),
        .add = {kManageLeaveTypes},
        .edit = {kManageLeaveTypes},
        .addText = &S::leaveTypeList_addButton,
        .form = leaveTypeForm(),
    };
}

void registerLeaveTypes(FeatureRegistry& features)
{
    features.addScreen(QStringLiteral("ess_leave_types"),
                       [](ProviderContainer& c) { return new LeaveTypeListScreen(c, leaveTypeList()); });
    // The entry asks for the right to manage leave types, the same one that adding and editing
    // need, so the section alone is not enough to see it.
    features.addPaneEntry({PaneSection::essentials, 50, QStringLiteral("ess_leave_types"), &S::leaveTypeList_title,
                           u'\uED3D', {.anyPermission = {kManageLeaveTypes}}});
    features.addOfflineReads({QStringLiteral("leave-types")});
}
