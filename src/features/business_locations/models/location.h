#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The short location record that sale and purchase answers embed.
struct Location {
    int id = 0;
    QString name;
    std::optional<QString> locationAddress;
    std::optional<QString> landmark;
    std::optional<QString> city;
    std::optional<QString> state;
    std::optional<QString> zipCode;
    std::optional<QString> country;
    std::optional<QString> mobile;
    std::optional<QString> alternateNumber;
    std::optional<QString> email;
    std::optional<QString> website;
    std::optional<int> businessId;

    // Throws JsonReadError without "id" or "name", or on a value of the wrong kind.
    static Location fromJson(const QJsonObject& json);
    // All thirteen keys, null values included.
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const Location&) const = default;
};

size_t qHash(const Location& location, size_t seed = 0);
