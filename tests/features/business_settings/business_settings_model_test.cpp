// The settings record, its replies, what changed and what a save posts, the
// save form's fields, and the pairs a server-defined form sends.

#include "settings_fixtures.h"

#include "core/json/json_readers.h"
#include "features/business_settings/models/business_settings.h"
#include "features/business_settings/models/settings_replies.h"
#include "features/business_settings/models/web_form.h"
#include "features/business_settings/providers/business_settings_state.h"
#include "features/business_settings/service/business_settings_service.h"

#include <QJsonDocument>
#include <QTimeZone>
#include <algorithm>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Parses the standard record; tests pass a JSON object with one key altered to look at a single
// field.
BusinessSettings settings(QJsonObject json = settingsJson()) { return BusinessSettings::fromJson(json); }

// Keeps the order of the members, so comparisons against a list also check field order.
QStringList keysOf(const JsonMembers& members)
{
    QStringList out;
    for (const auto& [k, v] : members)
        out << k;
    return out;
}

// A key that is not there gives Undefined, which stays distinct from a member that is present with
// null.
QJsonValue valueOf(const JsonMembers& members, const QString& key)
{
    for (const auto& [k, v] : members)
        if (k == key)
            return v;
    return QJsonValue::Undefined;
}

TEST(BusinessSettingsRecord, ReadsStrictlyByType)
{
    // Each case replaces one key of a readable record, so a failure can come from that key alone.
    struct Case {
        const char* what;
        QString key;
        QJsonValue value;
        bool readable;
    };
    // Undefined stands for a missing key and Null for one present without a value. The map accepts
    // both but refuses a list, while the currency record refuses both. A number or text is not
    // taken for a boolean.
    const Case cases[] = {
        {"boolean as number", "enableBrand", 1, false},
        {"boolean as text", "enableBrand", "1", false},
        {"currency missing", "currency", QJsonValue::Undefined, false},
        {"currency null", "currency", QJsonValue::Null, false},
        {"text as number", "taxNumber1", 12345, false},
        {"required text null", "name", QJsonValue::Null, false},
        {"integer truncated", "defaultSalesTax", 2.9, true},
        {"map missing", "posSettings", QJsonValue::Undefined, true},
        {"map null", "posSettings", QJsonValue::Null, true},
        {"map as list", "posSettings", QJsonArray{}, false},
        {"texts null", "enabledModules", QJsonValue::Null, true},
        {"texts with a number", "enabledModules", QJsonArray{"a", 1}, false},
        {"records missing", "taxRates", QJsonValue::Undefined, true},
        {"record incomplete", "taxRates", QJsonArray{QJsonObject{{"id", 1}}}, false},
    };
    for (const Case& c : cases) {
        const QJsonObject json = with(settingsJson(), c.key, c.value);
        bool read = true;
        // Only JsonReadError counts as a refusal; another exception type leaves the loop and fails
        // the test.
        try {
            BusinessSettings::fromJson(json);
        } catch (const JsonReadError& e) {
            read = false;
            // The error may name a nested key; the part before the first dot is compared, so "a.b"
            // counts as "a".
            EXPECT_EQ(e.key().section('.', 0, 0).toStdString(), c.key.toStdString()) << c.what;
        }
        EXPECT_EQ(read, c.readable) << c.what;
    }
    // The fraction is cut, not rounded: 2.9 reads as 2, not 3.
    const BusinessSettings s = settings(with(settingsJson(), "defaultSalesTax", 2.9));
    EXPECT_EQ(s.defaultSalesTax, 2);
    EXPECT_EQ(s.defaultProfitPercent, 25.0);
    EXPECT_TRUE(settings(with(settingsJson(), "posSettings", QJsonValue::Null)).posSettings.isEmpty());
    EXPECT_EQ(s.units.at(0).baseUnitMultiplier, 12.0);
    // A unit without a base unit reads as having no id at all, rather than as id 0.
    EXPECT_FALSE(s.units.at(0).baseUnitId.has_value());
}

