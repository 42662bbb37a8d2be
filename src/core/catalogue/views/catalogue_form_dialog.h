#pragma once

#include "core/forms/form_field.h"
#include "core/catalogue/providers/catalogue_form.h"
#include "core/catalogue/views/master_data_form_dialog.h"

#include <QJsonObject>
#include <QList>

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
};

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
    QCoro::Task<void> submitForm() override;

protected:
    QString errorMessage(const FormError& error) const override;

private:
    void retranslate();

    CatalogueFormTexts texts_;
    CatalogueForm form_;
    CatalogueForm::Record record_;
    FormFieldGrid* grid_ = nullptr;
};
