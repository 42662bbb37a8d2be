#pragma once

#include "core/printing/pdf/pdf_styles.h"

#include <QImage>
#include <QList>
#include <QPainter>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>

// A small box layout for the documents drawn with QPainter: every node is
// asked its height for a width (and the width it needs at most), then drawn
// into a rectangle of that size. Measuring uses the PDF device's metrics.

class PdfNode
{
public:
    virtual ~PdfNode() = default;
    virtual double height(double width) const = 0;
    // The width the node needs within `maxWidth` (alignment uses it).
    virtual double naturalWidth(double maxWidth) const { return maxWidth; }
    virtual void paint(QPainter& p, const QRectF& r) const = 0;
};

using NodePtr = std::shared_ptr<const PdfNode>;

struct PdfContext {
    QPaintDevice* device = nullptr;
    bool rtl = false;
};

enum class HAlign { start, center, end };

// Absolute alignment of a start/center/end position in the document's direction.
Qt::Alignment absoluteAlign(HAlign align, bool rtl);

NodePtr emptyNode();
NodePtr spacer(double height);
// A text with its own direction (Arabic right-to-left), wrapped to the width.
NodePtr text(const PdfContext& ctx, const QString& text, const PdfTextStyle& style, HAlign align = HAlign::start,
             int maxLines = 0, std::optional<Qt::LayoutDirection> direction = std::nullopt);
NodePtr column(QList<NodePtr> children, double gap = 0);
// Children side by side, sharing the width in proportion to their flex; top aligned.
// In a right-to-left document the first child stands at the right.
NodePtr flexRow(const PdfContext& ctx, QList<std::pair<NodePtr, double>> children);
NodePtr aligned(NodePtr child, HAlign align, bool rtl);
struct BoxStyle {
    double padding = 0;
    double paddingH = -1; // -1: same as padding
    double borderWidth = 0;
    QColor borderColor = Qt::black;
    double radius = 0;
    QColor background = Qt::transparent;
};
NodePtr box(NodePtr child, BoxStyle style);
// A horizontal rule in a band of `bandHeight`.
NodePtr rule(double bandHeight, double thickness, QColor color);
NodePtr image(QImage image, double boxHeight);
// A fixed-size drawing (barcodes).
NodePtr fixed(double width, double height, std::function<void(QPainter&, const QRectF&)> draw);
// A label at the start and a value at the end of the line.
// With `fixedStartWidth` the start part takes exactly that width.
NodePtr spread(const PdfContext& ctx, NodePtr start, NodePtr end, double gap = 4, double fixedStartWidth = -1);
// A label and its value: on one line, the label in a column of `labelWidth`
// where the line has room, else under each other; `endRoom` stays free at
// the end edge.
NodePtr labelValue(const PdfContext& ctx, NodePtr label, NodePtr value, double gap, double labelWidth, double endRoom);
// Cells of given width shares; each cell node draws into its column.
NodePtr cells(const PdfContext& ctx, QList<std::pair<NodePtr, double>> columns, double padH, double padV,
              double gridWidth = 0, QColor background = Qt::transparent);
