#pragma once

// What a catalogue feature whose list screen is a class of its own brings to
// the program, declared once in its POS_FEATURE: its sync, its list screen
// with the pane entry that opens it (under the entry's key), and the texts of
// its three queued operations. A list declared whole (features/brands) has a
// register<Part>() of its own beside its declaration instead, as a
// server-only part has.
//
//   catalogue::addFeature<UnitListScreenDesktop>(features, registerUnitSyncSteps,
//       {PaneSection::inventory, 20, QStringLiteral("units_list"), &S::unitList_paneTitle, u'\uEEFD', {...}},
//       {QStringLiteral("Unit"), &S::op_createUnit, &S::op_updateUnit, &S::op_deleteUnit});

#include "core/feature_registry/feature_registry.h"

namespace catalogue {

// What the list of queued operations calls "create", "update" and "delete"
// followed by `suffix` ("createBrand", ...).
struct OperationNames {
    QString suffix;
    OperationTexts::CatalogueText create = nullptr;
    OperationTexts::CatalogueText update = nullptr;
    OperationTexts::CatalogueText remove = nullptr;
};

template <class Screen>
void addFeature(FeatureRegistry& features, std::function<void(SyncRegistry&)> sync, PaneEntryDef pane, const OperationNames& operations)
{
    features.addSync(std::move(sync));
    features.addScreen(pane.key, [](ProviderContainer& c) -> QWidget* { return new Screen(c); });
    features.addPaneEntry(std::move(pane));
    features.addOperationTexts({
        {QStringLiteral("create") + operations.suffix, operations.create},
        {QStringLiteral("update") + operations.suffix, operations.update},
        {QStringLiteral("delete") + operations.suffix, operations.remove},
    });
}

} // namespace catalogue
