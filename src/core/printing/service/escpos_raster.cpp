/*
 * Turns a page image into the bytes of a print job. The page is flattened on white, scaled and
 * dithered to pure black and white, then packed to bits and cut into bands, each with its own
 * command header. The steps hand on one byte per pixel until packing.
 */
#include "core/printing/service/escpos_raster.h"

#include <QList>
#include <QPainter>

#include <algorithm>

namespace escpos {

QImage dither(const QImage& page, int dotWidth)
{
    QImage src = page.convertToFormat(QImage::Format_ARGB32);
    // Transparent areas are paper.
    QImage flat(src.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    {
        QPainter p(&flat);
        p.drawImage(0, 0, src);
    }
    const int width = std::max(1, dotWidth);
    // Keeps the aspect ratio: a 1240 x 1754 page at 576 dots becomes 814 rows. The 64-bit product
    // avoids overflow, and neither side falls below 1.
    const int height = std::max(1, int(qint64(flat.height()) * width / std::max(1, flat.width())));
    const QImage grey = flat.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                            .convertToFormat(QImage::Format_Grayscale8);
    // Two error rows, each with a spare cell at both ends, so x - 1 and x + 1 need no edge checks.
    // For width 576, cur covers cells 0 to 577 and next 578 to 1155.
    QList<float> err(qsizetype(width) * 2 + 4, 0.f);
    float* cur = err.data() + 1;
    float* next = err.data() + width + 3;
    QImage out(width, height, QImage::Format_Grayscale8);
    for (int y = 0; y < height; ++y) {
        const uchar* in = grey.constScanLine(y);
        uchar* o = out.scanLine(y);
        // After the swap this row still holds errors already used, so it is cleared before it
        // collects new ones.
        std::fill(next - 1, next + width + 1, 0.f);
        for (int x = 0; x < width; ++x) {
            const float v = in[x] + cur[x];
            // A value of 100 prints black and leaves an error of 100, of which 43.75 goes to the
            // right neighbour.
            const float q = v < 128 ? 0 : 255;
            o[x] = uchar(q);
            const float e = v - q;
            cur[x + 1] += e * 7 / 16;
            next[x - 1] += e * 3 / 16;
            next[x] += e * 5 / 16;
            next[x + 1] += e * 1 / 16;
        }
        std::swap(cur, next);
    }
    return out;
}

QByteArray packBits(const QImage& mono, int* bytesPerRow)
{
    // Rounds up to whole bytes: 576 dots take 72 bytes, 577 take 73.
    const int bpr = (mono.width() + 7) / 8;
    *bytesPerRow = bpr;
    QByteArray bits(qsizetype(bpr) * mono.height(), '\0');
    for (int y = 0; y < mono.height(); ++y) {
        const uchar* row = mono.constScanLine(y);
        char* dst = bits.data() + qsizetype(y) * bpr;
        for (int x = 0; x < mono.width(); ++x)
            if (row[x] < 128)
                dst[x / 8] = char(uchar(dst[x / 8]) | (0x80 >> (x % 8)));
    }
    return bits;
}

QByteArray rasterJob(const QImage& page, const RasterOptions& options)
{
    const QImage mono = dither(page, options.dotWidth);
    int bpr = 0;
    const QByteArray bits = packBits(mono, &bpr);
    QByteArray job("\x1B\x40", 2); // ESC @: initialise
    const int band = std::max(1, options.bandHeight);
    for (int top = 0; top < mono.height(); top += band) {
        const int rows = std::min(band, mono.height() - top);
        // The length is given explicitly because the command ends in a zero byte, which would
        // otherwise end the string.
        job += QByteArray("\x1D\x76\x30\x00", 4); // GS v 0, normal density
        // Sizes go low byte first: 256 rows are sent as 0, 1. An 814-row page gives three such
        // bands and one of 46.
        job += char(bpr & 0xFF);
        job += char((bpr >> 8) & 0xFF);
        job += char(rows & 0xFF);
        job += char((rows >> 8) & 0xFF);
        job += bits.mid(qsizetype(top) * bpr, qsizetype(rows) * bpr);
    }
    job += QByteArray("\x1B\x64", 2) + char(options.feedLines); // ESC d n: feed
    if (options.cut)
        job += QByteArray("\x1D\x56\x42\x00", 4); // GS V 66 0: feed to the cutter and cut
    return job;
}

} // namespace escpos
