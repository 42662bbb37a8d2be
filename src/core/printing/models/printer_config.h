#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The printer that receives receipts when direct printing is on.
struct PrinterConfig {
    std::optional<QString> printerName; // none or empty: no printer
    bool directPrintEnabled = false;

    bool hasPrinter() const { return printerName && !printerName->isEmpty(); }
    // Both keys always written, the name as null when absent.
    QByteArray toJsonText() const;
    // Throws std::runtime_error on text that is not a JSON object or on a value of the wrong type.
    static PrinterConfig fromJsonText(const QByteArray& text);
    QString toString() const;
    bool operator==(const PrinterConfig&) const = default;
};

size_t qHash(const PrinterConfig& config, size_t seed = 0);
