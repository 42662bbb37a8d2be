#pragma once

#include "sandbox_server/sandbox_context.h"

#include <vector>

namespace sandbox {

// A 404 unless product `id` is one of the signed-in user's business.
void ownProduct(Call& call, long long id);

// Adds `count` generated products to the business, half of them "single" and
// half "variable" (with `variationsPerVariable` sizes), each offered and
// stocked at every location given. SKUs are "GEN" + a six-digit number, names
// combine words from a small vocabulary so that word searches find a few.
// One transaction; returns the id of the first product made.
long long generateProductCatalogue(SandboxDatabase& db, long long businessId, int count,
                                   const std::vector<long long>& locationIds, int variationsPerVariable = 3);

// Whether a change of stock stamps its row: a sale or a purchase does, the
// demo's transfers and adjustments leave the stamps as they are.
enum class StockStamp { now, unchanged };

// Adds `delta` (negative: takes it) to the stock of a variation at a location;
// a row is made when there is none, so an item never stocked there goes below
// nothing.
void addVariationStock(SandboxDatabase& db, long long productId, long long variationId, long long locationId, double delta,
                       StockStamp stamp);

} // namespace sandbox
