#pragma once

#include "core/export/table_export_data.h"

#include <QByteArray>
#include <QString>

// A table as a spreadsheet (XLSX): one sheet, a bold header row, numbers as
// numbers and everything else as inline text. Failures throw AppException.
class XlsxExport
{
public:
    static QByteArray bytes(const TableExportData& data);
    // Spreadsheet column letters of a 0-based column: A … Z, AA … AZ, BA …
    static QString columnLetters(int column);
};
