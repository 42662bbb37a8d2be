#pragma once

#include "core/catalogue/views/catalogue_list_screen.h"
#include "features/tax_rates/models/tax_rate.h"

class FeatureRegistry;

// "Manage Tax Rates" (pane "tax_rates_settings"): the cached rates and
// groups, searched, sorted and paged here; adding, editing and deleting go
// to the server and need a connection and the user's right
// ("tax_rate.create", "tax_rate.update", "tax_rate.delete"). A group is
// listed but not made here: the form has no way to mark one.
CatalogueList<TaxRate> taxRateList();
using TaxRateListScreen = CatalogueListScreen<TaxRate>;
extern template class CatalogueListScreen<TaxRate>;

// The screen and its pane entry.
void registerTaxRates(FeatureRegistry& features);
