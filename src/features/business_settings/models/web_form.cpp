/*
 * Holds the state of a form described by JSON and turns it into the name and value pairs that a
 * save sends. apply checks a definition, then rebuilds the tabs and gives each item that is not a
 * heading the next number. That number is the index into held_ and byNumber_ and the key into
 * editors_, so these are rebuilt together, and calls that take a number need an earlier apply. The
 * setters change the held values, the search methods only pick entries, and pairs joins fields and
 * values in form order. definitionHolds sends a second model down the same path to compare it with
 * pairs already saved.
 */
#include "features/business_settings/models/web_form.h"

#include "core/json/json_readers.h"

#include <algorithm>
#include <cmath>

// The fallback stands in only for a missing or null value. An empty string is kept, so "type": ""
// does not become "text".
QString WebField::text(const QString& key, const QString& fallback) const
{
    const QJsonValue v = item_.value(key);
    if (v.isUndefined() || v.isNull())
        return fallback;
    return webValueText(v);
}

int WebField::col() const
{
    const QJsonValue v = item_.value(QStringLiteral("col"));
    if (!v.isDouble())
        return 12;
    // Clamped while still a double, since converting a double outside the range of int is
    // undefined. 6.9 gives 6, 0.5 is cut to 0 and raised to 1, and 20 gives 12.
    const double d = std::trunc(v.toDouble());
    return int(std::clamp(d, 1.0, 12.0));
}

QList<std::pair<QString, QString>> WebField::options() const
{
    QList<std::pair<QString, QString>> out;
    // toArray gives an empty list for anything that is not an array, so a field without options
    // skips the loop.
    for (const QJsonValue& v : item_.value(QStringLiteral("options")).toArray()) {
        const QJsonObject o = v.toObject();
        out.append({webValueText(o.value(QStringLiteral("label"))), webValueText(o.value(QStringLiteral("value")))});
    }
    return out;
}

QString webValueText(const QJsonValue& value)
{
    if (value.isUndefined() || value.isNull())
        return QString();
    if (value.isString())
        return value.toString();
    return jsonValueText(value);
}

