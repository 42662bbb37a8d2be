#include "features/business_settings/providers/business_settings_state.h"

#include "features/business_settings/models/settings_json.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>


JsonMembers BusinessSettingsState::changes() const
{
    const JsonMembers original = originalSettings.members();
    const JsonMembers edited = editedSettings.members();
    JsonMembers out;
    for (qsizetype i = 0; i < edited.size(); ++i)
        if (!settings_json::deepEqual(original.at(i).second, edited.at(i).second))
            out.append(edited.at(i));
    return out;
}

namespace {

QJsonValue booleansAsFlags(const QJsonValue& value)
{
    if (value.isBool())
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (value.isObject()) {
        QJsonObject out;
        const QJsonObject o = value.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            out.insert(it.key(), booleansAsFlags(it.value()));
        return out;
    }
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue& v : value.toArray())
            out.append(booleansAsFlags(v));
        return out;
    }
    return value;
}

} // namespace

QString startDateForSave(const QString& stored)
{
    QString text = stored.trimmed();
    // A blank in place of the "T" reads too.
    static const QRegularExpression blankT(QStringLiteral("^(\\d{4}-\\d{2}-\\d{2}) (\\d)"));
    text.replace(blankT, QStringLiteral("\\1T\\2"));
    QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!moment.isValid())
        moment = QDateTime::fromString(text, Qt::ISODate);
    if (!moment.isValid()) {
        // Server texts carry microseconds ("2024-01-01T00:00:00.000000Z").
        static const QRegularExpression micro(QStringLiteral("^(.*T\\d{2}:\\d{2}:\\d{2}\\.\\d{3})\\d+(.*)$"));
        const auto m = micro.match(text);
        if (m.hasMatch())
            moment = QDateTime::fromString(m.captured(1) + m.captured(2), Qt::ISODateWithMs);
    }
    if (!moment.isValid()) {
        const QDate day = QDate::fromString(text, Qt::ISODate);
        if (!day.isValid())
            return stored;
        moment = QDateTime(day, QTime(0, 0));
    }
    // A picked day is a calendar day: its local wall-clock time goes out as it
    // is, so that no zone shift turns it into the day before. A text with a
    // zone names a moment, which is written in UTC.
    const QDateTime out = moment.timeSpec() == Qt::LocalTime ? QDateTime(moment.date(), moment.time(), Qt::UTC)
                                                             : moment.toUTC();
    return out.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}

JsonMembers settingsSaveFields(const JsonMembers& changes)
{
    JsonMembers out;
    for (const auto& [key, value] : changes) {
        if (key == QStringLiteral("id"))
            continue;
        if (key == QStringLiteral("startDate") && value.isString())
            out.append({key, startDateForSave(value.toString())});
        else
            out.append({key, booleansAsFlags(value)});
    }
    return out;
}
