#pragma once

#include "core/forms/form_field.h"
#include "core/catalogue/providers/catalogue_form.h"
#include "core/catalogue/views/master_data_form_dialog.h"

#include <QJsonObject>
#include <QList>

#include <memory>

#include <optional>
#include <vector>

class S;
namespace l10n {
class Arg;
}

// A field of a catalogue form is a typed form field (core/forms/form_field.h):
// its key, its texts in the catalogue, the message under it when it is left
// blank (none: it may stay blank).
using CatalogueField = FormField;

// The form's own texts in the catalogue.
struct CatalogueFormTexts {
    QString (S::*addTitle)() const = nullptr;
    QString (S::*editTitle)() const = nullptr;
    QString (S::*added)() const = nullptr;
    QString (S::*edited)() const = nullptr;
    QString (S::*saveFailed)(const l10n::Arg& error) const = nullptr;
    // The error bar when a field's rule fails (none: the messages under the fields only).
    QString (S::*invalid)() const = nullptr;
    // The error bar when the form's rule across its fields fails (see setComplete).
    QString (S::*incomplete)() const = nullptr;
    // The primary button of a new record's form (none: "Add").
    QString (S::*addButton)() const = nullptr;
    // The submit button's label, adding and editing alike (none: "Add" or "Save Changes").
    QString (S::*submit)() const = nullptr;
};
// `added` or `edited` left out: that save shows no success bar. `saveFailed`
// left out: a failed save shows the failure's own text.

// Adds or edits a catalogue record made of text fields: the fields in their
// order (the first has the focus), "Add" or "Save Changes", the success bar
// over the list behind, a failed save in the error bar. The record's values
// are sent trimmed, a blank optional one as null.
class CatalogueFormDialog : public MasterDataFormDialog
{
    Q_OBJECT
public:
    // `initial` holds the record's values by field key; none: a new record.
    CatalogueFormDialog(ProviderContainer& container, QString entity, std::vector<CatalogueField> fields,
                        CatalogueFormTexts texts, std::optional<QJsonObject> initial, CatalogueForm::Save save,
                        QWidget* parent = nullptr);

    // The labelled box of the field at `index`.
    CustomTextFormBox* box(int index) const;
    FormFieldGrid* fields() const { return grid_; }
    CatalogueForm& form() { return form_; }
    // The record is the form's own (see CatalogueForm::Record), not the fields' texts.
    void setRecord(CatalogueForm::Record record) { record_ = std::move(record); }
    // A rule across the fields, run once each of them passes: whether the
    // record may be sent (no: the texts' `incomplete` in the error bar).
    void setComplete(std::function<bool(const QJsonObject& values)> complete) { complete_ = std::move(complete); }
    // The title when the texts' two do not say it (one that names the record's kind).
    void setTitle(std::function<QString(const S&, bool editing)> title)
    {
        title_ = std::move(title);
        retranslate();
    }
    QCoro::Task<void> submitForm() override;
    // Where the save writes what became of the record (see savedOutcome()).
    void setOutcome(std::shared_ptr<std::optional<SavedOutcome>> outcome) { outcome_ = std::move(outcome); }

protected:
    QString errorMessage(const FormError& error) const override;
    std::optional<SavedOutcome> savedOutcome() const override { return outcome_ ? *outcome_ : std::nullopt; }

private:
    void retranslate();

    CatalogueFormTexts texts_;
    CatalogueForm form_;
    CatalogueForm::Record record_;
    std::function<bool(const QJsonObject&)> complete_;
    std::function<QString(const S&, bool)> title_;
    FormFieldGrid* grid_ = nullptr;
    std::shared_ptr<std::optional<SavedOutcome>> outcome_;
};
