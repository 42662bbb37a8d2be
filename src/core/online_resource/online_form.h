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
// instead of sending the record twice. The on-screen keyboard follows the
// focus of the form's boxes in touch mode or when it is forced.

#include "core/providers/provider_container.h"

#include <QCoroTask>
#include <QDialog>
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

class ProgressRing;
class QLabel;
class QPushButton;
class QToolButton;
class QGridLayout;
class S;

// A choice's value and its text in the catalogue.
struct OnlineChoice {
    QJsonValue value;
    QString (S::*label)() const = nullptr;
};

// Choices read when the form or the list opens (locations, users): value and text.
using OnlineChoiceItems = std::vector<std::pair<QJsonValue, QString>>;
using OnlineChoiceLoader = std::function<QCoro::Task<OnlineChoiceItems>(ProviderContainer&)>;

struct OnlineField {
    enum class Kind {
        text,        // one line
        multiline,
        number,      // one line whose typing is held to `pattern`
        choice,      // one of `choices` (or of `load`)
        multiChoice, // several, with a search box
        date,        // "yyyy-MM-dd", null when cleared
        time,        // "HH:mm"
        toggle,      // true or false
        toggles,     // a row of buttons, one per choice: the codes switched on, in the order they were
    };
    Kind kind = Kind::text;
    // The value's key in the form's values (and usually in the record's).
    QString key;
    QString (S::*label)() const = nullptr;
    QString (S::*placeholder)() const = nullptr;
    // number: what may be typed, e.g. "-?\\d*" or "\\d*[.,]?\\d{0,2}".
    QString pattern = {};
    std::vector<OnlineChoice> choices = {};
    OnlineChoiceLoader load = {};
    // Half the row: two half fields in a row share it.
    bool half = false;
    // Shown only while this holds for the form's values (none: always). A
    // hidden field keeps its value; the body decides what is sent.
    std::function<bool(const QJsonObject& values)> shownWhen = {};
    // time: may be left unset (null, drawn blank); `display` is the picker's
    // format ("hh:mm AP" for a 12-hour clock), "HH:mm" when empty.
    bool optional = false;
    QString display = {};
    // toggle: the fields emptied when it is switched off.
    QStringList clearsWhenOff = {};
    // choice with `load`: shown in place of the box when the choices could not be read.
    QString (S::*loadFailed)() const = nullptr;
};

// A form, as the list hands it over with its record bound.
struct OnlineFormSpec {
    QString objectName;                     // "LeaveTypeForm"
    QString (S::*title)() const = nullptr;  // add or edit title
    QString (S::*button)() const = nullptr; // the primary button
    QString (S::*saved)() const = nullptr;  // the success bar's message
    std::vector<OnlineField> fields;
    QJsonObject values; // the initial value of each field by key
    // The first rule the values break, as the message shown; none: send.
    std::function<std::optional<QString>(const S&, const QJsonObject& values)> refusal;
    // The request body made of the values.
    std::function<QJsonObject(const QJsonObject& values)> body;
    std::function<QCoro::Task<void>(QJsonObject body)> save;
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
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* saveButton() const { return save_; }
    bool saving() const { return saving_; }
    // Requests sent by this form (a second press while one runs sends none).
    int sends() const { return sends_; }

    // One press of the primary button.
    QCoro::Task<void> submit();

Q_SIGNALS:
    void submitEnded();

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Input;
    void build();
    void retranslate();
    void showError(const QString& text);
    void setSaving(bool saving);
    QJsonValue valueOf(const Input& input) const;
    void loadChoices(Input& input);
    // Shows the fields whose `shownWhen` holds for the values of now.
    void refreshShown();
    void fieldChanged(const Input& input);

    ProviderContainer& container_;
    OnlineFormSpec spec_;
    std::vector<std::unique_ptr<Input>> inputs_;
    QLabel* title_ = nullptr;
    QWidget* errorBar_ = nullptr;
    QLabel* error_ = nullptr;
    QToolButton* errorClose_ = nullptr;
    QGridLayout* grid_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* save_ = nullptr;
    ProgressRing* ring_ = nullptr;
    bool saving_ = false;
    int sends_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
