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
    // The form's name, note and duration with its unit: it sends "name",
    // "description" (null when blank), "duration" as a number and "duration_type".
    static std::vector<CatalogueField> formFields();
    // The form's values of a warranty, its duration as text.
    static QJsonObject formValues(const Warranty& w);
};
