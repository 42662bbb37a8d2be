#pragma once

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

// The data of one export of a list: its title, the column headers and one row
// of values per exported line, one value per header. A value is a text, an
// integer, a real number (written as the export's cell rules say) or null.
struct TableExportData {
    QString title;
    QStringList headers;
    QList<QVariantList> rows;
    // Said after the export is saved (that it stopped short, for one).
    QString note = {};
};

// Builds the export data at the moment the user asks for an export, so it holds
// the rows as they are then; a screen may fetch further pages while building.
// A failure is shown to the user and changes nothing.
using TableExportBuilder = std::function<QCoro::Task<TableExportData>()>;
