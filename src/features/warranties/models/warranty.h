#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

enum class DurationType { days, months, years };

// "days", "months" or "years": the JSON text and the stored form.
QString durationTypeName(DurationType type);
// By name; nothing for any other text (the form's check of a user's choice).
std::optional<DurationType> durationTypeFromName(const QString& name);
// By name, and days for any other text: how a warranty the server sent or a
// stored row is read, so that one type this client does not know (say
// "weeks") does not stop the read of every record around it.
DurationType durationTypeOrDays(const QString& name);
// The choices of the warranty form, in order: (days, "Days"), (months, "Months"), (years, "Years").
QList<QPair<DurationType, QString>> durationTypeChoices();

// A warranty. A plain record: it has no value equality, so two warranties are
// the same only when they are the same object (products hold it by pointer).
struct Warranty {
    std::optional<int> localId; // only when built from a local row; never in JSON
    std::optional<int> id;
    QString name;
    std::optional<QString> description;
    int duration = 0;
    DurationType durationType = DurationType::days;
    std::optional<QString> durationDisplay;
    std::optional<int> businessId;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    // "name", "duration" and "durationType" (a text) are required; a
    // duration type other than "days", "months" or "years" reads as days.
    // Throws JsonReadError.
    static Warranty fromJson(const QJsonObject& json);
    // "name", "duration" and "durationType" always; the others when set.
    QJsonObject toJson() const;
    QString toString() const;

    // The display label when one is set, else e.g. "1 Month", "3 Years", "0 Days".
    QString calculatedDurationDisplay() const;
};
