#pragma once

#include "core/database/database_providers.h"
#include "core/providers/notifier.h"
#include "core/providers/provider_container.h"
#include "features/products/database/product_dao.h"
#include "features/products/database/variation_dao.h"
#include "features/products/repositories/product_repository.h"
#include "features/products/service/products_service.h"

extern const MemberProvider<ProductDao> productDaoProvider;
extern const MemberProvider<VariationDao> variationDaoProvider;

// One gate for every repository object, so that downloads never overlap.
extern const Provider<ProductDownloadGate> productDownloadGateProvider;

// The repository over the current connectivity; rebuilt at every change.
extern const Provider<ProductRepository> productRepositoryProvider;

// The context the repository gets from the running program (exposed for tests
// that build a repository over their own providers).
ProductRepositoryContext productRepositoryContext(Ref& ref);

// Counts committed writes to the product tables, whoever made them (the sync
// giving an added product its server SKU, a download, a sale lowering stock):
// a screen showing products listens to read them again.
using ProductTablesWrittenNotifier = ValueNotifier<int>;
extern const Provider<ProductTablesWrittenNotifier> productTablesWrittenProvider;
