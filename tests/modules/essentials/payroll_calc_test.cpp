// The payroll arithmetic and wire forms: the net due of a row, the group's
// request body, the amounts proposed for a payment and the payment body.

#include "modules/essentials/payroll/payroll_calc.h"
#include "modules/essentials/payroll/payroll_records.h"
#include "core/http/salary_masking.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

// Checks the payroll functions on plain values, without a server or a screen. Small builders make
// the allowance lines, employee rows and payroll summaries, and each test passes them to one group
// of functions and compares the numbers, texts or JSON that come back. This builder and
// percentLine go through payroll::lineOf, which fills only the field its type uses: a fixed 100
// has amount 100 and no percent. A row's total is not worked out by its builder, so a test that
// needs it assigns payroll::netDue first.
AllowanceDeductionItem fixedLine(double amount, QString name = QStringLiteral("Fixed"))
{
    return payroll::lineOf(name, payroll::kFixed, amount);
}
AllowanceDeductionItem percentLine(double percent, QString name = QStringLiteral("Share"))
{
    return payroll::lineOf(name, payroll::kPercent, percent);
}
// Fills the record directly instead of through lineOf, so a test can make lines that do not fit
// together, such as a fixed line with only a percent or a type in the wrong case. The record takes
// the amount before the type, the other way round from these parameters.
AllowanceDeductionItem line(std::optional<QString> type, std::optional<double> amount, std::optional<double> percent)
{
    return {QStringLiteral("Odd"), amount, type, percent};
}

// Leaves calculatedTotal and staffNote as the record starts them. The employee id is always 7, so
// a test with several rows has to set its own.
EmployeePayrollFormData rowOf(double duration, double rate, QList<AllowanceDeductionItem> allowances,
                              QList<AllowanceDeductionItem> deductions)
{
    EmployeePayrollFormData r;
    r.employeeId = 7;
    r.employeeName = QStringLiteral("Nadia Cole");
    r.duration = duration;
    r.amountPerUnitDuration = rate;
    r.allowances = std::move(allowances);
    r.deductions = std::move(deductions);
    return r;
}

TEST(PayrollNetDue, TableOfRows)
{
    struct Case {
        const char* what;
        EmployeePayrollFormData row;
        const char* shown;
    };
    // Percentages are taken from duration × rate alone, not from the running sum. First row: 20 ×
    // 50 = 1000, plus 100, plus 10 % of 1000, minus 25 gives 1175; 10 % of 1100 would give 1185.
    // Second row: 30000 + 500 + 3000 − 200 − 1500 = 31800. A line lacking the number its type
    // needs, or with a type not spelled exactly, adds nothing. A net below zero stays negative: 50
    // − 200 = −150.
    const Case cases[] = {
        {"20 × 50 + 100 + 10 % − 25", rowOf(20, 50, {fixedLine(100), percentLine(10)}, {fixedLine(25)}), "1175.00"},
        {"30 × 1000, +500 +10 %, −200 −5 %", rowOf(30, 1000, {fixedLine(500), percentLine(10)}, {fixedLine(200), percentLine(5)}),
         "31800.00"},
        {"empty duration: percentages of a zero gross", rowOf(0, 1000, {fixedLine(40), percentLine(10)}, {fixedLine(15), percentLine(50)}),
         "25.00"},
        {"a fixed line without amount, a percent line without percent",
         rowOf(10, 10, {line(payroll::kFixed, std::nullopt, 5.0), line(payroll::kPercent, 99.0, std::nullopt)}, {}), "100.00"},
        {"\"Fixed\" is not \"fixed\"", rowOf(10, 10, {line(QStringLiteral("Fixed"), 50.0, std::nullopt)},
                                             {line(QStringLiteral("PERCENT"), std::nullopt, 10.0)}),
         "100.00"},
        {"a negative net", rowOf(1, 50, {}, {fixedLine(200)}), "-150.00"},
        {"half a cent rounds on show only", rowOf(1, 1234.5, {}, {}), "1234.50"},
    };
    for (const Case& c : cases) {
        // A copy, because the table is const and the total is written into the row.
        EmployeePayrollFormData r = c.row;
        r.calculatedTotal = payroll::netDue(r);
        EXPECT_EQ(payroll::twoDecimals(r.calculatedTotal), QString::fromLatin1(c.shown)) << c.what;
    }
    // The unit is not part of the sum.
    EmployeePayrollFormData days = rowOf(8, 12.5, {fixedLine(3)}, {});
    // The two rows differ in the unit alone, so equal results show that netDue does not read it.
    EmployeePayrollFormData hours = days;
    hours.durationUnit = QStringLiteral("hours");
    EXPECT_EQ(payroll::netDue(days), payroll::netDue(hours));
}

