#include "core/utils/first_frame_picture.h"

#include "core/utils/private_files.h"

#include <QDataStream>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QStandardPaths>

#include <memory>

namespace {
// A save's commit and a forget one after the other, never interleaved.
QMutex& pictureLock()
{
    static QMutex lock;
    return lock;
}
quint64 forgotten = 0;

constexpr quint32 kPictureMagic = 0x4d514646; // "MQFF"
// 2: the rows start on a 16-byte boundary, so that the loaded picture is the
// file's own pages.
constexpr quint32 kPictureVersion = 2;
constexpr qint64 kRowsAlignment = 16;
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
           << cursor << face << font << text << base << placeholderColour << placeholder << rightToLeft;
    // Padding (its length, then zeros) so that the rows, after the size and
    // the pixel ratio, start on the boundary.
    const qint64 rowsAt = out.pos() + 4 + 4 + 4 + 8;
    stream << QByteArray((kRowsAlignment - rowsAt % kRowsAlignment) % kRowsAlignment, '\0');
    stream << qint32(pixels.width()) << qint32(pixels.height()) << pixels.devicePixelRatio();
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
    // The rows are shown from the file's pages as they lie, mapped rather
    // than read: the picture is the first frame, and copying it would come
    // before it. The mapping goes with the image (and the file with it).
    auto in = std::make_unique<QFile>(file);
    if (!in->open(QIODevice::ReadOnly))
        return std::nullopt;
    const qint64 size = in->size();
    const uchar* bytes = size > 0 ? in->map(0, size) : nullptr;
    if (!bytes)
        return std::nullopt;
    QDataStream stream(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), size));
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
    QByteArray padding;
    stream >> p.title >> p.field >> p.cursor >> p.face >> p.font >> p.text >> p.base >> p.placeholderColour
        >> p.placeholder >> p.rightToLeft >> padding >> width >> height >> imageRatio;
    if (stream.status() != QDataStream::Ok || width <= 0 || height <= 0 || width > kLargestSide || height > kLargestSide
        || imageRatio <= 0 || p.face.isEmpty())
        return std::nullopt;
    const qint64 rowsAt = stream.device()->pos();
    if (rowsAt % kRowsAlignment != 0 || size != rowsAt + qint64(width) * height * 4)
        return std::nullopt;
    // Read only: anything that would change it copies it first.
    QImage pixels(
        bytes + rowsAt, width, height, qsizetype(width) * 4, QImage::Format_RGB32,
        [](void* mapped) { delete static_cast<QFile*>(mapped); }, in.get());
    if (pixels.isNull())
        return std::nullopt;
    in.release();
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
