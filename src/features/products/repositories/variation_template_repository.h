#pragma once

#include "core/database/app_database.h"
#include "features/products/database/variation_templates_table.h"

#include <QCoroTask>
#include <QList>
#include <QString>

// The variation templates and their values, kept on this machine only, read
// and written on the database's worker. Writes take their texts as given
// (callers trim); a name or a value already held fails with the store's
// error and writes nothing.
class VariationTemplateRepository
{
public:
    explicit VariationTemplateRepository(AppDatabase& db) : db_(db) {}

    // Every template with its values, again after each change of either table.
    QueryStream<QList<TemplateWithValues>> watchAll();
    QCoro::Task<QList<TemplateWithValues>> getAll();

    QCoro::Task<qint64> addTemplate(QString displayName, QString name);
    QCoro::Task<qint64> addValueToTemplate(qint64 templateId, QString value);
    QCoro::Task<int> deleteValue(qint64 valueId);
    // The template and its values, in one transaction.
    QCoro::Task<int> deleteTemplate(qint64 templateId);
    // Writes the default templates whose key is missing, in one transaction.
    QCoro::Task<void> seedDefaultTemplates();

private:
    AppDatabase& db_;
};
