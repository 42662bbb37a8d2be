/*
 * Builds the description of the leave request list and its form, which the generic list screen
 * then runs through callbacks. Form values travel under camelCase keys until `leave_form::body`
 * turns them into the request's snake_case keys, and the save and both look-ups for a leave
 * already filed work on that second shape. A row's status change is a separate coroutine that
 * writes, reports in a bar and then reloads the list. Registration at the end ties screen, pane
 * entry, offline reads and warm-up to the same feature.
 */
#include "modules/essentials/leaves/views/leaves.h"

#include "core/feature_registry/feature_registry.h"
#include "core/logging/logger.h"
#include "core/online_resource/online_write.h"
#include "core/widgets/info_bar.h"
#include "modules/essentials/providers/essentials_providers.h"
#include "core/online_resource/online_repository.h"
#include "modules/essentials/leave_types/leave_type.h"

#include <QPointer>

// Pairs with the `extern template` in the header: files that include it don't instantiate the
// screen themselves and link against the code made here.
template class OnlineListScreen<Leave>;

namespace {
// registerLeaves spells the same two rights out again for the pane entry and the warm-up, so a
// change here has to be made there too.
const QStringList kApplyRights{QStringLiteral("essentials.crud_all_leave"), QStringLiteral("essentials.crud_own_leave")};
const QString kApprove = QStringLiteral("essentials.approve_leave");

// Keys of the form's own values. The fields, the initial values, `refusal` and `body` all look
// them up, and they are not the names sent in the request.
const QString kLeaveType = QStringLiteral("leaveTypeId");
const QString kStartDate = QStringLiteral("startDate");
const QString kEndDate = QStringLiteral("endDate");
const QString kReason = QStringLiteral("reason");

// Pairs each type's id with its name; the id is what `body` later reads back as a number. Nothing
// is caught here, so a failed read reaches whoever awaits the task.
QCoro::Task<OnlineChoiceItems> leaveTypeChoices(ProviderContainer& c)
{
    const OnlineRows<LeaveType> types =
        co_await c.read(essentialsRepositoryProvider).rows<LeaveType>(leave_type_endpoints::list());
    OnlineChoiceItems items;
    for (const LeaveType& t : types.data)
        items.emplace_back(t.id, t.leaveType);
    co_return items;
}

// `leave`, `status` and `reload` are taken by value so that the coroutine keeps its own copies
// across the wait; `c` is only a reference and has to outlive the call.
QCoro::Task<void> changeStatus(ProviderContainer& c, QWidget* page, Leave leave, QJsonValue status,
                               std::function<void()> reload)
{
    // Turns null if the page is destroyed during the write, which the raw pointer would not show.
    QPointer<QWidget> self(page);
    std::optional<QString> failure;
    try {
        // Choosing "approved" sends {"status": "approved"}; a value that isn't a string would be
        // sent as an empty one.
        const QJsonObject body{{QStringLiteral("status"), status.toString()}};
        co_await c.read(essentialsRepositoryProvider).write(leave_endpoints::changeStatus(leave.id), body);
    } catch (const AppException& e) {
        failure = e.message();
    }
    // With the page gone there is nowhere to show a bar, and `reload` is not called either. The
    // write itself has ended by now.
    if (!self)
        co_return;
    const S& s = S::of(self);
    // A failed change returns before `reload`, so the rows stay as they were last read.
    if (failure) {
        logger().error(QStringLiteral("[LeaveList] The status of leave %1 was not changed: %2").arg(leave.id).arg(*failure));
        showInfoBar(self, s.common_error(), s.leaveList_statusChangeError(*failure), InfoBarSeverity::error);
        co_return;
    }
    showInfoBar(self, s.common_success(), s.leaveList_statusChangeSuccess(), InfoBarSeverity::success);
    reload();
}

// A leave is told by its type, its days and its reason.
bool isLeaveOf(const Leave& l, const QJsonObject& body)
{
    // Expects the keys that `leave_form::body` writes, not the form's own. With the form's keys
    // each look-up would come back undefined and the comparison would be meaningless.
    return l.essentialsLeaveTypeId == body.value(QStringLiteral("essentials_leave_type_id")).toInt()
           && online_write::sameDay(l.startDate, body.value(QStringLiteral("start_date")))
           && online_write::sameDay(l.endDate, body.value(QStringLiteral("end_date")))
           && online_write::sameText(l.reason, body.value(QStringLiteral("reason")));
}

// `initial` and `refusal` deal in the form's keys, while `booked` and `made` need the result of
// `body`, since both end in isLeaveOf.
OnlineForm<Leave> leaveForm()
{
    // Designated initializers have to follow the order in which OnlineForm declares its members,
    // so a new entry can't be put just anywhere.
    return {
        .objectName = QStringLiteral("LeaveForm"),
        .addTitle = &S::leaveForm_addTitle,
        .editTitle = &S::leaveForm_editTitle,
        .addButton = &S::leaveForm_submitButton,
        // The bar names what happened, not a bare "Success".
        .added = &S::leaveForm_success_applied,
        .fields = {{.kind = OnlineField::Kind::choice, .key = kLeaveType, .label = &S::leaveForm_leaveTypeLabel,
                    .placeholder = &S::leaveForm_leaveTypePlaceholder, .load = leaveTypeChoices,
                    .loadFailed = &S::leaveForm_error_loadingTypes},
                   {.kind = OnlineField::Kind::date, .key = kStartDate, .label = &S::hrScreens_startDateRequired, .half = true},
                   {.kind = OnlineField::Kind::date, .key = kEndDate, .label = &S::hrScreens_endDateRequired, .half = true},
                   {.kind = OnlineField::Kind::multiline, .key = kReason, .label = &S::leaveForm_reasonLabel}},
        .defaults = {},
        .initial = [] {
            // Today, as the form opens.
            const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
            // Both days start out equal, which `refusal` accepts as a leave of one day. It parses
            // this same yyyy-MM-dd form, so the two formats must change together.
            return QJsonObject{{kStartDate, today}, {kEndDate, today}};
        },
        .values = {}, // a request is never edited here
        .refusal = leave_form::refusal,
        .body = leave_form::body,
        .save = [](ProviderContainer& c, std::optional<Leave>, QJsonObject body) -> QCoro::Task<void> {
            // The id is known only from the record the server answers with, and it is read here
            // for the log. The optional leave is ignored because the form only adds.
            const Leave filed = co_await c.read(essentialsRepositoryProvider).writeRecord<Leave>(leave_endpoints::apply(), body);
            logger().info(QStringLiteral("[LeaveForm] Leave %1 applied for").arg(filed.id));
        },
        // A request is told by its type, its days and its reason.
        .booked = [](ProviderContainer& c, QJsonObject body) -> QCoro::Task<bool> {
            // This lambda captures nothing: a coroutine reads captures from its closure, which may
            // be gone after a wait, whereas parameters are kept in its frame.
            const OnlineRepository& repository = c.read(essentialsRepositoryProvider);
            std::function<QCoro::Task<OnlinePage<Leave>>(int)> read = [&repository](int page) {
                return repository.page<Leave>(leave_endpoints::list(page));
            };
            // Holds its own copy of the body, because the predicate is moved into the page search.
            std::function<bool(const Leave&)> matches = [body](const Leave& l) { return isLeaveOf(l, body); };
            co_return co_await online_write::anyOnPages(std::move(read), std::move(matches));
        },
        .made = isLeaveOf,
        .maxWidth = 600,
    };
}
} // namespace

