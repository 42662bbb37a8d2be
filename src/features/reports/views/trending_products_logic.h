#pragma once

// The trending report's figures and texts computed on the screen from its rows.

#include "features/reports/models/report_models.h"

#include <QColor>
#include <QString>

namespace trending {

struct Summary {
    double totalQuantitySold = 0;
    double averageQuantity = 0;
    int totalProducts = 0;
    QString topProduct;
    double topQuantity = 0;
};

// Over the rows in the answer's order: the sum, the average, the count and the
// row sold most (a tie keeps the earlier row; none above 0 leaves it empty).
Summary calculateSummary(const QList<TrendingProduct>& rows);

// The SKU in "(SKU: <sku>)" of a name (case-sensitive), or "".
QString extractSku(const QString& name);
// The name with every "(SKU: ...)" part taken out, trimmed.
QString nameWithoutSku(const QString& name);

struct RankStyling {
    QColor accent;
    QColor card;
    bool ranked = false; // ranks 1 to 3
};
// Amber, grey and orange for ranks 1 to 3; the theme's text and card colours after.
RankStyling rankStyling(int rank, bool dark, const QColor& bodyText, const QColor& neutralCard);

} // namespace trending
