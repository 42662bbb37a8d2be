/*
 * Connects the barcode list to its data: the page provider watches both the repository and the
 * filter, so a new page number leads to a new notifier that fetches that page.
 */
#include "features/barcodes/providers/barcode_providers.h"

#include "core/logging/logger.h"

const Provider<BarcodePageNotifier> paginatedBarcodesProvider{
    QStringLiteral("paginatedBarcodes"),
    [](Ref& ref) {
        BarcodeRepository* repository = &ref.watch(barcodeRepositoryProvider);
        const int page = ref.watch(barcodeFilterProvider).state().page;
        // The fetch captures the repository pointer and the page number, not ref, so it can run
        // again after this function has returned. A rerun asks for the same page; another page
        // takes a new notifier.
        return std::make_unique<BarcodePageNotifier>([repository, page] {
            logger().info(QStringLiteral("[PaginatedBarcodesProvider] Fetching page %1").arg(page));
            return repository->getBarcodes(page);
        });
    },
    ProviderOptions{.autoDispose = true}};

const Provider<BarcodeRepository> barcodeRepositoryProvider{
    QStringLiteral("barcodeRepository"),
    &createService<BarcodeRepository>};

const Provider<BarcodeFilterNotifier> barcodeFilterProvider{
    QStringLiteral("barcodeFilter"), [](Ref&) { return std::make_unique<BarcodeFilterNotifier>(); }};
