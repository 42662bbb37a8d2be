// The overdue invoices of a customer, as the point of sale checks them before a sale.

#include "sandbox_server/resource.h"
#include "sandbox_server/routes/presenters.h"

namespace sandbox {

namespace {

// Answers how many overdue invoices a contact has and for what amount, from a table of ready
// figures instead of working them out from sales. The contact is looked up within the caller's
// business first, because the figures table has no business column to filter on. A contact without
// a row there gets zero for both.
void overdue(Call& call)
{
    const long long id = call.pathId(1);
    const auto contact = call.ctx.db().row("SELECT id FROM contacts WHERE id = ? AND business_id = ?",
                                          {id, call.me().businessId});
    if (!contact)
        throw HttpError(404, "Contact not found.");
    const auto row = call.ctx.db().row("SELECT count, amount FROM customer_overdue WHERE contact_id = ?", {id});
    const long long count = row ? intOf(row->value(QStringLiteral("count"))) : 0;
    const double amount = row ? row->value(QStringLiteral("amount")).toDouble() : 0.0;
    call.json(200, QJsonObject{{QStringLiteral("count"), count}, {QStringLiteral("amount"), amount}});
}

} // namespace

void declareCustomerOverdue(Resource& r)
{
    r.tables(R"SQL(
CREATE TABLE customer_overdue (
  contact_id INTEGER PRIMARY KEY, count INTEGER NOT NULL DEFAULT 0, amount REAL NOT NULL DEFAULT 0);
)SQL");
    // For contact 3 the answer is count 1 and amount 250.5.
    r.seed(R"SQL(
INSERT INTO customer_overdue (contact_id, count, amount) VALUES (3, 1, 250.5);
)SQL");
    r.get(R"(/customers/(\d+)/overdue)", Access::User, overdue);
}

} // namespace sandbox
