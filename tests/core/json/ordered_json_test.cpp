#include "core/json/ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {
QStringList keysOf(const JsonMembers& members)
{
    QStringList keys;
    for (const auto& member : members)
        keys << member.first;
    return keys;
}
} // namespace

TEST(OrderedJson, MembersComeInDocumentOrder)
{
    const QByteArray text = R"({"message":"invalid","errors":{"start_date":["a"],"end_date":["b"],"amount":[1.5]}})";
    const auto errors = jsonMembersInOrder(text, {QStringLiteral("errors")});
    ASSERT_TRUE(errors);
    EXPECT_EQ(keysOf(*errors), (QStringList{"start_date", "end_date", "amount"}));
    EXPECT_EQ(errors->at(0).second, QJsonValue(QJsonArray{"a"}));
    EXPECT_EQ(errors->at(2).second, QJsonValue(QJsonArray{1.5}));

    const auto top = jsonMembersInOrder(text);
    ASSERT_TRUE(top);
    EXPECT_EQ(keysOf(*top), (QStringList{"message", "errors"}));
}

TEST(OrderedJson, NothingForBrokenTextOrAPathToNoObject)
{
    EXPECT_FALSE(jsonMembersInOrder("{\"errors\":", {QStringLiteral("errors")}));
    EXPECT_FALSE(jsonMembersInOrder("not json"));
    EXPECT_FALSE(jsonMembersInOrder(R"({"errors":["a list"]})", {QStringLiteral("errors")}));
    EXPECT_FALSE(jsonMembersInOrder(R"({"other":{}})", {QStringLiteral("errors")}));
    EXPECT_FALSE(jsonMembersInOrder(R"([1,2])"));
}

TEST(OrderedJson, WritesListedKeysFirstAtEveryDepthAndReadsBackTheSame)
{
    const QJsonObject inner{{"zeta", 1}, {"hash", "h"}, {"salt", "s"}, {"price", 2.5}, {"none", QJsonValue()}};
    const QJsonObject outer{{"b-user", inner}, {"a-user", QJsonObject{{"hash", "x"}, {"salt", "y"}}}};
    const QByteArray text = compactJsonInKeyOrder(outer, {QStringLiteral("salt"), QStringLiteral("hash")});
    EXPECT_EQ(text, QByteArray(R"({"a-user":{"salt":"y","hash":"x"},)"
                               R"("b-user":{"salt":"s","hash":"h","none":null,"price":2.5,"zeta":1}})"));
    EXPECT_EQ(QJsonDocument::fromJson(text).object(), outer);
    // Texts as QJsonDocument writes them: UTF-8, no escaped slash.
    EXPECT_EQ(compactJsonInKeyOrder(QJsonObject{{"t", QStringLiteral("ä/\"")}}, {}),
              QStringLiteral("{\"t\":\"ä/\\\"\"}").toUtf8());
}
