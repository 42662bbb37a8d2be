#pragma once

#include <QList>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QtPlugin>

#include <optional>

// Bar codes encoded by the module "pos_barcode" (it links the encoder, which
// only a receipt or a label with a code needs).

enum class BarcodeSymbology { code128, qr };

// The black bars (or QR modules) of one code, in the code's own units, and
// the size of the whole code in the same units.
struct BarcodeBars {
    QList<QRectF> bars;
    QSizeF size;
};

class BarcodeBackend
{
public:
    virtual ~BarcodeBackend() = default;
    // None when `text` cannot be encoded in `symbology`. Safe to call from
    // any thread.
    virtual std::optional<BarcodeBars> encode(BarcodeSymbology symbology, const QString& text) = 0;
};

#define PosBarcodeBackend_iid "com.morquent.pos.BarcodeBackend/1.0"
Q_DECLARE_INTERFACE(BarcodeBackend, PosBarcodeBackend_iid)

inline const QString kBarcodeModule = QStringLiteral("pos_barcode");
