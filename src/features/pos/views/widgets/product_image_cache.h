#pragma once

// The selling screen's pictures come from the shared picture cache.
#include "core/pictures/product_image_cache.h"
