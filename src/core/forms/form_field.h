#pragma once

// Typed form fields: what a form declares instead of building its boxes.
//
// A form lists its fields in order; FormFieldGrid (form_field_grid.h) builds
// the label, the input and the message under it for each, reads and writes
// the values as one JSON object keyed by `key`, follows the language, and
// runs each field's rules. The catalogue forms (CatalogueFormDialog) and the
// online forms (OnlineFormDialog) both declare their fields this way, and a
// dialog with a form of its own can put a grid in its body.
//
//   std::vector<FormField> fields{
//       {.kind = FormField::Kind::text, .key = "name", .label = &S::unitForm_actualNameLabel,
//        .placeholder = &S::unitForm_actualNamePlaceholder, .required = &S::unitForm_validation_actualNameRequired},
//       {.kind = FormField::Kind::number, .key = "multiplier", .label = ..., .pattern = kDecimal,
//        .check = [](const S& s, const QJsonValue& v, const QJsonObject&) -> std::optional<QString> { ... }},
//       {.kind = FormField::Kind::duration, .key = "duration", .label = ..., .pattern = kWhole,
//        .choices = {{"days", &S::...}, {"months", &S::...}}, .unitKey = "duration_type", .unitLabel = ...},
//       {.kind = FormField::Kind::toggle, .key = "add_as_sub", .label = ..., .clearsWhenOff = {"parent_id"}},
//       {.kind = FormField::Kind::parentChoice, .key = "parent_id", .label = ...,
//        .shownWhen = [](const QJsonObject& v) { return v.value("add_as_sub").toBool(); },
//        .live = liveChoices(categoriesProvider, itemsOfCategories, &S::categoryForm_error_loadingParents)},
//   };
//   // designated members go in the order FormField declares them.
//
// In a catalogue form (a MasterDataFormDialog), the whole of its fields:
//
//   grid_ = addFields(myFields());          // in the body, the catalogue's spacing
//   grid_->setValues(initialValuesOf(row)); // by key; absent keys start blank
//   grid_->loadChoices();                   // `load` and `live` choices start now
//   ... submitForm(): if (grid_->validate()) the first failing key (messages
//   shown under the fields); grid_->values() is the record's JSON.
//
// A form whose fields are all declared (the brands') needs no dialog class:
// CatalogueList.fields is this list. Every form dialog ends with the one
// footer of form_footer.h (MasterDataFormDialog and OnlineFormDialog have it).
//
// Values by kind: text, multiline and number give the text as typed (a
// number's Arabic-Indic and Persian digits and the Arabic decimal mark are
// taken as 0-9 and "." while typing, so what is read is always Latin digits);
// choice and parentChoice the chosen item's value (a value the items do not
// hold is kept and given back until another is chosen); multiChoice an array
// of values; date "yyyy-MM-dd" or null; time "HH:mm" (null when optional and
// unset); duration the amount's text under `key` and the unit's value under
// `unitKey`; toggle (the switch) true or false; toggles an array of the codes
// switched on, in the order they were.

#include "core/providers/provider_container.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class S;
namespace l10n {
class Arg;
}

// A fixed choice: its value and its text in the catalogue (none: `text`, or
// the value as text).
struct FormChoice {
    QJsonValue value;
    QString (S::*label)() const = nullptr;
    QString text = {}; // the same in every language ("Code 128 (C128)")
};

// Choices read at run time (locations, users, records): value and text.
using FormChoiceItems = std::vector<std::pair<QJsonValue, QString>>;
// Read once when the form opens.
using FormChoiceLoader = std::function<QCoro::Task<FormChoiceItems>(ProviderContainer&)>;

// Choices that follow a notifier as it changes (a parent's list): still
// loading, failed with the message to show, or the items.
struct FormChoiceState {
    bool loading = false;
    std::optional<QString> problem{};
    FormChoiceItems items{};
};
struct FormLiveChoices {
    std::function<FormChoiceState(ProviderContainer&, const S&)> read;
    // Calls `changed` whenever the source changes, while `owner` lives.
    std::function<void(ProviderContainer&, QObject* owner, std::function<void()> changed)> listen;
};

