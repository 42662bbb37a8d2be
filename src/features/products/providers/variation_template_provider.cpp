#include "features/products/providers/variation_template_provider.h"

#include <exception>

VariationTemplatesNotifier::VariationTemplatesNotifier(VariationTemplateDao& dao) : dao_(dao)
{
    subscription_ = dao.watchAllTemplatesWithValues().listen(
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
    [](Ref& ref) { return std::make_unique<VariationTemplatesNotifier>(ref.watch(variationTemplateDaoProvider)); },
    ProviderOptions{.autoDispose = true}};

const MemberProvider<VariationTemplateDao> variationTemplateDaoProvider =
    databaseMemberProvider<VariationTemplateDao>(QStringLiteral("variationTemplateDao"));
