// Cash registers: the signed-in user's open register, opening, closing, the
// paged list with its filters and one register's details page.
//
//   GET "/cash-register/check-open" -> {"data": register or null}
//   POST "/cash-register" {"location_id", "status": "open", "initial_amount"} -> 201 {"data": register};
//       409 when the user already has an open register at that location
//   PUT "/cash-register/{id}" {"status": "close", "closing_amount", "total_card_slips", "total_cheques",
//       "closing_note"} -> {"data": register}; 404 unknown, 403 another user's, 409 already closed
//   GET "/cash-registers" ?page, per_page, status, user_ids ("1,2"), start_date, end_date (on the
//       opening date) -> {"data": [register...], "links", "meta"}
//   GET "/register-details/{id}" -> {"html": "..."}
//
// A register is answered in camelCase with its transactions; amounts are
// decimal texts. What was sold on credit is a "credit_sale" transaction and
// the register's "desktopTotalCreditSales".

#include "sandbox_server/routes/cash_registers.h"

#include "sandbox_server/resource.h"
#include "sandbox_server/routes/presenters.h"
#include "sandbox_server/routes/route_values.h"

#include <QJsonArray>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace sandbox {

namespace {

// Maps one cash_register_transactions row to its API form. It reads the columns by name, so the
// caller must select all of them, as registerJson does with SELECT *.
QJsonObject transactionJson(const QJsonObject& r)
{
    QJsonObject o;
    o.insert(QStringLiteral("id"), r.value(QStringLiteral("id")));
    o.insert(QStringLiteral("cashRegisterId"), r.value(QStringLiteral("cash_register_id")));
    // The REAL column goes out as text with exactly four decimals, so 12.5 becomes "12.5000".
    o.insert(QStringLiteral("amount"), QString::number(r.value(QStringLiteral("amount")).toDouble(), 'f', 4));
    o.insert(QStringLiteral("payMethod"), r.value(QStringLiteral("pay_method")));
    o.insert(QStringLiteral("type"), r.value(QStringLiteral("type")));
    o.insert(QStringLiteral("transactionType"), r.value(QStringLiteral("transaction_type")));
    o.insert(QStringLiteral("transactionId"), orNull(r.value(QStringLiteral("transaction_id"))));
    o.insert(QStringLiteral("createdAt"), orNull(r.value(QStringLiteral("created_at"))));
    o.insert(QStringLiteral("updatedAt"), orNull(r.value(QStringLiteral("updated_at"))));
    return o;
}

// Builds the answer for one register from a full cash_registers row. The row's id is used for two
// more queries, one for the transactions and one for the credit total, so a list page of 25
// registers runs 50 queries on top of its own.
QJsonObject registerJson(SandboxContext& ctx, const QJsonObject& r)
{
    QJsonObject o;
    // The first argument is the database column, the second the JSON key it is answered under.
    auto copy = [&](const char* column, const char* key) { o.insert(QLatin1String(key), orNull(r.value(QLatin1String(column)))); };
    copy("id", "id");
    copy("business_id", "businessId");
    copy("location_id", "locationId");
    copy("user_id", "userId");
    copy("status", "status");
    copy("closed_at", "closedAt");
    const QJsonValue amount = r.value(QStringLiteral("closing_amount"));
    o.insert(QStringLiteral("closingAmount"),
             amount.isDouble() ? QJsonValue(QString::number(amount.toDouble(), 'f', 4)) : QJsonValue());
    copy("total_card_slips", "totalCardSlips");
    copy("total_cheques", "totalCheques");
    copy("closing_note", "closingNote");
    copy("created_at", "createdAt");
    copy("updated_at", "updatedAt");
    QJsonArray list;
    // Ordering by id gives the order of booking, so the "initial" row written on opening comes
    // first.
    for (const QJsonValue& t : ctx.db().rows("SELECT * FROM cash_register_transactions WHERE cash_register_id = ? ORDER BY id",
                                             {intOf(r.value(QStringLiteral("id")))}))
        list.append(transactionJson(t.toObject()));
    o.insert(QStringLiteral("cashRegisterTransactions"), list);
    // What was sold on credit during the shift is no money movement: the
    // register states it as a total of its own.
    const auto credit = ctx.db().row("SELECT COALESCE(SUM(amount), 0) AS total FROM cash_register_transactions "
                                     "WHERE cash_register_id = ? AND transaction_type = 'credit_sale'",
                                     {intOf(r.value(QStringLiteral("id")))});
    // An aggregate without GROUP BY yields one row even when nothing matches, which is why credit
    // is dereferenced unchecked; COALESCE makes the total 0 in that case. This total is a JSON
    // number, unlike the four-decimal texts above.
    o.insert(QStringLiteral("desktopTotalCreditSales"), credit->value(QStringLiteral("total")).toDouble());
    return o;
}

// Finds the user's open register whatever its location. Since openRegister allows one per
// location, several can be open at once; the highest id, the one opened last, wins. The result is
// empty when none is open.
std::optional<QJsonObject> openRegisterOf(SandboxContext& ctx, long long businessId, long long userId)
{
    return ctx.db().row("SELECT * FROM cash_registers WHERE business_id = ? AND user_id = ? AND status = 'open' "
                        "ORDER BY id DESC LIMIT 1",
                        {businessId, userId});
}

// Having no open register is a normal answer here: status 200 with data null, not a 404.
void checkOpen(Call& call)
{
    const auto row = openRegisterOf(call.ctx, call.me().businessId, call.me().id);
    call.json(200, QJsonObject{{QStringLiteral("data"), row ? QJsonValue(registerJson(call.ctx, *row)) : QJsonValue()}});
}

// Checks the location, then the amount, then for a register already open, and writes only after
// all three pass.
void openRegister(Call& call)
{
    const QJsonObject body = call.jsonBody();
    const auto location = numberOf(body.value(QStringLiteral("location_id")));
    // Matching the business as well as the id rejects a location that exists but belongs to
    // another business.
    if (!location || !call.ctx.db().row("SELECT 1 FROM business_locations WHERE id = ? AND business_id = ?",
                                        {static_cast<long long>(*location), call.me().businessId}))
        throw HttpError::validation("location_id", "The selected location id is invalid.");
    const auto amount = numberOf(body.value(QStringLiteral("initial_amount")));
    // Zero is a valid opening amount; a missing or negative one is refused.
    if (!amount || *amount < 0)
        throw HttpError::validation("initial_amount", "The initial amount must be a number of at least 0.");
    const long long locationId = static_cast<long long>(*location);
    // The conflict is per location: with a register open at location 1 the user can still open one
    // at location 2, but a second at location 1 gets 409. This query is what holds the rule, as
    // the table declares no unique key for it.
    if (call.ctx.db().row("SELECT 1 FROM cash_registers WHERE business_id = ? AND user_id = ? AND location_id = ? AND status = 'open'",
                          {call.me().businessId, call.me().id, locationId}))
        throw HttpError(409, "You already have an open cash register at this location");
    const std::string now = nowUtcMillis();
    // The register and its opening cash are written in one transaction, so a failure of the second
    // insert does not leave a register without its "initial" row. The lambda's return value, the
    // new register's id, becomes the transaction's result.
    const long long id = call.ctx.db().transaction([&](SQLite::Database&) {
        const long long registerId = call.ctx.db().insert(
            "INSERT INTO cash_registers (business_id, location_id, user_id, status, created_at, updated_at) VALUES (?, ?, ?, 'open', ?, ?)",
            {call.me().businessId, locationId, call.me().id, now, now});
        // This row is written for an amount of 0 too. The cash_registers table has no column for
        // the opening amount, so it is stored only here.
        call.ctx.db().insert("INSERT INTO cash_register_transactions (cash_register_id, amount, pay_method, type, transaction_type, "
                             "created_at, updated_at) VALUES (?, ?, 'cash', 'credit', 'initial', ?, ?)",
                             {registerId, *amount, now, now});
        return registerId;
    });
    // The row is read back so that the answer shows what was stored, including the columns the
    // insert left NULL.
    call.json(201, QJsonObject{{QStringLiteral("data"),
                                registerJson(call.ctx, *call.ctx.db().row("SELECT * FROM cash_registers WHERE id = ?", {id}))}});
}

// Checks run from the register to the body: existence, owner, state, then the fields. An already
// closed register therefore answers 409 even when the body is invalid too.
void closeRegister(Call& call)
{
    const long long id = call.pathId(1);
    // With the business in the condition, another business's register looks unknown and gives 404,
    // while a colleague's register in the same business is found and gives 403 below.
    const auto row = call.ctx.db().row("SELECT * FROM cash_registers WHERE id = ? AND business_id = ?", {id, call.me().businessId});
    if (!row)
        throw HttpError(404, "Cash register not found.");
    if (intOf(row->value(QStringLiteral("user_id"))) != call.me().id)
        throw HttpError(403, "You can only close your own cash register.");
    if (row->value(QStringLiteral("status")).toString() == QLatin1String("close"))
        throw HttpError(409, "This cash register is already closed");
    const QJsonObject body = call.jsonBody();
    // Closing is the only change this route makes; any other status is refused, so a register
    // cannot be reopened through it.
    if (body.value(QStringLiteral("status")).toString() != QLatin1String("close"))
        throw HttpError::validation("status", "The selected status is invalid.");
    const auto amount = numberOf(body.value(QStringLiteral("closing_amount")));
    if (!amount)
        throw HttpError::validation("closing_amount", "The closing amount must be a number.");
    // A count that is missing or not a number is stored as NULL, which keeps "not given" apart
    // from a counted 0. Only closing_amount is mandatory.
    auto countOf = [&](const char* key) -> SqlValue {
        const auto n = numberOf(body.value(QLatin1String(key)));
        return n ? SqlValue(static_cast<long long>(*n)) : sqlNull();
    };
    const QJsonValue note = body.value(QStringLiteral("closing_note"));
    const std::string now = nowUtcMillis();
    // Once the status is 'close', neither openRegisterOf nor recordSellInRegister finds this
    // register, so later sales are no longer booked to it.
    call.ctx.db().exec("UPDATE cash_registers SET status = 'close', closed_at = ?, closing_amount = ?, total_card_slips = ?, "
                       "total_cheques = ?, closing_note = ?, updated_at = ? WHERE id = ?",
                       {now, *amount, countOf("total_card_slips"), countOf("total_cheques"),
                        note.isString() ? SqlValue(note.toString().toStdString()) : sqlNull(), now, id});
    // The HTTP status comes from the sandbox's fault settings, but the update has already run.
    // Whatever status is sent, the register stays closed, and repeating the request gets 409.
    call.json(call.ctx.faults().registerCloseStatus(),
              QJsonObject{{QStringLiteral("data"),
                           registerJson(call.ctx, *call.ctx.db().row("SELECT * FROM cash_registers WHERE id = ?", {id}))}});
}

// Lists the registers of the whole business, not just the caller's. Each filter appends its
// condition to where and its value to args in the same step; the placeholders are positional, so
// both must grow in the same order.
void listRegisters(Call& call)
{
    const int page = static_cast<int>(std::max(1LL, call.intParam("page", 1)));
    // Out-of-range sizes are clamped, not refused: 0 becomes 1 and 1000 becomes 500.
    const int perPage = static_cast<int>(std::clamp(call.intParam("per_page", 25), 1LL, 500LL));
    std::string where = " WHERE business_id = ?";
    SqlArgs args{call.me().businessId};
    if (const auto status = call.param("status"); status && !status->empty()) {
        where += " AND status = ?";
        args.push_back(*status);
    }
    // Each id gets its own placeholder: "1, 2" builds "?, ?" and adds 1 and 2 to args. A part such
    // as "x" fails the whole request.
    if (const auto ids = call.param("user_ids"); ids && !ids->empty()) {
        std::string in;
        for (const QString& part : QString::fromStdString(*ids).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            const long long v = part.trimmed().toLongLong(&ok);
            if (!ok)
                throw HttpError::validation("user_ids", "The user ids must be numbers.");
            in += in.empty() ? "?" : ", ?";
            args.push_back(v);
        }
        // A value of only commas has no parts, so in stays empty and the filter is left out.
        if (!in.empty())
            where += " AND user_id IN (" + in + ")";
    }
    // Only the first ten characters of created_at are compared, as text, so the dates must be
    // written YYYY-MM-DD for the order to hold. Both bounds are inclusive: the same day as start
    // and end gives that day's registers.
    if (const auto start = call.param("start_date"); start && !start->empty()) {
        where += " AND substr(created_at, 1, 10) >= ?";
        args.push_back(*start);
    }
    if (const auto end = call.param("end_date"); end && !end->empty()) {
        where += " AND substr(created_at, 1, 10) <= ?";
        args.push_back(*end);
    }
    // Counts with the filters but without LIMIT, so the total covers every page. COUNT always
    // returns a row, hence the direct dereference.
    const int total = static_cast<int>(
        intOf(call.ctx.db().row("SELECT COUNT(*) AS n FROM cash_registers" + where, args)->value(QStringLiteral("n"))));
    // LIMIT and OFFSET come after the filters in the SQL, so their values go last.
    SqlArgs pageArgs = args;
    pageArgs.push_back(static_cast<long long>(perPage));
    // Page 3 with 25 per page skips 50 rows.
    pageArgs.push_back(static_cast<long long>((page - 1) * perPage));
    QJsonArray items;
    for (const QJsonValue& r : call.ctx.db().rows("SELECT * FROM cash_registers" + where + " ORDER BY id DESC LIMIT ? OFFSET ?", pageArgs))
        items.append(registerJson(call.ctx, r.toObject()));
    call.json(200, paginated(items, page, perPage, total, call.ctx.baseUrl() + "/desktopapi/api/cash-registers"));
}

// Needs only the same business, so unlike closing, a colleague's register can be viewed, open or
// closed.
void registerDetails(Call& call)
{
    const long long id = call.pathId(1);
    const auto row = call.ctx.db().row("SELECT * FROM cash_registers WHERE id = ? AND business_id = ?", {id, call.me().businessId});
    if (!row)
        throw HttpError(404, "Cash register not found.");
    QString html = QStringLiteral("<html><body><h2>Register details</h2><table>");
    // One line per pair of transaction type and payment method: cash sells of 10 and 5.5 show as a
    // single 15.50. ORDER BY 2, 1 sorts by transaction type, then by method.
    for (const QJsonValue& t : call.ctx.db().rows("SELECT pay_method, transaction_type, SUM(amount) AS total FROM cash_register_transactions "
                                                  "WHERE cash_register_id = ? GROUP BY pay_method, transaction_type ORDER BY 2, 1",
                                                  {id})) {
        const QJsonObject o = t.toObject();
        // The values are passed in a single arg() call, which replaces all markers in one pass.
        // With chained calls, a "%2" inside a value would itself be replaced.
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>")
                    .arg(htmlEscaped(o.value(QStringLiteral("transaction_type")).toString()),
                         htmlEscaped(o.value(QStringLiteral("pay_method")).toString()),
                         QString::number(o.value(QStringLiteral("total")).toDouble(), 'f', 2));
    }
    html += QStringLiteral("</table></body></html>");
    call.json(200, QJsonObject{{QStringLiteral("html"), html}});
}

} // namespace

