#pragma once

#include "core/json/paginated_response.h"
#include "core/providers/notifier.h"
#include "core/providers/provider_container.h"
#include "features/barcodes/models/barcode.h"
#include "features/barcodes/repositories/barcode_repository.h"

#include <optional>

extern const Provider<BarcodeRepository> barcodeRepositoryProvider;

// The list's filter: only the page changes, and only the page goes to the
// server; the name is carried along.
struct BarcodeFilter {
    std::optional<QString> name;
    int page = 1;
    bool operator==(const BarcodeFilter&) const = default;
};

class BarcodeFilterNotifier : public Notifier<BarcodeFilter>
{
public:
    void setPage(int page) { setState(BarcodeFilter{state().name, page}); }
};

// Kept for the whole run: the list reopens on the page chosen last.
extern const Provider<BarcodeFilterNotifier> barcodeFilterProvider;

using BarcodePageNotifier = FetchNotifier<PaginatedResponse<Barcode>>;

// The filter's page from the server, read again when the filter changes or
// a screen reloads it (a reload keeps the rows on show until the new page
// arrives). Dropped when no screen watches it.
extern const Provider<BarcodePageNotifier> paginatedBarcodesProvider;
