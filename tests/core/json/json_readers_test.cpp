/*
 * Pins down how JSON values become numbers, flags, texts and camelCase keys. The lenient readers
 * answer bad input with an empty or default value, some of them logging a warning, while the
 * jsonfields readers for ids and flags throw JsonReadError on a wrong type. Warnings are read from
 * one log capture shared by the whole test binary, so a test that checks the log has to clear it
 * first.
 */
#include "core/json/json_fields.h"
#include "core/json/json_keys.h"
#include "core/json/json_readers.h"
#include "core/http/services_test_support.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {
// fromJson accepts only an object or array at the top, so the text is wrapped in brackets and the
// first element taken out. Text that does not parse yields an Undefined value, not an error.
QJsonValue json(const char* text)
{
    return QJsonDocument::fromJson(QByteArray("[") + text + "]").array().at(0);
}

// asInt and asIntOptional are separate because the two integer readers differ on texts with a
// comma. parsed is a plain double, with 0 standing for no number.
struct NumberCase {
    const char* input;
    std::optional<double> asDouble;
    std::optional<int> asInt;
    std::optional<int> asIntOptional;
    double parsed;
};
} // namespace

TEST(JsonReaders, NumbersFromTextsAndNumbers)
{
    testLog();
    // Fractions are cut toward zero, so -7.9 gives -7. A lone comma counts as the decimal sign,
    // "12,5" giving 12.5 and then 12, except in intFromStringOptional, which refuses it. "1,234.5"
    // has both signs and is no number for any reader.
    const NumberCase cases[] = {
        {"null", std::nullopt, std::nullopt, std::nullopt, 0},
        {"12", 12, 12, 12, 12},
        {"12.9", 12.9, 12, 12, 12.9},
        {"-7.9", -7.9, -7, -7, -7.9},
        {"\"12,5\"", 12.5, 12, std::nullopt, 12.5},
        {"\"1,234.5\"", std::nullopt, std::nullopt, std::nullopt, 0},
        {"\"7,9\"", 7.9, 7, std::nullopt, 7.9},
        {"\"\"", std::nullopt, std::nullopt, std::nullopt, 0},
        {"\" 15 \"", 15, 15, 15, 15},
        {"\"abc\"", std::nullopt, std::nullopt, std::nullopt, 0},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.input);
        const QJsonValue v = json(c.input);
        EXPECT_EQ(doubleFromString(v), c.asDouble);
        EXPECT_EQ(intFromString(v), c.asInt);
        EXPECT_EQ(intFromStringOptional(v), c.asIntOptional);
        // The required reader has no expectation of its own: it gives the optional reader's
        // result, or 0 where that is empty.
        EXPECT_EQ(intFromStringRequired(v), c.asIntOptional.value_or(0));
        EXPECT_DOUBLE_EQ(parseDouble(v), c.parsed);
    }
}

TEST(JsonReaders, OtherTypesLogAWarning)
{
    testLog().clear();
    EXPECT_EQ(doubleFromString(json("true")), std::nullopt);
    EXPECT_TRUE(testLog().text().contains("Warning: Could not convert value 'true' of type bool to double?"));
    EXPECT_EQ(intFromString(json("[1]")), std::nullopt);
    // The log still holds the first warning, but that one ends in "to double?", so it cannot
    // satisfy this check.
    EXPECT_TRUE(testLog().text().contains("to int?"));
    // Cleared again, since the empty log expected below must reflect intFromStringOptional alone,
    // which stays silent on a wrong type.
    testLog().clear();
    EXPECT_EQ(intFromStringOptional(json("{}")), std::nullopt);
    EXPECT_TRUE(testLog().text().isEmpty());
}

