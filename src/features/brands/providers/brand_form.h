#pragma once

#include "core/forms/form_submission.h"
#include "features/brands/models/brand.h"

#include <QJsonObject>

#include <optional>

class BrandRepository;

struct BrandFormValues {
    QString name;
    QString description;
};

// The brand form below its view: how it opens, the record it sends and its
// submission through the offline-first repository. A field error shows only
// under its field (no error of the form's own).
class BrandForm : public FormSubmission
{
public:
    enum class FieldError { nameRequired };

    BrandForm(BrandRepository& repository, std::optional<Brand> brand, QObject* parent = nullptr);

    const std::optional<Brand>& brand() const { return brand_; }
    bool editing() const { return brand_.has_value(); }

    static BrandFormValues initialValues(const std::optional<Brand>& brand);
    static std::optional<FieldError> nameError(const QString& name);
    // "name" (trimmed) and "description" (trimmed, null when blank).
    static QJsonObject dataMap(const BrandFormValues& values);

    QCoro::Task<FormSubmitResult> submit(BrandFormValues values);

private:
    BrandRepository& repository_;
    std::optional<Brand> brand_;
};
