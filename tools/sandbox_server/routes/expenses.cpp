// Expenses and their categories: "/expense-categories" (the tree) and
// "/expense" (create). A cash payment of an expense made by a user with an
// open register is booked on that register, as the business server does.

#include "sandbox_server/routes/presenters.h"
#include "sandbox_server/routes/routes.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>

namespace sandbox {

namespace {

void ensureTables(SandboxDatabase& db)
{
    db.exec(R"SQL(
CREATE TABLE IF NOT EXISTS expense_categories (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, name TEXT NOT NULL, code TEXT,
  parent_id INTEGER, created_at TEXT, updated_at TEXT)
)SQL");
    db.exec(R"SQL(
CREATE TABLE IF NOT EXISTS expenses (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, location_id INTEGER NOT NULL,
  ref_no TEXT, transaction_date TEXT NOT NULL, final_total REAL NOT NULL, expense_category_id INTEGER,
  contact_id INTEGER, additional_notes TEXT, payment_status TEXT NOT NULL, created_by INTEGER NOT NULL,
  payment_json TEXT NOT NULL, created_at TEXT, updated_at TEXT)
)SQL");
    if (!db.row("SELECT 1 FROM expense_categories LIMIT 1"))
        db.exec(R"SQL(
INSERT INTO expense_categories (id, business_id, name, code, parent_id, created_at, updated_at) VALUES
  (1, 1, 'Utilities', 'UT', NULL, '2024-01-02T08:00:00.000000Z', '2024-01-02T08:00:00.000000Z'),
  (2, 1, 'Electricity', NULL, 1, '2024-01-02T08:00:00.000000Z', '2024-01-02T08:00:00.000000Z'),
  (3, 1, 'Water', NULL, 1, '2024-01-02T08:00:00.000000Z', '2024-01-02T08:00:00.000000Z'),
  (4, 1, 'Cleaning', 'CL', NULL, '2024-01-02T08:00:00.000000Z', '2024-01-02T08:00:00.000000Z'),
  (5, 2, 'Other business', NULL, NULL, '2024-01-02T08:00:00.000000Z', '2024-01-02T08:00:00.000000Z');
)SQL");
}

std::string stamp() { return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString(); }

QJsonObject categoryJson(const QJsonObject& row, const QJsonArray& all)
{
    QJsonObject o = camelKeys(row);
    QJsonArray subs;
    for (const QJsonValue& v : all)
        if (v.toObject().value(QStringLiteral("parent_id")) == row.value(QStringLiteral("id")))
            subs.append(categoryJson(v.toObject(), all));
    o.insert(QStringLiteral("subCategories"), subs);
    return o;
}

void listCategories(Call& call)
{
    ensureTables(call.ctx.db());
    const QJsonArray all = call.ctx.db().rows("SELECT * FROM expense_categories WHERE business_id = ? ORDER BY id",
                                              {call.me().businessId});
    QJsonArray roots;
    for (const QJsonValue& v : all)
        if (v.toObject().value(QStringLiteral("parent_id")).isNull())
            roots.append(categoryJson(v.toObject(), all));
    call.json(200, QJsonObject{{QStringLiteral("data"), roots}});
}

std::optional<std::string> textOf(const QJsonObject& body, const QString& key)
{
    const QJsonValue v = body.value(key);
    if (v.isString() && !v.toString().trimmed().isEmpty())
        return v.toString().trimmed().toStdString();
    return std::nullopt;
}

void createExpense(Call& call)
{
    call.requirePermission("expense.add");
    ensureTables(call.ctx.db());
    const QJsonObject body = call.input();
    const long long business = call.me().businessId;

    const QJsonValue location = body.value(QStringLiteral("location_id"));
    if (!location.isDouble())
        throw HttpError::validation("location_id", "The location id field is required.");
    const long long locationId = intOf(location);
    if (!call.ctx.db().row("SELECT 1 FROM business_locations WHERE id = ? AND business_id = ?", {locationId, business}))
        throw HttpError::validation("location_id", "The selected location id is invalid.");

    const QJsonValue total = body.value(QStringLiteral("final_total"));
    const double amount = total.isString() ? total.toString().toDouble() : total.toDouble();
    if ((!total.isDouble() && !total.isString()) || !(amount > 0))
        throw HttpError::validation("final_total", "The final total must be greater than 0.");

    const QString dateText = body.value(QStringLiteral("transaction_date")).toString();
    const QDateTime date = QDateTime::fromString(dateText, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!date.isValid())
        throw HttpError::validation("transaction_date", "The transaction date does not match the format Y-m-d H:i:s.");

    SqlValue category = sqlNull();
    const QJsonValue categoryValue = body.value(QStringLiteral("expense_category_id"));
    if (!categoryValue.isUndefined() && !categoryValue.isNull()) {
        if (!categoryValue.isDouble()
            || !call.ctx.db().row("SELECT 1 FROM expense_categories WHERE id = ? AND business_id = ?",
                                  {intOf(categoryValue), business}))
            throw HttpError::validation("expense_category_id", "The selected expense category id is invalid.");
        category = intOf(categoryValue);
    }

    const QJsonValue paymentValue = body.value(QStringLiteral("payment"));
    if (!paymentValue.isUndefined() && !paymentValue.isArray())
        throw HttpError::validation("payment", "The payment must be an array.");
    const QJsonArray payments = paymentValue.toArray();
    double paid = 0;
    for (const QJsonValue& p : payments) {
        const QJsonObject line = p.toObject();
        if (!p.isObject() || !line.value(QStringLiteral("amount")).isDouble()
            || line.value(QStringLiteral("method")).toString().isEmpty())
            throw HttpError::validation("payment", "Each payment needs an amount and a method.");
        paid += line.value(QStringLiteral("amount")).toDouble();
    }
    const std::string status = paid + 0.001 >= amount ? "paid" : (paid > 0 ? "partial" : "due");

    SqlValue refNo = sqlNull(), notes = sqlNull();
    if (const auto t = textOf(body, QStringLiteral("ref_no")))
        refNo = *t;
    if (const auto t = textOf(body, QStringLiteral("additional_notes")))
        notes = *t;
    SqlValue contact = sqlNull();
    if (body.value(QStringLiteral("contact_id")).isDouble())
        contact = intOf(body.value(QStringLiteral("contact_id")));

    const std::string now = stamp();
    const long long id = call.ctx.db().transaction([&](SQLite::Database&) {
        const long long expenseId = call.ctx.db().insert(
            "INSERT INTO expenses (business_id, location_id, ref_no, transaction_date, final_total, expense_category_id, "
            "contact_id, additional_notes, payment_status, created_by, payment_json, created_at, updated_at) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {business, locationId, refNo, dateText.toStdString(), amount, category, contact, notes, status,
             call.me().id, QJsonDocument(payments).toJson(QJsonDocument::Compact).toStdString(), now, now});
        const auto open = call.ctx.db().row(
            "SELECT id FROM cash_registers WHERE business_id = ? AND user_id = ? AND status = 'open' ORDER BY id DESC LIMIT 1",
            {business, call.me().id});
        if (open)
            for (const QJsonValue& p : payments) {
                const QJsonObject line = p.toObject();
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

    const QJsonObject row = *call.ctx.db().row("SELECT * FROM expenses WHERE id = ?", {id});
    QJsonObject data = camelKeys(row);
    data.remove(QStringLiteral("paymentJson"));
    data.insert(QStringLiteral("type"), QStringLiteral("expense"));
    data.insert(QStringLiteral("isRecurring"), 0);
    data.insert(QStringLiteral("transactionDate"), date.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    call.json(201, QJsonObject{{QStringLiteral("data"), data}});
}

} // namespace

void registerExpenseRoutes(Routes& routes)
{
    routes.get("/expense-categories", Access::User, listCategories);
    routes.post("/expense", Access::User, createExpense);
}

} // namespace sandbox