struct FormField {
    enum class Kind {
        text,         // one line
        multiline,    // `lines` high (0: the online forms' height)
        number,       // one line whose typing is held to `pattern`
        choice,       // one of `choices` (or of `load`)
        multiChoice,  // several, with a search box
        date,         // "yyyy-MM-dd", null when cleared (or never picked)
        time,         // "HH:mm"
        toggle,       // the switch: true or false
        toggles,      // a row of buttons, one per choice: the codes switched on, in the order they were
        duration,     // an amount (held to `pattern`) and its unit, one of `choices`, side by side
        parentChoice, // one of `live`: a ring while they load, their problem when they fail
    };
    Kind kind = Kind::text;
    // The value's key in the form's values (and usually in the record's).
    QString key;
    QString (S::*label)() const = nullptr;
    QString (S::*placeholder)() const = nullptr;
    // number, duration: what may be typed, e.g. "-?\\d*" or "\\d*[.,]?\\d{0,2}".
    QString pattern = {};
    std::vector<FormChoice> choices = {};
    FormChoiceLoader load = {};
    // Half the row: two half fields in a row share it.
    bool half = false;
    // Shown only while this holds for the form's values (none: always). A
    // hidden field keeps its value and is not held to its rules; the form
    // decides what is sent.
    std::function<bool(const QJsonObject& values)> shownWhen = {};
    // time: may be left unset (null, drawn blank); `display` is the picker's
    // format ("hh:mm AP" for a 12-hour clock), "HH:mm" when empty.
    // date: with a `display` ("yyyy-MM-dd"), the labelled button that shows
    // the day so and opens a calendar; without, a date box.
    bool optional = false;
    QString display = {};
    // toggle: the fields emptied when it is switched off.
    QStringList clearsWhenOff = {};
    // choice with `load`: shown in place of the box when the choices could not be read.
    QString (S::*loadFailed)() const = nullptr;

    // The message under the field when it is left blank (none: it may stay blank).
    QString (S::*required)() const = nullptr;
    // A rule of the field's own, run after `required`: the message under it, none when it passes.
    std::function<std::optional<QString>(const S&, const QJsonValue& value, const QJsonObject& values)> check = {};
    // multiline: the lines it shows (0: the online forms' height).
    int lines = 0;
    // text: typed characters drawn as dots (a password).
    bool obscure = false;
    // text, number: a sign drawn at the end of the box ("%").
    QString suffix = {};
    // duration: the unit's key, its label and placeholder.
    QString unitKey = {};
    QString (S::*unitLabel)() const = nullptr;
    QString (S::*unitPlaceholder)() const = nullptr;
    // parentChoice: where its items come from.
    FormLiveChoices live = {};
    // A line under the input that reads the form's values (what a typed
    // number means); none: no line.
    std::function<QString(ProviderContainer&, const S&, const QJsonObject& values)> help = {};
    // A rule across the form above the field: what follows belongs together.
    bool ruleAbove = false;
    // The placeholder when it is the same in every language ("0.00"); `placeholder` comes first.
    QString placeholderText = {};
    // The label ends in "*": a field the form cannot do without.
    bool starred = false;
    // text, multiline that may stay blank: a blank one is left out of a new
    // record (form_fields::recordOf), and sent as null by an edit, so that the
    // server clears it too (none: null either way).
    bool blankLeftOutOnCreate = false;
};

namespace form_fields {

// A value's text as a box shows it: a string as it is, a number without a
// trailing ".0", anything else empty.
QString textOf(const QJsonValue& value);
// Arabic-Indic and Persian digits as 0-9 and the Arabic decimal mark as ".".
QString latinDigits(QString text);
// Whether `value` counts as left blank (null, an empty or blank text, an empty array).
bool isBlank(const QJsonValue& value);

} // namespace form_fields

// Choices that follow a FetchNotifier-like provider (its state() an
// AsyncValue): `itemsOf` turns the loaded value into items; a failure before
// any value shows `problem` with the error.
template <class N, class ItemsOf>
FormLiveChoices liveChoices(const Provider<N>& provider, ItemsOf itemsOf,
                            QString (S::*problem)(const l10n::Arg& error) const)
{
    const Provider<N>* p = &provider;
    FormLiveChoices live;
    live.read = [p, itemsOf, problem](ProviderContainer& c, const S& s) {
        const auto& state = c.read(*p).state();
        FormChoiceState out;
        if (const auto* value = state.valueOrNull())
            out.items = itemsOf(*value);
        else if (state.hasError())
            out.problem = (s.*problem)(state.error());
        else
            out.loading = true;
        return out;
    };
    live.listen = [p](ProviderContainer& c, QObject* owner, std::function<void()> changed) {
        c.listen<N>(*p, owner, [changed](N&) { changed(); }, false);
    };
    return live;
}
