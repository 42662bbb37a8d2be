#pragma once

#include "features/brands/database/brand_entity.h"

// Brands have nothing of their own in the kit's classes. Compiled once, in
// brand_sync_steps.cpp.
ENTITY_KIT_NAMES(Brand, LocalFirstRepository);
