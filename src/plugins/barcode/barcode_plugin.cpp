/*
 * Encodes text with zint and returns the bars as rectangles in zint's own vector units, without
 * margins or caption, or nothing if zint fails.
 */
#include "plugins/barcode/barcode_plugin.h"

#include <zint.h>

std::optional<BarcodeBars> BarcodePlugin::encode(BarcodeSymbology symbology, const QString& text)
{
    zint_symbol* symbol = ZBarcode_Create();
    if (!symbol)
        return std::nullopt;
    const bool qr = symbology == BarcodeSymbology::qr;
    symbol->symbology = qr ? BARCODE_QRCODE : BARCODE_CODE128;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0;
    symbol->whitespace_width = 0;
    symbol->border_width = 0;
    if (qr)
        symbol->option_1 = 2; // error correction M
    const QByteArray data = text.toUtf8();
    std::optional<BarcodeBars> out;
    const int encoded = ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()));
    // Zint's warnings lie below ZINT_ERROR, so a symbol encoded with a warning still counts.
    if (encoded < ZINT_ERROR && ZBarcode_Buffer_Vector(symbol, 0) < ZINT_ERROR && symbol->vector) {
        out.emplace();
        out->size = QSizeF(symbol->vector->width, symbol->vector->height);
        for (zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next)
            if (r->colour <= 0 || r->colour == 7)
                out->bars.append(QRectF(r->x, r->y, r->width, r->height));
    }
    // Deleting the symbol frees its vector too, so the rectangles have to be copied out before
    // this.
    ZBarcode_Delete(symbol);
    return out;
}

#include "moc_barcode_plugin.cpp"
