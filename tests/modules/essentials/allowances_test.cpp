// The allowance and deduction catalogue: what its form sends and refuses,
// the list's cells and rights, and an entry added, edited and deleted on
// the sandbox.

#include "payroll_sandbox_test.h"

#include "modules/essentials/allowances/views/allowances.h"
#include "modules/essentials/providers/essentials_providers.h"
#include "core/online_resource/online_repository.h"

#include <QJsonArray>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Checks the allowance and deduction catalogue at two levels: the functions behind its form,
// called with plain JSON, and the list screen over the sandbox. The first case starts from one
// accepted set of values and spoils or changes a field at a time. The second opens the list
// through open(), writes records through the repository instead of the dialog, and then opens a
// second list under a narrower profile.
class AllowancesTest : public PayrollSandboxTest
{
protected:
    std::unique_ptr<AllowanceListScreen> open()
    {
        auto screen = std::make_unique<AllowanceListScreen>(container(), allowanceList(container()));
        screen->resize(1366, 768);
        screen->show();
        // Waits for at least one row as well as for the end of loading, so an empty catalogue
        // fails here after 8 seconds. An ASSERT cannot stand here, since it returns nothing and
        // this function returns the screen.
        EXPECT_TRUE(waitUntil([&] { return !screen->isLoading() && !screen->rows().empty(); }, 8000));
        return screen;
    }
};

TEST_F(AllowancesTest, TheFormSendsAndRefuses)
{
    const S& s = S::of(nullptr);
    // Untidy on purpose: blanks round the description, a decimal comma, a null date and ids out of
    // order. The body must trim to "Meal", read "12,5" as 12.5, drop the date and keep the ids as
    // 4, 2.
    const QJsonObject good{{"description", " Meal "}, {"type", "allowance"}, {"amountType", "percent"}, {"amount", "12,5"},
                           {"applicableDate", QJsonValue()}, {"employeeIds", QJsonArray{4, 2}}};
    EXPECT_FALSE(allowance_form::refusal(s, good));
    const QJsonObject body = allowance_form::body(good);
    // Compares the whole object, so a key too many fails as surely as a wrong value.
    EXPECT_EQ(body, (QJsonObject{{"description", "Meal"}, {"type", "allowance"}, {"amount", 12.5}, {"amount_type", "percent"},
                                 {"employee_ids", QJsonArray{4, 2}}}))
        << "no date, no \"applicable_date\"";
    QJsonObject dated = good;
    dated["applicableDate"] = "2025-03-01";
    EXPECT_EQ(allowance_form::body(dated).value("applicable_date"), QJsonValue("2025-03-01"));

    struct Case {
        const char* key;
        QJsonValue value;
        QString message;
    };
    const Case refused[] = {
        {"description", "   ", s.allowanceForm_validation_descriptionRequired()},
        {"amount", ".", s.allowanceForm_validation_amountPositive()},
        {"amount", "", s.allowanceForm_validation_amountPositive()},
        {"employeeIds", QJsonArray{}, s.allowanceForm_validation_userRequired()},
    };
    for (const Case& c : refused) {
        // Each case spoils a fresh copy of the good values, so the refusal can only come from the
        // one field named.
        QJsonObject v = good;
        v[c.key] = c.value;
        EXPECT_EQ(allowance_form::refusal(s, v), std::optional<QString>(c.message)) << c.key;
    }
    QJsonObject large = good;
    large["amount"] = "150";
    EXPECT_FALSE(allowance_form::refusal(s, large)) << "a percentage has no upper bound";

    AllowanceDeduction e;
    e.id = 3;
    e.description = "Uniform";
    e.type = "deduction";
    e.amount = 1500;
    e.amountType = "fixed";
    e.applicableDate = "not a date";
    e.employeeIds = QList<int>{4, 9};
    const QJsonObject values = allowance_form::valuesOf(e);
    // An amount goes back into the form as text with a decimal: 1500 opens as "1500.0".
    EXPECT_EQ(values.value("amount"), QJsonValue("1500.0"));
    EXPECT_TRUE(values.value("applicableDate").isNull()) << "an unreadable date opens as none";
    EXPECT_EQ(values.value("employeeIds").toArray(), (QJsonArray{4, 9}));
}

