#pragma once

#include "core/forms/form_submission.h"
#include "features/tax_rates/models/tax_rate.h"

#include <QJsonObject>

#include <optional>

class TaxRateRepository;

struct TaxRateFormValues {
    QString name;
    QString amount;
    bool forTaxGroup = false;
};

// The tax-rate form below its view: how it opens, its checks, the body it
// sends and its submission to the server (no connection, no change).
class TaxRateForm : public FormSubmission
{
public:
    enum class FieldError { nameInvalid, amountInvalid };

    TaxRateForm(TaxRateRepository& repository, std::optional<TaxRate> rate, QObject* parent = nullptr);

    const std::optional<TaxRate>& rate() const { return rate_; }
    bool editing() const { return rate_.has_value(); }

    // The amount with two decimals ("7.50"); empty texts and the box cleared
    // for a new rate.
    static TaxRateFormValues initialValues(const std::optional<TaxRate>& rate);
    // The name must not be empty (blanks pass: the server judges them); the
    // amount must read as a number, blanks around it allowed.
    static QList<FieldError> fieldErrors(const TaxRateFormValues& values);
    // "name" (trimmed), "amount" (a number, 0 when it does not read), "for_tax_group".
    static QJsonObject body(const TaxRateFormValues& values);

    // Field errors refuse with invalidFields; then the create or the update
    // on the server, which refreshes the cached rates.
    QCoro::Task<FormSubmitResult> submit(TaxRateFormValues values);

private:
    TaxRateRepository& repository_;
    std::optional<TaxRate> rate_;
};
