/*
 * Describes the screen for allowances and deductions as data and callbacks for the shared online
 * list and form. registerAllowances registers a factory that builds the screen from allowanceList,
 * which in turn carries the form from allowanceForm. The functions in allowance_form translate
 * between three shapes: valuesOf turns a stored row into form values, refusal checks such values,
 * and body turns them into the request. Form values have keys like "amountType" and request bodies
 * keys like "amount_type", so it matters which of the two a callback receives.
 */
#include "modules/essentials/allowances/views/allowances.h"

#include "core/feature_registry/feature_registry.h"
#include "core/logging/logger.h"
#include "core/online_resource/online_write.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/users/providers/user_providers.h"
#include "features/users/repositories/user_repository.h"
#include "modules/essentials/payroll/payroll_calc.h"
#include "modules/essentials/providers/essentials_providers.h"
#include "core/online_resource/online_repository.h"

// Has the compiler generate the members of the list screen for this record type here. An explicit
// instantiation like this may stand only once in the whole program.
template class OnlineListScreen<AllowanceDeduction>;

namespace {
// This right covers viewing as well: the list's .view names both rights, while adding, editing and
// removing name this one alone.
const QString kManageAllowances = QStringLiteral("essentials.add_allowance_and_deduction");
const QString kViewAllowances = QStringLiteral("essentials.view_allowance_and_deduction");

// Returns a loader and asks for nothing yet; the users are fetched when the loader is run.
OnlineChoiceLoader employeeChoices()
{
    return [](ProviderContainer& c) -> QCoro::Task<OnlineChoiceItems> {
        const QList<User> users = co_await c.read(userRepositoryProvider).getBusinessUsers();
        OnlineChoiceItems out;
        // The id is stored as a 64-bit JSON integer and the full name is only its label.
        // allowance_form::body reads the chosen ids back with toInteger.
        for (const User& u : users)
            out.emplace_back(QJsonValue(qint64(u.id)), u.fullName());
        co_return out;
    };
}

// Each field's key must be the one that valuesOf writes and that refusal and body read; a key
// changed in one place only would make its value come out empty. The defaults give a new entry a
// type and an amount type, while the employees must be chosen. The amount's pattern takes a point
// or a comma and at most two decimals: "12", "12,5" and ".50" match, "1.234" and "-5" do not.
OnlineForm<AllowanceDeduction> allowanceForm()
{
    return {
        .objectName = QStringLiteral("AllowanceForm"),
        .addTitle = &S::allowanceForm_addTitle,
        .editTitle = &S::allowanceForm_editTitle,
        .addButton = &S::allowanceForm_addButton,
        .editButton = &S::hrScreens_saveChanges,
        .added = &S::allowanceForm_success_added,
        .updated = &S::allowanceForm_success_updated,
        .fields = {{.key = QStringLiteral("description"), .label = &S::allowanceForm_descriptionLabel},
                   {.kind = OnlineField::Kind::choice, .key = QStringLiteral("type"), .label = &S::hrScreens_typeRequired,
                    .choices = {{QStringLiteral("allowance"), &S::allowanceForm_type_allowance},
                                {QStringLiteral("deduction"), &S::allowanceForm_type_deduction}},
                    .half = true},
                   {.kind = OnlineField::Kind::choice, .key = QStringLiteral("amountType"),
                    .label = &S::hrScreens_amountTypeRequired,
                    .choices = {{payroll::kFixed, &S::hrScreens_fixedAmount}, {payroll::kPercent, &S::hrScreens_percentage}},
                    .half = true},
                   {.kind = OnlineField::Kind::number, .key = QStringLiteral("amount"), .label = &S::hrScreens_amountRequired,
                    .pattern = QStringLiteral("\\d*[.,]?\\d{0,2}"), .half = true},
                   {.kind = OnlineField::Kind::date, .key = QStringLiteral("applicableDate"),
                    .label = &S::allowanceForm_applicableDateLabel, .half = true},
                   {.kind = OnlineField::Kind::multiChoice, .key = QStringLiteral("employeeIds"),
                    .label = &S::allowanceForm_employeesLabel, .load = employeeChoices()}},
        .defaults = {{QStringLiteral("type"), QStringLiteral("allowance")}, {QStringLiteral("amountType"), payroll::kFixed}},
        .values = allowance_form::valuesOf,
        .refusal = allowance_form::refusal,
        .body = allowance_form::body,
        .save = [](ProviderContainer& c, std::optional<AllowanceDeduction> row, QJsonObject body) -> QCoro::Task<void> {
            const OnlineRepository& repository = c.read(essentialsRepositoryProvider);
            // The log gets the body as the form built it, while the server is sent what completed
            // makes of it.
            const QString text = OnlineRepository::logText(body);
            // A row means an edit and supplies the id for the address; without one a new entry is
            // stored. Each branch logs after its co_await, so a write that throws leaves no line
            // claiming success.
            if (row) {
                co_await repository.writeRecord<AllowanceDeduction>(allowance_endpoints::update(row->id),
                                                                   allowance_endpoints::completed(body));
                logger().info(QStringLiteral("Updated allowance/deduction %1: %2").arg(row->id).arg(text));
            } else {
                co_await repository.writeRecord<AllowanceDeduction>(allowance_endpoints::store(),
                                                                   allowance_endpoints::completed(body));
                logger().info(QStringLiteral("Stored new allowance/deduction: ") + text);
            }
        },
        // An entry is told by its description, kind, amount and date.
        .booked = [](ProviderContainer& c, QJsonObject body) -> QCoro::Task<bool> {
            // Answers whether the server already lists an entry like this body, by comparing the
            // listed rows with what was to be sent. It takes the request body and not the form's
            // values, hence the keys with underscores.
            const OnlineRepository& repository = c.read(essentialsRepositoryProvider);
            std::function<QCoro::Task<OnlinePage<AllowanceDeduction>>(int)> read = [&repository](int page) {
                return repository.page<AllowanceDeduction>(allowance_endpoints::list(page));
            };
            // The body is copied into the lambda, so the comparison does not depend on the
            // parameter. All conditions must hold; the employees take no part. Both amounts are
            // raised by 1.0 because qFuzzyCompare does not work when one side is 0.
            std::function<bool(const AllowanceDeduction&)> matches = [body](const AllowanceDeduction& e) {
                // Undefined when the form had no date, as allowance_form::body then leaves the key
                // out. Such a body matches only a row whose date is missing or empty; otherwise
                // the days are compared.
                const QJsonValue date = body.value(QStringLiteral("applicable_date"));
                return online_write::sameText(e.description, body.value(QStringLiteral("description")))
                       && e.type == body.value(QStringLiteral("type")).toString()
                       && e.amountType == body.value(QStringLiteral("amount_type")).toString()
                       && qFuzzyCompare(1.0 + e.amount, 1.0 + body.value(QStringLiteral("amount")).toDouble())
                       && (date.isUndefined() ? !e.applicableDate || e.applicableDate->isEmpty()
                                              : online_write::sameDay(e.applicableDate, date));
            };
            co_return co_await online_write::anyOnPages(std::move(read), std::move(matches));
        },
        .maxWidth = 650,
    };
}
} // namespace

