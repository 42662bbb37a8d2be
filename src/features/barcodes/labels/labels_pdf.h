#pragma once

#include "features/barcodes/models/label_print_settings.h"
#include "features/business_details/models/business_details.h"
#include "features/business_details/models/money_format.h"
#include "features/purchases/models/purchase_records.h"

#include <QByteArray>
#include <QFont>
#include <QRectF>
#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class QPaintDevice;

// Product labels for the goods of a purchase: one 50 x 30 mm page per unit,
// with the lines the settings switch on and a Code 128 of the variation's
// sub-SKU with its text.
namespace purchase_labels {

// The page in points (50 x 30 mm) and its margin on every side (3 mm).
inline constexpr double kPageWidth = 141.73;
inline constexpr double kPageHeight = 85.04;
inline constexpr double kMargin = 8.50;
// Above the bars when no price line stands there (2 mm).
inline constexpr double kBarcodeGap = 5.67;
// The least height of the bars (3.5 mm): lines that leave less are drawn
// smaller, down to half their size.
inline constexpr double kMinBarsHeight = 9.92;
inline constexpr double kMinFontScale = 0.5;

// One page of the document.
struct Label {
    QString businessName;
    QString productName;
    QString variationName;
    QString locationName;
    QString priceText; // "12.5 QAR"
    QString subSku;
    bool operator==(const Label&) const = default;
};

// Labels a line of `quantity` units gets: one per started unit (2.5 kg gives
// three), none for 0 or less.
int labelsForQuantity(double quantity);
// The currency after a price: "$" when the symbol is missing or blank, "QAR"
// for the riyal signs, else the symbol trimmed.
QString currencyText(const std::optional<QString>& symbol);
// The price as the label prints it: written as money is everywhere (the
// business precision, the symbol where the language puts it), with the
// currency of currencyText; a text that does not read is 0.
QString priceText(const QString& sellPriceIncTax, const std::optional<QString>& symbol, int precision);
// Every label of the purchase, line after line in the stored order.
QList<Label> labelsOf(const PurchaseDetails& purchase, const BusinessDetails* business);
// The purchase with its first line only (the preview), or without lines.
PurchaseDetails firstLineOnly(const PurchaseDetails& purchase);

// Where the parts of one label stand on its page, in points.
struct LabelLine {
    QString text; // cut to the width
    QFont font;
    QRectF rect;
    Qt::Alignment alignment;
};
struct LabelLayout {
    QList<LabelLine> lines;       // top block, then the price
    std::optional<QRectF> bars;   // none without a barcode
    std::optional<LabelLine> sku; // the text under the bars
};
// `device` gives the font metrics (the document being drawn). No two parts
// overlap: lines that would leave the bars too little height are shrunk.
LabelLayout layoutLabel(const Label& label, const LabelPrintSettings& settings, const QString& family,
                        bool hasBars, const QPaintDevice* device);

// The document of these labels; empty bytes for no label. The bars are left
// out (the text lines stay) where the sub-SKU is empty or cannot be encoded.
// Runs on any thread once labelFontFamily() has been called on this one.
QByteArray drawLabels(const QList<Label>& labels, const LabelPrintSettings& settings);
// The bundled Cairo face of the labels, registered once per run.
QString labelFontFamily();

} // namespace purchase_labels

// The labels document of the purchase (see purchase_labels::drawLabels),
// drawn off the user-interface thread. Throws when it cannot be drawn.
QCoro::Task<QByteArray> buildLabelsPdf(PurchaseDetails purchase, std::optional<BusinessDetails> business,
                                       LabelPrintSettings settings);
