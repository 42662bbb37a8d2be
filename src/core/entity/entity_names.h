#pragma once

#include <QString>

// The words an entity is known by: its queued entity type and the suffix of
// its operations ("Brand": "createBrand", ...), the noun of log lines and
// messages, its plural, and its resource on the server.
struct EntityNames {
    QString entity;
    QString noun;
    QString plural;
    QString path;
    // The suffix of its operations when it is not the entity type ("createAgent").
    QString operationSuffix = {};

    QString capitalNoun() const { return noun.left(1).toUpper() + noun.mid(1); }
    QString op(const char* verb) const { return QString::fromLatin1(verb) + (operationSuffix.isEmpty() ? entity : operationSuffix); }
};
