/*
 * Converts the printer settings to and from compact JSON, reading a missing key and a null alike
 * as the struct default.
 */
#include "core/printing/models/printer_config.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

#include <stdexcept>

QByteArray PrinterConfig::toJsonText() const
{
    // QJsonObject sorts its keys, so directPrintEnabled comes first in the text whatever the order
    // here.
    QJsonObject o{{QStringLiteral("printerName"), printerName ? QJsonValue(*printerName) : QJsonValue(QJsonValue::Null)},
                  {QStringLiteral("directPrintEnabled"), directPrintEnabled}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

PrinterConfig PrinterConfig::fromJsonText(const QByteArray& text)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw std::runtime_error("The printer configuration is not a JSON object");
    const QJsonObject o = doc.object();
    PrinterConfig c;
    const QJsonValue name = o.value(QStringLiteral("printerName"));
    if (name.isString())
        c.printerName = name.toString();
    else if (!name.isNull() && !name.isUndefined())
        throw std::runtime_error("printerName is not a text");
    const QJsonValue direct = o.value(QStringLiteral("directPrintEnabled"));
    if (direct.isBool())
        c.directPrintEnabled = direct.toBool();
    else if (!direct.isNull() && !direct.isUndefined())
        throw std::runtime_error("directPrintEnabled is not a boolean");
    return c;
}

QString PrinterConfig::toString() const
{
    // The two-argument arg() replaces both markers in one pass, so a printer name containing "%2"
    // is printed as it is.
    return QStringLiteral("PrinterConfig(printerName: %1, directPrintEnabled: %2)")
        .arg(printerName.value_or(QStringLiteral("null")), directPrintEnabled ? QStringLiteral("true") : QStringLiteral("false"));
}

size_t qHash(const PrinterConfig& config, size_t seed)
{
    // An absent and an empty name compare unequal but both give an empty text here; hashing
    // has_value() as well tells them apart.
    return qHashMulti(seed, config.printerName.value_or(QString()), config.printerName.has_value(), config.directPrintEnabled);
}