void WebFormModel::apply(const QJsonObject& definition)
{
    const QJsonValue tabsValue = definition.value(QStringLiteral("tabs"));
    if (!tabsValue.isArray())
        throw DataFormatError(QStringLiteral("The form's \"tabs\" is not a list."));
    // Checked whole before anything changes.
    for (const QJsonValue& tab : tabsValue.toArray()) {
        // A tab that is not an object reads as an empty one: its "items" is undefined, which
        // passes, and it becomes a tab without title or entries.
        const QJsonValue items = tab.toObject().value(QStringLiteral("items"));
        if (!items.isArray() && !items.isUndefined() && !items.isNull())
            throw DataFormatError(QStringLiteral("A tab's \"items\" is not a list."));
        for (const QJsonValue& item : items.toArray()) {
            const QJsonObject o = item.toObject();
            const QJsonValue col = o.value(QStringLiteral("col"));
            if (!col.isUndefined() && !col.isNull() && !col.isDouble())
                throw DataFormatError(QStringLiteral("A field's \"col\" is not a number."));
            const WebField f(o);
            // Checked because the rebuild below reads this value with toArray, which would turn a
            // lone string "a" into an empty list and lose the choice without notice.
            if (!f.isHeading() && f.type() == QStringLiteral("select") && f.multiple()) {
                const QJsonValue v = o.value(QStringLiteral("value"));
                if (!v.isArray() && !v.isUndefined() && !v.isNull())
                    throw DataFormatError(QStringLiteral("A multiple choice's \"value\" is not a list."));
            }
        }
    }

    // The whole definition is kept because pairs reads the "hidden" list from it. The query and
    // the chosen files are not reset.
    definition_ = definition;
    applied_ = true;
    tabs_.clear();
    byNumber_.clear();
    held_.clear();
    editors_.clear();
    fieldCount_ = 0;
    for (const QJsonValue& tabValue : tabsValue.toArray()) {
        const QJsonObject tab = tabValue.toObject();
        Tab t;
        t.title = webValueText(tab.value(QStringLiteral("title")));
        for (const QJsonValue& item : tab.value(QStringLiteral("items")).toArray()) {
            Entry e{WebField(item.toObject()), -1};
            if (!e.field.isHeading()) {
                // Headings keep -1 and use up no number: a text field, a heading and a select get
                // 0, -1 and 1.
                e.number = fieldCount_++;
                Held h;
                const QString type = e.field.type();
                if (type == QStringLiteral("checkbox") || type == QStringLiteral("radio")) {
                    h.checked = e.field.checked();
                } else if (type == QStringLiteral("select") && e.field.multiple()) {
                    for (const QJsonValue& v : e.field.value().toArray())
                        h.multiple.append(webValueText(v));
                } else if (type == QStringLiteral("select")) {
                    // Without a value, single stays empty and pairs sends nothing for the field,
                    // whereas an empty string is held and sent as "".
                    const QJsonValue v = e.field.value();
                    if (!v.isUndefined() && !v.isNull())
                        h.single = webValueText(v);
                } else {
                    editors_.insert(e.number, webValueText(e.field.value()));
                }
                // Appended for every numbered field, even one whose text lives in editors_, so
                // that the position in held_ equals the field number.
                held_.append(h);
            }
            t.entries.append(e);
        }
        tabs_.append(t);
    }
    // Walks tabs and entries in the same order as the numbering above, so the position in
    // byNumber_ is the field number that field() looks up.
    for (int t = 0; t < tabs_.size(); ++t)
        for (int e = 0; e < tabs_[t].entries.size(); ++e)
            if (tabs_[t].entries[e].number >= 0)
                byNumber_.append({t, e});
    // The selected tab survives a new definition where it can: index 2 stays with three tabs and
    // falls back to 0 with two.
    if (selectedTab_ >= tabs_.size())
        selectedTab_ = 0;
}

// An index out of range leaves the selection alone but still clears the query.
void WebFormModel::selectTab(int index)
{
    if (index >= 0 && index < tabs_.size())
        selectedTab_ = index;
    query_.clear();
}

bool WebFormModel::matches(const WebField& field) const
{
    if (query_.isEmpty())
        return true;
    // Matches anywhere inside a text: the query "US" becomes "us" and finds the label "Status".
    // Option values are not searched.
    const QString q = query_.toLower();
    if (field.label().toLower().contains(q) || field.help().toLower().contains(q))
        return true;
    for (const auto& [label, value] : field.options())
        if (label.toLower().contains(q))
            return true;
    return false;
}

QList<WebFormModel::Entry> WebFormModel::shownEntries() const
{
    if (query_.isEmpty()) {
        // Fails only when there are no tabs, as selectedTab_ is then 0 and the list is empty.
        if (selectedTab_ < tabs_.size())
            return tabs_[selectedTab_].entries;
        return {};
    }
    QList<Entry> out;
    for (const Tab& t : tabs_)
        for (const Entry& e : t.entries)
            if (e.number >= 0 && matches(e.field))
                out.append(e);
    return out;
}

QString WebFormModel::tabCaption(int index) const
{
    const Tab& t = tabs_.at(index);
    if (query_.isEmpty())
        return t.title;
    int n = 0;
    for (const Entry& e : t.entries)
        if (e.number >= 0 && matches(e.field))
            ++n;
    return QStringLiteral("%1 (%2)").arg(t.title).arg(n);
}

// Only checking a radio touches other fields. With radios 3 and 7 sharing a name, checking 7
// clears 3, even on another tab; unchecking 7 leaves none of them checked.
void WebFormModel::setChecked(int number, bool checked)
{
    const WebField& f = field(number);
    if (checked && f.type() == QStringLiteral("radio")) {
        for (int i = 0; i < fieldCount_; ++i)
            if (i != number && field(i).type() == QStringLiteral("radio") && field(i).name() == f.name())
                held_[i].checked = false;
    }
    held_[number].checked = checked;
}

