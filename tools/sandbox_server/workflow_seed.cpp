// The sales workflow's part of the sandbox: the workflow facts of a sale
// (sub status, direct sale, rider, verification, queue), the delivery riders,
// the print log and the retrieve-order queue; and a bulk of demo sales for the
// sales lists, added on request (the program adds a few thousand at its first
// start; test suites ask for what they need, the other suites see none).

#include "sandbox_server/sandbox_database.h"

#include <QDateTime>

#include <SQLiteCpp/Statement.h>

#include <cstdio>

namespace sandbox {

void createWorkflowTables(SQLite::Database& db)
{
    db.exec(R"SQL(
CREATE TABLE IF NOT EXISTS sale_workflow (
  transaction_id INTEGER PRIMARY KEY, sub_status TEXT, is_direct_sale INTEGER NOT NULL DEFAULT 0,
  rider_id INTEGER, is_verified INTEGER NOT NULL DEFAULT 0, queue_status TEXT, sell_note TEXT,
  is_export INTEGER NOT NULL DEFAULT 0, invoice_token TEXT, route TEXT);
CREATE TABLE IF NOT EXISTS riders (
  id INTEGER PRIMARY KEY, business_id INTEGER NOT NULL, name TEXT NOT NULL, rider_code TEXT, contact_number TEXT);
CREATE TABLE IF NOT EXISTS sale_print_log (
  id INTEGER PRIMARY KEY AUTOINCREMENT, transaction_id INTEGER NOT NULL, document_type TEXT NOT NULL, printed_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS retrieve_queue (
  id INTEGER PRIMARY KEY AUTOINCREMENT, transaction_id INTEGER NOT NULL, product_lines TEXT NOT NULL,
  priority TEXT NOT NULL, queue_note TEXT NOT NULL, queued_at TEXT NOT NULL);
INSERT OR IGNORE INTO riders (id, business_id, name, rider_code, contact_number) VALUES
  (1, 1, 'Rafael Costa', 'RD01', '+49 151 5550 9001'),
  (2, 1, 'Mira Jensen', 'RD02', '+49 151 5550 9002'),
  (3, 2, 'Tom Weller', 'RD03', '+49 151 5550 9003');
)SQL");
}

int seedWorkflowSales(SQLite::Database& db, int count)
{
    SQLite::Statement already(db, "SELECT COUNT(*) FROM transactions WHERE invoice_no LIKE 'WF%'");
    already.executeStep();
    if (already.getColumn(0).getInt() > 0 || count <= 0)
        return 0;
    SQLite::Statement sale(db, R"SQL(
INSERT INTO transactions (business_id, location_id, type, status, is_quotation, payment_status, contact_id, invoice_no,
  transaction_date, total_before_tax, tax_amount, final_total, shipping_details, shipping_address, shipping_status,
  staff_note, created_by, created_at, updated_at)
VALUES (1, ?, 'sell', ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?))SQL");
    SQLite::Statement extra(db, R"SQL(
INSERT INTO sale_workflow (transaction_id, sub_status, is_direct_sale, rider_id, is_verified, queue_status, sell_note,
  is_export, invoice_token, route) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?))SQL");
    SQLite::Statement line(db, R"SQL(
INSERT INTO transaction_sell_lines (transaction_id, product_id, variation_id, quantity, unit_price_before_discount,
  unit_price, unit_price_inc_tax) VALUES (?, 1, 1, ?, ?, ?, ?))SQL");
    SQLite::Statement payment(db, R"SQL(
INSERT INTO transaction_payments (transaction_id, business_id, amount, method, paid_on, created_by)
VALUES (?, 1, ?, ?, ?, 1))SQL");

    static const char* const shipping[] = {"ordered", "packed", "shipped", "delivered", "cancelled"};
    static const char* const routes[] = {"Harbour Route", "Airport Route", "City Route"};
    static const char* const notes[] = {"Leave at the back door", "Call before delivery", "Gift wrap"};
    const long long contacts[] = {1, 2, 3, 6};
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < count; ++i) {
        const bool draft = i % 20 == 0;
        const bool quotation = draft && i % 40 == 0;
        const double total = 5.0 + double((i * 7919) % 50000) / 100.0;
        const int kind = i % 7; // 0-3 paid, 4-5 due, 6 partial
        const char* paymentStatus = draft ? "due" : kind <= 3 ? "paid" : kind <= 5 ? (i % 11 == 0 ? "overdue" : "due") : "partial";
        const double paid = draft ? 0.0 : kind <= 3 ? total : kind == 6 ? double(int(total / 2 * 100)) / 100 : 0.0;
        const bool ships = i % 4 == 0;
        const char* shipStatus = ships ? shipping[(i / 4) % 5] : nullptr;
        const QDateTime at = now.addSecs(-qint64(i) * 2220 - 600);
        const std::string date = at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
        const std::string stamp = at.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.000000Z")).toStdString();
        char invoice[16];
        std::snprintf(invoice, sizeof invoice, "WF%05d", i + 1);
        sale.reset();
        sale.clearBindings();
        bindAll(sale, {static_cast<long long>(1 + i % 2), std::string(draft ? "draft" : "final"),
                       static_cast<long long>(quotation ? 1 : 0), std::string(paymentStatus), contacts[i % 4],
                       std::string(invoice), date, total, total,
                       ships ? SqlValue(std::string("Parcel, ") + std::to_string(1 + i % 3) + " box(es)") : sqlNull(),
                       ships ? SqlValue(std::string("Hafenstrasse ") + std::to_string(1 + i % 90) + ", Hamburg") : sqlNull(),
                       shipStatus ? SqlValue(std::string(shipStatus)) : sqlNull(),
                       i % 9 == 0 ? SqlValue(std::string(notes[i % 3])) : sqlNull(), static_cast<long long>(1 + (i % 5 == 0)),
                       stamp, stamp});
        sale.exec();
        const long long id = db.getLastInsertRowid();
        char token[24];
        std::snprintf(token, sizeof token, "tok%08llx", static_cast<unsigned long long>(id * 2654435761ULL % 0xffffffffULL));
        const bool packed = shipStatus && std::string(shipStatus) == "packed";
        extra.reset();
        extra.clearBindings();
        bindAll(extra, {id, draft && !quotation && i % 60 == 20 ? SqlValue(std::string("proforma")) : sqlNull(),
                        static_cast<long long>(i % 3 == 0 ? 1 : 0),
                        packed && i % 8 == 4 ? SqlValue(static_cast<long long>(1 + i % 2)) : sqlNull(),
                        static_cast<long long>(packed && i % 3 == 1 ? 1 : 0),
                        i % 50 == 7 ? SqlValue(std::string("queued")) : sqlNull(),
                        i % 13 == 0 ? SqlValue(std::string(notes[(i + 1) % 3])) : sqlNull(),
                        static_cast<long long>(i % 97 == 0 ? 1 : 0), std::string(token),
                        ships ? SqlValue(std::string(routes[i % 3])) : sqlNull()});
        extra.exec();
        const int qty = 1 + i % 3;
        line.reset();
        line.clearBindings();
        bindAll(line, {id, static_cast<long long>(qty), total / qty, total / qty, total / qty});
        line.exec();
        if (paid > 0) {
            payment.reset();
            payment.clearBindings();
            bindAll(payment, {id, paid, std::string(i % 2 ? "card" : "cash"), date});
            payment.exec();
        }
    }
    return count;
}

} // namespace sandbox
