#pragma once

// What the two payroll details pages and the payment dialog share: the
// page header, the cards, the status badges and the amounts.

#include "features/business_details/models/money_format.h"

#include <QColor>
#include <QFrame>
#include <QString>

#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;
class S;

namespace payroll_view {

// A status shown on a badge: its text and colour.
struct StatusDisplay {
    QString text;
    QColor color;
};
// "draft" red, "final" green, another text as it came, none "Unknown".
StatusDisplay groupStatus(const S& s, const std::optional<QString>& status);
// "paid" green, "partial" orange, "due" red, another as it came, none "Unknown".
StatusDisplay paymentStatus(const S& s, const std::optional<QString>& status);
QLabel* badge(const StatusDisplay& status, QWidget* parent);
// The status text on a 15 % tint of its colour.
QLabel* pill(const StatusDisplay& status, QWidget* parent);

// The amount in the business's format; none "N/A".
QString money(const MoneyFormat& format, const std::optional<double>& amount);

// A card with its title, a divider and a column for its lines.
QFrame* card(QWidget* parent, QVBoxLayout*& column, QLabel** title = nullptr);
// A label and its value, the label in a column of fixed width.
QWidget* detailRow(const QString& label, const QString& value, QWidget* parent, const QColor& valueColor = {},
                   bool bold = false);
QLabel* pageTitle(QWidget* parent);
QPushButton* backButton(QWidget* parent);

} // namespace payroll_view
