#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// One kind of sticker stock that product labels are printed on: the size of a
// sticker and of the paper, the margins and gaps, how many stickers stand in a
// row and on a sheet, whether the printer feeds a continuous roll, and whether
// it is the business's default. Lengths are millimetres. The settings live on
// the server only: there is no local copy.
// Label sheet settings per page of the server's list, and of the screen's.
inline constexpr int kBarcodesPerPage = 15;

struct Barcode {
    int id = 0;
    std::optional<int> businessId;
    QString name;
    std::optional<QString> description;
    double width = 0;
    double height = 0;
    double paperWidth = 0;
    std::optional<double> paperHeight;
    double topMargin = 0;
    double leftMargin = 0;
    double rowDistance = 0;
    double colDistance = 0;
    int stickersInOneRow = 0;
    std::optional<int> stickersInOneSheet;
    bool isContinuous = false;
    bool isDefault = false;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    // The server's camelCase keys. "id", "name", "width", "height",
    // "paperWidth" and "stickersInOneRow" are required; margins and distances
    // read 0 and the flags false when absent or null. A value of the wrong
    // JSON type fails like a missing key. Throws JsonReadError.
    static Barcode fromJson(const QJsonObject& json);
    // All eighteen keys, nulls included.
    QJsonObject toJson() const;
    // "Barcode(id: 1, businessId: 2, name: ..., ...)".
    QString toString() const;
    bool operator==(const Barcode&) const = default;
};

size_t qHash(const Barcode& barcode, size_t seed = 0);
