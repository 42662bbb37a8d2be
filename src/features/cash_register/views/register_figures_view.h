#pragma once

#include "features/business_details/models/money_format.h"
#include "features/cash_register/models/cash_register.h"

#include <QWidget>

class QVBoxLayout;

// The figures of one register as both register dialogs show them: who and
// since when, the receipts, the payments and non-cash sales, and the cash
// expected in the drawer.
class RegisterFiguresView : public QWidget
{
    Q_OBJECT
public:
    struct Options {
        MoneyFormat money;
        // The user's name when the register carries none.
        QString userFallback;
        // Show "To:" for a closed register with a closing time.
        bool showClosingTime = false;
    };
    RegisterFiguresView(const CashRegister& reg, Options options, QWidget* parent = nullptr);

    // The label and value texts of the rows, in order (for tests and checks by eye).
    QStringList rowTexts() const;

    // "EEEE، d MMM yyyy، hh:mm a" in the UI language; the text unchanged when
    // it is not a date-time (no conversion to local time).
    static QString dialogTime(const QString& text, const QLocale& locale);
    static double totalReceipts(const CashRegister& r);
    static double totalPayments(const CashRegister& r);

    // More rows below the figures, in the same look (emphasis 1: a total, 2: the emphasised total).
    void section(const QString& title);
    void detail(const QString& label, double amount, int emphasis = 0);
    void divider();

private:
    void info(const QString& label, const QString& value);

    QVBoxLayout* layout_;
    MoneyFormat money_;
    QStringList texts_;
};
