#pragma once

// The offline warm-up of one server-described report: its description, its
// panels and the first page (50 rows) of each table, asked exactly as the
// screen asks for them with the default filter values of `today`.

#include <QCoroTask>
#include <QDate>
#include <QString>

class ProviderContainer;

namespace web_report {
// Never fails on the server's answers; throws when the server cannot be reached.
QCoro::Task<void> warmUp(ProviderContainer& container, QString path, QDate today);
} // namespace web_report
