#pragma once

#include "features/products/database/variation_template_dao.h"

#include <QCoroTask>
#include <QList>
#include <QString>

// The variation templates and their values, kept on this machine only. Writes
// take their texts as given (callers trim); a name or a value already held
// fails with the store's error and writes nothing.
class VariationTemplateRepository
{
public:
    explicit VariationTemplateRepository(VariationTemplateDao& dao) : dao_(dao) {}

    // Every template with its values, again after each change of either table.
    QueryStream<QList<TemplateWithValues>> watchAll() { return dao_.watchAllTemplatesWithValues(); }
    QCoro::Task<QList<TemplateWithValues>> getAll() { return dao_.getAllTemplatesWithValues(); }

    QCoro::Task<qint64> addTemplate(QString displayName, QString name) { return dao_.addTemplate(displayName, name); }
    QCoro::Task<qint64> addValueToTemplate(qint64 templateId, QString value) { return dao_.addValueToTemplate(templateId, value); }
    QCoro::Task<int> deleteValue(qint64 valueId) { return dao_.deleteValue(valueId); }
    // The template and its values, in one transaction.
    QCoro::Task<int> deleteTemplate(qint64 templateId) { return dao_.deleteTemplate(templateId); }

private:
    VariationTemplateDao& dao_;
};
