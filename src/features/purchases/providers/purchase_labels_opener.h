#pragma once

#include "core/providers/provider.h"
#include "features/purchases/models/purchase_records.h"

#include <QCoroTask>

#include <functional>

class ProviderContainer;
class QWidget;

// How the purchase details reach the label printing, which lives in a room of
// its own: the start-up fills `open`; while it is empty the details offer no
// Labels action. The call it returns runs while the label dialog is open; the
// screen that opened it holds it, and it ends when that screen goes.
struct PurchaseLabelsOpener {
    std::function<QCoro::Task<void>(QWidget* parent, ProviderContainer& container, const PurchaseDetails& purchase)> open;
};

// Built empty; the start-up overrides it.
extern const Provider<PurchaseLabelsOpener> purchaseLabelsOpenerProvider;
