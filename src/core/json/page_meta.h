#pragma once

#include <QJsonObject>

#include <optional>

// A number of a server page's "meta" ("last_page", "total", ...) under its
// snake_case key, else its camelCase one; a fraction is dropped, a numeric
// text read.
std::optional<int> pageMetaInt(const QJsonObject& meta, const char* snake, const char* camel);
