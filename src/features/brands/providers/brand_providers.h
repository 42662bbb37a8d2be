#pragma once

#include "core/database/database_providers.h"
#include "core/providers/notifier.h"
#include "features/brands/models/brand.h"

#include <QList>

class BrandDao;
class BrandRepository;
class BrandService;

extern const MemberProvider<BrandDao> brandDaoProvider;
extern const Provider<BrandService> brandServiceProvider;
// Kept for the run.
extern const Provider<BrandRepository> brandRepositoryProvider;

// The brands of the local table; dropped when no screen watches it.
extern const Provider<FetchNotifier<QList<Brand>>> brandListProvider;
