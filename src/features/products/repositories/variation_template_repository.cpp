/*
 * Passes each call on to a VariationTemplateDao function given by pointer, which the database
 * object runs with the arguments that follow it; nothing is checked here.
 */
#include "features/products/repositories/variation_template_repository.h"

#include "features/products/database/variation_template_dao.h"

QueryStream<QList<TemplateWithValues>> VariationTemplateRepository::watchAll()
{
    // Both tables are named because the query's result is built from both; with one left out, a
    // change to it alone would not refresh the watchers.
    return db_.stream<QList<TemplateWithValues>>({variationTemplatesTable.name(), variationTemplateValuesTable.name()},
                                                 &VariationTemplateDao::allTemplatesWithValuesIn);
}

QCoro::Task<QList<TemplateWithValues>> VariationTemplateRepository::getAll()
{
    co_return co_await db_.run(&VariationTemplateDao::allTemplatesWithValuesIn);
}

// The texts are taken by value so that the coroutine holds its own copies while suspended;
// references could outlive the caller's strings.
QCoro::Task<qint64> VariationTemplateRepository::addTemplate(QString displayName, QString name)
{
    co_return co_await db_.run(&VariationTemplateDao::insertTemplateIn, displayName, name);
}

QCoro::Task<qint64> VariationTemplateRepository::addValueToTemplate(qint64 templateId, QString value)
{
    co_return co_await db_.run(&VariationTemplateDao::insertValueIn, templateId, value);
}

QCoro::Task<int> VariationTemplateRepository::deleteValue(qint64 valueId)
{
    co_return co_await db_.run(&VariationTemplateDao::deleteValueIn, valueId);
}

QCoro::Task<int> VariationTemplateRepository::deleteTemplate(qint64 templateId)
{
    // Goes through transaction(), unlike deleteValue, so a failure part-way cannot leave the
    // template with its values half removed.
    co_return co_await db_.transaction(&VariationTemplateDao::deleteTemplateIn, templateId);
}

QCoro::Task<void> VariationTemplateRepository::seedDefaultTemplates()
{
    co_await db_.run(&VariationTemplateDao::seedDefaultTemplatesIn);
}
