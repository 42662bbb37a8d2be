#pragma once

#include "features/cash_register/models/cash_register.h"

#include <QByteArray>
#include <QCoroTask>

#include <functional>

class CashRegisterPrinterService;
class QWidget;
class S;
struct BusinessDetails;

// Prints the register report of one register: the roll-width PDF through the
// system print dialog, on paper of the document's own size (cancelling the
// dialog is no failure). Failures reach the caller.
QCoro::Task<void> printRegisterReport(QWidget* parent, const CashRegisterPrinterService& printer, const S& s,
                                      CashRegister reg, BusinessDetails business);

// Tests put a runner of their own in place of the print dialog; an empty
// function restores it.
using RegisterPrintRunner = std::function<QCoro::Task<void>(QWidget* parent, QByteArray pdf, QString jobName)>;
void setRegisterPrintRunner(RegisterPrintRunner runner);
