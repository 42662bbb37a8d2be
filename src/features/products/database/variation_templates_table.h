#pragma once

#include "core/database/table.h"

#include <QList>
#include <QString>

// The variation templates of this installation: reusable attributes (a colour,
// a size) with their usual values, offered by the product form. They live only
// here: never sent, never downloaded, kept across businesses.

struct VariationTemplate {
    qint64 id{};
    QString name;        // the key, unique ("ApparelSize", or what the user typed)
    QString displayName; // the label users see

    bool operator==(const VariationTemplate&) const = default;
};

struct VariationTemplatesCompanion {
    Value<qint64> id;
    Value<QString> name;
    Value<QString> displayName;

    bool operator==(const VariationTemplatesCompanion&) const = default;
};

struct VariationTemplateValue {
    qint64 id{};
    QString value;
    qint64 templateId{};

    bool operator==(const VariationTemplateValue&) const = default;
};

struct VariationTemplateValuesCompanion {
    Value<qint64> id;
    Value<QString> value;
    Value<qint64> templateId;

    bool operator==(const VariationTemplateValuesCompanion&) const = default;
};

inline const Table<VariationTemplate, VariationTemplatesCompanion> variationTemplatesTable{
    QStringLiteral("variation_templates"),
    {
        column("id", "id", &VariationTemplate::id, &VariationTemplatesCompanion::id, kPrimaryKeyAuto),
        column("name", "name", &VariationTemplate::name, &VariationTemplatesCompanion::name, kUnique),
        column("display_name", "displayName", &VariationTemplate::displayName, &VariationTemplatesCompanion::displayName),
    }};

inline const Table<VariationTemplateValue, VariationTemplateValuesCompanion> variationTemplateValuesTable{
    QStringLiteral("variation_template_values"),
    {
        column("id", "id", &VariationTemplateValue::id, &VariationTemplateValuesCompanion::id, kPrimaryKeyAuto),
        column("value", "value", &VariationTemplateValue::value, &VariationTemplateValuesCompanion::value),
        column("template_id", "templateId", &VariationTemplateValue::templateId,
               &VariationTemplateValuesCompanion::templateId)
            .references(QStringLiteral("variation_templates"), QStringLiteral("id")),
    },
    TableOptions{{}, {QStringList{QStringLiteral("template_id"), QStringLiteral("value")}}}};

inline const QString kVariationTemplateNameIndexSql =
    QStringLiteral("CREATE UNIQUE INDEX variation_template_name_idx ON variation_templates (name)");

// One template and its values, as listed together.
struct TemplateWithValues {
    VariationTemplate templateRow;
    QList<VariationTemplateValue> values;

    bool operator==(const TemplateWithValues&) const = default;
};