TEST(PayrollInputs, BoxesAndFilters)
{
    // A box that is empty or holds only a separator counts as 0 and is no error, and a comma is
    // read as a decimal point.
    EXPECT_EQ(payroll::boxNumber(QString()), 0);
    EXPECT_EQ(payroll::boxNumber(QStringLiteral(".")), 0);
    EXPECT_EQ(payroll::boxNumber(QStringLiteral("12.")), 12);
    EXPECT_EQ(payroll::boxNumber(QStringLiteral("12,5")), 12.5);
    // Keeps the longest start of the text that is still an amount: no sign, one separator, at most
    // two decimals. The rest is cut off and not rounded, so "12,345" becomes "12,34", and "7.5.1"
    // ends before its second point.
    EXPECT_EQ(payroll::amountPrefix(QStringLiteral("12,345")), QStringLiteral("12,34"));
    EXPECT_EQ(payroll::amountPrefix(QStringLiteral("-5")), QString());
    EXPECT_EQ(payroll::amountPrefix(QStringLiteral("7.5.1")), QStringLiteral("7.5"));
    EXPECT_EQ(payroll::decimalPrefix(QStringLiteral("22.75x")), QStringLiteral("22.75"));
    // Unlike amountPrefix, this one accepts only the point as separator, so the text ends at the
    // comma.
    EXPECT_EQ(payroll::decimalPrefix(QStringLiteral("3,5")), QStringLiteral("3"));

    EXPECT_EQ(payroll::statusText(std::nullopt), QString());
    EXPECT_EQ(payroll::statusText(QString()), QString());
    EXPECT_EQ(payroll::statusText(QStringLiteral("partial")), QStringLiteral("Partial"));
    EXPECT_EQ(payroll::statusText(QStringLiteral("due")), QStringLiteral("Due"));
    // Underscores become spaces and only the first letter of the whole text is raised.
    EXPECT_EQ(payroll::statusText(QStringLiteral("not_yet_paid")), QStringLiteral("Not yet paid"));
}

