#pragma once

#include "core/entity/entity_kit_fwd.h"
#include "core/forms/form_submission.h"
#include "features/warranties/models/warranty.h"

#include <QJsonObject>

#include <optional>

struct WarrantyEntity;

// What the warranty form holds while it is open; the duration as typed.
struct WarrantyFormValues {
    QString name;
    QString description;
    QString duration;
    DurationType durationType = DurationType::days;
};

// The warranty form below its view: how it opens, its checks, the record it
// sends and its submission through the offline-first repository.
class WarrantyForm : public FormSubmission
{
public:
    enum class FieldError { nameRequired, durationRequired, durationInvalid };

    WarrantyForm(LocalFirstRepository<WarrantyEntity>& repository, std::optional<Warranty> warranty, QObject* parent = nullptr);

    const std::optional<Warranty>& warranty() const { return warranty_; }
    bool editing() const { return warranty_.has_value(); }

    // Empty texts and days for a new warranty.
    static WarrantyFormValues initialValues(const std::optional<Warranty>& warranty);

    static std::optional<FieldError> nameError(const QString& name);
    // Required, and a whole number not below 0 (blanks around it allowed).
    static std::optional<FieldError> durationError(const QString& duration);
    // "name", "description" (null when blank), "duration" (0 when it does not
    // read), "duration_type".
    static QJsonObject dataMap(const WarrantyFormValues& values);

    // A field error refuses with invalidFields; then the create or the update.
    QCoro::Task<FormSubmitResult> submit(WarrantyFormValues values);

private:
    LocalFirstRepository<WarrantyEntity>& repository_;
    std::optional<Warranty> warranty_;
};
