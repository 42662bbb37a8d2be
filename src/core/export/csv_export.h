#pragma once

#include "core/export/table_export_data.h"

#include <QByteArray>

// A table as CSV: UTF-8 with a byte-order mark, one line per row, cells
// quoted where they hold a quote, comma or line break.
class CsvExport
{
public:
    static QByteArray bytes(const TableExportData& data);
};
