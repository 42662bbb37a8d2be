#pragma once

#include "core/database/database_providers.h"

class StockAdjustmentDao;
class StockAdjustmentRepository;

extern const MemberProvider<StockAdjustmentDao> stockAdjustmentDaoProvider;
// Reads the connection and starts the sync at the time of each call.
extern const Provider<StockAdjustmentRepository> stockAdjustmentRepositoryProvider;
