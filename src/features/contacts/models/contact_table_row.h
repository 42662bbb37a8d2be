#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>
#include <vector>

// One row of the contacts list: a server row (snake_case keys) or one built
// from the local table with the same keys.
struct ContactTableRow {
    QJsonObject values;

    std::optional<QString> s(const QString& key) const; // trimmed text; none when missing, null or blank
    double d(const QString& key) const;                 // the number; 0 when missing or null
    qint64 id() const;
    QString name() const;
    QString businessName() const;
    QString displayName() const;
    bool operator==(const ContactTableRow&) const = default;
};

// One page of the contacts list, from the server or, when it cannot answer,
// from the local table (`offline`).
struct ContactListPage {
    std::vector<ContactTableRow> rows;
    int total = 0;
    int lastPage = 1;
    bool offline = false;
    bool operator==(const ContactListPage&) const = default;
};