namespace allowance_form {

QJsonObject valuesOf(const AllowanceDeduction& e)
{
    QJsonArray ids;
    // A row without employee ids gives an empty list, which refusal turns down until someone is
    // chosen.
    for (int id : e.employeeIds.value_or(QList<int>{}))
        ids.append(id);
    // Only the first ten characters are read, so a time after the day does no harm. A missing or
    // unreadable date gives an invalid QDate, which becomes null below and leaves the field empty.
    const QDate day = e.applicableDate ? QDate::fromString(e.applicableDate->left(10), QStringLiteral("yyyy-MM-dd")) : QDate();
    // The amount has to go in as text: refusal and body read it with toString, which gives an
    // empty text for a JSON number.
    return {{QStringLiteral("description"), e.description},
            {QStringLiteral("type"), e.type},
            {QStringLiteral("amountType"), e.amountType},
            {QStringLiteral("amount"), payroll::withPointZero(e.amount)},
            {QStringLiteral("applicableDate"), day.isValid() ? QJsonValue(day.toString(QStringLiteral("yyyy-MM-dd"))) : QJsonValue()},
            {QStringLiteral("employeeIds"), ids}};
}

// Gives the message of the first rule broken, in the order description, amount, employees, or
// nothing when the values may be sent. The choices and the optional date are not checked here.
std::optional<QString> refusal(const S& s, const QJsonObject& v)
{
    // Trimmed as in body, so a description of spaces alone is refused and does not reach the
    // server as an empty text.
    if (v.value(QStringLiteral("description")).toString().trimmed().isEmpty())
        return s.allowanceForm_validation_descriptionRequired();
    // Written as "not greater than 0" so that a NaN is refused too; every comparison with NaN is
    // false, and a test for "0 or less" would let it pass.
    if (!(payroll::boxNumber(v.value(QStringLiteral("amount")).toString()) > 0))
        return s.allowanceForm_validation_amountPositive();
    if (v.value(QStringLiteral("employeeIds")).toArray().isEmpty())
        return s.allowanceForm_validation_userRequired();
    return std::nullopt;
}

QJsonObject body(const QJsonObject& v)
{
    QJsonArray ids;
    for (const QJsonValue& id : v.value(QStringLiteral("employeeIds")).toArray())
        ids.append(id.toInteger());
    // The amount goes through the same boxNumber that refusal tested, so the number sent is the
    // number checked. Both functions must keep using the same reader.
    QJsonObject out{{QStringLiteral("description"), v.value(QStringLiteral("description")).toString().trimmed()},
                    {QStringLiteral("type"), v.value(QStringLiteral("type")).toString()},
                    {QStringLiteral("amount"), payroll::boxNumber(v.value(QStringLiteral("amount")).toString())},
                    {QStringLiteral("amount_type"), v.value(QStringLiteral("amountType")).toString()},
                    {QStringLiteral("employee_ids"), ids}};
    const QJsonValue date = v.value(QStringLiteral("applicableDate"));
    // Null and empty dates add no key at all. The comparison in the form's .booked relies on this
    // to recognise an entry without a date.
    if (date.isString() && !date.toString().isEmpty())
        out.insert(QStringLiteral("applicable_date"), date);
    return out;
}

} // namespace allowance_form