TEST(BusinessSettingsRecord, RoundTripsExactlyWithEveryKey)
{
    const BusinessSettings s = settings();
    const QJsonObject written = s.toJson();
    // Empty fields are written as null instead of being left out, so the count is the full number
    // of keys. A new field has to raise both numbers.
    EXPECT_EQ(written.size(), 81);
    EXPECT_EQ(BusinessSettings::jsonKeys().size(), 81);
    // The members, which feed the change list and the save, must come in the same order as the key
    // list.
    EXPECT_EQ(keysOf(s.members()), BusinessSettings::jsonKeys());
    EXPECT_TRUE(written.value("taxNumber2").isNull());
    EXPECT_TRUE(written.value("updatedAt").isNull());
    const BusinessSettings back = BusinessSettings::fromJson(written);
    EXPECT_EQ(back, s);
    // The nested records are also compared one by one, so a failure points at the part that was
    // lost.
    EXPECT_EQ(back.currency, s.currency);
    EXPECT_EQ(back.taxRates, s.taxRates);
    EXPECT_EQ(back.units, s.units);
    // Equal records must have equal hashes, or lookups in hashed containers would miss them.
    EXPECT_EQ(qHash(back), qHash(s));
    // The same entries in another order are the same settings.
    QJsonObject reordered = settingsJson();
    reordered.insert("posSettings", QJsonObject{{"allow_overselling", 0}, {"cash_denominations", "5,10"}, {"disable_suspend", 0},
                                                {"disable_discount", "1"}});
    EXPECT_EQ(settings(reordered), s);
    // The counterpart to the checks above: an equality that accepted everything would fail here.
    EXPECT_NE(settings(with(settingsJson(), "name", "Other")), s);
}

TEST(BusinessSettingsRecord, TextFormMasksTheGatewaySecrets)
{
    const QString text = settings().toString();
    EXPECT_TRUE(text.startsWith("BusinessSettings(id: 1, name: Morning Harbour Store, currencyId: 1"));
    EXPECT_FALSE(text.contains("s3cret"));
    // The closing quote is part of the search because the key "twilio_token" itself contains
    // "tok"; only the value ending there must be absent.
    EXPECT_FALSE(text.contains("tok\""));
    // The key stays visible and the value alone is masked, so the text still shows that a password
    // is set.
    EXPECT_TRUE(text.contains("\"mail_password\":\"***\""));
    EXPECT_TRUE(text.contains("\"twilio_token\":\"***\""));
}

TEST(SettingsReplies, ReadStrictly)
{
    const QJsonObject options{{"timezones", QJsonValue::Null}, {"allowSuperadminEmailSettings", false},
                              {"accountingMethods", QJsonObject{{"fifo", "FIFO"}}}};
    EXPECT_TRUE(BusinessSettingsOptions::fromJson(options).timezones.isEmpty());
    // Every method's label must be text; a number in one entry refuses the whole options object.
    EXPECT_THROW(BusinessSettingsOptions::fromJson(with(options, "accountingMethods", QJsonObject{{"fifo", 1}})), JsonReadError);
    // Success has to be a real boolean; neither 1 nor "true" is taken for one.
    EXPECT_THROW(BusinessSettingsApiResponse::fromJson(QJsonObject{{"success", 1}}), JsonReadError);
    EXPECT_THROW(BusinessSettingsApiResponse::fromJson(QJsonObject{{"success", "true"}}), JsonReadError);
    // Data may be missing, and the reply is then read with an empty optional.
    const auto noData = BusinessSettingsApiResponse::fromJson(QJsonObject{{"success", true}});
    EXPECT_TRUE(noData.success);
    EXPECT_FALSE(noData.data.has_value());
    // Here the message is required: both a missing and a null one are refused.
    EXPECT_THROW(TestApiResponse::fromJson(QJsonObject{{"success", true}}), JsonReadError);
    EXPECT_THROW(TestApiResponse::fromJson(QJsonObject{{"success", true}, {"message", QJsonValue::Null}}), JsonReadError);
    // A save's answer without "options" still says whether it was saved.
    const QJsonObject saved{{"success", true}, {"message", "Saved."}, {"data", QJsonObject{{"settings", settingsJson()}}}};
    // The strict reader refuses this reply because its data has settings but no options.
    EXPECT_THROW(BusinessSettingsApiResponse::fromJson(saved), JsonReadError);
    // The save reader takes the outcome and message from the same reply and leaves data empty, so
    // a completed save is not reported as failed.
    const auto reply = BusinessSettingsService::readSaveReply(saved);
    EXPECT_TRUE(reply.success);
    EXPECT_EQ(reply.message, QString("Saved."));
    EXPECT_FALSE(reply.data.has_value());
    const auto full = BusinessSettingsApiResponse::fromJson(
        QJsonObject{{"success", true}, {"data", QJsonObject{{"settings", settingsJson()}, {"options", options}}}});
    // Writing a full reply and reading it again must give an equal one, options included.
    EXPECT_EQ(BusinessSettingsApiResponse::fromJson(full.toJson()), full);
}

