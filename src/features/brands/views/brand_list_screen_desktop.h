#pragma once

#include "features/brands/models/brand.h"
#include "core/catalogue/views/catalogue_list_screen.h"

// "Manage Brands": the brands of the local table, each with its name and a
// short note, added and edited in a form of those two.
class BrandListScreenDesktop : public CatalogueListScreen<Brand>
{
public:
    explicit BrandListScreenDesktop(ProviderContainer& container, QWidget* parent = nullptr);
};