OnlineList<AllowanceDeduction> allowanceList(ProviderContainer& container)
{
    // The amount column keeps this pointer after the function has returned, so the container must
    // outlive the list and the screen built from it.
    ProviderContainer* money = &container;
    // The amount's meaning depends on the row: a percentage is shown with a percent sign, anything
    // else as money. The money format is asked for at each cell and not once here, so it is not
    // frozen at the time the list is built.
    ListColumn<AllowanceDeduction> amount = listColumn<AllowanceDeduction>(
        "amount", "Amount", 140,
        [money](const AllowanceDeduction& e) {
            return e.amountType == payroll::kPercent ? payroll::twoDecimals(e.amount) + QStringLiteral(" %")
                                                     : listMoneyFormat(*money).format(e.amount);
        },
        std::nullopt, true);
    return {
        .phrase = QStringLiteral("Allowances and Deductions"),
        .title = &S::allowanceList_title,
        .columns = {listColumn<AllowanceDeduction>("description", "Description", 220,
                                                   [](const AllowanceDeduction& e) { return e.description; }),
                    listColumn<AllowanceDeduction>("type", "Type", 120, [](const AllowanceDeduction& e) {
                        // A column's text function receives only the row, so there is no widget to
                        // take the language from. Any type other than "allowance" is shown as a
                        // deduction.
                        const S& s = S::of(nullptr);
                        return e.type == QLatin1String("allowance") ? s.allowanceListItem_type_allowance()
                                                                    : s.allowanceListItem_type_deduction();
                    }),
                    amount,
                    listColumn<AllowanceDeduction>("applicableDate", "Applicable Date", 140,
                                                   [](const AllowanceDeduction& e) { return e.applicableDate.value_or(QString()); }),
                    listColumn<AllowanceDeduction>("employeeNames", "Employees", 300,
                                                   [](const AllowanceDeduction& e) { return e.employeeNames.value_or(QString()); })},
        .paged = [](ProviderContainer& c, ListRequest r, OnlineFilterValues) {
            // Of the request only the page number is passed on to the server.
            return c.read(essentialsRepositoryProvider).page<AllowanceDeduction>(allowance_endpoints::list(r.page));
        },
        .serverPageSize = 15,
        .access = essentialsAccess(),
        .view = {kManageAllowances, kViewAllowances},
        .add = {kManageAllowances},
        .edit = {kManageAllowances},
        .remove = {kManageAllowances},
        .addText = &S::allowanceList_addButton,
        .form = allowanceForm(),
        .destroy = [](ProviderContainer& c, AllowanceDeduction e) -> QCoro::Task<void> {
            // The row is taken by value, so its id stays valid in the coroutine even if the list
            // changes while the request runs.
            co_await c.read(essentialsRepositoryProvider).write(allowance_endpoints::destroy(e.id));
        },
        .deleteTexts = [](const S& s, const AllowanceDeduction& e) {
            // The error text is made later, when the failure is known, and its lambda holds `s` by
            // reference. That S object therefore has to outlive the returned texts.
            return OnlineDeleteTexts{s.common_confirmDeletion(), s.allowanceList_deleteConfirmation(e.description),
                                     s.allowanceList_deleteSuccess(e.description), s.common_yesDelete(),
                                     [&s](const QString& failure) { return s.allowanceList_deleteError(failure); }};
        },
    };
}

// The screen and its pane entry are tied together by the key "ess_allowances", which must be
// spelled the same in both calls.
void registerAllowances(FeatureRegistry& features)
{
    // Each call of the factory creates a new screen with its own list description, from the
    // container it is given.
    features.addScreen(QStringLiteral("ess_allowances"),
                       [](ProviderContainer& c) { return new AllowanceListScreen(c, allowanceList(c)); });
    // These two rights repeat those of the list's .view and should change with them; otherwise the
    // entry could be offered to a user the list turns away, or be hidden from one it admits.
    features.addPaneEntry({PaneSection::essentials, 10, QStringLiteral("ess_allowances"), &S::allowanceList_paneTitle,
                           u'\uEA6B',
                           {.anyPermission = {"essentials.add_allowance_and_deduction",
                                              "essentials.view_allowance_and_deduction"}}});
    features.addOfflineReads({QStringLiteral("allowances-deductions")});
}
