#pragma once

#include "core/database/database_providers.h"
#include "core/providers/notifier.h"
#include "core/providers/provider_container.h"
#include "features/products/database/variation_template_dao.h"
#include "features/products/repositories/variation_template_repository.h"

#include <QList>

extern const MemberProvider<VariationTemplateDao> variationTemplateDaoProvider;
extern const Provider<VariationTemplateRepository> variationTemplateRepositoryProvider;

// The templates with their values, live: a new list after every change of
// either table. Loading until the first list comes.
class VariationTemplatesNotifier : public AsyncNotifier<QList<TemplateWithValues>>
{
public:
    explicit VariationTemplatesNotifier(VariationTemplateRepository& repository);

    // The templates page's writes; the list follows each by itself. A name
    // or value already held fails with the store's error.
    QCoro::Task<qint64> addTemplate(QString displayName, QString name) { return repository_.addTemplate(displayName, name); }
    QCoro::Task<qint64> addValueToTemplate(qint64 templateId, QString value) { return repository_.addValueToTemplate(templateId, value); }
    QCoro::Task<int> deleteValue(qint64 valueId) { return repository_.deleteValue(valueId); }
    QCoro::Task<int> deleteTemplate(qint64 templateId) { return repository_.deleteTemplate(templateId); }
    QCoro::Task<QList<TemplateWithValues>> getAllTemplatesWithValues() { return repository_.getAll(); }

private:
    VariationTemplateRepository& repository_;
    WatchSubscription subscription_;
};

// Dropped when nothing watches it.
extern const Provider<VariationTemplatesNotifier> variationTemplatesProvider;
