#pragma once

// What the two payroll details pages and the payment dialog share: the
// page header, the cards, the status badges and the amounts.

#include "core/providers/provider_container.h"
#include "features/business_details/models/money_format.h"
#include "features/business_details/providers/business_details_provider.h"

#include <QCoroTask>

#include <QColor>
#include <QFrame>
#include <QString>

#include <optional>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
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

// The frame of a details page: a back button that takes the page off the
// stack, the title, the commands (Refresh last) and the body.
struct DetailsFrame {
    QPushButton* back = nullptr;
    QLabel* title = nullptr;
    QHBoxLayout* commands = nullptr;
    QPushButton* refresh = nullptr;
    QStackedWidget* body = nullptr;
};
DetailsFrame detailsFrame(QWidget* page, ProviderContainer& container);
// The body emptied, then a ring in its centre.
void clearBody(QStackedWidget* body);
void showRing(QStackedWidget* body);

// A record read once the business profile is there, with the money format of that profile.
template <class T>
struct DetailsRead {
    std::optional<T> value;
    QString failure;
    MoneyFormat money;
};
template <class T, class Fetch>
QCoro::Task<DetailsRead<T>> readWithProfile(ProviderContainer& container, Fetch fetch)
{
    DetailsRead<T> out;
    try {
        co_await container.read(businessDetailsProvider).future();
        out.money = currentMoneyFormat(container);
        out.value = co_await fetch();
    } catch (const std::exception& e) {
        out.failure = QString::fromUtf8(e.what());
    }
    co_return out;
}

} // namespace payroll_view
