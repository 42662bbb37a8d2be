#pragma once

#include "core/providers/provider.h"
#include "features/purchases/models/purchase_records.h"

#include <functional>

class ProviderContainer;
class QWidget;

// How the purchase details reach the label printing, which lives in a room of
// its own: the start-up fills `open`; while it is empty the details offer no
// Labels action.
struct PurchaseLabelsOpener {
    std::function<void(QWidget* parent, ProviderContainer& container, const PurchaseDetails& purchase)> open;
};

// Built empty; the start-up overrides it.
extern const Provider<PurchaseLabelsOpener> purchaseLabelsOpenerProvider;
