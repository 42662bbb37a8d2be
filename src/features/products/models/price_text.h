#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

// Prices arrive as texts written in several ways: "12.5", "12,50" (comma as
// the decimal mark) and "1,234.50" or "1.234,50" (with thousands separators).
// When both marks appear, the one written last is the decimal mark and the
// other groups thousands; a lone comma is the decimal mark. Absent, empty or
// unreadable texts give nothing.
std::optional<double> parsePriceText(const QString& text);
std::optional<double> parsePriceValue(const QJsonValue& value);

inline double parsePriceTextOrZero(const QString& text) { return parsePriceText(text).value_or(0.0); }
