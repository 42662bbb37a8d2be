#include "features/reports/views/trending_products_logic.h"

#include <QRegularExpression>

namespace trending {

Summary calculateSummary(const QList<TrendingProduct>& rows)
{
    Summary s;
    for (const TrendingProduct& row : rows) {
        const double q = row.totalUnitSold.value_or(0);
        if (q > s.topQuantity) {
            s.topProduct = row.productNameToDisplay.value_or(QString());
            s.topQuantity = q;
        }
        s.totalQuantitySold += q;
    }
    s.totalProducts = int(rows.size());
    s.averageQuantity = rows.isEmpty() ? 0 : s.totalQuantitySold / double(rows.size());
    return s;
}

QString extractSku(const QString& name)
{
    static const QRegularExpression sku(QStringLiteral("\\(SKU:\\s*([^)]+)\\)"));
    const QRegularExpressionMatch m = sku.match(name);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString nameWithoutSku(const QString& name)
{
    static const QRegularExpression sku(QStringLiteral("\\s*\\(SKU:[^)]+\\)"));
    return QString(name).remove(sku).trimmed();
}

RankStyling rankStyling(int rank, bool dark, const QColor& bodyText, const QColor& neutralCard)
{
    switch (rank) {
    case 1: return dark ? RankStyling{QColor(0xFB, 0xBF, 0x24), QColor(0x3F, 0x2B, 0x0A), true}
                        : RankStyling{QColor(0x92, 0x40, 0x0E), QColor(0xFE, 0xF3, 0xC7), true};
    case 2: return dark ? RankStyling{QColor(0xD1, 0xD5, 0xDB), QColor(0x29, 0x28, 0x27), true}
                        : RankStyling{QColor(0x37, 0x41, 0x51), QColor(0xF3, 0xF4, 0xF6), true};
    case 3: return dark ? RankStyling{QColor(0xF9, 0x73, 0x16), QColor(0x43, 0x14, 0x07), true}
                        : RankStyling{QColor(0x9A, 0x34, 0x12), QColor(0xFF, 0xF7, 0xED), true};
    default: return {bodyText, neutralCard, false};
    }
}

} // namespace trending
