/*
 * Converts a sticker setting between the server's JSON and the Barcode struct, and gives it a
 * readable text and a hash. The four functions each list the fields by hand, in the same order, so
 * a new field has to be added to all of them, while the defaulted comparison in the header picks
 * it up by itself.
 */
#include "features/barcodes/models/barcode.h"

#include "core/json/json_fields.h"

#include <QHashFunctions>
#include <QStringList>

namespace {

// For lengths where absent and 0 mean the same: the result no longer shows which of the two the
// server sent.
double realOrZero(const QJsonObject& o, const char* key)
{
    return jsonfields::optionalDouble(o, QLatin1String(key)).value_or(0.0);
}

} // namespace

// The required readers throw, so a caller gets either a completely read barcode or none. Fields
// read with a plain optional reader stay empty when absent, unlike the margins and flags, which
// get a value here.
Barcode Barcode::fromJson(const QJsonObject& o)
{
    using namespace jsonfields;
    Barcode b;
    b.id = requiredInt(o, QStringLiteral("id"));
    b.businessId = optionalInt(o, QStringLiteral("businessId"));
    b.name = requiredString(o, QStringLiteral("name"));
    b.description = optionalString(o, QStringLiteral("description"));
    b.width = requiredDouble(o, QStringLiteral("width"));
    b.height = requiredDouble(o, QStringLiteral("height"));
    b.paperWidth = requiredDouble(o, QStringLiteral("paperWidth"));
    b.paperHeight = optionalDouble(o, QStringLiteral("paperHeight"));
    b.topMargin = realOrZero(o, "topMargin");
    b.leftMargin = realOrZero(o, "leftMargin");
    b.rowDistance = realOrZero(o, "rowDistance");
    b.colDistance = realOrZero(o, "colDistance");
    b.stickersInOneRow = requiredInt(o, QStringLiteral("stickersInOneRow"));
    b.stickersInOneSheet = optionalInt(o, QStringLiteral("stickersInOneSheet"));
    b.isContinuous = optionalBool(o, QStringLiteral("isContinuous")).value_or(false);
    b.isDefault = optionalBool(o, QStringLiteral("isDefault")).value_or(false);
    b.createdAt = optionalString(o, QStringLiteral("createdAt"));
    b.updatedAt = optionalString(o, QStringLiteral("updatedAt"));
    return b;
}

// Empty optionals are written as null rather than left out. A margin that was absent when read
// goes out as 0, so the object can differ from the one it was read from, yet reading it again
// gives an equal barcode.
QJsonObject Barcode::toJson() const
{
    using jsonfields::orNull;
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("businessId"), orNull(businessId)},
        {QStringLiteral("name"), name},
        {QStringLiteral("description"), orNull(description)},
        {QStringLiteral("width"), width},
        {QStringLiteral("height"), height},
        {QStringLiteral("paperWidth"), paperWidth},
        {QStringLiteral("paperHeight"), orNull(paperHeight)},
        {QStringLiteral("topMargin"), topMargin},
        {QStringLiteral("leftMargin"), leftMargin},
        {QStringLiteral("rowDistance"), rowDistance},
        {QStringLiteral("colDistance"), colDistance},
        {QStringLiteral("stickersInOneRow"), stickersInOneRow},
        {QStringLiteral("stickersInOneSheet"), orNull(stickersInOneSheet)},
        {QStringLiteral("isContinuous"), isContinuous},
        {QStringLiteral("isDefault"), isDefault},
        {QStringLiteral("createdAt"), orNull(createdAt)},
        {QStringLiteral("updatedAt"), orNull(updatedAt)},
    };
}

QString Barcode::toString() const
{
    using jsonfields::text;
    // The plain lengths are wrapped in an optional so that they go through the same text()
    // overload as paperHeight and are written the same way.
    const QStringList parts{
        QStringLiteral("id: %1").arg(id),
        QStringLiteral("businessId: ") + text(businessId),
        QStringLiteral("name: ") + name,
        QStringLiteral("description: ") + text(description),
        QStringLiteral("width: ") + text(std::optional<double>(width)),
        QStringLiteral("height: ") + text(std::optional<double>(height)),
        QStringLiteral("paperWidth: ") + text(std::optional<double>(paperWidth)),
        QStringLiteral("paperHeight: ") + text(paperHeight),
        QStringLiteral("topMargin: ") + text(std::optional<double>(topMargin)),
        QStringLiteral("leftMargin: ") + text(std::optional<double>(leftMargin)),
        QStringLiteral("rowDistance: ") + text(std::optional<double>(rowDistance)),
        QStringLiteral("colDistance: ") + text(std::optional<double>(colDistance)),
        QStringLiteral("stickersInOneRow: %1").arg(stickersInOneRow),
        QStringLiteral("stickersInOneSheet: ") + text(stickersInOneSheet),
        QStringLiteral("isContinuous: ") + text(isContinuous),
        QStringLiteral("isDefault: ") + text(isDefault),
        QStringLiteral("createdAt: ") + text(createdAt),
        QStringLiteral("updatedAt: ") + text(updatedAt),
    };
    return QStringLiteral("Barcode(") + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

size_t qHash(const Barcode& b, size_t seed)
{
    return qHashMulti(seed, b.id, b.businessId.value_or(-1), b.businessId.has_value(), b.name,
                      b.description.value_or(QString()), b.description.has_value(), b.width, b.height, b.paperWidth,
                      b.paperHeight.value_or(-1), b.paperHeight.has_value(), b.topMargin, b.leftMargin, b.rowDistance,
                      b.colDistance, b.stickersInOneRow, b.stickersInOneSheet.value_or(-1),
                      b.stickersInOneSheet.has_value(), b.isContinuous, b.isDefault, b.createdAt.value_or(QString()),
                      b.updatedAt.value_or(QString()));
}
