/*
 * Declares the bar code plugin; an empty optional from encode() means that no symbol could be
 * made.
 */
#pragma once

#include "core/plugins/barcode_backend.h"

#include <QObject>

// Bar codes on zint.
class BarcodePlugin : public QObject, public BarcodeBackend
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PosBarcodeBackend_iid)
    Q_INTERFACES(BarcodeBackend)
public:
    std::optional<BarcodeBars> encode(BarcodeSymbology symbology, const QString& text) override;
};
