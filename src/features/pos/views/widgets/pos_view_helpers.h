#pragma once

#include "core/utils/app_exception.h"
#include "features/products/models/product.h"
#include "features/products/models/variation.h"

struct CartState;

#include <QColor>
#include <QIcon>
#include <QString>

class QLabel;
class QWidget;

#include <optional>

// Small rules the selling screen's widgets share.
namespace posview {

// 3 for a whole number, else two decimals (2.50).
QString quantityText(double value);
// The longest leading part of `text` that matches "^\d*[\.,]?\d{0,N}".
QString keepMoneyPrefix(const QString& text, int decimals);
// "," read as "."; empty or unreadable text is none.
std::optional<double> parseNumber(const QString& text);
// The first variation over the product's variation groups, in order.
std::optional<VariationDetail> firstVariation(const Product& product);
// The stock of a product left to sell at the location, as the product grid's
// cards and the search list both show it: what is stored for the location
// over all the product's variations (the server's figure less what sales
// made here and not yet sent took), less what the cart already holds.
double stockLeft(const Product& product, int locationId, double inCartQuantity);
// The cart's quantity of a product, all its variations together, in base
// units (a box of 12 counts 12), as the stock is counted.
double inCartQuantityOf(const CartState& cart, int productId);
// "Default" and "DUMMY" name the single variation of a simple product.
bool isHiddenVariationName(const std::optional<QString>& name);
// The name of a variation in notices: its name, else its sub-SKU.
QString variationNoticeName(const VariationDetail& variation);
// `text` laid out in lines of `width` pixels, at most `maxLines` of them, the
// last one cut with an ellipsis at its end when the text goes on; the lines
// are joined by "\n".
QString elidedLines(const QString& text, const QFont& font, int width, int maxLines);
// The text without its first "Exception: ".
using ::withoutExceptionPrefix;
// A form field's label: the text in the label font's demibold weight.
QLabel* fieldLabel(const QString& text, QWidget* parent);
// The glyph of the screen's icon font named by its Windows code point, drawn
// with the bundled font's nearest symbol.
QIcon icon(char16_t windowsCodePoint, const QColor& color, int size = 20);

} // namespace posview