TEST(BusinessSettingsState, ChangesHoldOnlyWhatDiffers)
{
    const BusinessSettings loaded = settings();
    // The edit receives a copy of the loaded record and returns the edited one; keys lists the
    // expected changes in order.
    struct Case {
        const char* what;
        std::function<BusinessSettings(BusinessSettings)> edit;
        QStringList keys;
    };
    const Case cases[] = {
        {"nothing", [](BusinessSettings s) { return s; }, {}},
        {"changed and changed back",
         [](BusinessSettings s) {
             // Changes come from comparing the two records, not from noting edits, so a value put
             // back to its start is no change.
             s.name = "Other";
             s.name = "Morning Harbour Store";
             return s;
         },
         {}},
        {"25 is 25.0", [](BusinessSettings s) {
             s.defaultProfitPercent = 25.0;
             return s;
         },
         {}},
        {"one nested entry",
         [](BusinessSettings s) {
             s.posSettings.insert("disable_pay_checkout", true);
             return s;
         },
         {"posSettings"}},
        {"\"1\" becomes true",
         [](BusinessSettings s) {
             // The loaded entry is the text "1". A boolean true is a different JSON value and
             // counts as a change, although settingsSaveFields() turns it into "1" again.
             s.posSettings.insert("disable_discount", true);
             return s;
         },
         {"posSettings"}},
        {"two fields in field order",
         [](BusinessSettings s) {
             // Set in the opposite order to the expected keys, which shows that the order of edits
             // does not matter.
             s.enableRacks = true;
             s.name = "New";
             return s;
         },
         {"name", "enableRacks"}},
    };
    for (const Case& c : cases) {
        const BusinessSettingsState state{loaded, c.edit(loaded)};
        EXPECT_EQ(keysOf(state.changes()), c.keys) << c.what;
    }
    BusinessSettings edited = loaded;
    edited.posSettings.insert("disable_pay_checkout", true);
    const QJsonObject map = valueOf(BusinessSettingsState{loaded, edited}.changes(), "posSettings").toObject();
    // The loaded map has four entries and the edit adds one. All five are sent, not just the new
    // one.
    EXPECT_EQ(map.size(), 5) << "the whole edited map is a change";
}

TEST(BusinessSettingsSave, TransformsTheChanges)
{
    // Covers each rule once: the id is dropped, booleans become "1" or "0", a date that cannot be
    // read passes unchanged, and null is kept rather than removed.
    const JsonMembers fields = settingsSaveFields({{"id", 1},
                                                   {"enableBrand", true},
                                                   {"enableRacks", false},
                                                   {"posSettings", QJsonObject{{"disable_discount", true}, {"x", "a"}}},
                                                   {"startDate", "not a date"},
                                                   {"rpName", QJsonValue::Null}});
    EXPECT_EQ(keysOf(fields), (QStringList{"enableBrand", "enableRacks", "posSettings", "startDate", "rpName"}));
    EXPECT_EQ(valueOf(fields, "enableBrand"), QJsonValue("1"));
    EXPECT_EQ(valueOf(fields, "enableRacks"), QJsonValue("0"));
    // The boolean rule also reaches into a map, while text beside it stays as it is.
    EXPECT_EQ(valueOf(fields, "posSettings").toObject().value("disable_discount"), QJsonValue("1"));
    EXPECT_EQ(valueOf(fields, "posSettings").toObject().value("x"), QJsonValue("a"));
    EXPECT_EQ(valueOf(fields, "startDate"), QJsonValue("not a date"));
    EXPECT_TRUE(valueOf(fields, "rpName").isNull());
}

