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

extern const Table<VariationTemplate, VariationTemplatesCompanion> variationTemplatesTable;

extern const Table<VariationTemplateValue, VariationTemplateValuesCompanion> variationTemplateValuesTable;

inline const QString kVariationTemplateNameIndexSql =
    QStringLiteral("CREATE UNIQUE INDEX variation_template_name_idx ON variation_templates (name)");

// One template and its values, as listed together.
struct TemplateWithValues {
    VariationTemplate templateRow;
    QList<VariationTemplateValue> values;

    bool operator==(const TemplateWithValues&) const = default;
};
