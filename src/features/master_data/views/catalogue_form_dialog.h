#pragma once

#include "features/master_data/providers/catalogue_form.h"
#include "features/master_data/views/master_data_form_dialog.h"

#include <QList>
#include <QStringList>

#include <optional>

class S;
namespace l10n {
class Arg;
}

// A text field of a catalogue form: its key, its texts in the catalogue, and
// the message under it when it is left blank (none: it may stay blank).
struct CatalogueField {
    QString key;
    QString (S::*label)() const = nullptr;
    QString (S::*placeholder)() const = nullptr;
    QString (S::*required)() const = nullptr;
    int lines = 1;
};

// The form's own texts in the catalogue.
struct CatalogueFormTexts {
    QString (S::*addTitle)() const = nullptr;
    QString (S::*editTitle)() const = nullptr;
    QString (S::*added)() const = nullptr;
    QString (S::*edited)() const = nullptr;
    QString (S::*saveFailed)(const l10n::Arg& error) const = nullptr;
};

// Adds or edits a catalogue record made of text fields: the fields in their
// order (the first has the focus), "Add" or "Save Changes", the success bar
// over the list behind, a failed save in the error bar.
class CatalogueFormDialog : public MasterDataFormDialog
{
    Q_OBJECT
public:
    // `initial` holds the record's texts in the order of the fields; none: a new record.
    CatalogueFormDialog(ProviderContainer& container, QString entity, QList<CatalogueField> fields, CatalogueFormTexts texts,
                        std::optional<QStringList> initial, CatalogueForm::Save save, QWidget* parent = nullptr);

    CustomTextFormBox* box(int index) const { return boxes_.value(index); }
    CatalogueForm& form() { return form_; }
    QCoro::Task<void> submitForm() override;

protected:
    QString errorMessage(const FormError& error) const override;

private:
    void retranslate();

    QList<CatalogueField> fields_;
    CatalogueFormTexts texts_;
    CatalogueForm form_;
    QList<CustomTextFormBox*> boxes_;
};