TEST(BusinessSettingsSave, StartDateKeepsThePickedDay)
{
    // Two hours ahead of UTC: a day picked at midnight must not go out as the day before.
    const QByteArray previous = qgetenv("TZ");
    // In this notation the sign is reversed: "EET-2" is two hours east of Greenwich.
    qputenv("TZ", "EET-2");
    // The C library reads the variable again only when told to; without this call the old zone
    // could stay in use.
    tzset();
    // Converting local midnight to UTC would give 2025-02-28T22:00:00.000Z, the day before. The
    // clock value is kept and only marked with Z.
    EXPECT_EQ(startDateForSave("2025-03-01T00:00:00.000"), "2025-03-01T00:00:00.000Z");
    EXPECT_EQ(startDateForSave("2025-03-01 08:30:00"), "2025-03-01T08:30:00.000Z");
    EXPECT_EQ(startDateForSave("2025-03-01"), "2025-03-01T00:00:00.000Z");
    // A moment with a zone is written in UTC.
    EXPECT_EQ(startDateForSave("2024-01-01T00:00:00.000000Z"), "2024-01-01T00:00:00.000Z");
    // Here the offset is known, so the time is converted: 02:00 at +02:00 is midnight UTC.
    EXPECT_EQ(startDateForSave("2024-01-01T02:00:00+02:00"), "2024-01-01T00:00:00.000Z");
    EXPECT_EQ(startDateForSave("soon"), "soon");
    // qgetenv gives an empty value for an unset variable, so it is removed here rather than set to
    // an empty zone. The checks above are EXPECTs, which continue after a failure; a failing
    // ASSERT would leave the test with the zone still changed.
    if (previous.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", previous);
    // Makes the restored zone take effect for the tests that run later in this process.
    tzset();
}

TEST(BusinessSettingsSave, FlattensTheFormFields)
{
    // Turns nested values into flat name and value pairs. It does not apply the "1" and "0" rule
    // of settingsSaveFields(): a boolean arriving here is written as "true".
    const ApiFormFields form = BusinessSettingsService::formFields(
        {{"enableBrand", "1"},
         {"posSettings", QJsonObject{{"disable_discount", true}, {"cash_denominations", "5,10"}}},
         {"enabledModules", QJsonArray{"pos_sale", "expenses"}},
         {"rpName", QJsonValue::Null},
         {"defaultProfitPercent", 25.0},
         {"amountForUnitRp", 0.1},
         {"timeFormat", 24},
         {"nested", QJsonObject{{"a", QJsonObject{{"b", 1}}}, {"l", QJsonArray{QJsonObject{{"c", "d"}}}}}}});
    // Map keys go in brackets, in the sorted order of a JSON object. A list of texts repeats the
    // plain name, while a list of objects adds an index: "c" in the first object of "l" in
    // "nested" becomes nested[l][0][c]. Null becomes an empty text, so the field is still sent.
    const ApiFormFields expected{{"enableBrand", "1"},
                                 {"posSettings[cash_denominations]", "5,10"},
                                 {"posSettings[disable_discount]", "true"},
                                 {"enabledModules", "pos_sale"},
                                 {"enabledModules", "expenses"},
                                 {"rpName", ""},
                                 {"defaultProfitPercent", "25.0"},
                                 {"amountForUnitRp", "0.1"},
                                 {"timeFormat", "24"},
                                 {"nested[a][b]", "1"},
                                 {"nested[l][0][c]", "d"}};
    EXPECT_EQ(form, expected);
    // Backslashes must be split off on every platform, not only where they are the native
    // separator.
    EXPECT_EQ(BusinessSettingsService::baseName("D:\\images\\logo.png"), "logo.png");
    EXPECT_EQ(BusinessSettingsService::baseName("/tmp/pics/logo.png"), "logo.png");
    // A real field of the record keeps its ".0"; an integer field stays whole.
    const ApiFormFields fromRecord = BusinessSettingsService::formFields(settings().members());
    // Gives "missing" for an absent field, so a failed comparison shows that the field was not
    // sent.
    auto sent = [&](const QString& name) {
        for (const auto& [n, v] : fromRecord)
            if (n == name)
                return v;
        return QString("missing");
    };
    EXPECT_EQ(sent("defaultProfitPercent"), "25.0");
    EXPECT_EQ(sent("pExchangeRate"), "1.0");
    EXPECT_EQ(sent("transactionEditDays"), "30");
}

// A server-defined form with every field kind.
QJsonObject formDefinition()
{
    // Returns its argument unchanged; the parameter type is what makes each braced list a JSON
    // object.
    auto item = [](QJsonObject o) { return o; };
    // Fields are numbered across the tabs without the heading: name is 0, brand 1, racks 2, FIFO
    // 3, modules 5, LIFO 9 and notes 10. The tests use these indexes, so inserting an item shifts
    // them.
    return QJsonObject{
        {"hidden", QJsonArray{QJsonObject{{"name", "_form"}, {"value", "bs"}}, QJsonObject{{"name", "_empty"}}}},
        {"tabs",
         QJsonArray{
             QJsonObject{{"title", "General"},
                         {"items",
                          QJsonArray{item({{"kind", "heading"}, {"label", "Business"}}),
                                     item({{"type", "text"}, {"name", "name"}, {"label", "Name"}, {"value", "Shop"}}),
                                     item({{"type", "checkbox"}, {"name", "brand"}, {"label", "Brands"}, {"checked", true}}),
                                     item({{"type", "checkbox"}, {"name", "racks"}, {"label", "Racks"}, {"value", "1"}}),
                                     item({{"type", "radio"}, {"name", "method"}, {"label", "FIFO"}, {"value", "fifo"},
                                           {"checked", true}}),
                                     item({{"type", "select"}, {"name", "zone"}, {"label", "Zone"}, {"value", "Mars/Base"},
                                           {"options", QJsonArray{QJsonObject{{"value", "UTC"}, {"label", "UTC"}}}}}),
                                     item({{"type", "select"}, {"name", "modules"}, {"label", "Modules"}, {"multiple", true},
                                           {"value", QJsonArray{"a", "b", "c"}}, {"help", "Turn MODULES on"}}),
                                     item({{"type", "file"}, {"name", "logo"}, {"label", "Logo"}}),
                                     item({{"type", "hidden"}, {"name", "version"}, {"value", 3}}),
                                     item({{"type", "password"}, {"name", "mail_password"}, {"label", "Password"},
                                           {"value", "pw"}})}}},
             QJsonObject{{"title", "Other"},
                         {"items", QJsonArray{item({{"type", "radio"}, {"name", "method"}, {"label", "LIFO"}, {"value", "lifo"}}),
                                              item({{"type", "textarea"}, {"name", "notes"}, {"label", "Notes"}})}}}}}};
}

TEST(WebFormModel, PairsOfASave)
{
    WebFormModel model;
    model.apply(formDefinition());
    // The chosen file must not show up among the pairs below, which hold plain values only.
    model.chooseFile("logo", "/tmp/logo.png");
    // The form's own hidden values come first, then the fields in order. A checked box without a
    // value sends "on", unchecked boxes and radios send nothing, and an empty text area is still
    // sent. "Mars/Base" is kept although it is not among the options, so saving does not silently
    // change it.
    const QList<std::pair<QString, QString>> expected{{"_form", "bs"},     {"_empty", ""},  {"name", "Shop"},
                                                      {"brand", "on"},     {"method", "fifo"}, {"zone", "Mars/Base"},
                                                      {"modules", "a"},    {"modules", "b"}, {"modules", "c"},
                                                      {"version", "3"},    {"mail_password", "pw"}, {"notes", ""}};
    EXPECT_EQ(model.pairs(), expected);
    EXPECT_EQ(model.passwordNames(), QStringList{"mail_password"});
    EXPECT_EQ(model.fieldCount(), 11);
    // The radios of one name exclude each other across tabs; unchecking leaves none.
    const int lifo = 9;
    // Stops the test if the index no longer points at the LIFO radio, since the steps below would
    // then change another field.
    ASSERT_EQ(model.field(lifo).label(), "LIFO");
    model.setChecked(lifo, true);
    // Index 3 is the FIFO radio on the first tab, which was checked at the start.
    EXPECT_FALSE(model.held(3).checked);
    model.setChecked(lifo, false);
    model.setChecked(2, true); // racks, with its own value
    // "b" is selected at first, so toggling takes it out; "a" and "c" are not touched.
    model.toggleMultiple(5, "b");
    QStringList names;
    for (const auto& [n, v] : model.pairs())
        names << n + "=" + v;
    EXPECT_FALSE(names.contains("method=fifo"));
    EXPECT_FALSE(names.contains("method=lifo"));
    // A box with its own value sends that value instead of "on".
    EXPECT_TRUE(names.contains("racks=1"));
    EXPECT_EQ(names.count("modules=b"), 0);
    // Pairs become arrays of two rather than object members, since an object could not hold a name
    // such as "modules" several times.
    EXPECT_EQ(WebFormModel::pairsJson({{"a", "1"}}), (QJsonArray{QJsonArray{"a", "1"}}));
}

// A form read back holds a save when every field it sends back has the saved
// value, in any order; hidden pairs (a new token each time) and passwords,
// which a server need not show again, do not count.
TEST(WebFormModel, AFormReadBackHoldsASave)
{
    WebFormModel model;
    model.apply(formDefinition());
    // Taken from the same definition that is read back below, so the unaltered save is the
    // matching baseline.
    const QList<std::pair<QString, QString>> saved = model.pairs();
    // Removes every pair of the name and appends the new one at the end; without a value the name
    // is just left out, as for an unchecked box.
    const auto with = [&saved](const QString& name, const std::optional<QString>& value) {
        QList<std::pair<QString, QString>> out;
        for (const auto& p : saved)
            if (p.first != name)
                out.append(p);
        if (value)
            out.append({name, *value});
        return out;
    };
    QList<std::pair<QString, QString>> reversed = saved;
    std::reverse(reversed.begin(), reversed.end());
    // Hidden values are ignored both in the form's own list ("_form") and as a field on a tab
    // ("version"). A missing "brand" does count, because the form read back still has that box
    // checked.
    const struct {
        const char* name;
        QList<std::pair<QString, QString>> save;
        bool held;
    } cases[] = {
        {"the same", saved, true},
        {"in another order", reversed, true},
        {"another hidden value", with("_form", QStringLiteral("other")), true},
        {"another hidden field", with("version", QStringLiteral("4")), true},
        {"another password", with("mail_password", QStringLiteral("new")), true},
        {"another name", with("name", QStringLiteral("Shop Two")), false},
        {"a box unchecked", with("brand", std::nullopt), false},
        {"a field the form lacks", with("extra", QStringLiteral("1")), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WebFormModel::definitionHolds(formDefinition(), c.save), c.held) << c.name;
    // A definition that cannot be read throws instead of answering false, so it is not mistaken
    // for a save that did not arrive.
    EXPECT_THROW(WebFormModel::definitionHolds(QJsonObject{{"tabs", "none"}}, saved), std::exception);
}

TEST(WebFormModel, SearchTabsAndBadDefinitions)
{
    WebFormModel model;
    model.apply(formDefinition());
    EXPECT_EQ(model.shownEntries().size(), 10) << "the selected tab, heading included";
    // The spaces around the query are trimmed, and the lower-case word finds the field labelled
    // "Modules".
    model.setQuery("  modules ");
    EXPECT_EQ(model.query(), "modules");
    const auto found = model.shownEntries();
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.at(0).field.name(), "modules");
    // With a query set, each caption carries the number of matches on its tab, including tabs
    // without one.
    EXPECT_EQ(model.tabCaption(0), "General (1)");
    EXPECT_EQ(model.tabCaption(1), "Other (0)");
    // This word occurs only in the heading's label, so the result has to be empty.
    model.setQuery("business");
    EXPECT_TRUE(model.shownEntries().isEmpty()) << "a heading is never found";
    // Choosing a tab also clears the query; otherwise the search would still decide what is shown.
    model.selectTab(1);
    EXPECT_TRUE(model.query().isEmpty());
    EXPECT_EQ(model.shownEntries().size(), 2);
    // A reload with fewer tabs goes back to the first one.
    model.apply(QJsonObject{{"tabs", QJsonArray{QJsonObject{{"title", "Only"}}}}});
    EXPECT_EQ(model.selectedTab(), 0);
    // An empty list of tabs is a valid definition that shows nothing, unlike a missing one.
    model.apply(QJsonObject{{"tabs", QJsonArray{}}});
    EXPECT_TRUE(model.shownEntries().isEmpty());
    // In turn: no tabs, tabs as text, items as a number, a column width as text, and a multiple
    // select whose value is not a list.
    for (const QJsonObject& bad : {QJsonObject{}, QJsonObject{{"tabs", "x"}},
                                   QJsonObject{{"tabs", QJsonArray{QJsonObject{{"items", 3}}}}},
                                   QJsonObject{{"tabs", QJsonArray{QJsonObject{{"items", QJsonArray{QJsonObject{{"col", "6"}}}}}}}},
                                   QJsonObject{{"tabs", QJsonArray{QJsonObject{
                                                    {"items", QJsonArray{QJsonObject{{"type", "select"}, {"multiple", true},
                                                                                     {"value", "a"}}}}}}}}})
        EXPECT_THROW(model.apply(bad), DataFormatError);
    // The refused definitions leave the model marked as applied from the earlier good one.
    EXPECT_TRUE(model.applied());
    const WebField wide(QJsonObject{{"col", 20.7}});
    // The width is capped at 12 columns, and a fraction is cut: 3.9 gives 3.
    EXPECT_EQ(wide.col(), 12);
    EXPECT_EQ(WebField(QJsonObject{{"col", 3.9}}).col(), 3);
    EXPECT_EQ(WebField(QJsonObject{{"required", true}, {"label", "Name"}}).labelLine(), "Name:*");
}

} // namespace
