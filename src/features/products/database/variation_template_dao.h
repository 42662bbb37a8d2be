#pragma once

#include "core/database/app_database.h"
#include "features/products/database/variation_templates_table.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

class Connection;

// The local variation templates and their values. Writes take their texts
// as given (callers trim); a name or a value already held fails with the
// store's unique-constraint error and writes nothing.
class VariationTemplateDao
{
public:
    explicit VariationTemplateDao(AppDatabase& db) : db_(db) {}

    // Every template with its values (in the order they were added), sorted
    // by display name by character code; again after each change of either table.
    QueryStream<QList<TemplateWithValues>> watchAllTemplatesWithValues();
    QCoro::Task<QList<TemplateWithValues>> getAllTemplatesWithValues();

    QCoro::Task<qint64> addTemplate(QString displayName, QString name);
    QCoro::Task<qint64> addValueToTemplate(qint64 templateId, QString value);
    QCoro::Task<int> deleteValue(qint64 valueId);
    // The template and its values, in one transaction (foreign keys are not
    // enforced on the connection, so the values are removed here).
    QCoro::Task<int> deleteTemplate(qint64 templateId);
    // Writes the default templates whose key is missing, in one transaction.
    QCoro::Task<void> seedDefaultTemplates();

    // The same on a connection already on the worker (the file's creation step).
    static QList<TemplateWithValues> allTemplatesWithValuesIn(Connection& c);
    static void seedDefaultTemplatesIn(Connection& c);

    struct DefaultTemplate {
        QString name;
        QString displayName;
        QStringList values;
    };
    static const QList<DefaultTemplate>& defaultTemplates();

private:
    AppDatabase& db_;
};
