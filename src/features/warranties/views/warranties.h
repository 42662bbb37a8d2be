#pragma once

#include "core/catalogue/views/catalogue_list_screen.h"
#include "features/warranties/models/warranty.h"

class FeatureRegistry;

// "Manage Warranties" (pane "warranties_list"): the warranties of the local
// table, under the product rights, each added and edited with its name, a
// note and its duration.
CatalogueList<Warranty> warrantyList();
using WarrantyListScreen = CatalogueListScreen<Warranty>;
extern template class CatalogueListScreen<Warranty>;

namespace warranty_list {
// The duration cell in the user's language ("3 Months"); a display text the record carries wins.
QString durationText(const S& s, const Warranty& w);
} // namespace warranty_list

namespace warranty_form {
// The form's name, note and duration with its unit: it sends "name",
// "description" (null when blank), "duration" as a number and "duration_type".
std::vector<CatalogueField> fields();
// The form's values of a warranty, its duration as text.
QJsonObject values(const Warranty& w);
} // namespace warranty_form

// The screen, its pane entry and the texts of its queued operations.
void registerWarranties(FeatureRegistry& features);
