#pragma once

#include "core/catalogue/views/catalogue_list_screen.h"
#include "features/warranties/models/warranty.h"

// "Manage Warranties": the warranties of the local table, under the product
// rights, each added and edited with its name, a note and its duration.
class WarrantyListScreenDesktop : public CatalogueListScreen<Warranty>
{
public:
    explicit WarrantyListScreenDesktop(ProviderContainer& container, QWidget* parent = nullptr);

    // The duration cell in the user's language ("3 Months"); a display text the record carries wins.
    static QString durationText(const S& s, const Warranty& w);
};
