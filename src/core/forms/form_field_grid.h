#pragma once

// The inputs of a form's declared fields (form_field.h says how to declare
// them), laid out in a grid of full and half rows: each cell holds its label,
// its input and, under it, the message of a rule the value breaks. The grid
// owns the values: values() and setValue() speak the JSON of the fields'
// keys, whatever the inputs are. It follows the language by itself.

#include "core/forms/form_field.h"
#include "core/providers/task_scope.h"

#include <QJsonObject>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class CustomTextFormBox;
class QGridLayout;

// The room around the cells: the online forms' (the default) or the
// catalogue forms' tighter one.
struct FormGridSpacing {
    int row = 4;       // between two rows
    int underCell = 6; // under each cell
    // The messages under the fields drawn as red text instead of the catalogue's tinted bar.
    bool plainErrors = false;
    int column = 12; // between the two halves of a row
};

class FormFieldGrid : public QWidget
{
    Q_OBJECT
public:
    using Spacing = FormGridSpacing;
    static constexpr Spacing kCatalogueSpacing{8, 0, false};

    FormFieldGrid(ProviderContainer& container, std::vector<FormField> fields, QWidget* parent = nullptr,
                  Spacing spacing = {});
    ~FormFieldGrid() override;

    const std::vector<FormField>& fields() const { return fields_; }

    // The values as they stand, by key (a duration gives two).
    QJsonObject values() const;
    QJsonValue value(const QString& key) const;
    // Sets the field of `key` (or the unit of a duration); a key no field has changes nothing.
    void setValue(const QString& key, const QJsonValue& value);
    // Each field's value from `values`, null where it has none.
    void setValues(const QJsonObject& values);

    // The input of `key`: the text box's editor, the combo box, the picker, the switch.
    QWidget* input(const QString& key) const;
    // Holds a call a field's own choices start for this form (a record the
    // choices must show), so that it ends with the form.
    void hold(QCoro::Task<void> call) { calls_.start(std::move(call)); }

    // The labelled box of a text, number, multiline or duration field.
    CustomTextFormBox* textBox(const QString& key) const;
    // The cell of `key`, which is hidden while its `shownWhen` fails.
    QWidget* cell(const QString& key) const;
    // The message under `key`'s field; empty while it has none.
    QString errorText(const QString& key) const;

    // Reads the choices of the fields that `load` them and starts following
    // `live` ones. Call once the values are set: a value given before its
    // choices came is kept and chosen when they do.
    void loadChoices();
    // The choices of a `choice` field that its form reads itself (a list that
    // changes while the form is open), after its fixed ones; the value stays.
    void setChoices(const QString& key, FormChoiceItems items);
    // What stands in place of a `choice` field whose list its form reads: a
    // small ring while `loading`, the red `problem` when it failed (the
    // problem wins), else the drop-down.
    void setChoiceStatus(const QString& key, bool loading, const QString& problem);
    // Inputs read-only (text) or disabled (the rest) while a save runs.
    void setSaving(bool saving);
    // Runs each shown field's rules and shows their messages under them;
    // the key of the first that fails, none when all pass.
    std::optional<QString> validate();
    // Shows the texts in the language of now.
    void retranslate();

Q_SIGNALS:
    // A value changed by the user or by setValue.
    void valueChanged(const QString& key);
    // A field appeared or went away.
    void shownChanged();

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Input;
    void build(Spacing spacing);
    QJsonValue valueOf(const Input& input) const;
    void setValueOf(Input& input, const QJsonValue& value);
    void fillChoices(Input& input);
    void showLive(Input& input);
    std::optional<QString> failureOf(const Input& input, const QJsonObject& values) const;
    void refreshShown();
    void refreshHelp();
    void fieldChanged(const Input& input);
    Input* find(const QString& key) const;

    ProviderContainer& container_;
    std::vector<FormField> fields_;
    std::vector<std::unique_ptr<Input>> inputs_;
    QGridLayout* grid_ = nullptr;
    bool hasConditions_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // The reads of the lists' choices; they end with this grid.
    TaskScope calls_;
};
