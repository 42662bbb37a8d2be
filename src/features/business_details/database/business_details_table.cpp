#include "features/business_details/database/business_details_table.h"