TEST_F(AllowancesTest, ListedAddedEditedAndDeleted)
{
    auto screen = open();
    const auto cell = [&](const AllowanceDeduction& row, const char* key) {
        for (const auto& c : screen->allColumns())
            if (c.key == QLatin1String(key))
                return c.text(row);
        return QString();
    };
    // A copy, not a pointer into the list: it is still needed for the delete texts after the
    // writes below.
    std::optional<AllowanceDeduction> pension;
    for (const AllowanceDeduction& r : screen->rows())
        if (r.description == QLatin1String("Pension"))
            pension = r;
    ASSERT_TRUE(pension);
    EXPECT_EQ(cell(*pension, "amount"), QStringLiteral("3.00 %"));
    EXPECT_EQ(cell(*pension, "type"), QStringLiteral("Deduction"));
    EXPECT_TRUE(screen->addButton()->isVisible());

    const OnlineRepository& repository = container().read(essentialsRepositoryProvider);
    // The same path as a saved form: the form's body is completed, sent to the store endpoint, and
    // the server's answer read back as a record.
    const AllowanceDeduction made = awaitTask(repository.writeRecord<AllowanceDeduction>(
        allowance_endpoints::store(), allowance_endpoints::completed(allowance_form::body({{"description", "Phone"}, {"type", "allowance"}, {"amountType", "fixed"}, {"amount", "40"},
                              {"employeeIds", QJsonArray{2}}}))));
    EXPECT_EQ(made.description, QStringLiteral("Phone"));
    EXPECT_EQ(made.employeeIds, (QList<int>{2})) << "the ids reach the server";
    const AllowanceDeduction changed = awaitTask(repository.writeRecord<AllowanceDeduction>(
        allowance_endpoints::update(made.id), allowance_endpoints::completed(allowance_form::body({{"description", "Phone plan"}, {"type", "allowance"}, {"amountType", "fixed"},
                                       {"amount", "45.5"}, {"employeeIds", QJsonArray{2, 5}}}))));
    // 45.5 has an exact binary form, so plain equality holds.
    EXPECT_EQ(changed.amount, 45.5);
    awaitTask(container().read(essentialsRepositoryProvider).write(allowance_endpoints::destroy(made.id)));
    // A second delete of the same id must throw, which proves that the first one removed the
    // record.
    EXPECT_THROW(awaitTask(container().read(essentialsRepositoryProvider).write(allowance_endpoints::destroy(made.id))), AppException)
        << "gone";
    // What a delete's bars say: the item by name, and a failure with its reason.
    const OnlineDeleteTexts texts = allowanceList(container()).deleteTexts(S::of(screen.get()), *pension);
    EXPECT_EQ(texts.question, QStringLiteral("Are you sure you want to delete allowance/deduction: Pension?"));
    ASSERT_TRUE(texts.failure);
    EXPECT_EQ(texts.failure(QStringLiteral("Permission Denied.")),
              QStringLiteral("Failed to delete allowance/deduction: Permission Denied."));

    // Offline, even an admin is offered no change.
    setConnected(false);
    ASSERT_TRUE(waitUntil([&] { return !screen->addButton()->isVisible(); }));
    setConnected(true);
    // The admin's screen goes before the profile changes, and the connection is back by then, so a
    // hidden add button below is due to the rights alone.
    screen.reset();
    setProfile(essentialsProfile({"Cashier"}, {"essentials.view_allowance_and_deduction"}));
    auto viewer = open();
    EXPECT_FALSE(viewer->addButton()->isVisible()) << "viewing alone offers no change";
    EXPECT_TRUE(viewer->rowMenu(viewer->rows()[0]).empty());
}

} // namespace
