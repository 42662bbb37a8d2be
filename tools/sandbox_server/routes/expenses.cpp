// Expenses and their categories: "/expense-categories" (the tree, its
// sub-categories and writes) and "/expense" (the paged list with search,
// details, create, update and delete). A cash payment of an expense made by a
// user with an open register is booked on that register, as the business
// server does. Deleting a category deletes its sub-categories.

#include "sandbox_server/resource.h"
#include "sandbox_server/routes/presenters.h"
#include "sandbox_server/routes/route_values.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>

namespace sandbox {

namespace {

// The demo business's running expenses: 500 over the last 60 days at both
// locations, a few of them today (enough for the Expenses list's offline copy
// to take several pages), so that the Expenses list, the dashboard,
// the expense report and profit and loss all count the same ones.
void seedDemoExpenses(SandboxDatabase& db)
{
    // One sort of running cost. subCategory is an SqlValue because it can be NULL, for costs
    // booked on a main category only.
    struct Kind {
        long long category;
        SqlValue subCategory;
        const char* note;
    };
    // The numbers are ids of the categories that ensureExpenseTables inserts: 2 and 3 are children
    // of 1, and 4 is a main category. Changing the ids there means changing them here.
    const Kind kinds[] = {{1, 2LL, "Power bill"}, {1, 3LL, "Water bill"}, {4, sqlNull(), "Cleaning supplies"},
                          {1, sqlNull(), "Internet and phone"}};
    const long long people[] = {1, 2}; // Alex Morgan, Casey Lin
    // Taken once, so that all 500 dates count back from the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    // One transaction for all rows: the check in ensureExpenseTables looks for a single 'EP2025/'
    // row, so a half-written set would count as complete and not be filled up later.
    db.transaction([&](SQLite::Database&) {
        for (int i = 0; i < 500; ++i) {
            // Steps of 173 minutes, shifted by 0 to 44 minutes, starting 10 minutes ago. Row 0 is
            // 10 minutes old, row 1 is 173 + 11 + 10 = 194 minutes old, and row 499 is 86381
            // minutes old, just under 60 days. Neighbours lie 129 or 184 minutes apart, so a
            // higher i is always an older expense.
            const QDateTime at = now.addSecs(-qint64(i) * 173 * 60 - qint64(i % 5) * 11 * 60 - 600);
            const Kind& kind = kinds[i % 4];
            // Whole part from 3 to 42, with i % 100 as the cents. For i = 3, 111 % 40 = 31, which
            // gives 34.03.
            const double total = 3.0 + double((i * 37) % 40) + double(i % 100) / 100.0;
            // Paid, paid, due, half paid, in turn.
            const int pay = i % 4;
            // Times 50, rounded, then divided by 100 is half the total in whole cents. As the kind
            // is also chosen by i % 4, each kind keeps one status: the power and water bills are
            // paid, cleaning supplies are due, internet and phone is half paid.
            const double paid = pay == 2 ? 0.0 : pay == 3 ? std::round(total * 50.0) / 100.0 : total;
            const std::string status = pay == 2 ? "due" : pay == 3 ? "partial" : "paid";
            // The same JSON shape that createExpense stores, so expenseJson reads both alike. A
            // due expense gets an empty array, since payment_json may not be NULL.
            const std::string payments =
                paid > 0 ? QStringLiteral(R"([{"amount":%1,"method":"%2"}])").arg(paid).arg(QLatin1String(i % 3 == 0 ? "card" : "cash")).toStdString()
                         : std::string("[]");
            // The created and updated stamps are in UTC, while transaction_date below is written
            // from the same moment in local time.
            const std::string stamp = at.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.000000Z")).toStdString();
            // Ids run from 200004 to 200503, right after the three fixed rows. Locations alternate
            // by row and people by pairs of rows, so both people have expenses at both locations.
            // The 'EP2025/' prefix is what ensureExpenseTables looks for to see that this has run.
            db.exec("INSERT INTO expenses (id, business_id, location_id, ref_no, transaction_date, final_total, expense_category_id, "
                    "expense_sub_category_id, additional_notes, payment_status, created_by, expense_for, payment_json, created_at, "
                    "updated_at) VALUES (?, 1, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?)",
                    {200004LL + i, 1LL + i % 2, "EP2025/" + std::to_string(10000 + i),
                     at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString(), total, kind.category, kind.subCategory,
                     std::string(kind.note), status, people[(i / 2) % 2], payments, stamp, stamp});
        }
    });
}

// Creates what the handlers below need and fills it once. It runs at server start and again at the
// top of each handler, so every step must do no harm when repeated. The order matters: tables
// first, then categories, then the expenses that name them. Because the categories are seeded
// whenever their table is empty, deleting the last one brings the seeded ones back on the next
// request.
void ensureExpenseTables(SandboxDatabase& db)
{
    // parent_id is NULL for a main category. It is no foreign key, so the handlers keep the tree
    // in order themselves: readCategory checks the parent and deleteExpenseCategory removes the
    // children.
    db.exec(R"SQL(
CREATE TABLE IF NOT EXISTS expense_categories (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, name TEXT NOT NULL, code TEXT,
  parent_id INTEGER, created_at TEXT, updated_at TEXT)
)SQL");
    // payment_json holds the payments as an array of objects with amount and method.
    // payment_status is worked out from them by readExpense and stored beside them, so a write
    // that changes one must change the other. AUTOINCREMENT goes on from the highest id used:
    // after both seeds the first created expense is 200504.
    db.exec(R"SQL(
CREATE TABLE IF NOT EXISTS expenses (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, location_id INTEGER NOT NULL,
  ref_no TEXT, transaction_date TEXT NOT NULL, final_total REAL NOT NULL, expense_category_id INTEGER,
  contact_id INTEGER, additional_notes TEXT, payment_status TEXT NOT NULL, created_by INTEGER NOT NULL,
  payment_json TEXT NOT NULL, created_at TEXT, updated_at TEXT, expense_sub_category_id INTEGER,
  expense_for INTEGER, type TEXT NOT NULL DEFAULT 'expense', is_recurring INTEGER NOT NULL DEFAULT 0,
  recur_interval INTEGER, recur_interval_type TEXT, recur_repetitions INTEGER)
)SQL");
    // The names that the update and delete handlers ask for. They must be in the table before the
    // next statement, which looks them up by name.
    db.exec("INSERT OR IGNORE INTO permissions (name) VALUES ('expense.edit'), ('expense.delete')");
    // Pairs each role named 'Admin' with both permissions. NOT EXISTS keeps repeated runs from
    // adding a pair twice; it also means that a grant taken away from Admin returns with the next
    // request.
    db.exec(R"SQL(
INSERT INTO role_has_permissions (role_id, permission_id)
  SELECT r.id, p.id FROM roles r, permissions p WHERE r.name = 'Admin' AND p.name IN ('expense.edit', 'expense.delete')
  AND NOT EXISTS (SELECT 1 FROM role_has_permissions x WHERE x.role_id = r.id AND x.permission_id = p.id)
)SQL");
    // Fixed ids, because the seeded expenses refer to them. Category 5 belongs to business 2, so a
    // user of business 1 should neither see it nor be able to use it.
    if (!db.row("SELECT 1 FROM expense_categories LIMIT 1"))
        db.exec(R"SQL(
INSERT INTO expense_categories (id, business_id, name, code, parent_id, created_at, updated_at) VALUES
  (1, 1, 'Utilities', 'UT', NULL, '2024-01-02T08:00:00.000000Z', '2024-01-02T08:00:00.000000Z'),
  (2, 1, 'Electricity', NULL, 1, '2024-01-02T08:00:00.000000Z', '2024-01-02T08:00:00.000000Z'),
  (3, 1, 'Water', NULL, 1, '2024-01-02T08:00:00.000000Z', '2024-01-02T08:00:00.000000Z'),
  (4, 1, 'Cleaning', 'CL', NULL, '2024-01-02T08:00:00.000000Z', '2024-01-02T08:00:00.000000Z'),
  (5, 2, 'Other business', NULL, NULL, '2024-01-02T08:00:00.000000Z', '2024-01-02T08:00:00.000000Z');
)SQL");
    // The business server keeps expenses and purchases in one table of
    // transactions, so an id names one of them only: the purchase-side lists
    // show these expenses among their rows (ids from 100001 are their seeded
    // rows), and these ids start past them.
    if (!db.row("SELECT 1 FROM expenses LIMIT 1"))
        db.exec(R"SQL(
INSERT INTO expenses (id, business_id, location_id, ref_no, transaction_date, final_total, expense_category_id,
  expense_sub_category_id, additional_notes, payment_status, created_by, expense_for, payment_json, created_at, updated_at) VALUES
  (200001, 1, 1, 'EP2024/0001', '2024-02-01 09:15:00', 120.5, 1, 2, 'February power bill', 'paid', 1, 1,
   '[{"amount":120.5,"method":"cash"}]', '2024-02-01T09:15:00.000000Z', '2024-02-01T09:15:00.000000Z'),
  (200002, 1, 2, 'EP2024/0002', '2024-02-03 14:00:00', 45, 4, NULL, 'Floor cleaning', 'paid', 1, 1,
   '[{"amount":45,"method":"card"}]', '2024-02-03T14:00:00.000000Z', '2024-02-03T14:00:00.000000Z'),
  (200003, 1, 2, 'EP2024/0003', '2024-02-05 11:30:00', 30, 1, 3, NULL, 'paid', 1, 1,
   '[{"amount":30,"method":"cash"}]', '2024-02-05T11:30:00.000000Z', '2024-02-05T11:30:00.000000Z');
)SQL");
    // Checked apart from the three fixed rows, so a database that already has those still gets the
    // demo set. The prefix must stay the one seedDemoExpenses writes: otherwise the next call
    // would insert the same ids again and fail on the primary key.
    if (!db.row("SELECT 1 FROM expenses WHERE ref_no LIKE 'EP2025/%' LIMIT 1"))
        seedDemoExpenses(db);
}

// Builds one category with everything below it, calling itself for each child. It searches the
// rows already loaded instead of asking the database per level. With the seeded rows, category 1
// gets 2 and 3 as subCategories, and each of those gets an empty array, so the key is present at
// every level.
QJsonObject expenseCategoryJson(const QJsonObject& row, const QJsonArray& all)
{
    QJsonObject o = camelKeys(row);
    QJsonArray subs;
    for (const QJsonValue& v : all)
        if (v.toObject().value(QStringLiteral("parent_id")) == row.value(QStringLiteral("id")))
            subs.append(expenseCategoryJson(v.toObject(), all));
    o.insert(QStringLiteral("subCategories"), subs);
    return o;
}

void listExpenseCategories(Call& call)
{
    ensureExpenseTables(call.ctx.db());
    const QJsonArray all = call.ctx.db().rows("SELECT * FROM expense_categories WHERE business_id = ? ORDER BY id",
                                              {call.me().businessId});
    // Only rows without a parent start a tree; the others appear inside their parent, so none is
    // listed twice.
    QJsonArray roots;
    for (const QJsonValue& v : all)
        if (v.toObject().value(QStringLiteral("parent_id")).isNull())
            roots.append(expenseCategoryJson(v.toObject(), all));
    call.json(200, QJsonObject{{QStringLiteral("data"), roots}});
}

// Takes only a JSON number. A missing key, null or text such as "5" becomes NULL without an error,
// unlike checkCategory, which refuses a wrong type. Also used for the recurrence interval and
// repetitions, which are plain numbers and not ids.
SqlValue optionalIdOf(const QJsonObject& body, const QString& key)
{
    const QJsonValue v = body.value(key);
    return v.isDouble() ? SqlValue(intOf(v)) : sqlNull();
}

// The columns an expense's create or update writes, checked as the business server does.
struct ExpenseInput {
    long long locationId = 0;
    double amount = 0;
    // Kept as the text that was sent, once readExpense has found it to be a real date in the
    // stored format.
    std::string date;
    // These stay NULL unless the request gives a value. An update writes them all, so a key left
    // out of the request clears its column.
    SqlValue category = sqlNull(), subCategory = sqlNull(), refNo = sqlNull(), notes = sqlNull(), contact = sqlNull(),
             expenseFor = sqlNull(), recurInterval = sqlNull(), recurType = sqlNull(), recurRepetitions = sqlNull();
    // Becomes "expense_refund" for a refund. The amount stays positive either way, so only this
    // tells the two apart.
    std::string type = "expense";
    long long recurring = 0;
    QJsonArray payments;
    // "paid", "partial" or "due", worked out from the payments and never read from the request.
    std::string status;
};

// A missing or null key leaves out as it was, which is NULL for both callers' fields. An id of
// another business gets the same answer as an unknown one: a user of business 1 who sends 5 is
// told that the selection is invalid.
void checkCategory(Call& call, const QJsonObject& body, const QString& key, SqlValue& out)
{
    const QJsonValue v = body.value(key);
    if (v.isUndefined() || v.isNull())
        return;
    if (!v.isDouble()
        || !call.ctx.db().row("SELECT 1 FROM expense_categories WHERE id = ? AND business_id = ?", {intOf(v), call.me().businessId}))
        throw HttpError::validation(key.toStdString(), "The selected " + key.toStdString() + " is invalid.");
    out = intOf(v);
}

// Reads and checks the whole body for both create and update. The first failed check throws, so a
// client sees one error at a time, in the order used here. It writes nothing, and its callers run
// it before their own writes, so a refused request leaves the tables unchanged.
ExpenseInput readExpense(Call& call, const QJsonObject& body)
{
    ExpenseInput in;
    const long long business = call.me().businessId;
    const QJsonValue location = body.value(QStringLiteral("location_id"));
    if (!location.isDouble())
        throw HttpError::validation("location_id", "The location id field is required.");
    in.locationId = intOf(location);
    if (!call.ctx.db().row("SELECT 1 FROM business_locations WHERE id = ? AND business_id = ?", {in.locationId, business}))
        throw HttpError::validation("location_id", "The selected location id is invalid.");

    const QJsonValue total = body.value(QStringLiteral("final_total"));
    // The total may come as a number or as text: "12.50" gives 12.5. Text that is no number
    // converts to 0 and is refused below. Writing the test as !(amount > 0) also refuses NaN, for
    // which amount <= 0 would be false.
    in.amount = total.isString() ? total.toString().toDouble() : total.toDouble();
    if ((!total.isDouble() && !total.isString()) || !(in.amount > 0))
        throw HttpError::validation("final_total", "The final total must be greater than 0.");

    // An impossible date such as 2024-02-30 fails here too. The fixed width format matters beyond
    // this check: listExpenses sorts the column as text, and that is in time order only while
    // every row has this form.
    const QString dateText = body.value(QStringLiteral("transaction_date")).toString();
    if (!QDateTime::fromString(dateText, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid())
        throw HttpError::validation("transaction_date", "The transaction date does not match the format Y-m-d H:i:s.");
    in.date = dateText.toStdString();

    checkCategory(call, body, QStringLiteral("expense_category_id"), in.category);
    checkCategory(call, body, QStringLiteral("expense_sub_category_id"), in.subCategory);

    const QJsonValue paymentValue = body.value(QStringLiteral("payment"));
    // The key may be left out, which gives an empty array and so a "due" expense. An explicit null
    // is refused, as it is neither undefined nor an array.
    if (!paymentValue.isUndefined() && !paymentValue.isArray())
        throw HttpError::validation("payment", "The payment must be an array.");
    in.payments = paymentValue.toArray();
    double paid = 0;
    // One bad line refuses the whole request. Later code relies on this and reads amount and
    // method without checking them again.
    for (const QJsonValue& p : in.payments) {
        const QJsonObject line = p.toObject();
        if (!p.isObject() || !line.value(QStringLiteral("amount")).isDouble()
            || line.value(QStringLiteral("method")).toString().isEmpty())
            throw HttpError::validation("payment", "Each payment needs an amount and a method.");
        paid += line.value(QStringLiteral("amount")).toDouble();
    }
    // The 0.001 absorbs rounding in the sum: ten payments of 0.1 add up to slightly less than 1.0
    // but still pay a total of 1. It is smaller than a cent, so 99.99 paid on 100 is "partial".
    // Paying too much counts as "paid".
    in.status = paid + 0.001 >= in.amount ? "paid" : (paid > 0 ? "partial" : "due");

    in.refNo = trimmedTextOrNull(body, QStringLiteral("ref_no"));
    in.notes = trimmedTextOrNull(body, QStringLiteral("additional_notes"));
    in.contact = optionalIdOf(body, QStringLiteral("contact_id"));
    in.expenseFor = optionalIdOf(body, QStringLiteral("expense_for"));
    // Only the number 1 sets this flag and the next one; toInt() turns a JSON true into 0.
    if (body.value(QStringLiteral("is_refund")).toInt() == 1)
        in.type = "expense_refund";
    // The recurrence fields are read only with the flag set, so an update without it also clears
    // an earlier interval, type and repetitions.
    if (body.value(QStringLiteral("is_recurring")).toInt() == 1) {
        in.recurring = 1;
        in.recurInterval = optionalIdOf(body, QStringLiteral("recur_interval"));
        in.recurType = trimmedTextOrNull(body, QStringLiteral("recur_interval_type"));
        in.recurRepetitions = optionalIdOf(body, QStringLiteral("recur_repetitions"));
    }
    return in;
}

// Reads the expense afresh and shapes it for the client: with details for a single expense,
// without for a row of the list. A missing expense and one of another business both end in the
// same 404, which is why update and delete call this first just for the check. After a write it
// shows what was really stored.
QJsonObject expenseJson(Call& call, long long id, bool details)
{
    const std::optional<QJsonObject> found =
        call.ctx.db().row("SELECT * FROM expenses WHERE id = ? AND business_id = ?", {id, call.me().businessId});
    if (!found)
        throw HttpError(404, "Expense not found.");
    const QJsonObject row = *found;
    QJsonObject data = camelKeys(row);
    // The raw JSON text stays inside the server; with details its content goes out as
    // paymentLines.
    data.remove(QStringLiteral("paymentJson"));
    data.remove(QStringLiteral("expenseFor"));
    // Stored "2024-02-01 09:15:00" goes out as "2024-02-01T09:15:00", with no time zone added.
    const QDateTime date =
        QDateTime::fromString(row.value(QStringLiteral("transaction_date")).toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    data.insert(QStringLiteral("transactionDate"), date.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    // The client gets an object with the id instead of the bare number, and no expenseFor key at
    // all when the column is NULL.
    if (!row.value(QStringLiteral("expense_for")).isNull())
        data.insert(QStringLiteral("expenseFor"), QJsonObject{{QStringLiteral("id"), row.value(QStringLiteral("expense_for"))}});
    // Gives null for no category and also for one deleted since, because deleting a category
    // leaves its id on the expenses. The query needs no business condition: checkCategory made
    // sure of that when the id was written.
    const auto nameOf = [&call](const QJsonValue& id) -> QJsonValue {
        if (id.isNull())
            return QJsonValue::Null;
        const auto r = call.ctx.db().row("SELECT name FROM expense_categories WHERE id = ?", {intOf(id)});
        return r ? r->value(QStringLiteral("name")) : QJsonValue(QJsonValue::Null);
    };
    if (details) {
        // Each payment as the business server lists it: a payment row of
        // the expense's transaction, paid on the expense's date.
        QJsonArray lines;
        // Payments have no ids of their own, so one is made from the expense's id and the
        // position: the first payment of 200001 is 20000101. Ids stay distinct across expenses up
        // to 100 payments each.
        int n = 0;
        for (const QJsonValue& p :
             QJsonDocument::fromJson(row.value(QStringLiteral("payment_json")).toString().toUtf8()).array()) {
            const QJsonObject paid = p.toObject();
            lines.append(QJsonObject{{QStringLiteral("id"), id * 100 + ++n},
                                     {QStringLiteral("transactionId"), id},
                                     {QStringLiteral("businessId"), row.value(QStringLiteral("business_id"))},
                                     {QStringLiteral("isReturn"), false},
                                     {QStringLiteral("amount"), paid.value(QStringLiteral("amount"))},
                                     {QStringLiteral("method"), paid.value(QStringLiteral("method"))},
                                     {QStringLiteral("paidOn"), row.value(QStringLiteral("transaction_date"))},
                                     {QStringLiteral("createdBy"), row.value(QStringLiteral("created_by"))},
                                     {QStringLiteral("note"), paid.value(QStringLiteral("note")).isString()
                                                                  ? paid.value(QStringLiteral("note"))
                                                                  : QJsonValue(QJsonValue::Null)},
                                     {QStringLiteral("paymentRefNo"), QJsonValue::Null}});
        }
        data.insert(QStringLiteral("paymentLines"), lines);
        data.remove(QStringLiteral("additionalNotes"));
        data.insert(QStringLiteral("additionalNotes"), row.value(QStringLiteral("additional_notes")));
    } else {
        // The list calls the same text "notes", and adds the category names, which the details
        // leave out.
        data.remove(QStringLiteral("additionalNotes"));
        data.insert(QStringLiteral("notes"), row.value(QStringLiteral("additional_notes")));
        data.insert(QStringLiteral("categoryName"), nameOf(row.value(QStringLiteral("expense_category_id"))));
        data.insert(QStringLiteral("subCategoryName"), nameOf(row.value(QStringLiteral("expense_sub_category_id"))));
        data.remove(QStringLiteral("createdAt"));
        data.remove(QStringLiteral("updatedAt"));
    }
    return data;
}

// Checks permission and input first, then stores the expense and its register entries together,
// and answers with the stored expense in the detailed form.
void createExpense(Call& call)
{
    call.requirePermission("expense.add");
    ensureExpenseTables(call.ctx.db());
    const QJsonObject body = call.input();
    const long long business = call.me().businessId;
    const ExpenseInput in = readExpense(call, body);

    const std::string now = nowUtcMillis();
    // The number, the expense and the register entries belong to one transaction, so a failure
    // while booking the cash does not leave an expense that the register knows nothing of.
    const long long id = call.ctx.db().transaction([&](SQLite::Database&) {
        // Numbered by the server when none is given, as the business server does.
        SqlValue refNo = in.refNo;
        // An empty variant means no reference number was given. The number is the count of all the
        // business's expenses, of any year, plus one, padded to four digits: the 503 seeded ones
        // are followed by "0504" after the current year. Beyond 9999 it simply grows longer.
        if (std::holds_alternative<std::monostate>(refNo)) {
            const auto count = call.ctx.db().row("SELECT COUNT(*) AS n FROM expenses WHERE business_id = ?", {business});
            refNo = QStringLiteral("EP%1/%2")
                        .arg(QDate::currentDate().year())
                        .arg(intOf(count->value(QStringLiteral("n"))) + 1, 4, 10, QLatin1Char('0'))
                        .toStdString();
        }
        const long long expenseId = call.ctx.db().insert(
            "INSERT INTO expenses (business_id, location_id, ref_no, transaction_date, final_total, expense_category_id, "
            "contact_id, additional_notes, payment_status, created_by, payment_json, created_at, updated_at, "
            "expense_sub_category_id, expense_for, type, is_recurring, recur_interval, recur_interval_type, recur_repetitions) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {business, in.locationId, refNo, in.date, in.amount, in.category, in.contact, in.notes, in.status,
             call.me().id, QJsonDocument(in.payments).toJson(QJsonDocument::Compact).toStdString(), now, now,
             in.subCategory, in.expenseFor, in.type, in.recurring, in.recurInterval, in.recurType, in.recurRepetitions});
        // If the user has several open registers, the one with the highest id is taken. With none
        // open, the expense is still created and nothing is booked.
        const auto open = call.ctx.db().row(
            "SELECT id FROM cash_registers WHERE business_id = ? AND user_id = ? AND status = 'open' ORDER BY id DESC LIMIT 1",
            {business, call.me().id});
        if (open)
            for (const QJsonValue& p : in.payments) {
                const QJsonObject line = p.toObject();
                // The method is compared exactly, so only lower-case "cash" is booked. An expense
                // paid partly by card books just its cash lines, each as a row of its own.
                if (line.value(QStringLiteral("method")).toString() != QLatin1String("cash"))
                    continue;
                call.ctx.db().insert(
                    "INSERT INTO cash_register_transactions (cash_register_id, amount, pay_method, type, transaction_type, "
                    "transaction_id, created_at, updated_at) VALUES (?, ?, 'cash', 'debit', 'expense', ?, ?, ?)",
                    {intOf(open->value(QStringLiteral("id"))), line.value(QStringLiteral("amount")).toDouble(), expenseId,
                     now, now});
            }
        return expenseId;
    });
    call.json(201, QJsonObject{{QStringLiteral("data"), expenseJson(call, id, true)}});
}

void listExpenses(Call& call)
{
    ensureExpenseTables(call.ctx.db());
    // Out-of-range values are moved to the nearest allowed one instead of being refused:
    // per_page=0 becomes 1, and 5000 becomes 1000.
    const long long perPage = std::clamp(call.intParam("per_page", 15), 1LL, 1000LL);
    const long long page = std::max(call.intParam("page", 1), 1LL);
    const std::string search = call.param("search").value_or("");
    // Loads the ids of all matches, as the reply needs their total; the full rows are read below
    // for the requested page only. An empty search makes the first condition true and lists
    // everything. Sorting by id after the date keeps expenses of the same second in a fixed order,
    // so none moves between pages.
    const QJsonArray all = call.ctx.db().rows(
        "SELECT id FROM expenses WHERE business_id = ? AND (? = '' OR ref_no LIKE '%' || ? || '%' "
        "OR additional_notes LIKE '%' || ? || '%') ORDER BY transaction_date DESC, id DESC",
        {call.me().businessId, search, search, search});
    QJsonArray items;
    // With 503 expenses and 15 per page, page 2 covers indexes 15 to 29 and page 34 covers 495 to
    // 502. A page past the end runs no step and returns an empty list.
    for (long long i = (page - 1) * perPage; i < std::min<long long>(all.size(), page * perPage); ++i)
        items.append(expenseJson(call, intOf(all.at(i).toObject().value(QStringLiteral("id"))), false));
    call.json(200, paginated(items, int(page), int(perPage), int(all.size()), call.ctx.baseUrl() + "/desktopapi/api/expense"));
}

void showExpense(Call& call)
{
    ensureExpenseTables(call.ctx.db());
    call.json(200, QJsonObject{{QStringLiteral("data"), expenseJson(call, call.pathId(1), true)}});
}

// Replaces all editable columns instead of merging: a key left out becomes NULL or its default,
// and a missing ref_no is not numbered anew as it is on create. The business, the creator and the
// creation time are kept.
void updateExpense(Call& call)
{
    call.requirePermission("expense.edit");
    ensureExpenseTables(call.ctx.db());
    const long long id = call.pathId(1);
    expenseJson(call, id, true); // 404 for another business's or a missing expense
    const ExpenseInput in = readExpense(call, call.input());
    // The condition on id alone is enough, as expenseJson has just confirmed that the expense
    // belongs to the caller's business.
    call.ctx.db().exec(
        "UPDATE expenses SET location_id = ?, ref_no = ?, transaction_date = ?, final_total = ?, expense_category_id = ?, "
        "contact_id = ?, additional_notes = ?, payment_status = ?, payment_json = ?, updated_at = ?, "
        "expense_sub_category_id = ?, expense_for = ?, type = ?, is_recurring = ?, recur_interval = ?, "
        "recur_interval_type = ?, recur_repetitions = ? WHERE id = ?",
        {in.locationId, in.refNo, in.date, in.amount, in.category, in.contact, in.notes, in.status,
         QJsonDocument(in.payments).toJson(QJsonDocument::Compact).toStdString(), nowUtcMillis(), in.subCategory, in.expenseFor,
         in.type, in.recurring, in.recurInterval, in.recurType, in.recurRepetitions, id});
    call.json(200, QJsonObject{{QStringLiteral("data"), expenseJson(call, id, true)}});
}

void deleteExpense(Call& call)
{
    call.requirePermission("expense.delete");
    ensureExpenseTables(call.ctx.db());
    const long long id = call.pathId(1);
    // Called for its 404: the DELETE below names only the id, and would succeed quietly when no
    // row matches.
    expenseJson(call, id, true);
    call.ctx.db().exec("DELETE FROM expenses WHERE id = ?", {id});
    call.json(200, QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("message"), QStringLiteral("Expense deleted.")}});
}

// The category counterpart of the check in expenseJson: update and delete call it before they
// write by id alone, and create and update use it to read back the stored row for the reply.
QJsonObject categoryRow(Call& call, long long id)
{
    const auto row = call.ctx.db().row("SELECT * FROM expense_categories WHERE id = ? AND business_id = ?", {id, call.me().businessId});
    if (!row)
        throw HttpError(404, "Expense category not found.");
    return *row;
}

// "name" required; "parent_id" a category of this business (not itself), or null.
void readCategory(Call& call, const QJsonObject& body, std::optional<long long> self, std::string& name, SqlValue& code,
                  SqlValue& parent)
{
    // Fills the three results for create and update. Create passes no self, as a new category has
    // no id to compare with yet.
    const QJsonValue n = body.value(QStringLiteral("name"));
    if (!n.isString() || n.toString().trimmed().isEmpty())
        throw HttpError::validation("name", "The name field is required.");
    name = n.toString().trimmed().toStdString();
    code = trimmedTextOrNull(body, QStringLiteral("code"));
    // With no parent_id in the body the category becomes a main one. On an update this moves a
    // sub-category to the top level, so a client must send the parent again to keep it.
    parent = sqlNull();
    const QJsonValue p = body.value(QStringLiteral("parent_id"));
    if (!p.isUndefined() && !p.isNull()) {
        // The type is tested first, so intOf sees only numbers. A category set as its own parent
        // would no longer be reached from any main category, and would vanish from the list.
        if (!p.isDouble() || (self && intOf(p) == *self)
            || !call.ctx.db().row("SELECT 1 FROM expense_categories WHERE id = ? AND business_id = ?",
                                  {intOf(p), call.me().businessId}))
            throw HttpError::validation("parent_id", "The selected parent id is invalid.");
        parent = intOf(p);
    }
}

// Has the same shape as an entry of the tree, but subCategories is always empty: children are not
// looked up here. Only listExpenseCategories returns them.
QJsonObject plainCategoryJson(const QJsonObject& row)
{
    QJsonObject o = camelKeys(row);
    o.insert(QStringLiteral("subCategories"), QJsonArray());
    return o;
}

void createExpenseCategory(Call& call)
{
    // Categories share the permissions of expenses; there are none of their own.
    call.requirePermission("expense.add");
    ensureExpenseTables(call.ctx.db());
    std::string name;
    SqlValue code, parent;
    readCategory(call, call.input(), std::nullopt, name, code, parent);
    const std::string now = nowUtcMillis();
    const long long id = call.ctx.db().insert(
        "INSERT INTO expense_categories (business_id, name, code, parent_id, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?)",
        {call.me().businessId, name, code, parent, now, now});
    call.json(201, QJsonObject{{QStringLiteral("data"), plainCategoryJson(categoryRow(call, id))}});
}

void updateExpenseCategory(Call& call)
{
    call.requirePermission("expense.edit");
    ensureExpenseTables(call.ctx.db());
    const long long id = call.pathId(1);
    // Must come before the UPDATE, which has no business condition.
    categoryRow(call, id);
    std::string name;
    SqlValue code, parent;
    readCategory(call, call.input(), id, name, code, parent);
    call.ctx.db().exec("UPDATE expense_categories SET name = ?, code = ?, parent_id = ?, updated_at = ? WHERE id = ?",
                       {name, code, parent, nowUtcMillis(), id});
    call.json(200, QJsonObject{{QStringLiteral("data"), plainCategoryJson(categoryRow(call, id))}});
}

void deleteExpenseCategory(Call& call)
{
    call.requirePermission("expense.delete");
    ensureExpenseTables(call.ctx.db());
    const long long id = call.pathId(1);
    categoryRow(call, id);
    // Collects the category, its children, their children and so on, then deletes them in one
    // statement: for category 1 these are 1, 2 and 3. UNION drops ids already found, so the search
    // ends even if parents form a loop. Expenses are not touched and keep the deleted ids.
    call.ctx.db().exec(R"SQL(
WITH RECURSIVE tree(id) AS (SELECT ? UNION SELECT c.id FROM expense_categories c JOIN tree ON c.parent_id = tree.id)
DELETE FROM expense_categories WHERE id IN (SELECT id FROM tree))SQL",
                       {id});
    call.json(200, QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("message"), QStringLiteral("Category deleted.")}});
}

