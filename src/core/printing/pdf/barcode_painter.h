#pragma once

#include <QPainter>
#include <QRectF>
#include <QString>

#include <memory>

// Bars of a Code 128 or the modules of a QR code, made by zint and drawn as
// black rectangles scaled into a rectangle (vector, so they print sharp).
class BarcodeShape
{
public:
    enum class Kind { code128, qr };
    // None when zint cannot encode the text.
    static std::shared_ptr<const BarcodeShape> make(Kind kind, const QString& text);
    void paint(QPainter& p, const QRectF& target) const;
    double aspect() const { return width_ > 0 ? height_ / width_ : 1; }

private:
    QList<QRectF> bars_;
    double width_ = 0;
    double height_ = 0;
};
