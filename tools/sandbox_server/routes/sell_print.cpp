// A sale's printable document and its print history: the HTML the server
// renders for an invoice, a delivery note or a package slip, and the log of
// prints that guards reprints (locked from the third print on).

#include "sandbox_server/resource.h"
#include "sandbox_server/routes/presenters.h"
#include "sandbox_server/routes/route_values.h"

#include <QJsonObject>

namespace sandbox {

namespace {

// Three logged prints of one document type lock it: counts 0 to 2 answer locked as false, 3 and
// above as true. The flag is only reported in the print history; neither handler here refuses a
// request because of it.
constexpr int kLockAfterPrints = 3;

// Both handlers call this before they touch the log, because the table is made on first use and
// their SQL would fail without it. IF NOT EXISTS turns later calls into no-ops.
void ensureLog(SandboxDatabase& db)
{
    db.exec("CREATE TABLE IF NOT EXISTS sell_print_log (id INTEGER PRIMARY KEY AUTOINCREMENT, transaction_id INTEGER "
            "NOT NULL, document_type TEXT NOT NULL, printed_by TEXT, printed_at TEXT)");
}

QJsonObject printableSale(Call& call)
{
    // With the business id in the filter, another business's sale gets the same 404 as one that
    // does not exist.
    const auto sale = call.ctx.db().row(
        "SELECT id, invoice_no, final_total, transaction_date FROM transactions WHERE id = ? AND business_id = ? "
        "AND deleted_at IS NULL",
        {call.pathId(1), call.me().businessId});
    if (!sale)
        throw HttpError(404, "Sale not found.");
    return *sale;
}

void printPage(Call& call)
{
    const QJsonObject sale = printableSale(call);
    ensureLog(call.ctx.db());
    QString type = QStringLiteral("invoice");
    // The package slip is tested first, so it wins when both parameters are "1"; other values
    // leave the invoice. The name chosen here is also the key the prints are counted under, so
    // each document type locks by itself.
    if (call.param("package_slip").value_or("") == "1")
        type = QStringLiteral("package_slip");
    else if (call.param("delivery_note").value_or("") == "1")
        type = QStringLiteral("delivery_note");
    const long long id = intOf(sale.value(QStringLiteral("id")));
    // An aggregate without GROUP BY answers one row even for an empty log, with a count of 0 and
    // nulls for the last print.
    const auto history = call.ctx.db().row(
        "SELECT COUNT(*) AS count, MAX(printed_at) AS last_at, "
        "(SELECT printed_by FROM sell_print_log WHERE transaction_id = ? AND document_type = ? ORDER BY id DESC LIMIT 1) AS last_by "
        "FROM sell_print_log WHERE transaction_id = ? AND document_type = ?",
        {id, type.toStdString(), id, type.toStdString()});
    const long long count = history ? intOf(history->value(QStringLiteral("count"))) : 0;
    // The three-argument arg() fills its places in a single pass, so a "%3" inside an invoice
    // number is not taken for a place.
    const QString html = QStringLiteral("<div class=\"receipt\"><h3>%1</h3><p>%2</p><p>Total: %3</p></div>")
                             .arg(type == QLatin1String("invoice") ? QStringLiteral("Invoice") : type,
                                  htmlEscaped(sale.value(QStringLiteral("invoice_no")).toString()),
                                  QString::number(sale.value(QStringLiteral("final_total")).toDouble(), 'f', 2));
    QJsonObject printHistory{{QStringLiteral("locked"), count >= kLockAfterPrints},
                             {QStringLiteral("count"), count},
                             {QStringLiteral("last_printed_by"), history ? history->value(QStringLiteral("last_by")) : QJsonValue()},
                             {QStringLiteral("last_printed_at"), history ? history->value(QStringLiteral("last_at")) : QJsonValue()}};
    call.json(200, QJsonObject{{QStringLiteral("receipt"), QJsonObject{{QStringLiteral("html_content"), html}}},
                               {QStringLiteral("print_history"), printHistory},
                               {QStringLiteral("document_type"), type}});
}

void logPrint(Call& call)
{
    const QJsonObject sale = printableSale(call);
    ensureLog(call.ctx.db());
    // A missing or non-text type counts as an invoice. The text has to equal the name printPage
    // uses, such as "package_slip", for the print to show up in that document's count.
    const QString type = call.jsonBody().value(QStringLiteral("document_type")).toString(QStringLiteral("invoice"));
    const QString by = call.me().row.value(QStringLiteral("username")).toString();
    call.ctx.db().insert("INSERT INTO sell_print_log (transaction_id, document_type, printed_by, printed_at) "
                         "VALUES (?, ?, ?, datetime('now'))",
                         {intOf(sale.value(QStringLiteral("id"))), type.toStdString(), by.toStdString()});
    call.json(200, QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("msg"), QStringLiteral("Print logged")}});
}

} // namespace

void declareSellPrint(Resource& r)
{
    // The digits captured by the pattern are what printableSale reads as pathId(1).
    r.get(R"(/sells-workflow/(\d+)/print)", Access::User, printPage);
    r.post(R"(/sells-workflow/(\d+)/log-print)", Access::User, logPrint);
}

} // namespace sandbox
