#include "features/customer_groups/models/customer_group.h"

ENTITY_MODEL_JSON(CustomerGroup, CUSTOMER_GROUP_FIELDS, entity_fields::JsonWrite::setOnly)
