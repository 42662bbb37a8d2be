#pragma once

#include "features/warranties/models/warranty.h"

#include <QJsonObject>

#include <optional>

// What the warranty form holds while it is open; the duration as typed.
struct WarrantyFormValues {
    QString name;
    QString description;
    QString duration;
    DurationType durationType = DurationType::days;
};

// What the warranty form holds of its own: how it opens, its checks and the
// record it sends. The form itself is declared on the catalogue's typed
// fields (the warranty list).
struct WarrantyForm {
    enum class FieldError { nameRequired, durationRequired, durationInvalid };

    // Empty texts and days for a new warranty.
    static WarrantyFormValues initialValues(const std::optional<Warranty>& warranty);

    static std::optional<FieldError> nameError(const QString& name);
    // Required, and a whole number not below 0 (blanks around it allowed).
    static std::optional<FieldError> durationError(const QString& duration);
    // "name", "description" (null when blank), "duration" (0 when it does not
    // read), "duration_type".
    static QJsonObject dataMap(const WarrantyFormValues& values);
    // The form's values by key ("duration" as typed), and back.
    static QJsonObject valuesOf(const WarrantyFormValues& values);
    static WarrantyFormValues fromValues(const QJsonObject& values);
};