namespace leave_form {

// The checks run from type to dates to their order, and the first that fails gives the message, so
// one problem is reported at a time.
std::optional<QString> refusal(const S& s, const QJsonObject& v)
{
    // A key that was never set reads as undefined and a cleared one can be null; both count as no
    // type chosen.
    if (v.value(kLeaveType).isNull() || v.value(kLeaveType).isUndefined())
        return s.leaveForm_validation_typeRequired();
    // A missing value becomes an empty string and so an invalid date, which lets the next check
    // catch absent and malformed dates alike.
    const QDate start = QDate::fromString(v.value(kStartDate).toString(), QStringLiteral("yyyy-MM-dd"));
    const QDate end = QDate::fromString(v.value(kEndDate).toString(), QStringLiteral("yyyy-MM-dd"));
    if (!start.isValid() || !end.isValid())
        return s.leaveForm_validation_datesRequired();
    // Equal days pass: the 10th to the 10th is accepted, the 10th to the 9th refused. Compared
    // only once both dates are valid, so that a missing date is not reported as a wrong order.
    if (end < start)
        return s.leaveForm_validation_endDateAfterStart();
    return std::nullopt;
}

// Relies on `refusal` having passed: a missing type would turn into 0 here. The dates go out as
// the form holds them, and a missing reason is sent as an empty string, so the four keys are
// present in each request.
QJsonObject body(const QJsonObject& v)
{
    return {{QStringLiteral("essentials_leave_type_id"), v.value(kLeaveType).toInt()},
            {QStringLiteral("start_date"), v.value(kStartDate)},
            {QStringLiteral("end_date"), v.value(kEndDate)},
            {QStringLiteral("reason"), v.value(kReason).toString().trimmed()}};
}

} // namespace leave_form