void listSubCategories(Call& call)
{
    ensureExpenseTables(call.ctx.db());
    const long long id = call.pathId(1);
    // Direct children only, by name, whereas the tree is ordered by id. An unknown parent gives an
    // empty list and not a 404.
    const QJsonArray rows = call.ctx.db().rows("SELECT * FROM expense_categories WHERE parent_id = ? AND business_id = ? ORDER BY name",
                                               {id, call.me().businessId});
    QJsonArray out;
    for (const QJsonValue& v : rows)
        out.append(plainCategoryJson(v.toObject()));
    call.json(200, QJsonObject{{QStringLiteral("data"), out}});
}

} // namespace

void declareExpenses(Resource& r)
{
    // Done at start, so the tables and demo expenses are there before the first expense request,
    // for other parts that read them. The routes let in any user; the handlers that write ask for
    // their permission themselves. Each handler that calls pathId(1) needs the (\d+) group in its
    // pattern.
    r.onStart([](SandboxContext& ctx) { ensureExpenseTables(ctx.db()); });
    r.get("/expense-categories", Access::User, listExpenseCategories);
    r.post("/expense-categories", Access::User, createExpenseCategory);
    r.get(R"(/expense-categories/sub-categories/(\d+))", Access::User, listSubCategories);
    r.put(R"(/expense-categories/(\d+))", Access::User, updateExpenseCategory);
    r.del(R"(/expense-categories/(\d+))", Access::User, deleteExpenseCategory);
    r.get("/expense", Access::User, listExpenses);
    r.post("/expense", Access::User, createExpense);
    r.get(R"(/expense/(\d+))", Access::User, showExpense);
    r.put(R"(/expense/(\d+))", Access::User, updateExpense);
    r.del(R"(/expense/(\d+))", Access::User, deleteExpense);
}

} // namespace sandbox