TEST(PayrollGroupBody, ParallelListsNotifyNoteAndOrder)
{
    EmployeePayrollFormData first = rowOf(20, 50, {fixedLine(100, QStringLiteral("Bonus")), percentLine(10, QStringLiteral("Night"))},
                                          {fixedLine(25, QStringLiteral("Uniform"))});
    // The higher id comes first on purpose: a body sorted by employee would put 3 before 9 and
    // fail the order check.
    first.employeeId = 9;
    // Worked out before the body is built, which is to carry it as final_total: 1000 + 100 + 100 −
    // 25 = 1175.
    first.calculatedTotal = payroll::netDue(first);
    // An empty note and an unset one are different things: this row must send "", while the second
    // row, whose note is never set, must send null.
    first.staffNote = QString(); // read once, left empty
    EmployeePayrollFormData second = rowOf(30, 0, {}, {});
    second.employeeId = 3; // added after 9
    // The spaces around the name are there to be trimmed, and the closing false is the notify
    // flag, sent as 0 or 1 and not as a JSON boolean.
    payroll::GroupDraft group{QStringLiteral("  May run "), QStringLiteral("final"), 2, QDate(2026, 5, 1), false};
    const QJsonObject body = payroll::groupBody(group, {first, second});

    EXPECT_EQ(body.value("payroll_group_name"), QJsonValue("May run"));
    EXPECT_EQ(body.value("payroll_group_status"), QJsonValue("final"));
    EXPECT_EQ(body.value("location_id"), QJsonValue(2));
    EXPECT_EQ(body.value("transaction_date"), QJsonValue("2026-05-01"));
    EXPECT_EQ(body.value("notify_employee"), QJsonValue(0));
    group.notify = true;
    EXPECT_EQ(payroll::groupBody(group, {}).value("notify_employee"), QJsonValue(1));

    const QJsonArray payrolls = body.value("payrolls").toArray();
    ASSERT_EQ(payrolls.size(), 2);
    EXPECT_EQ(payrolls[0].toObject().value("expense_for"), QJsonValue(9)) << "in the order added";
    EXPECT_EQ(payrolls[1].toObject().value("expense_for"), QJsonValue(3));
    const QJsonObject a = payrolls[0].toObject().value("essentials_allowances").toObject();
    EXPECT_EQ(a.value("allowance_names").toArray(), (QJsonArray{"Bonus", "Night"}));
    // The four lists are read side by side: position 0 is Bonus (100, fixed, null) and position 1
    // is Night (null, percent, 10). The null keeps the place, since leaving it out would shift
    // every later value onto the wrong line.
    EXPECT_EQ(a.value("allowance_amounts").toArray(), (QJsonArray{100.0, QJsonValue()})) << "a percent line has no amount";
    EXPECT_EQ(a.value("allowance_types").toArray(), (QJsonArray{"fixed", "percent"}));
    EXPECT_EQ(a.value("allowance_percents").toArray(), (QJsonArray{QJsonValue(), 10.0})) << "a fixed line has no percent";
    const QJsonObject d = payrolls[0].toObject().value("essentials_deductions").toObject();
    EXPECT_EQ(d.value("deduction_names").toArray(), (QJsonArray{"Uniform"}));
    EXPECT_EQ(payrolls[0].toObject().value("final_total"), QJsonValue(1175.0));
    EXPECT_EQ(payrolls[0].toObject().value("staff_note"), QJsonValue("")) << "read once: the note as typed";
    EXPECT_TRUE(payrolls[1].toObject().value("staff_note").isNull()) << "never edited: null";
    const QJsonObject none = payrolls[1].toObject().value("essentials_deductions").toObject();
    // A row without deductions still sends all four lists, each of them empty.
    for (const char* key : {"deduction_names", "deduction_amounts", "deduction_types", "deduction_percents"})
        EXPECT_TRUE(none.value(key).isArray() && none.value(key).toArray().isEmpty()) << key << ": present and empty";
}

PayrollTransactionSummary summary(int id, int employee, std::optional<QString> status, std::optional<double> total)
{
    // The record holds the total before the status, the other way round from these parameters. The
    // name is made from the employee id, so employee 5 is "E5".
    return {id, employee, QStringLiteral("E%1").arg(employee), total, std::move(status), std::nullopt};
}

TEST(PayrollPayment, ProposalsPerStatus)
{
    struct Case {
        PayrollTransactionSummary t;
        std::optional<double> paid;
        const char* text;
        bool unknown;
    };
    // A paid payroll proposes 0 and a due one its total. A partly paid one proposes what is left,
    // 1000 − 400 = 600, which needs both the total and the sum paid; if either is missing it
    // proposes 0 and sets the flag, so that an unknown remainder can be told from nothing left.
    // Paying 1200 on 1000, or a total of −30, gives 0 and never a negative proposal.
    const Case cases[] = {
        {summary(1, 1, "paid", 1500), std::nullopt, "0.00", false},
        {summary(2, 2, "due", 1200.5), std::nullopt, "1200.50", false},
        {summary(3, 3, "partial", std::nullopt), std::nullopt, "0.00", true},
        {summary(4, 4, "partial", 1000), std::nullopt, "0.00", true},
        {summary(5, 5, "partial", 1000), 400.0, "600.00", false},
        {summary(6, 6, "partial", 1000), 1200.0, "0.00", false},
        {summary(7, 7, "due", -30), std::nullopt, "0.00", false},
    };
    for (const Case& c : cases) {
        const payroll::Proposal p = payroll::proposal(c.t, c.paid);
        EXPECT_EQ(payroll::proposalText(p), QString::fromLatin1(c.text)) << c.t.transactionId;
        EXPECT_EQ(p.remainderUnknown, c.unknown) << c.t.transactionId;
    }
    Payroll paidTwice;
    PaymentLine a(QStringLiteral("cash"), QStringLiteral("2026-05-02 10:00:00"));
    a.amount = 250.0;
    PaymentLine b(QStringLiteral("cash"), QStringLiteral("2026-05-09 10:00:00"));
    // The amount can also arrive as text, so the sum has to take both forms: 250 + 150.50 = 400.5.
    b.amount = QStringLiteral("150.50");
    paidTwice.paymentLines = {a, b};
    EXPECT_DOUBLE_EQ(payroll::paidSoFar(paidTwice), 400.5) << "amounts as numbers and as texts";
}

