#pragma once

#include <QJsonValue>

#include <SQLiteCpp/Column.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sandbox::json_text {

// Large answers written straight from the rows into their text, byte for
// byte as Qt's compact writer writes the same values built as QJsonObjects
// (the client and the tests read both; building the objects first costs more
// than the queries).

// A JSON string of UTF-8 text.
void appendString(std::string& out, std::string_view utf8);
// A number as Qt writes a QJsonValue made from the double.
void appendNumber(std::string& out, double value);
void appendInteger(std::string& out, long long value);
// A column as SandboxDatabase::rows reads it: NULL as null, INTEGER and REAL
// as numbers, anything else as text.
void appendColumn(std::string& out, const SQLite::Column& column);
// QJsonValue::toDouble of the column as rows reads it (0 for text and NULL).
double columnNumber(const SQLite::Column& column);

// An object's members, written in the order a QJsonObject keeps them (by key).
class Object
{
public:
    // The text of member `key`'s value, to be written into; a member set
    // again is replaced.
    std::string& operator[](std::string_view key);
    void set(std::string_view key, std::string text) { (*this)[key] = std::move(text); }
    void setColumn(std::string_view key, const SQLite::Column& column);
    void setBool(std::string_view key, bool value) { set(key, value ? "true" : "false"); }
    void remove(std::string_view key);
    bool isNull(std::string_view key) const;
    // Appends the object's text; the object is left empty.
    void appendTo(std::string& out);

private:
    std::vector<std::pair<std::string, std::string>> members_;
};

} // namespace sandbox::json_text
