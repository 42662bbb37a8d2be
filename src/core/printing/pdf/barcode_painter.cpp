/*
 * Gets a code's rectangles from the barcode plugin in the code's own units and scales them only
 * when painting, so one shape can be drawn at different sizes.
 */
#include "core/printing/pdf/barcode_painter.h"

#include "core/plugins/barcode_backend.h"
#include "core/plugins/plugin_loader.h"

std::shared_ptr<const BarcodeShape> BarcodeShape::make(Kind kind, const QString& text)
{
    // A document without its codes still prints; the loader has said why.
    BarcodeBackend* encoder = plugins::backend<BarcodeBackend>(kBarcodeModule);
    if (!encoder)
        return nullptr;
    std::optional<BarcodeBars> code =
        encoder->encode(kind == Kind::qr ? BarcodeSymbology::qr : BarcodeSymbology::code128, text);
    if (!code)
        return nullptr;
    auto shape = std::make_shared<BarcodeShape>();
    shape->width_ = code->size.width();
    shape->height_ = code->size.height();
    shape->bars_ = std::move(code->bars);
    return shape;
}

void BarcodeShape::paint(QPainter& p, const QRectF& target) const
{
    // A shape without a size would divide by zero below.
    if (width_ <= 0 || height_ <= 0)
        return;
    // With a code 100 units wide and a target 200 wide, sx is 2: a bar at x 10, 3 wide, is drawn
    // 20 from the left, 6 wide.
    const double sx = target.width() / width_;
    const double sy = target.height() / height_;
    p.save();
    // An outline would widen the bars and narrow the gaps.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (const QRectF& b : bars_)
        p.drawRect(QRectF(target.left() + b.x() * sx, target.top() + b.y() * sy, b.width() * sx, b.height() * sy));
    p.restore();
}
