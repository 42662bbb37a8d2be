#pragma once

#include "core/entity/entity_fields.h"

enum class DurationType { days, months, years };

// "days", "months" or "years": the JSON text and the stored form.
QString durationTypeName(DurationType type);
// By name; nothing for any other text (the form's check of a user's choice).
std::optional<DurationType> durationTypeFromName(const QString& name);
// By name, and days for any other text: how a warranty the server sent or a
// stored row is read, so that one type this client does not know (say
// "weeks") does not stop the read of every record around it.
DurationType durationTypeOrDays(const QString& name);

// The warranty's fields: the model, "warranties_table" and both JSON forms follow from this list.
#define WARRANTY_FIELDS(BOTH, ROW, MODEL, LOCAL)                                                                       \
    LOCAL(localId, std::optional<int>)                                                                                 \
    MODEL(id, std::optional<int>)                                                                                      \
    BOTH(name, "name", QString, QString)                                                                               \
    BOTH(description, "description", std::optional<QString>, std::optional<QString>)                                  \
    BOTH(duration, "duration", qint64, int)                                                                            \
    BOTH(durationType, "duration_type", QString, DurationType)                                                         \
    MODEL(durationDisplay, std::optional<QString>)                                                                     \
    BOTH(businessId, "business_id", std::optional<qint64>, std::optional<int>)                                         \
    MODEL(createdAt, std::optional<QDateTime>)                                                                         \
    MODEL(updatedAt, std::optional<QDateTime>)

// The duration type in JSON and in the stored row: its name; read as days when unknown.
void readJsonField(const QJsonObject& o, const QString& key, DurationType& type);
QJsonValue jsonFieldValue(DurationType type);
void assignField(QString& out, DurationType in);
void assignField(DurationType& out, const QString& in);

// A warranty; products hold it by pointer. Two warranties are equal when
// every member is (a fresh read of the same rows changes no list).
// localId only when built from a local row, never in JSON.
struct Warranty {
    ENTITY_MODEL_MEMBERS(WARRANTY_FIELDS)

    // fromJson: "name", "duration" and "durationType" (a text) are required;
    // a duration type other than "days", "months" or "years" reads as days.
    // Throws JsonReadError. toJson: "name", "duration" and "durationType"
    // always; the others when set.
    ENTITY_MODEL_FUNCTIONS(Warranty)

    // The display label when one is set, else e.g. "1 Month", "3 Years", "0 Days".
    QString calculatedDurationDisplay() const;
};
