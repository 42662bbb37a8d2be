#pragma once

#include "core/database/database_providers.h"
#include "core/providers/notifier.h"
#include "features/brands/database/brand_dao.h"
#include "features/brands/models/brand.h"
#include "features/brands/repositories/brand_repository.h"

#include <QList>

inline const MemberProvider<BrandDao> brandDaoProvider = databaseMemberProvider<BrandDao>(QStringLiteral("brandDao"));

// Kept for the run.
extern const Provider<BrandRepository> brandRepositoryProvider;

// The brands of the local table; dropped when no screen watches it.
extern const Provider<FetchNotifier<QList<Brand>>> brandListProvider;