TEST(PayrollPayment, BatchesKeyedByEmployee)
{
    // Payrolls 11 and 12 both belong to employee 5, which sets up the clash of keys tested further
    // down.
    const QList<PayrollTransactionSummary> ts{summary(11, 5, "due", 100), summary(12, 5, "due", 50), summary(13, 6, "due", 10),
                                              summary(14, 7, "due", 10), summary(15, 8, "due", 10)};
    const QDateTime at(QDate(2026, 5, 31), QTime(17, 5, 9));
    const payroll::PaymentDraft card{at, QStringLiteral("card"), QStringLiteral("   "), std::nullopt};
    // The amounts belong to the payrolls by position: "100.00" to 11, "7" to 13, while 12 and 14
    // are empty and 15 is zero. With 12 left out, employee 5 occurs once and a single batch is
    // enough.
    const std::vector<payroll::PaymentBatch> one = payroll::paymentBatches(ts, {"100.00", "", "7", "", "0.00"}, card);
    ASSERT_EQ(one.size(), 1u) << "zero and empty boxes are left out";
    const QJsonObject payments = one[0].body.value("payments").toObject();
    EXPECT_EQ(payments.keys(), (QStringList{"5", "6"})) << "keyed by the employee, as the server reads it";
    EXPECT_EQ(one[0].transactionIds, (QList<int>{11, 13}));
    const QJsonObject first = payments.value("5").toObject();
    EXPECT_EQ(first.value("transaction_id"), QJsonValue(11));
    EXPECT_EQ(first.value("amount"), QJsonValue(100.0));
    EXPECT_EQ(first.value("method"), QJsonValue("card"));
    EXPECT_EQ(first.value("paid_on"), QJsonValue("2026-05-31 17:05:09"));
    EXPECT_TRUE(first.value("payment_note").isNull()) << "a blank note is null";
    EXPECT_TRUE(first.contains("account_id") && first.value("account_id").isNull());

    // Two payrolls of employee 5 (and a third one later in the list): never
    // two entries under one key, where the later would replace the earlier.
    QList<PayrollTransactionSummary> three = ts;
    three.append(summary(16, 5, "due", 10));
    // Each batch takes an employee at most once. Payrolls 11 and 13 go into the first; 12 is
    // employee 5 again and opens a second; 16 is employee 5 a third time and opens a third.
    // Payrolls 14 and 15 have no amount.
    const std::vector<payroll::PaymentBatch> split = payroll::paymentBatches(three, {"100", "12,345", "1", "", "", "3"}, card);
    ASSERT_EQ(split.size(), 3u);
    EXPECT_EQ(split[0].transactionIds, (QList<int>{11, 13}));
    EXPECT_EQ(split[1].transactionIds, (QList<int>{12}));
    EXPECT_EQ(split[2].transactionIds, (QList<int>{16}));
    EXPECT_EQ(split[1].body.value("payments").toObject().value("5").toObject().value("amount"), QJsonValue(12.34))
        << "12,345 is read as 12.34";
    EXPECT_EQ(split[2].body.value("payments").toObject().value("5").toObject().value("transaction_id"), QJsonValue(16));
    // The amounts still line up with the full list, although 11 and 13 are passed over by their
    // transaction ids. Payroll 12 is now the first of employee 5 and leads the first batch, and 16
    // follows in the second.
    const std::vector<payroll::PaymentBatch> rest = payroll::paymentBatches(three, {"100", "12,345", "1", "", "", "3"}, card, {11, 13});
    ASSERT_EQ(rest.size(), 2u) << "what was paid is skipped; the next payroll of employee 5 moves up";
    EXPECT_EQ(rest[0].transactionIds, (QList<int>{12}));
    EXPECT_EQ(rest[1].transactionIds, (QList<int>{16}));

    // Text that is no number counts as no amount. The result is an empty list, not a batch with
    // empty payments.
    EXPECT_TRUE(payroll::paymentBatches(ts, {"0", "0.00", "", ".", "abc"}, {at, "cash", "", std::nullopt}).empty())
        << "no amount above zero: nothing to send";
    // Fewer amounts than payrolls are accepted: only the first payroll has one here. If no batch
    // came back, at(0) would throw and fail the test instead of reading past the end. The note "
    // May " is sent trimmed.
    const QJsonObject noted = payroll::paymentBatches(ts, {"1"}, {at, "cash", " May ", std::nullopt}).at(0).body;
    EXPECT_EQ(noted.value("payments").toObject().value("5").toObject().value("payment_note"), QJsonValue("May"));
}

