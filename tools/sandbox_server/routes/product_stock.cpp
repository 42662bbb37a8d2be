// The stock of each variation at each location, and a product's stock history
// there ("/products/{id}/stock-history").

#include "sandbox_server/resource.h"
#include "sandbox_server/routes/presenters.h"
#include "sandbox_server/routes/products.h"

#include <QJsonArray>

#include <vector>

namespace sandbox {

namespace {

// The stock history of a product at a location: the sales booked here (each
// line of a sale of the product), and before them a fixed story of every
// other kind of movement (opening stock, a purchase, an adjustment, a
// transfer in and out, a return of each side), sized so that the running
// stock ends at what the location holds now.
void stockHistory(Call& call)
{
    const long long id = call.pathId(1);
    ownProduct(call, id);
    const long long location = call.intParam("location_id", 0);
    if (!call.ctx.db().row("SELECT id FROM business_locations WHERE id = ? AND business_id = ?",
                           {location, call.me().businessId}))
        throw HttpError(404, "Business location not found.");
    double current = 0;
    for (const QJsonValue& r : call.ctx.db().rows(
             "SELECT qty_available FROM variation_location_details WHERE product_id = ? AND location_id = ?", {id, location}))
        current += r.toObject().value(QStringLiteral("qty_available")).toDouble();
    struct Move {
        const char* type;
        const char* label;
        double change;
        QString invoice;
        QString ref;
        QString date;
    };
    std::vector<Move> sold;
    for (const QJsonValue& r : call.ctx.db().rows(
             "SELECT t.invoice_no, t.transaction_date, l.quantity, t.type FROM transaction_sell_lines l JOIN transactions t "
             "ON t.id = l.transaction_id WHERE l.product_id = ? AND t.location_id = ? AND t.business_id = ? AND "
             "t.deleted_at IS NULL ORDER BY t.transaction_date, t.id",
             {id, location, call.me().businessId})) {
        const QJsonObject o = r.toObject();
        const bool isReturn = o.value(QStringLiteral("type")).toString() == QLatin1String("sell_return");
        const double q = o.value(QStringLiteral("quantity")).toDouble();
        sold.push_back({isReturn ? "sell_return" : "sell", isReturn ? "Sell Return" : "Sell", isReturn ? q : -q,
                        o.value(QStringLiteral("invoice_no")).toString(), QString(),
                        o.value(QStringLiteral("transaction_date")).toString().replace(QLatin1Char(' '), QLatin1Char('T'))});
    }
    double soldTotal = 0;
    for (const Move& m : sold)
        soldTotal += m.change;
    // What the story must add up to before the sales.
    const double before = current - soldTotal;
    const QString tag = QStringLiteral("%1-%2").arg(id).arg(location);
    std::vector<Move> moves{
        {"opening_stock", "Opening Stock", 0, QString(), QStringLiteral("OS-") + tag, QStringLiteral("2024-01-02T09:00:00")},
        {"purchase", "Purchase", 12, QStringLiteral("PO-") + tag, QString(), QStringLiteral("2024-01-10T10:30:00")},
        {"purchase_return", "Purchase Return", -2, QString(), QStringLiteral("PR-") + tag, QStringLiteral("2024-01-12T11:00:00")},
        {"stock_adjustment", "Stock Adjustment", -1, QString(), QStringLiteral("SA-") + tag, QStringLiteral("2024-01-15T16:45:00")},
        {"purchase_transfer", "Stock Transfer (In)", 4, QString(), QStringLiteral("ST-IN-") + tag, QStringLiteral("2024-01-20T08:15:00")},
        {"sell_transfer", "Stock Transfer (Out)", -3, QString(), QStringLiteral("ST-OUT-") + tag, QStringLiteral("2024-01-22T13:20:00")},
        {"sell", "Sell", -2, QStringLiteral("INV-") + tag, QString(), QStringLiteral("2024-01-25T14:07:00")},
        {"sell_return", "Sell Return", 1, QStringLiteral("SR-") + tag, QString(), QStringLiteral("2024-01-27T12:00:00")},
    };
    double rest = 0;
    for (const Move& m : moves)
        rest += m.change;
    moves.front().change = before - rest;
    moves.insert(moves.end(), sold.begin(), sold.end());
    QJsonArray history;
    double stock = 0, purchased = 0, soldSum = 0, adjusted = 0;
    for (const Move& m : moves) {
        stock += m.change;
        const std::string type = m.type;
        if (type == "purchase" || type == "opening_stock" || type == "purchase_transfer")
            purchased += m.change;
        else if (type == "sell" || type == "sell_transfer")
            soldSum -= m.change;
        else if (type == "stock_adjustment")
            adjusted -= m.change;
        history.append(QJsonObject{{QStringLiteral("type"), QLatin1String(m.type)},
                                   {QStringLiteral("type_label"), QLatin1String(m.label)},
                                   {QStringLiteral("quantity_change"), m.change},
                                   {QStringLiteral("stock"), stock},
                                   {QStringLiteral("invoice_no"), m.invoice.isEmpty() ? QJsonValue() : QJsonValue(m.invoice)},
                                   {QStringLiteral("ref_no"), m.ref.isEmpty() ? QJsonValue() : QJsonValue(m.ref)},
                                   {QStringLiteral("date"), m.date}});
    }
    // Newest first, as the server lists them.
    QJsonArray newestFirst;
    for (qsizetype i = history.size() - 1; i >= 0; --i)
        newestFirst.append(history.at(i));
    call.json(200, QJsonObject{{QStringLiteral("success"), true},
                               {QStringLiteral("data"),
                                QJsonObject{{QStringLiteral("stock_summary"),
                                             QJsonObject{{QStringLiteral("current_stock"), current},
                                                         {QStringLiteral("total_purchase"), purchased},
                                                         {QStringLiteral("total_sold"), soldSum},
                                                         {QStringLiteral("total_adjusted"), adjusted}}},
                                            {QStringLiteral("stock_history"), newestFirst}}}});
}

} // namespace

void declareProductStock(Resource& r)
{
    r.tables(R"SQL(
CREATE TABLE variation_location_details (
  id INTEGER PRIMARY KEY AUTOINCREMENT, product_id INTEGER NOT NULL,
  product_variation_id INTEGER NOT NULL, variation_id INTEGER NOT NULL,
  location_id INTEGER NOT NULL, qty_available REAL NOT NULL DEFAULT 0,
  created_at TEXT, updated_at TEXT);
)SQL");
    r.seed(R"SQL(
INSERT INTO variation_location_details (product_id, product_variation_id, variation_id, location_id, qty_available) VALUES
  (1, 1, 1, 1, 40), (1, 1, 1, 2, 12), (2, 2, 2, 1, 15), (2, 2, 3, 1, 20), (2, 2, 4, 1, 0),
  (3, 3, 5, 1, 60), (3, 3, 5, 2, 24), (4, 4, 6, 1, 7.5), (5, 5, 7, 3, 100);
)SQL");
    r.get(R"(/products/(\d+)/stock-history)", Access::User, stockHistory);
}

} // namespace sandbox
