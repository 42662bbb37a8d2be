#pragma once

#include <QColor>
#include <QString>

struct MoneyFormat;
class QAbstractButton;
class QFrame;
class QLabel;
class QVBoxLayout;
class QWidget;

// The cards of the stock details pages: a titled card with an optional badge
// at its end, rows of label and value, and a coloured badge.
namespace stock_cards {
QFrame* card(QWidget* parent, const QString& title, QVBoxLayout*& body, QWidget* badge = nullptr);
void infoRow(QVBoxLayout* body, const QString& label, const QString& value, QWidget* parent);
QLabel* badge(const QString& text, const QColor& colour, QWidget* parent);
// An amount of the details pages, in the cards and in the tables alike: the
// money format's text, kept in its own order in a right-to-left page (else a
// table cell drawn right to left moves the currency sign to the other end).
QString amount(const MoneyFormat& money, double value, const QWidget* where);
// Escape does what the page's Back button does.
void backOnEscape(QWidget* page, QAbstractButton* back);
} // namespace stock_cards