void WebFormModel::toggleMultiple(int number, const QString& value)
{
    // Removing takes out every copy of the value, so toggling "a" in a, b, a leaves b. A new value
    // goes to the end, and pairs sends the values in that order.
    QStringList& list = held_[number].multiple;
    if (list.contains(value))
        list.removeAll(value);
    else
        list.append(value);
}

QList<std::pair<QString, QString>> WebFormModel::fileList() const
{
    QList<std::pair<QString, QString>> out;
    for (auto it = files_.begin(); it != files_.end(); ++it)
        out.append({it.key(), it.value()});
    return out;
}

QList<std::pair<QString, QString>> WebFormModel::pairs() const
{
    QList<std::pair<QString, QString>> out;
    for (const QJsonValue& v : definition_.value(QStringLiteral("hidden")).toArray()) {
        const QJsonObject o = v.toObject();
        out.append({webValueText(o.value(QStringLiteral("name"))), webValueText(o.value(QStringLiteral("value")))});
    }
    for (const Tab& t : tabs_) {
        for (const Entry& e : t.entries) {
            if (e.number < 0)
                continue;
            const QString type = e.field.type();
            const QString name = e.field.name();
            // Chosen files are handed out by fileList instead.
            if (type == QStringLiteral("file"))
                continue;
            const Held& h = held_[e.number];
            if (type == QStringLiteral("checkbox") || type == QStringLiteral("radio")) {
                if (h.checked) {
                    const QJsonValue v = e.field.value();
                    out.append({name, v.isUndefined() || v.isNull() ? QStringLiteral("on") : webValueText(v)});
                }
            } else if (type == QStringLiteral("select") && e.field.multiple()) {
                for (const QString& value : h.multiple)
                    out.append({name, value});
            } else if (type == QStringLiteral("select")) {
                if (h.single)
                    out.append({name, *h.single});
            } else {
                // Every other type sends its editor text, also when it is empty.
                out.append({name, editors_.value(e.number)});
            }
        }
    }
    return out;
}

QStringList WebFormModel::passwordNames() const
{
    QStringList out;
    for (const Tab& t : tabs_)
        for (const Entry& e : t.entries)
            if (e.number >= 0 && e.field.type() == QStringLiteral("password"))
                out.append(e.field.name());
    return out;
}

// Builds a fresh model from the new definition and compares its pairs with the saved ones after
// both went through the same filter. A saved name " Shop " with token "x" equals a form showing
// "Shop" with token "y": the token is dropped on both sides and the spaces are trimmed.
bool WebFormModel::definitionHolds(const QJsonObject& definition, const QList<std::pair<QString, QString>>& saved)
{
    WebFormModel now;
    now.apply(definition);
    QStringList left = now.passwordNames();
    for (const QJsonValue& v : definition.value(QStringLiteral("hidden")).toArray())
        left.append(webValueText(v.toObject().value(QStringLiteral("name"))));
    for (const Tab& t : now.tabs_)
        for (const Entry& e : t.entries)
            if (e.number >= 0 && e.field.type() == QStringLiteral("hidden"))
                left.append(e.field.name());
    const auto kept = [&left](QList<std::pair<QString, QString>> pairs) {
        pairs.removeIf([&left](const std::pair<QString, QString>& p) { return left.contains(p.first); });
        for (auto& p : pairs)
            p.second = p.second.trimmed();
        // Sorting makes the order irrelevant but keeps repeats, so a value sent twice does not
        // equal the same value sent once.
        std::sort(pairs.begin(), pairs.end());
        return pairs;
    };
    return kept(now.pairs()) == kept(saved);
}

// Uses a list of two-element lists because names may repeat, as in a multiple select; an object
// would keep one value per name and lose the order.
QJsonArray WebFormModel::pairsJson(const QList<std::pair<QString, QString>>& pairs)
{
    QJsonArray out;
    for (const auto& [name, value] : pairs)
        out.append(QJsonArray{name, value});
    return out;
}