TEST(JsonReaders, StrictBoolsAndTexts)
{
    testLog().clear();
    EXPECT_FALSE(boolFromIntStrict(json("null")));
    EXPECT_TRUE(boolFromIntStrict(json("true")));
    EXPECT_TRUE(boolFromIntStrict(json("1")));
    EXPECT_TRUE(boolFromIntStrict(json("\"1\"")));
    EXPECT_FALSE(boolFromIntStrict(json("\"0\"")));
    EXPECT_FALSE(boolFromIntStrict(json("2")));
    EXPECT_TRUE(testLog().text().isEmpty()) << "an integer other than 1 is simply false";
    // Also false, but a text that is neither "1" nor "0" is unexpected and leaves a warning,
    // unlike the number 2 above.
    EXPECT_FALSE(boolFromIntStrict(json("\"yes\"")));
    EXPECT_TRUE(testLog().text().contains(
        "Warning: Unexpected value/type (yes / String) for bool parsing in boolFromIntStrict. Returning false."));

    EXPECT_EQ(jsonStringParser(json("\"a\"")), QString("a"));
    EXPECT_EQ(jsonStringParser(json("null")), std::nullopt);
    EXPECT_EQ(jsonStringParser(json("5")), QString("5"));
    EXPECT_EQ(jsonStringParser(json("true")), QString("true"));
}

TEST(JsonKeys, NumericIdsFromText)
{
    const QSet<QString> ids{"id", "productId", "unitId", "brandId", "taxId"};
    const QJsonValue in = json(R"({"id":"  15 ","productId":"1.5","unitId":"abc","name":"12",
                                  "rows":[{"brandId":"3"}],"taxId":4})");
    const QJsonObject out = numericIdsFromText(in, ids).toObject();
    EXPECT_EQ(out["id"], QJsonValue(15));
    EXPECT_EQ(out["productId"], QJsonValue(1.5));
    // A text under an id key that is no number becomes null; it is neither kept as text nor turned
    // into 0.
    EXPECT_TRUE(out["unitId"].isNull());
    EXPECT_EQ(out["name"], QJsonValue("12")) << "not an id key";
    EXPECT_EQ(out["rows"].toArray().at(0).toObject()["brandId"], QJsonValue(3));
    EXPECT_EQ(out["taxId"], QJsonValue(4));
    EXPECT_EQ(numericIdsFromText(json("\"7\""), ids), json("\"7\"")) << "a scalar at the top stays";
    EXPECT_EQ(numericIdsFromText(in, {}), in) << "no keys, no change";
    const QJsonValue deep = json(R"({"a":[1,"x",[{"b":{"id":"9","name":"n"}}]],"c":{"id":2}})");
    const QJsonValue deepOut = numericIdsFromText(deep, ids);
    EXPECT_EQ(deepOut, json(R"({"a":[1,"x",[{"b":{"id":9,"name":"n"}}]],"c":{"id":2}})"))
        << "a text id deep in lists changes, and only it";
    const QJsonValue none = json(R"({"id":3,"rows":[{"brandId":4,"name":"5"}],"list":["6"]})");
    EXPECT_EQ(numericIdsFromText(none, ids), none) << "nothing to change";
}