// Books a sale's payments, and any part left unpaid, in the user's open register. The sale and its
// payments must already be stored, since both are read back by saleId. Call it once per sale, as
// each call adds the rows again. It opens no transaction of its own; grouping the inserts is up to
// the caller.
void recordSellInRegister(SandboxContext& ctx, long long businessId, long long userId, long long locationId, long long saleId)
{
    auto reg = ctx.db().row("SELECT id FROM cash_registers WHERE business_id = ? AND user_id = ? AND location_id = ? AND status = 'open' "
                            "ORDER BY id DESC LIMIT 1",
                            {businessId, userId, locationId});
    // A register at the sale's location is preferred; failing that, the user's latest open
    // register elsewhere takes the sale. With none open, nothing is recorded and no error is
    // raised.
    if (!reg)
        reg = openRegisterOf(ctx, businessId, userId);
    if (!reg)
        return;
    const long long registerId = intOf(reg->value(QStringLiteral("id")));
    const std::string now = nowUtcMillis();
    double paid = 0;
    for (const QJsonValue& p : ctx.db().rows("SELECT amount, method, is_return FROM transaction_payments WHERE transaction_id = ? ORDER BY id",
                                             {saleId})) {
        const QJsonObject o = p.toObject();
        const bool isReturn = intOf(o.value(QStringLiteral("is_return"))) == 1;
        // Money handed back does not count as paid. For a payment of 120 with a return of 20, the
        // register gets a credit of 120 and a debit of 20, and paid is 120.
        paid += isReturn ? 0.0 : o.value(QStringLiteral("amount")).toDouble();
        ctx.db().insert("INSERT INTO cash_register_transactions (cash_register_id, amount, pay_method, type, transaction_type, "
                        "transaction_id, created_at, updated_at) VALUES (?, ?, ?, ?, 'sell', ?, ?, ?)",
                        {registerId, o.value(QStringLiteral("amount")).toDouble(), o.value(QStringLiteral("method")).toString().toStdString(),
                         std::string(isReturn ? "debit" : "credit"), saleId, now, now});
    }
    // A completed sale not paid in full was sold on credit for the rest.
    const auto sale = ctx.db().row("SELECT final_total, status, is_quotation FROM transactions WHERE id = ?", {saleId});
    // Sales that are not final, and quotations, stop here; their payments have already been booked
    // above.
    if (!sale || sale->value(QStringLiteral("status")).toString() != QLatin1String("final")
        || intOf(sale->value(QStringLiteral("is_quotation"))) == 1)
        return;
    // Rounding to four decimals removes floating-point residue: 0.3 less payments of 0.1 and 0.2
    // would otherwise leave a tiny non-zero rest. A final total of 100 with 60 paid gives a due of
    // 40.
    const double due = std::round((sale->value(QStringLiteral("final_total")).toDouble() - paid) * 10000) / 10000;
    // A fully paid or overpaid sale has a due of zero or below and adds no row. The 'credit_sale'
    // type written here is what registerJson sums.
    if (due > 0.0001)
        ctx.db().insert("INSERT INTO cash_register_transactions (cash_register_id, amount, pay_method, type, transaction_type, "
                        "transaction_id, created_at, updated_at) VALUES (?, ?, 'credit', 'credit', 'credit_sale', ?, ?, ?)",
                        {registerId, due, saleId, now, now});
}

