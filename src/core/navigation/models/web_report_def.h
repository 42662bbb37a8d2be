#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One report whose layout the server describes: its key, its title (a fixed
// text, not a catalogue entry), its server path and the permissions that
// show it (none: any report permission will do).
struct WebReportDef {
    QString key;
    QString title;
    QString path;
    QStringList permissions;

    bool operator==(const WebReportDef&) const = default;
};

// The built-in definitions, in their order. The navigation shows some of
// them; the offline warm-up walks them all.
const QList<WebReportDef>& webReportDefinitions();
std::optional<WebReportDef> findWebReportDef(const QString& key);
