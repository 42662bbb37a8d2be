#include "sandbox_server/routes/json_text.h"

#include "sandbox_server/sandbox_context.h"

#include <QString>

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace sandbox::json_text {

void appendString(std::string& out, std::string_view utf8)
{
    // Plain printable ASCII is written as it stands; anything else is left
    // to Qt, whose escapes and handling of broken UTF-8 are the ones to match.
    const bool plain = std::all_of(utf8.begin(), utf8.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x20 && u < 0x80 && u != '"' && u != '\\';
    });
    if (!plain) {
        out += toJsonText(QJsonValue(QString::fromUtf8(utf8.data(), qsizetype(utf8.size()))));
        return;
    }
    out += '"';
    out += utf8;
    out += '"';
}

void appendNumber(std::string& out, double value)
{
    // Qt writes some whole numbers as integers and others in exponent form;
    // its own text is kept per value, since an answer repeats a few quantities.
    thread_local std::unordered_map<double, std::string> written;
    auto it = written.find(value);
    if (it == written.end()) {
        if (written.size() > 4096)
            written.clear();
        it = written.emplace(value, toJsonText(QJsonValue(value))).first;
    }
    out += it->second;
}

void appendInteger(std::string& out, long long value)
{
    // Exact as a double up to 2^53; beyond, the text is Qt's.
    if (value > -(1LL << 53) && value < (1LL << 53))
        out += std::to_string(value);
    else
        out += toJsonText(QJsonValue(qint64(value)));
}

void appendColumn(std::string& out, const SQLite::Column& column)
{
    if (column.isNull())
        out += "null";
    else if (column.isInteger())
        appendInteger(out, column.getInt64());
    else if (column.isFloat())
        appendNumber(out, column.getDouble());
    else
        appendString(out, std::string_view(static_cast<const char*>(column.getBlob()), std::size_t(column.getBytes())));
}

double columnNumber(const SQLite::Column& column)
{
    if (column.isInteger())
        return double(column.getInt64());
    if (column.isFloat())
        return column.getDouble();
    return 0;
}

std::string& Object::operator[](std::string_view key)
{
    for (auto& [k, v] : members_)
        if (k == key) {
            v.clear();
            return v;
        }
    return members_.emplace_back(std::string(key), std::string()).second;
}

void Object::setColumn(std::string_view key, const SQLite::Column& column)
{
    appendColumn((*this)[key], column);
}

void Object::remove(std::string_view key)
{
    std::erase_if(members_, [key](const auto& m) { return m.first == key; });
}

bool Object::isNull(std::string_view key) const
{
    for (const auto& [k, v] : members_)
        if (k == key)
            return v == "null";
    return false;
}

void Object::appendTo(std::string& out)
{
    std::sort(members_.begin(), members_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    out += '{';
    bool first = true;
    for (const auto& [k, v] : members_) {
        if (!first)
            out += ',';
        first = false;
        appendString(out, k);
        out += ':';
        out += v;
    }
    out += '}';
    members_.clear();
}

} // namespace sandbox::json_text