// Registers the tables and the routes that work on them.
void declareCashRegisters(Resource& r)
{
    // The closing columns are nullable because openRegister inserts a row without them. In the
    // transactions table the direction of an amount is held by type, 'credit' or 'debit'.
    r.tables(R"SQL(
-- Cash registers: one open register per user and location; every sale
-- booked by a user with an open register adds its payments as "sell"
-- transactions, the opening cash is the "initial" one.
CREATE TABLE cash_registers (
  id INTEGER PRIMARY KEY AUTOINCREMENT, business_id INTEGER NOT NULL, location_id INTEGER NOT NULL,
  user_id INTEGER NOT NULL, status TEXT NOT NULL, closed_at TEXT, closing_amount REAL,
  total_card_slips INTEGER, total_cheques INTEGER, closing_note TEXT, created_at TEXT, updated_at TEXT);
CREATE TABLE cash_register_transactions (
  id INTEGER PRIMARY KEY AUTOINCREMENT, cash_register_id INTEGER NOT NULL, amount REAL NOT NULL,
  pay_method TEXT NOT NULL, type TEXT NOT NULL, transaction_type TEXT NOT NULL, transaction_id INTEGER,
  created_at TEXT, updated_at TEXT);
)SQL");
    r.get("/cash-register/check-open", Access::User, checkOpen);
    r.post("/cash-register", Access::User, openRegister);
    // The parenthesised digits are the group that closeRegister reads with pathId(1); the details
    // route below works the same way.
    r.put(R"(/cash-register/(\d+))", Access::User, closeRegister);
    r.get("/cash-registers", Access::User, listRegisters);
    r.get(R"(/register-details/(\d+))", Access::User, registerDetails);
}

} // namespace sandbox