TEST(PayrollRecords, ReadAndWritten)
{
    const QJsonObject payroll{{"id", 4}, {"transactionDate", "2024-05-31"}, {"finalTotal", 10.5}};
    const Payroll p = Payroll::fromJson(payroll);
    EXPECT_TRUE(p.paymentLines.isEmpty());
    // A date without a time is read as midnight of that day.
    EXPECT_EQ(p.transactionDate, QDateTime(QDate(2024, 5, 31), QTime(0, 0)));
    EXPECT_TRUE(p.toJson().value("paymentLines").isArray()) << "the payments are always written";
    // A date in another form throws; it is not guessed at or left empty.
    EXPECT_THROW(Payroll::fromJson({{"id", 4}, {"transactionDate", "31/05/2024"}}), std::exception);

    const AllowanceDeduction e = AllowanceDeduction::fromJson({{"id", 1}, {"description", "Bonus"}, {"type", "allowance"},
                                                               {"amount", 12.5}, {"amountType", "fixed"},
                                                               {"employeeIds", QJsonArray{3, 12.9}}});
    // A fractional id is cut and not rounded: 12.9 gives 12.
    EXPECT_EQ(e.employeeIds, (QList<int>{3, 12}));
    EXPECT_THROW(AllowanceDeduction::fromJson({{"id", 1}, {"description", "Bonus"}, {"type", "allowance"}, {"amount", 1}}),
                 std::exception)
        << "an entry without its amount type";
    // A missing percent is not the same as a percent of 0, so two lines that differ only in this
    // are not equal.
    EXPECT_NE((AllowanceDeductionItem{"A", 1.0, "fixed", std::nullopt}), (AllowanceDeductionItem{"A", 1.0, "fixed", 0.0}));
    EXPECT_EQ(fixedLine(100, "Bonus").toString(), QStringLiteral("AllowanceDeductionItem(name: Bonus, amount: 100.0, type: fixed, percent: null)"));
}

} // namespace

namespace {
TEST(PayrollLog, SalariesAndBankDetailsAreMasked)
{
    // Pay figures appear here as text, as a number, and inside nested objects and lists, so
    // masking the top level or only one kind of value would not pass.
    const QByteArray answer = R"({"id":4,"employee_name":"Nadia Cole","final_total":"2964.00",
        "essentials_amount_per_unit_duration":150,"bank_details":{"account_number":"DE44 5001"},
        "transaction_for":{"id":2,"id_proof_number":"X123"},"payment_lines":[{"amount":"100"}],
        "allowances_details":[{"name":"Bonus","amount":100}]})";
    const QString logged = log_masking::maskedPayText(answer);
    // Each piece is searched for anywhere in the logged text, so a figure that is only partly
    // masked fails as well. "100" stands in two places, a payment line and an allowance, and both
    // must be gone.
    for (const char* secret : {"2964", "150", "DE44", "X123", "100"})
        EXPECT_FALSE(logged.contains(QLatin1String(secret))) << secret << " in " << logged.toStdString();
    // The employee's name stays, so a log line can still be matched to its payroll.
    EXPECT_TRUE(logged.contains(QStringLiteral("Nadia Cole")));
    EXPECT_TRUE(log_masking::isPayrollPath(QStringLiteral("/desktopapi/api/payrolls/group/3/add-payment")));
    EXPECT_FALSE(log_masking::isPayrollPath(QStringLiteral("/desktopapi/api/sells")));
}
} // namespace
