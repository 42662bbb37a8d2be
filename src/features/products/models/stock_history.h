#pragma once

#include <QColor>
#include <QDateTime>
#include <QJsonObject>
#include <QLocale>
#include <QList>
#include <QString>

// The stock history of one product at one location as the server answers
// it: the summary and the movements, read leniently (a value of the wrong
// shape counts as absent, never as a failure).
namespace stock_history {

struct Movement {
    QString type;       // as sent; "unknown" when null or absent
    QString typeLabel;  // the chip's text
    double quantityChange = 0;
    double stock = 0;
    QString reference;  // "invoice_no", else "ref_no", else empty
    QString invoiceNo;
    QString refNo;
    QString date;       // "MMM dd, yyyy", empty when "date" does not read
    QString time;       // "HH:mm"
};

// The four summary lines: "current_stock", "total_purchase", "total_sold",
// "total_adjusted", each as the server wrote it (7, 7.5, "7.5000"), "0" when
// missing or null.
QString summaryValue(const QJsonObject& answer, const QString& key);
// A number, or a text holding one; 0 for anything else.
double flexDouble(const QJsonValue& value);
// The movements in the server's order; entries that are not objects are left
// out. The month is named in `locale` (the screen's language).
QList<Movement> movements(const QJsonObject& answer, const QLocale& locale = QLocale(QLocale::English));
// Those that the search (in "invoice_no" or "ref_no", case ignored) and the
// type filter ("all", or an exact type) keep.
QList<Movement> filtered(const QList<Movement>& all, const QString& search, const QString& typeFilter);
// The chip colour of a type (compared in lower case); grey for an unknown one.
QColor typeColour(const QString& type);
// Whether the type is one of the eight the page knows.
bool knownType(const QString& type);

} // namespace stock_history
