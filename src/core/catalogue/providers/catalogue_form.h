#pragma once

#include "core/forms/form_submission.h"

#include <QJsonObject>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

// One text field of a catalogue record's form: its key in the record sent,
// and whether it may be left blank (then it is sent as null).
struct CatalogueFieldRule {
    QString key;
    bool required = false;
};

// The form of a catalogue record made of text fields (a brand: its name and
// a note), below its view: the record it sends and its submission through the
// offline-first repository. A blank required field shows its message under
// the field only (no error of the form's own).
class CatalogueForm : public FormSubmission
{
public:
    // Creates or updates the record (the form's record: snake_case keys).
    using Save = std::function<QCoro::Task<void>(QJsonObject data)>;

    // `entity` names the record in the log ("Brand").
    CatalogueForm(QString entity, QList<CatalogueFieldRule> fields, bool editing, Save save, QObject* parent = nullptr);

    bool editing() const { return editing_; }
    const QList<CatalogueFieldRule>& fields() const { return fields_; }

    // Whether field `index` refuses `text`: a required field left blank.
    bool refuses(int index, const QString& text) const;
    // Each field's text, trimmed, under its key; a blank optional one as null.
    QJsonObject dataMap(const QStringList& values) const;

    // `values` in the order of the fields.
    QCoro::Task<FormSubmitResult> submit(QStringList values);

    // The record of a form that writes its own from the values by key
    // (`editing` an existing record): a number sent as a number, a key left
    // out on a create.
    using Record = std::function<QJsonObject(const QJsonObject& values, bool editing)>;
    // `data` as the form's Record gave it; `invalid`: a field's rule failed,
    // and nothing is sent.
    QCoro::Task<FormSubmitResult> submitRecord(QJsonObject data, bool invalid);
    // `data` sent unless `refusal` is set (a field's rule, the form's own rule).
    QCoro::Task<FormSubmitResult> submitRecord(QJsonObject data, FormError refusal);
    // The record names a person (e-mails, phones): its values are logged at debug level only.
    void setPersonalData(bool personal) { personal_ = personal; }

private:
    QCoro::Task<FormSubmitResult> send(std::function<std::optional<FormError>()> refusal, QJsonObject data);

    QString entity_;
    QList<CatalogueFieldRule> fields_;
    bool editing_;
    Save save_;
    bool personal_ = false;
};

namespace catalogue {

// A form's save through an offline-first repository: the record's update, or a new record.
template <class Repository, class Row>
QCoro::Task<void> saveRecord(Repository* repository, std::optional<Row> row, QJsonObject data)
{
    if (row)
        co_await repository->update(std::move(*row), std::move(data));
    else
        co_await repository->create(std::move(data));
}

} // namespace catalogue
