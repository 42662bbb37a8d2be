#include "features/products/models/variation_names.h"

bool isPlaceholderVariationName(const std::optional<QString>& name)
{
    return !name || name->trimmed().isEmpty() || *name == QLatin1String("Default") || *name == QLatin1String("DUMMY");
}
