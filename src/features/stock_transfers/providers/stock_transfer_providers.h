#pragma once

#include "core/database/database_providers.h"

class StockTransferDao;
class StockTransferRepository;

extern const MemberProvider<StockTransferDao> stockTransferDaoProvider;
// Reads the connection, the signed-in user and starts the sync at the time of each call.
extern const Provider<StockTransferRepository> stockTransferRepositoryProvider;
