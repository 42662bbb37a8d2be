#pragma once

#include <QByteArray>
#include <QImage>

// A receipt page for an ESC/POS thermal printer, which prints raster bits,
// not images: the page is scaled to the printer's dot width, dithered to
// black and white (Floyd–Steinberg) and sent as "GS v 0" raster bands,
// then the paper is fed and cut.
namespace escpos {

struct RasterOptions {
    int dotWidth = 576;    // 80 mm paper at 203 dpi
    int bandHeight = 256;  // rows per "GS v 0" command, within what printers accept
    int feedLines = 4;
    bool cut = true;
};

// 1 bit per dot, MSB first, 1 = black; rows padded to whole bytes.
QByteArray packBits(const QImage& monochrome, int* bytesPerRow);
// Scaled to `dotWidth` and dithered; white stays white.
QImage dither(const QImage& page, int dotWidth);
// The whole job: initialise, raster bands, feed, cut.
QByteArray rasterJob(const QImage& page, const RasterOptions& options = {});

} // namespace escpos
