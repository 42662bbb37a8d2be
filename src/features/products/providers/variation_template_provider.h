#pragma once

#include "core/database/database_providers.h"
#include "core/providers/notifier.h"
#include "core/providers/provider_container.h"
#include "features/products/database/variation_template_dao.h"

#include <QList>

inline const MemberProvider<VariationTemplateDao> variationTemplateDaoProvider =
    databaseMemberProvider<VariationTemplateDao>(QStringLiteral("variationTemplateDao"));

// The templates with their values, live: a new list after every change of
// either table. Loading until the first list comes.
class VariationTemplatesNotifier : public AsyncNotifier<QList<TemplateWithValues>>
{
public:
    explicit VariationTemplatesNotifier(VariationTemplateDao& dao);

private:
    WatchSubscription subscription_;
};

// Dropped when nothing watches it.
extern const Provider<VariationTemplatesNotifier> variationTemplatesProvider;
