#include "features/products/providers/variation_template_provider.h"

#include <exception>

VariationTemplatesNotifier::VariationTemplatesNotifier(VariationTemplateRepository& repository)
{
    subscription_ = repository.watchAll().listen(
        [this](const QList<TemplateWithValues>& list) { setData(list); },
        [this](std::exception_ptr error) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                setError(messageOf(e));
            } catch (...) {
                setError(QStringLiteral("Unknown error"));
            }
        });
}

const Provider<VariationTemplatesNotifier> variationTemplatesProvider{
    QStringLiteral("variationTemplates"),
    [](Ref& ref) { return std::make_unique<VariationTemplatesNotifier>(ref.watch(variationTemplateRepositoryProvider)); },
    ProviderOptions{.autoDispose = true}};

const Provider<VariationTemplateRepository> variationTemplateRepositoryProvider{
    QStringLiteral("variationTemplateRepository"),
    [](Ref& ref) { return std::make_unique<VariationTemplateRepository>(ref.watch(localDatabaseProvider)); }};
