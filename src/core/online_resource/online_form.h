#pragma once

// The add and edit form of a server-only resource, declared by its fields.
// One frame for every such form: the error bar at the top (closable), the
// typed fields, and the footer (Cancel, and the primary button with its
// progress ring). Saving takes the focus away, runs the declaration's
// refusal (the first failed rule is shown, nothing is sent), freezes the
// inputs and sends once: a second press while the request runs does
// nothing. A saved record closes the dialog (Accepted) with a success bar
// over the page behind; a failure stays in the form with everything typed;
// a lost answer closes it with kMaybeSaved, and the list reads itself again
// instead of sending the record twice. A create that declares its look-up
// (`booked`) looks the record up instead: found, it is saved; not found or
// not to be told, the form stays open saying the record may have been saved,
// the list behind is read again, and the next press looks first (after a
// restart too). Found on the server, the success bar says the server
// already had it. The on-screen keyboard follows the
// focus of the form's boxes in touch mode or when it is forced.

#include "core/forms/form_field.h"
#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"

#include <QCoroTask>
#include <QDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class FormFieldGrid;
class FormFooter;
class QLabel;
class QPushButton;
class QToolButton;
class S;

// The online kit's fields are the typed form fields (core/forms/form_field.h).
using OnlineChoice = FormChoice;
using OnlineChoiceItems = FormChoiceItems;
using OnlineChoiceLoader = FormChoiceLoader;
using OnlineField = FormField;

// A form, as the list hands it over with its record bound.
struct OnlineFormSpec {
    QString objectName = {};                // "LeaveTypeForm"
    QString (S::*title)() const = nullptr;  // add or edit title
    QString (S::*button)() const = nullptr; // the primary button
    QString (S::*saved)() const = nullptr;  // the success bar's message
    std::vector<OnlineField> fields = {};
    QJsonObject values = {}; // the initial value of each field by key; none: each field's own empty value
    // The first rule the values break, as the message shown; none: send.
    std::function<std::optional<QString>(const S&, const QJsonObject& values)> refusal = {};
    // The request body made of the values; none: the values as they stand.
    std::function<QJsonObject(const QJsonObject& values)> body = {};
    // Sends the body. A form without one only shows its values: its primary
    // button sends nothing (a list offers no such form for adding or editing).
    std::function<QCoro::Task<void>(QJsonObject body)> save = {};
    // A new record's look-up: whether the server holds the record `body`
    // makes. Set, a create whose outcome is unknown is looked up before it is
    // sent again (online_write.h), under the key `objectName`.
    std::function<QCoro::Task<bool>(QJsonObject body)> booked = {};
    int maxWidth = 500;
};

class OnlineFormDialog : public QDialog
{
    Q_OBJECT
public:
    // done() result of a write whose answer was lost.
    static constexpr int kMaybeSaved = 2;

    OnlineFormDialog(ProviderContainer& container, OnlineFormSpec spec, QWidget* parent = nullptr);
    ~OnlineFormDialog() override;

    // The values as they stand, by field key.
    QJsonObject values() const;
    void setValue(const QString& key, const QJsonValue& value);
    QWidget* input(const QString& key) const;

    QLabel* titleLabel() const { return title_; }
    QString errorText() const;
    QToolButton* errorCloseButton() const { return errorClose_; }
    QPushButton* cancelButton() const;
    QPushButton* saveButton() const;
    FormFieldGrid* fields() const { return fields_; }
    bool saving() const { return saving_; }
    // Requests sent by this form (a second press while one runs sends none).
    int sends() const { return sends_; }

    // One press of the primary button.
    QCoro::Task<void> submit();

Q_SIGNALS:
    void submitEnded();
    // A create's outcome is unknown and the form stays open: the page reads its list again.
    void maybeSaved();

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();
    void retranslate();
    void showError(const QString& text);
    void setSaving(bool saving);

    ProviderContainer& container_;
    OnlineFormSpec spec_;
    FormFieldGrid* fields_ = nullptr;
    QLabel* title_ = nullptr;
    QWidget* errorBar_ = nullptr;
    QLabel* error_ = nullptr;
    QToolButton* errorClose_ = nullptr;
    FormFooter* footer_ = nullptr;
    bool saving_ = false;
    int sends_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
