#pragma once

#include "core/catalogue/views/catalogue_list_screen.h"
#include "features/brands/models/brand.h"

class FeatureRegistry;

// "Manage Brands" (pane "brands_list"): the brands of the local table, each
// with its name and a short note, added, edited and deleted in a form of
// those two.
CatalogueList<Brand> brandList();
using BrandListScreen = CatalogueListScreen<Brand>;
extern template class CatalogueListScreen<Brand>;

// The screen, its pane entry and the texts of its queued operations.
void registerBrands(FeatureRegistry& features);
