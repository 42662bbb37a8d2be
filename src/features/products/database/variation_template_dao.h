#pragma once

#include "features/products/database/variation_templates_table.h"

#include <QList>
#include <QString>
#include <QStringList>

class Connection;

// The local variation templates and their values on a connection already on
// the database's worker (VariationTemplateRepository runs them there, the
// file's creation step seeds with them). Writes take their texts as given
// (callers trim); a name or a value already held fails with the store's
// unique-constraint error and writes nothing.
class VariationTemplateDao
{
public:
    // Every template with its values (in the order they were added), sorted
    // by display name by character code.
    static QList<TemplateWithValues> allTemplatesWithValuesIn(Connection& c);
    static qint64 insertTemplateIn(Connection& c, const QString& displayName, const QString& name);
    static qint64 insertValueIn(Connection& c, qint64 templateId, const QString& value);
    static int deleteValueIn(Connection& c, qint64 valueId);
    // The template and its values (foreign keys are not enforced on the
    // connection, so the values are removed here); run it in a transaction.
    static int deleteTemplateIn(Connection& c, qint64 templateId);
    // Writes the default templates whose key is missing, in one transaction.
    static void seedDefaultTemplatesIn(Connection& c);

    struct DefaultTemplate {
        QString name;
        QString displayName;
        QStringList values;
    };
    static const QList<DefaultTemplate>& defaultTemplates();
};
