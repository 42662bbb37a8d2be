#include "core/services/connectivity_service.h"
