#pragma once

#include "core/database/database_providers.h"
#include "core/providers/notifier.h"
#include "core/providers/provider_container.h"
#include "features/products/repositories/variation_template_repository.h"

#include <QList>

extern const Provider<VariationTemplateRepository> variationTemplateRepositoryProvider;

// The templates with their values, live: a new list after every change of
// either table. Loading until the first list comes. The templates page
// writes through the repository; the list follows each write by itself.
class VariationTemplatesNotifier : public AsyncNotifier<QList<TemplateWithValues>>
{
public:
    explicit VariationTemplatesNotifier(VariationTemplateRepository& repository);

private:
    WatchSubscription subscription_;
};

// Dropped when nothing watches it.
extern const Provider<VariationTemplatesNotifier> variationTemplatesProvider;
