/*
 * Turns the lines of a purchase into a PDF with one page per label. buildLabelsPdf registers the
 * font and builds the label list on the calling thread, then hands both steps of drawing, layout
 * and painting, to a worker through drawLabels. Each page is laid out by layoutLabel, which
 * repeats layoutAt with smaller fonts until everything fits, and is then painted from the
 * rectangles found. The one thing kept between runs is the font family name, so labelFontFamily
 * has to run before the worker starts.
 */
#include "features/barcodes/labels/labels_pdf.h"

#include "core/utils/formatters.h"
#include "features/business_details/models/business_details.h"
#include "core/printing/pdf/barcode_painter.h"
#include "core/printing/pdf/pdf_font_service.h"
#include "features/products/models/variation_names.h"
#include "features/purchases/models/purchase_records.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QFontMetricsF>
#include <QHash>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace purchase_labels {

// Rounds up to whole labels: 2.5 gives 3, and 3.0000000001 gives 3 because the small amount taken
// off first brings it just under 3. A quantity such as 1e-10 would round to 0 that way, so the
// lower bound of 1 still gives it a label.
int labelsForQuantity(double quantity)
{
    // Written as a negated comparison so that NaN, which compares false with everything, also ends
    // here. Infinity is stopped too, as it has no int value to convert to.
    if (!(quantity > 0) || !std::isfinite(quantity))
        return 0;
    // A quantity a rounding step left just above a whole number is that number.
    return std::max(1, int(std::ceil(quantity - 1e-9)));
}

QString currencyText(const std::optional<QString>& symbol)
{
    const QString s = symbol.value_or(QString()).trimmed();
    if (s.isEmpty())
        return QStringLiteral("$");
    if (s == QStringLiteral("ريال") || s == QStringLiteral("﷼"))
        return QStringLiteral("QAR");
    return s;
}

QString priceText(const QString& sellPriceIncTax, const std::optional<QString>& symbol, int precision)
{
    bool ok = false;
    // The text is read with a point as decimal sign whatever the system's language, so "12.5"
    // reads and "12,5" does not. Qt also reads "inf" and "nan" as numbers, hence the finite check
    // next to ok.
    double value = sellPriceIncTax.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        value = 0;
    MoneyFormat money;
    money.symbol = currencyText(symbol);
    money.precision = precision;
    return money.format(value);
}

// Without a business the name stays empty and the missing symbol becomes "$". Each label is filled
// once per purchase line and then repeated: lines of 2 and 1.5 units give 2 + 2 = 4 entries, equal
// ones standing next to each other.
QList<Label> labelsOf(const PurchaseDetails& purchase, const BusinessDetails* business)
{
    const std::optional<QString> symbol =
        business && business->currency ? std::optional<QString>(business->currency->symbol) : std::nullopt;
    const int precision = MoneyFormat::of(business).precision;
    QList<Label> out;
    for (const PurchaseLine& line : purchase.data.purchaseLines) {
        Label label;
        label.businessName = business ? business->name : QString();
        label.productName = line.product.name;
        // The one variation of a single product has no name of its own to print.
        label.variationName =
            isPlaceholderVariationName(std::optional<QString>(line.variations.name)) ? QString() : line.variations.name;
        label.locationName = purchase.data.location.name.value_or(QString());
        label.priceText = priceText(line.variations.sellPriceIncTax, symbol, precision);
        // Products saved by older clients may hold the text "null" for an
        // emptied sub-SKU: that is no code, so the label prints without bars.
        const QString subSku = line.variations.subSku.trimmed();
        label.subSku = subSku.compare(QLatin1String("null"), Qt::CaseInsensitive) == 0 ? QString() : subSku;
        for (int i = labelsForQuantity(line.quantity); i > 0; --i)
            out.append(label);
    }
    return out;
}

// Works on copies, so the caller's purchase keeps all its lines. The size check also keeps first()
// away from an empty list.
PurchaseDetails firstLineOnly(const PurchaseDetails& purchase)
{
    return purchase.copyWith(purchase.data.copyWith([](PurchaseData& d) {
        if (d.purchaseLines.size() > 1)
            d.purchaseLines = {d.purchaseLines.first()};
    }));
}

QString labelFontFamily()
{
    // The static is filled on the first call and later calls just return the name. Both faces are
    // loaded but only the regular one's family is kept; fontOf then asks for bold through the
    // weight.
    static const QString family = [] {
        const PdfFontService fonts;
        fonts.loadFontFromAssets(QStringLiteral("cairo_bold"));
        return fonts.loadFontFromAssets(QStringLiteral("cairo_regular"));
    }();
    return family;
}

