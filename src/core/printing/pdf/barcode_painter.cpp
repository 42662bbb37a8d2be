#include "core/printing/pdf/barcode_painter.h"

#include <zint.h>

std::shared_ptr<const BarcodeShape> BarcodeShape::make(Kind kind, const QString& text)
{
    zint_symbol* symbol = ZBarcode_Create();
    if (!symbol)
        return nullptr;
    symbol->symbology = kind == Kind::qr ? BARCODE_QRCODE : BARCODE_CODE128;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0;
    symbol->whitespace_width = 0;
    symbol->border_width = 0;
    if (kind == Kind::qr)
        symbol->option_1 = 2; // error correction M
    const QByteArray data = text.toUtf8();
    std::shared_ptr<BarcodeShape> shape;
    const int encoded = ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()));
    if (encoded < ZINT_ERROR && ZBarcode_Buffer_Vector(symbol, 0) < ZINT_ERROR && symbol->vector) {
        shape = std::make_shared<BarcodeShape>();
        shape->width_ = symbol->vector->width;
        shape->height_ = symbol->vector->height;
        for (zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next)
            if (r->colour <= 0 || r->colour == 7)
                shape->bars_.append(QRectF(r->x, r->y, r->width, r->height));
    }
    ZBarcode_Delete(symbol);
    return shape;
}

void BarcodeShape::paint(QPainter& p, const QRectF& target) const
{
    if (width_ <= 0 || height_ <= 0)
        return;
    const double sx = target.width() / width_;
    const double sy = target.height() / height_;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (const QRectF& b : bars_)
        p.drawRect(QRectF(target.left() + b.x() * sx, target.top() + b.y() * sy, b.width() * sx, b.height() * sy));
    p.restore();
}
