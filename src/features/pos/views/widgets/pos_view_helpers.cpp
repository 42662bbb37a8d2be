/*
 * Small helpers for the selling screen that hold no state of their own beyond a fixed icon table.
 * They turn quantities and typed amounts into text or numbers, work out the stock left beside a
 * cart, pick a name to show for a variation, and fit text and icons to the space given. The stock
 * helpers are meant to be chained: inCartQuantityOf supplies the amount that stockLeft subtracts.
 */
#include "features/pos/views/widgets/pos_view_helpers.h"

#include <QFontMetrics>
#include <QLabel>
#include <QTextLayout>

#include "core/theme/glyphs.h"
#include "core/utils/formatters.h"
#include "features/pos/models/cart_state.h"
#include "features/products/models/variation_names.h"

#include <QHash>
#include <QRegularExpression>

#include <cmath>

namespace posview {

// Whole values lose their decimals and others get two: 3.0 gives "3" and 2.5 gives "2.50". The
// finite check comes first because infinity equals its own floor and must not be cast to an
// integer.
QString quantityText(double value)
{
    if (std::isfinite(value) && value == std::floor(value))
        return QString::number(qint64(value));
    return QString::number(value, 'f', 2);
}

// Not held at zero: 5 in stock with 7 in the cart gives -2.
double stockLeft(const Product& product, int locationId, double inCartQuantity)
{
    return product.totalQuantityForLocation(locationId) - inCartQuantity;
}

// Adds up all lines of the product, since it can stand in the cart more than once. Lines without a
// product are skipped, and baseQuantity is summed rather than the quantity as entered.
double inCartQuantityOf(const CartState& cart, int productId)
{
    double total = 0;
    for (const CartItem& item : cart.items)
        if (item.product && item.product->id == productId)
            total += item.baseQuantity();
    return total;
}

// Keeps the longest start of the text that can still grow into an amount: digits, one point or
// comma, then up to the given decimals. With 2 decimals "12,5x" gives "12,5" and "1.2.3" gives
// "1.2". Every part is optional, so "-5" matches as empty text and a lone "." is kept while typing
// goes on.
QString keepMoneyPrefix(const QString& text, int decimals)
{
    const QRegularExpression re(QStringLiteral("^\\d*[\\.,]?\\d{0,%1}").arg(decimals));
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? m.captured(0) : QString();
}

std::optional<double> parseNumber(const QString& text) { return Formatters::parseDecimal(text); }

// Skips empty groups, so the result is missing only when no group has a variation.
std::optional<VariationDetail> firstVariation(const Product& product)
{
    for (const ProductVariation& group : product.productVariations)
        if (!group.variations.isEmpty())
            return group.variations.first();
    return std::nullopt;
}

bool isHiddenVariationName(const std::optional<QString>& name)
{
    return isPlaceholderVariationName(name);
}

// Tries the name, then the sub-SKU, then the id, so the result is not empty even without both: id
// 42 gives "#42". Reading the name relies on isHiddenVariationName being true for a missing one.
QString variationNoticeName(const VariationDetail& variation)
{
    // "Default" and "DUMMY" name no real variation: the sub-SKU says more.
    if (!isHiddenVariationName(variation.name))
        return *variation.name;
    if (variation.subSku && !variation.subSku->isEmpty())
        return *variation.subSku;
    return QStringLiteral("#%1").arg(variation.id);
}

QString elidedLines(const QString& text, const QFont& font, int width, int maxLines)
{
    // Without a usable width, as before a first layout, the text is returned whole.
    if (width <= 0 || maxLines <= 0)
        return text;
    const QFontMetrics metrics(font);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (int i = 0; i < maxLines; ++i) {
        QTextLine line = layout.createLine();
        // The text ran out before maxLines, so fewer lines are returned.
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (i == maxLines - 1) {
            // The last allowed line takes all the remaining text, not just what wrapped onto it;
            // only then is it too long when something is left over, and gets its ellipsis.
            lines.append(metrics.elidedText(text.mid(line.textStart()).trimmed(), Qt::ElideRight, width));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines.join(QLatin1Char('\n'));
}

// Looks the code point up in a table built once and draws the icon by name, so 0xE711 becomes
// "close". A code point not listed goes to glyphs::icon as it is, so a new icon works from here
// only if that call can draw it or a row is added.
QIcon icon(char16_t windowsCodePoint, const QColor& color, int size)
{
    static const QHash<int, QString> names{
        {0xE711, QStringLiteral("close")},
        {0xE73E, QStringLiteral("check_circle")},
        {0xE7BA, QStringLiteral("warning")},
        {0xEA39, QStringLiteral("error")},
        {0xE946, QStringLiteral("info")},
        {0xEB9F, QStringLiteral("image")},
        {0xE8FD, QStringLiteral("category")},
        {0xE8EC, QStringLiteral("sell")},
        {0xE895, QStringLiteral("sync")},
        {0xE80A, QStringLiteral("grid_view")},
        {0xF0E2, QStringLiteral("apps")},
        {0xE8A9, QStringLiteral("view_module")},
        {0xE738, QStringLiteral("remove")},
        {0xE710, QStringLiteral("add")},
        {0xE74D, QStringLiteral("delete")},
        {0xE7BF, QStringLiteral("shopping_cart")},
        {0xE806, QStringLiteral("local_shipping")},
        {0xE70F, QStringLiteral("edit")},
        {0xE713, QStringLiteral("settings")},
        {0xEFB6, QStringLiteral("drafts")},
        {0xF067, QStringLiteral("request_quote")},
        {0xE769, QStringLiteral("pause_circle")},
        {0xE8C7, QStringLiteral("payments")},
        {0xE71A, QStringLiteral("pan_tool")},
        {0xE81C, QStringLiteral("history")},
        {0xE7B8, QStringLiteral("inventory_2")},
        {0xE76B, QStringLiteral("chevron_left")},
        {0xE76C, QStringLiteral("chevron_right")},
        {0xE721, QStringLiteral("search")},
        {0xE81D, QStringLiteral("location_on")},
        {0xE917, QStringLiteral("schedule")},
        {0xE749, QStringLiteral("print")},
        {0xE7C3, QStringLiteral("description")},
        {0xE765, QStringLiteral("keyboard")},
        {0xE8EF, QStringLiteral("calculate")},
        {0xE740, QStringLiteral("fullscreen")},
        {0xE712, QStringLiteral("more_vert")},
        {0xE8AB, QStringLiteral("swap_horiz")},
        {0xE8A7, QStringLiteral("open_in_new")},
        {0xE956, QStringLiteral("print_disabled")},
        {0xEA85, QStringLiteral("volume_off")},
        {0xE995, QStringLiteral("volume_up")},
        {0xF412, QStringLiteral("clear_all")},
        {0xE71C, QStringLiteral("filter_alt")},
        {0xE7E8, QStringLiteral("power_settings_new")},
        {0xF246, QStringLiteral("point_of_sale")},
        {0xF792, QStringLiteral("pause_presentation")},
        {0xEA9A, QStringLiteral("receipt_long")},
        {0xEA6A, QStringLiteral("sync_problem")},
        {0xEB5E, QStringLiteral("wifi_off")}};
    const auto it = names.constFind(int(windowsCodePoint));
    if (it != names.constEnd())
        return glyphs::iconByName(it.value(), color, size);
    return glyphs::icon(windowsCodePoint, color, size);
}

QLabel* fieldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setWeight(QFont::DemiBold);
    label->setFont(f);
    return label;
}

} // namespace posview