namespace leave_text {

QString statusText(const QString& status)
{
    const S& s = S::of(nullptr);
    // Lowered for the comparison only: "Approved" and "APPROVED" give the same words, while an
    // unknown status is returned in its own spelling. The row's drop-down is stricter and compares
    // with "pending" exactly.
    const QString lower = status.toLower();
    if (lower == QLatin1String("pending"))
        return s.leaveList_status_pending();
    if (lower == QLatin1String("approved"))
        return s.leaveList_status_approved();
    if (lower == QLatin1String("cancelled"))
        return s.leaveList_status_cancelled();
    return status;
}

QString dateText(const Leave& l)
{
    QString text = l.startDate + QStringLiteral(" – ") + l.endDate;
    // Tests whether a count is there, not its value, so a count of 0 is shown too.
    if (l.durationDays)
        text += QStringLiteral(" (") + S::of(nullptr).leaveList_durationDays(*l.durationDays) + QLatin1Char(')');
    return text;
}

} // namespace leave_text

// The columns fit the page beside the pane at 1366 wide, the drop-down of
// who may approve included: the status at the end is never scrolled away,
// and a request's dates and day count fit their cell.
OnlineList<Leave> leaveList()
{
    // The columns take 130 + 110 + 130 + 240 + 120 + 100 = 830 and the drop-down 160 more, 990 in
    // all. Widening one means taking the width from another, or the fit described above is lost.
    return {
        .phrase = QStringLiteral("Leaves"),
        .title = &S::leaveList_title,
        .columns = {listColumn<Leave>("refNo", "Reference No", 130, [](const Leave& l) { return l.refNo.value_or(QString()); }),
                    listColumn<Leave>("leaveType", "Leave Type", 110,
                                      [](const Leave& l) { return l.leaveTypeName.value_or(QString()); }),
                    listColumn<Leave>("employee", "Employee", 130, [](const Leave& l) { return l.userFullName.value_or(QString()); }),
                    listColumn<Leave>("date", "Date", 240, leave_text::dateText),
                    listColumn<Leave>("reason", "Reason", 120, [](const Leave& l) { return l.reason.value_or(QString()); }),
                    listColumn<Leave>("status", "Status", 100, [](const Leave& l) { return leave_text::statusText(l.status); })},
        .paged = [](ProviderContainer& c, ListRequest r, OnlineFilterValues) {
            // Only the page number goes into the request; the filter values are unused.
            return c.read(essentialsRepositoryProvider).page<Leave>(leave_endpoints::list(r.page));
        },
        .serverPageSize = 25,
        .access = essentialsAccess(),
        .add = kApplyRights,
        .addText = &S::hrScreens_applyForLeave,
        .form = leaveForm(),
        .choice = OnlineRowChoice<Leave>{
            .width = 160,
            .placeholder = &S::leaveList_changeStatusPlaceholder,
            .choices = {{QStringLiteral("approved"), &S::leaveList_action_approve},
                        {QStringLiteral("cancelled"), &S::leaveList_action_cancel}},
            .rights = {kApprove},
            // Only a request waiting for a decision, written exactly so.
            .applies = [](const Leave& l) { return l.status == QLatin1String("pending"); },
            .run = changeStatus,
        },
    };
}

// The text "ess_leaves" links the pane entry to the screen, so both calls must use the same one.
void registerLeaves(FeatureRegistry& features)
{
    features.addScreen(QStringLiteral("ess_leaves"), [](ProviderContainer& c) { return new LeaveListScreen(c, leaveList()); });
    features.addPaneEntry({PaneSection::essentials, 40, QStringLiteral("ess_leaves"), &S::leaveList_paneTitle, u'\uED3D',
                           {.anyPermission = {"essentials.crud_all_leave", "essentials.crud_own_leave"}}});
    features.addOfflineReads({QStringLiteral("leaves")});
    // Read ahead only for a user who may open the list.
    features.addWarmupRights({{QStringLiteral("/leaves"), {QStringLiteral("essentials.crud_all_leave"), QStringLiteral("essentials.crud_own_leave")}}});
}
