#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// One item of a server-defined form, read through accessors with their defaults.
class WebField
{
public:
    WebField() = default;
    explicit WebField(QJsonObject item) : item_(std::move(item)) {}

    const QJsonObject& item() const { return item_; }
    bool isHeading() const { return item_.value(QStringLiteral("kind")).toString() == QStringLiteral("heading"); }
    QString label() const { return text(QStringLiteral("label"), QString()); }
    QString type() const { return text(QStringLiteral("type"), QStringLiteral("text")); }
    QString name() const { return text(QStringLiteral("name"), QString()); }
    QString placeholder() const { return text(QStringLiteral("placeholder"), QString()); }
    QString help() const { return text(QStringLiteral("help"), QString()); }
    bool readonly() const { return item_.value(QStringLiteral("readonly")) == QJsonValue(true); }
    bool required() const { return item_.value(QStringLiteral("required")) == QJsonValue(true); }
    bool checked() const { return item_.value(QStringLiteral("checked")) == QJsonValue(true); }
    bool multiple() const { return item_.value(QStringLiteral("multiple")) == QJsonValue(true); }
    // 1..12; a missing "col" gives 12.
    int col() const;
    QJsonValue value() const { return item_.value(QStringLiteral("value")); }
    // (label, value) pairs; empty when "options" is missing.
    QList<std::pair<QString, QString>> options() const;
    // The label line: the label and ":", or ":*" for a required field.
    QString labelLine() const { return label() + (required() ? QStringLiteral(":*") : QStringLiteral(":")); }

private:
    QString text(const QString& key, const QString& fallback) const;
    QJsonObject item_;
};

// The text form of a JSON value as a form sends it ("" for null or missing).
QString webValueText(const QJsonValue& value);

// The state of a server-defined form apart from its widgets: the applied
// definition, the held values, the editors' texts, the chosen files, the
// selected tab and the search query; and what a save sends.
class WebFormModel
{
public:
    struct Entry {
        WebField field;
        int number = -1; // -1 for a heading
    };
    struct Tab {
        QString title;
        QList<Entry> entries;
    };
    // The held value of a checkbox, radio or select field.
    struct Held {
        bool checked = false;
        std::optional<QString> single;
        QStringList multiple;
    };

    // Rebuilds everything from a definition; the chosen files stay. Throws
    // DataFormatError when "tabs" is missing or not a list, an "items" is not
    // a list, a "col" is not a number, or a multiple select's "value" is not
    // a list; the model is then unchanged.
    void apply(const QJsonObject& definition);
    bool applied() const { return applied_; }
    const QJsonObject& definition() const { return definition_; }

    const QList<Tab>& tabs() const { return tabs_; }
    int fieldCount() const { return fieldCount_; }
    const WebField& field(int number) const
    {
        const auto [tab, entry] = byNumber_.at(number);
        return tabs_[tab].entries[entry].field;
    }

    int selectedTab() const { return selectedTab_; }
    // Selects a tab and clears the query.
    void selectTab(int index);
    const QString& query() const { return query_; }
    // The typed text, trimmed.
    void setQuery(const QString& text) { query_ = text.trimmed(); }

    // Whether a field matches the query (always, for an empty one): in lower
    // case, the query is in its label, its help or one of its option labels.
    bool matches(const WebField& field) const;
    // What the fields area shows: the selected tab's entries (headings too)
    // with an empty query, else the matching non-heading entries of every tab.
    QList<Entry> shownEntries() const;
    // A tab entry's caption: the title, and with a query " (N)" matches.
    QString tabCaption(int index) const;

    const Held& held(int number) const { return held_[number]; }
    // Checkbox: the new state. Radio: checking clears every other radio of the
    // same name in any tab.
    void setChecked(int number, bool checked);
    void setSingle(int number, std::optional<QString> value) { held_[number].single = std::move(value); }
    // Toggles one value of a multiple select.
    void toggleMultiple(int number, const QString& value);
    QString editorText(int number) const { return editors_.value(number); }
    void setEditorText(int number, const QString& text) { editors_[number] = text; }
    bool hasEditor(int number) const { return editors_.contains(number); }

    // Field name -> local path.
    const QMap<QString, QString>& chosenFiles() const { return files_; }
    void chooseFile(const QString& name, const QString& path) { files_[name] = path; }
    void forgetFiles() { files_.clear(); }
    QList<std::pair<QString, QString>> fileList() const;

    // What a save sends: the hidden pairs first, then every tab's fields in
    // order (headings and files skipped; an unchecked box sends nothing, a
    // checked one its value or "on"; a multiple select one pair per value).
    QList<std::pair<QString, QString>> pairs() const;
    // The names of the password fields, whose values are secrets.
    QStringList passwordNames() const;
    static QJsonArray pairsJson(const QList<std::pair<QString, QString>>& pairs);
    // Whether the form as the server now defines it holds the values of
    // `saved` (a save's pairs): every field the form sends back, in any
    // order. Hidden pairs (a fresh "_token" each time) and passwords, which
    // the server need not show again, are left out. Throws as apply does.
    static bool definitionHolds(const QJsonObject& definition, const QList<std::pair<QString, QString>>& saved);

private:
    QJsonObject definition_;
    bool applied_ = false;
    QList<Tab> tabs_;
    QList<std::pair<int, int>> byNumber_; // field number -> (tab, entry)
    QList<Held> held_;
    QMap<int, QString> editors_;
    QMap<QString, QString> files_;
    int fieldCount_ = 0;
    int selectedTab_ = 0;
    QString query_;
};
