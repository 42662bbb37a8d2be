#include "features/users/providers/user_form_sources.h"

#include "core/providers/required_provider.h"

const Provider<UserFormSources> userFormSourcesProvider{QStringLiteral("userFormSources"),
                                                       filledAtStartUp<UserFormSources>(QStringLiteral("userFormSources"))};