TEST(JsonKeys, WithCamelKeys)
{
    // Keys are listed by their camelCase names, so an original such as business_id keeps its text
    // while the added businessId is converted.
    const JsonKeyTypes types{.numbers = {"businessId", "finalTotal", "locationId", "userId"},
                             .texts = {"name"},
                             .flags = {"isAllowedAutoClockout"}};
    const QJsonObject out = withCamelKeys(json(R"({"user_id":"5","userId":9,"business_id":"12","line_2":"x",
                                                   "employee_ids":["3","x"],"final_total":"1,5","name":42,
                                                   "is_allowed_auto_clockout":"true","nested":[{"location_id":"7"}]})"),
                                          types)
                                .toObject();
    EXPECT_EQ(out["userId"], QJsonValue(9)) << "the existing camelCase key wins";
    EXPECT_EQ(out["user_id"], QJsonValue("5")) << "user_id is not a numeric key";
    EXPECT_EQ(out["businessId"], QJsonValue(12));
    EXPECT_EQ(out["business_id"], QJsonValue("12"));
    EXPECT_EQ(out["line2"], QJsonValue("x"));
    // "3" turns into 3 and "x" stays, under both spellings, although neither key is listed in
    // types.
    const QJsonArray ids{3, "x"};
    EXPECT_EQ(out["employee_ids"], QJsonValue(ids));
    EXPECT_EQ(out["employeeIds"], QJsonValue(ids));
    // Unlike doubleFromString, this conversion does not take a comma as the decimal sign, and the
    // failed value becomes null.
    EXPECT_TRUE(out["finalTotal"].isNull()) << "1,5 is not a number";
    EXPECT_EQ(out["name"], QJsonValue("42"));
    EXPECT_EQ(out["isAllowedAutoClockout"], QJsonValue(true));
    EXPECT_EQ(out["nested"].toArray().at(0).toObject()["locationId"], QJsonValue(7));

    const QJsonObject untyped = withCamelKeys(json(R"({"final_total":"3","name":42,"on_off":"1"})"), {}).toObject();
    EXPECT_EQ(untyped["finalTotal"], QJsonValue("3")) << "only the given keys are typed";
    EXPECT_EQ(untyped["name"], QJsonValue(42));
    EXPECT_EQ(untyped["onOff"], QJsonValue("1"));

    // A list at the top has its objects converted one by one; elements that are not objects pass
    // through.
    const QJsonArray list = withCamelKeys(json(R"([{"a_b":1},2])"), types).toArray();
    EXPECT_EQ(list.at(0).toObject()["aB"], QJsonValue(1));
    EXPECT_EQ(list.at(1), QJsonValue(2));
    EXPECT_EQ(camelCaseKey("business_id"), "businessId");
    EXPECT_EQ(camelCaseKey("line_2"), "line2");
}

TEST(JsonFields, WideIdsAndOptionalFlags)
{
    const QJsonObject o = QJsonDocument::fromJson(R"({"id": 5000000000, "neg": -2.9, "text": "7", "flag": true, "gone": null})").object();
    EXPECT_EQ(jsonfields::requiredInt64(o, "id"), 5000000000LL); // beyond what requiredInt takes
    // -2.9 is cut toward zero to -2, not rounded to -3.
    EXPECT_EQ(jsonfields::optionalInt64(o, "neg"), -2);
    EXPECT_EQ(jsonfields::optionalInt64(o, "gone"), std::nullopt);
    EXPECT_EQ(jsonfields::optionalBool(o, "flag"), true);
    EXPECT_EQ(jsonfields::optionalBool(o, "missing"), std::nullopt);
    // Caught by hand because the exception's contents are checked as well. FAIL returns from the
    // test, so a missing exception cannot slip past.
    try {
        jsonfields::optionalInt64(o, "text");
        FAIL() << "a text id must not read as a number";
    } catch (const JsonReadError& e) {
        EXPECT_EQ(e.key(), "text");
        // The key and the fault are for the log; the user reads that the data could not be read.
        EXPECT_EQ(e.detail(), "Error reading key 'text': expected a number, got String");
        EXPECT_EQ(QString::fromUtf8(e.what()), e.detail());
        EXPECT_EQ(e.englishText(), e.detail());
        EXPECT_EQ(e.message(), "The data could not be read: it is not in the expected form.");
    }
    // The same null that optionalInt64 reads as empty above is an error for a required field.
    EXPECT_THROW(jsonfields::requiredInt64(o, "gone"), JsonReadError);
    EXPECT_THROW(jsonfields::optionalBool(o, "id"), JsonReadError);
}

TEST(JsonFields, TextOrEmptyShowsValuesAsAScreenDoes)
{
    // Null and Undefined both give an empty text, whole doubles lose their fraction (12.0 gives
    // "12"), and objects and arrays appear as compact JSON without spaces.
    const struct {
        QJsonValue value;
        QString text;
    } cases[] = {
        {QJsonValue(), ""},
        {QJsonValue(QJsonValue::Undefined), ""},
        {QJsonValue("abc"), "abc"},
        {QJsonValue(12.0), "12"},
        {QJsonValue(0.1), "0.1"}, // shortest form, not 0.10000000000000001
        {QJsonValue(true), "true"},
        {QJsonObject{{"a", 1}}, R"({"a":1})"},
        {QJsonArray{1, "x"}, R"([1,"x"])"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(jsonfields::textOrEmpty(c.value), c.text) << jsonfields::text(c.value).toStdString();
}
