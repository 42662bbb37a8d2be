#pragma once

#include <QJsonObject>
#include <QString>

// The sale that a return belongs to, as the server nests it in a return's
// details under "returnParent". Only checked and carried: the record keeps
// the server's object and writes it back unchanged.
struct SellReturnParent {
    QJsonObject fields;

    // Fails when one of the required numbers, texts or date-times is missing
    // or of another JSON kind.
    static SellReturnParent fromJson(const QJsonObject& json);
    QJsonObject toJson() const { return fields; }
    QString toString() const;
    bool operator==(const SellReturnParent&) const = default;
};

size_t qHash(const SellReturnParent& parent, size_t seed = 0);
