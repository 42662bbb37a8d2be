#include "core/utils/first_frame_picture.h"

#include "core/utils/private_files.h"

#include <QDataStream>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QStandardPaths>

namespace {
// A save's commit and a forget one after the other, never interleaved.
QMutex& pictureLock()
{
    static QMutex lock;
    return lock;
}
quint64 forgotten = 0;

constexpr quint32 kPictureMagic = 0x4d514646; // "MQFF"
constexpr quint32 kPictureVersion = 1;
// No screen the program runs on is larger; a larger one is a broken file.
constexpr int kLargestSide = 16384;
} // namespace

QString FirstFramePicture::defaultFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/first_frame");
}

quint64 FirstFramePicture::generation()
{
    const QMutexLocker locked(&pictureLock());
    return forgotten;
}

bool FirstFramePicture::save(const QString& file, std::optional<quint64> takenAt) const
{
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    if (pixels.isNull() || !private_files::makeDirectory(QFileInfo(file).absolutePath()))
        return false;
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QDataStream stream(&out);
    stream.setVersion(QDataStream::Qt_6_0);
    stream << kPictureMagic << kPictureVersion << key << title << field
           << cursor << face << font << text << base << placeholderColour << placeholder << rightToLeft
           << qint32(pixels.width()) << qint32(pixels.height()) << pixels.devicePixelRatio();
    // The rows as they lie in memory: read back without decoding anything.
    for (int y = 0; y < pixels.height(); ++y)
        stream.writeRawData(reinterpret_cast<const char*>(pixels.constScanLine(y)), pixels.width() * 4);
    if (stream.status() != QDataStream::Ok)
        return false;
    const QMutexLocker locked(&pictureLock());
    // Uncommitted, the file written so far goes with `out`.
    if (takenAt && *takenAt != forgotten)
        return false;
    if (!out.commit())
        return false;
    private_files::tighten(file);
    return true;
}

std::optional<FirstFramePicture> FirstFramePicture::load(const QString& file, const QString& key)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return std::nullopt;
    QDataStream stream(&in);
    stream.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0, version = 0;
    stream >> magic >> version;
    if (magic != kPictureMagic || version != kPictureVersion)
        return std::nullopt;
    FirstFramePicture p;
    stream >> p.key;
    // Another build or another screen: not even the rest is read.
    if (stream.status() != QDataStream::Ok || key.isEmpty() || p.key != key)
        return std::nullopt;
    qint32 width = 0, height = 0;
    double imageRatio = 1.0;
    stream >> p.title >> p.field >> p.cursor >> p.face >> p.font >> p.text >> p.base >> p.placeholderColour
        >> p.placeholder >> p.rightToLeft >> width >> height >> imageRatio;
    if (stream.status() != QDataStream::Ok || width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide
        || imageRatio <= 0 || p.face.isEmpty())
        return std::nullopt;
    QImage pixels(width, height, QImage::Format_RGB32);
    if (pixels.isNull())
        return std::nullopt;
    for (int y = 0; y < height; ++y) {
        if (stream.readRawData(reinterpret_cast<char*>(pixels.scanLine(y)), width * 4) != width * 4)
            return std::nullopt;
    }
    if (stream.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    pixels.setDevicePixelRatio(imageRatio);
    p.image = std::move(pixels);
    const QRect window(QPoint(0, 0), p.image.deviceIndependentSize().toSize());
    if (!window.contains(p.field) || !p.field.contains(p.cursor.center()))
        return std::nullopt;
    return p;
}

void FirstFramePicture::forget(const QString& file)
{
    const QMutexLocker locked(&pictureLock());
    ++forgotten;
    QFile::remove(file);
}

QString firstFrameKey(const QString& moduleFile, QSize screen, double pixelRatio, bool windowManager)
{
    const QFileInfo info(moduleFile);
    if (!info.isFile())
        return {};
    return QStringLiteral("%1 %2 %3 %4x%5@%6 %7")
        .arg(info.canonicalFilePath())
        .arg(info.size())
        .arg(info.lastModified().toMSecsSinceEpoch())
        .arg(screen.width())
        .arg(screen.height())
        .arg(pixelRatio)
        .arg(windowManager ? QStringLiteral("placed") : QStringLiteral("bare"));
}