namespace {

QFont fontOf(const QString& family, double size, bool bold)
{
    QFont f(family);
    f.setPointSizeF(size);
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    return f;
}

// The text is cut with an ellipsis to the given width. The height comes from the font, not from
// the text, so an empty text still takes up a full line.
LabelLine lineOf(const QString& text, const QFont& font, double top, double width, Qt::Alignment align,
                 const QPaintDevice* device)
{
    const QFontMetricsF metrics(font, const_cast<QPaintDevice*>(device));
    return {metrics.elidedText(text, Qt::ElideRight, width), font, QRectF(kMargin, top, width, metrics.height()), align};
}

// One line in the direction of its own text: a Latin name keeps its closing
// bracket at its end on this right-to-left page.
void drawLine(QPainter& p, const LabelLine& line)
{
    QTextOption option(line.alignment | Qt::AlignVCenter);
    option.setWrapMode(QTextOption::NoWrap);
    option.setTextDirection(line.text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    p.setFont(line.font);
    p.drawText(line.rect, line.text, option);
}

} // namespace

namespace {

// The label with every font at `scale` times its size; `fits` when the lines,
// the least bars height and the text under the bars all stand on the page.
struct ScaledLayout {
    LabelLayout layout;
    bool fits = false;
};

// Fills the page from the top margin down: y is the lower edge of what has been placed so far, and
// bottom is 85.04 - 8.50 = 76.54. The bars get what is left between the lines and the sub-SKU
// text.
ScaledLayout layoutAt(const Label& label, const LabelPrintSettings& s, const QString& family, bool hasBars,
                      const QPaintDevice* device, double scale)
{
    const double width = kPageWidth - 2 * kMargin;
    const double bottom = kPageHeight - kMargin;
    ScaledLayout out;
    double y = kMargin;
    auto add = [&](bool on, const QString& text, double size, bool bold, Qt::Alignment align) {
        if (!on)
            return;
        out.layout.lines.append(lineOf(text, fontOf(family, size * scale, bold), y, width, align, device));
        y = out.layout.lines.last().rect.bottom();
    };
    // The order of these calls is the order on the page. A line that is switched off adds no
    // height, so the next one moves up.
    add(s.showBusinessName, label.businessName, s.businessNameFontSize, true, Qt::AlignHCenter);
    add(s.showProductName, label.productName, s.productNameFontSize, false, Qt::AlignHCenter);
    add(s.showVariationName, label.variationName, s.variationNameFontSize, false, Qt::AlignHCenter);
    // AlignAbsolute keeps the location at the right edge; without it Qt would mirror the alignment
    // for right-to-left text.
    add(s.showLocationName, label.locationName, s.locationNameFontSize, false, Qt::AlignRight | Qt::AlignAbsolute);
    add(s.showPrice, label.priceText, s.priceFontSize, true, Qt::AlignHCenter);
    if (!s.showSku) {
        out.fits = y <= bottom + 0.01;
        return out;
    }
    if (!s.showPrice)
        y += kBarcodeGap * scale;
    QFont courier(QStringLiteral("Courier"));
    courier.setStyleHint(QFont::Courier);
    courier.setPointSizeF(s.skuFontSize * scale);
    // Measured at top 0 first, because its height is needed to size the bars, and its real place
    // is known only after them.
    std::optional<LabelLine> sku;
    if (!label.subSku.isEmpty())
        sku = lineOf(label.subSku, courier, 0, width, Qt::AlignHCenter, device);
    const double textHeight = sku ? sku->rect.height() : 0;
    const double barsHeight = bottom - y - textHeight;
    // With y at 50 and a text 8 high, 18.54 is left for the bars and the label fits; with y at 60
    // only 8.54 is left, under the least height of 9.92. Without bars it is enough that the text
    // itself fits. The 0.01 absorbs rounding.
    out.fits = barsHeight >= (hasBars ? kMinBarsHeight : 0) - 0.01;
    if (hasBars && barsHeight >= kMinBarsHeight - 0.01) {
        // The bars take the free height; a quiet zone stays on either side.
        const double barsWidth = width * 0.88;
        // Of the 124.73 between the margins the bars take 109.76, which leaves about 7.48 free on
        // each side.
        out.layout.bars = QRectF(kMargin + (width - barsWidth) / 2, y, barsWidth, barsHeight);
        y += barsHeight;
    }
    if (sku) {
        // Under the bars or the lines, never over them.
        sku->rect.moveTop(y);
        out.layout.sku = sku;
    }
    return out;
}

} // namespace

LabelLayout layoutLabel(const Label& label, const LabelPrintSettings& s, const QString& family, bool hasBars,
                        const QPaintDevice* device)
{
    // Lines too tall for the page are drawn smaller, step by step, until the
    // bars have their least height under them; at the smallest step what still
    // does not fit goes without bars.
    double scale = 1;
    ScaledLayout out = layoutAt(label, s, family, hasBars, device, scale);
    // The scale goes 1, 0.9, 0.81 and so on; after 0.531 the next step would be 0.478 and is held
    // at 0.5, which ends the loop. So a label is laid out at most eight times, and the last layout
    // is used whether it fits or not.
    while (!out.fits && scale > kMinFontScale) {
        scale = std::max(kMinFontScale, scale * 0.9);
        out = layoutAt(label, s, family, hasBars, device, scale);
    }
    return out.layout;
}

namespace {

void drawLabel(QPainter& p, const Label& label, const LabelPrintSettings& s, const QString& family,
               const BarcodeShape* bars)
{
    p.setPen(Qt::black);
    // Measured on the device that is painted on, so the cut texts and line heights match what is
    // drawn.
    const LabelLayout layout = layoutLabel(label, s, family, bars != nullptr, p.device());
    for (const LabelLine& line : layout.lines)
        drawLine(p, line);
    // Both are checked, since the layout can leave out the bars for lack of height even when there
    // is a shape to draw.
    if (bars && layout.bars)
        bars->paint(p, *layout.bars);
    if (layout.sku)
        drawLine(p, *layout.sku);
}

} // namespace

QByteArray drawLabels(const QList<Label>& labels, const LabelPrintSettings& settings)
{
    if (labels.isEmpty())
        return {};
    const QString family = labelFontFamily();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    // At 72 dots per inch one painter unit is one point, which lets the layout's point values
    // serve directly as coordinates.
    writer.setResolution(72);
    writer.setCreator(QStringLiteral("Morquent POS"));
    writer.setTitle(QStringLiteral("Labels"));
    writer.setPageSize(QPageSize(QSizeF(50, 30), QPageSize::Millimeter, QStringLiteral("Label 50 x 30 mm"),
                                 QPageSize::ExactMatch));
    // The writer adds no margin of its own; kMargin in the layout already keeps the parts off the
    // edges.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    QPainter p;
    if (!p.begin(&writer))
        throw std::runtime_error("The labels document could not be started.");
    p.setRenderHint(QPainter::Antialiasing);
    p.setLayoutDirection(Qt::RightToLeft);
    // Consecutive labels of a line share one set of bars.
    QHash<QString, std::shared_ptr<const BarcodeShape>> shapes;
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const Label& label = labels.at(i);
        // begin() has already opened the first page, so three labels need two new pages.
        if (i > 0)
            writer.newPage();
        std::shared_ptr<const BarcodeShape> bars;
        if (settings.showSku && !label.subSku.isEmpty()) {
            auto it = shapes.find(label.subSku);
            // The search is for the key, so a null shape is remembered as well and the same code
            // is not tried again on the next label.
            if (it == shapes.end())
                it = shapes.insert(label.subSku, BarcodeShape::make(BarcodeShape::Kind::code128, label.subSku));
            bars = it.value();
        }
        drawLabel(p, label, settings, family, bars.get());
    }
    // Ending the painter completes the PDF in the buffer, so bytes must not be returned before it.
    if (!p.end())
        throw std::runtime_error("The labels document could not be finished.");
    return bytes;
}

} // namespace purchase_labels

// The parameters are taken by value so that they live in the coroutine across the wait, whatever
// the caller does with its own.
QCoro::Task<QByteArray> buildLabelsPdf(PurchaseDetails purchase, std::optional<BusinessDetails> business,
                                       LabelPrintSettings settings)
{
    // Registered here, on the calling thread, before the drawing starts.
    purchase_labels::labelFontFamily();
    const QList<purchase_labels::Label> labels = purchase_labels::labelsOf(purchase, business ? &*business : nullptr);
    QString failure;
    auto work = [labels, settings, &failure]() -> QByteArray {
        try {
            return purchase_labels::drawLabels(labels, settings);
        } catch (const std::exception& e) {
            // The message leaves the worker through failure and is thrown again after the wait. It
            // also tells a failed drawing from a purchase without labels, as both give empty
            // bytes.
            failure = QString::fromUtf8(e.what());
            return {};
        }
    };
    QFuture<QByteArray> future = QtConcurrent::run(work);
    QByteArray bytes = co_await future;
    if (!failure.isEmpty())
        throw std::runtime_error(failure.toStdString());
    co_return bytes;
}
