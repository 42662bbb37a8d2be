#pragma once

#include "features/warranties/database/warranty_entity.h"

// Warranties have nothing of their own in the kit's classes. Compiled once,
// in warranty_providers.cpp.
ENTITY_KIT_NAMES(Warranty, LocalFirstRepository);
