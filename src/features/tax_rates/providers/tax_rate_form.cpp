#include "features/tax_rates/providers/tax_rate_form.h"

#include "core/logging/logger.h"
#include "core/utils/formatters.h"
#include "features/tax_rates/repositories/tax_rate_repository.h"

#include <QJsonDocument>

TaxRateForm::TaxRateForm(TaxRateRepository& repository, std::optional<TaxRate> rate, QObject* parent)
    : FormSubmission(parent), repository_(repository), rate_(std::move(rate))
{
}

TaxRateFormValues TaxRateForm::initialValues(const std::optional<TaxRate>& rate)
{
    if (!rate)
        return {};
    return TaxRateFormValues{rate->name, Formatters::formatDecimal(rate->amount), rate->forTaxGroup};
}

QList<TaxRateForm::FieldError> TaxRateForm::fieldErrors(const TaxRateFormValues& values)
{
    QList<FieldError> errors;
    if (values.name.isEmpty())
        errors.append(FieldError::nameInvalid);
    bool ok = false;
    values.amount.trimmed().toDouble(&ok);
    if (!ok)
        errors.append(FieldError::amountInvalid);
    return errors;
}

QJsonObject TaxRateForm::body(const TaxRateFormValues& values)
{
    bool ok = false;
    const double amount = values.amount.trimmed().toDouble(&ok);
    return QJsonObject{{QStringLiteral("name"), values.name.trimmed()},
                       {QStringLiteral("amount"), ok ? amount : 0.0},
                       {QStringLiteral("for_tax_group"), values.forTaxGroup}};
}

QCoro::Task<FormSubmitResult> TaxRateForm::submit(TaxRateFormValues values)
{
    std::function<std::optional<FormError>()> refusal = [values]() -> std::optional<FormError> {
        if (!fieldErrors(values).isEmpty())
            return FormError{FormError::Kind::invalidFields, {}};
        return std::nullopt;
    };
    TaxRateRepository* repository = &repository_;
    const std::optional<TaxRate> rate = rate_;
    std::function<QCoro::Task<void>()> save = [repository, rate, values]() -> QCoro::Task<void> {
        const QJsonObject data = body(values);
        logger().info(QStringLiteral("Submitting Tax Rate Form Data: ")
                      + QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact)));
        if (rate)
            co_await repository->update(rate->id, data);
        else
            co_await repository->create(data);
    };
    // Named before the wait: GCC 12 mishandles temporaries inside co_await.
    QCoro::Task<FormSubmitResult> running =
        run(std::move(refusal), std::move(save), QStringLiteral("Error submitting tax rate form: "));
    co_return co_await std::move(running);
}
