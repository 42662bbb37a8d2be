/*
 * Loads the fonts of printed documents on demand and registers them with Qt's font database. A key
 * is looked up in the asset table, its file is read, and the resulting family name is kept in a
 * process-wide cache guarded by a mutex. Cairo files first have their name table rewritten in
 * memory, so that they register under a family of their own. loadFontSet() and
 * loadAllFallbackFonts() both go through loadFontFromAssets(), and its FontLoadError passes
 * through them to the caller.
 */
#include "core/printing/pdf/pdf_font_service.h"

#include "core/logging/logger.h"

#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QtEndian>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this wrapper has to stay outside the one
// below.
static void initPdfFontResources() { Q_INIT_RESOURCE(pdf_fonts); }

namespace {

// The key is a family key plus a weight suffix, joined the same way in loadFontSet(). Two keys may
// share a file, as roboto_medium and roboto_semibold do; the file is then registered once for each
// key loaded.
struct Asset {
    const char* key;
    const char* file;
    int weight;
};

// Cairo is bundled (with its licence); the others come from the system's
// Debian font packages.
constexpr Asset kAssets[] = {
    {"cairo_light", "Cairo-Light.ttf", QFont::Light},
    {"cairo_regular", "Cairo-Regular.ttf", QFont::Normal},
    {"cairo_medium", "Cairo-Medium.ttf", QFont::Medium},
    {"cairo_semibold", "Cairo-SemiBold.ttf", QFont::DemiBold},
    {"cairo_bold", "Cairo-Bold.ttf", QFont::Bold},
    {"cairo_black", "Cairo-Black.ttf", QFont::Black},
    {"roboto_light", "Roboto-Light.ttf", QFont::Light},
    {"roboto_regular", "Roboto-Regular.ttf", QFont::Normal},
    {"roboto_medium", "Roboto-Medium.ttf", QFont::Medium},
    {"roboto_semibold", "Roboto-Medium.ttf", QFont::DemiBold},
    {"roboto_bold", "Roboto-Bold.ttf", QFont::Bold},
    {"roboto_black", "Roboto-Black.ttf", QFont::Black},
    {"notosans_regular", "NotoSans-Regular.ttf", QFont::Normal},
    {"symbols", "NotoSansSymbols2-Regular.ttf", QFont::Normal},
};

const Asset* assetOf(const QString& key)
{
    for (const Asset& a : kAssets)
        if (key == QLatin1String(a.key))
            return &a;
    return nullptr;
}

// The documents' Cairo files and the interface's Cairo faces are different
// cuts of one family. Registered under the same name, the documents' files
// would take the interface's place once a receipt was printed (headings drawn
// lighter and smaller from then on): the documents' copies get a family of
// their own, "Cairo" followed by kDocumentFamilySuffix. The PostScript name,
// which PDF viewers show, stays.
constexpr char kDocumentFamilySuffix[] = " Documents";

// These four helpers check no bounds: the caller makes sure that the 2 or 4 bytes at the offset
// exist.
quint16 be16(const QByteArray& d, qsizetype at) { return qFromBigEndian<quint16>(d.constData() + at); }
quint32 be32(const QByteArray& d, qsizetype at) { return qFromBigEndian<quint32>(d.constData() + at); }
void put16(QByteArray& d, qsizetype at, quint16 v) { qToBigEndian<quint16>(v, d.data() + at); }
void put32(QByteArray& d, qsizetype at, quint32 v) { qToBigEndian<quint32>(v, d.data() + at); }

// The font file with its family names (name ids 1, 16 and 21) starting with
// `family` renamed to `family` + suffix; the file unchanged when it is not a
// TrueType/OpenType file this can read.
QByteArray withOwnFamily(const QByteArray& font, const QString& family)
{
    if (font.size() < 12)
        return font;
    const quint16 tables = be16(font, 4);
    // A 12-byte header is followed by 16 bytes per table: with 15 tables the directory ends at 12
    // + 240 = 252.
    if (font.size() < 12 + qsizetype(tables) * 16)
        return font;
    qsizetype entry = -1;
    for (quint16 i = 0; i < tables; ++i) {
        if (font.mid(12 + i * 16, 4) == "name")
            entry = 12 + i * 16;
    }
    if (entry < 0)
        return font;
    // A directory record holds the tag, then the checksum at 4, the offset at 8 and the length at
    // 12. The same positions are rewritten at the end.
    const qsizetype at = be32(font, entry + 8);
    const qsizetype length = be32(font, entry + 12);
    if (at < 0 || length < 6 || at + length > font.size())
        return font;
    const QByteArray name = font.mid(at, length);
    const quint16 count = be16(name, 2);
    const qsizetype storage = be16(name, 4);
    // The name table has a 6-byte header and 12 bytes per record; string offsets count from
    // storage, not from the start of the table.
    if (6 + qsizetype(count) * 12 > length || storage > length)
        return font;
    const QString renamed = family + QLatin1String(kDocumentFamilySuffix);
    QByteArray records;
    QByteArray strings;
    for (quint16 i = 0; i < count; ++i) {
        const qsizetype r = 6 + i * 12;
        const quint16 platform = be16(name, r);
        const quint16 nameId = be16(name, r + 6);
        const qsizetype len = be16(name, r + 8);
        const qsizetype off = storage + be16(name, r + 10);
        // One bad record gives up the whole rewrite. The original can still be returned, as the
        // output is put together only after the loop.
        if (off + len > length)
            return font;
        QByteArray text = name.mid(off, len);
        if (nameId == 1 || nameId == 16 || nameId == 21) {
            // Platforms 0 (Unicode) and 3 (Windows) store UTF-16; the others are treated as one
            // byte per character.
            const bool wide = platform == 0 || platform == 3;
            QString value = wide ? QString::fromUtf16(reinterpret_cast<const char16_t*>(text.constData()), text.size() / 2)
                                 : QString::fromLatin1(text);
            if (wide) // stored big-endian
                for (QChar& c : value)
                    c = QChar(qFromBigEndian<quint16>(c.unicode()));
            // Only the front is replaced, so "Cairo Light" becomes "Cairo Documents Light". The
            // second test keeps a name that already has the suffix from getting it twice.
            if (value.startsWith(family) && !value.startsWith(renamed)) {
                value = renamed + value.mid(family.size());
                if (wide) {
                    text.resize(value.size() * 2);
                    for (qsizetype c = 0; c < value.size(); ++c)
                        qToBigEndian<quint16>(value.at(c).unicode(), text.data() + c * 2);
                } else {
                    text = value.toLatin1();
                }
            }
        }
        // Platform, encoding, language and name id are carried over; only length and offset
        // change. Every string is written anew, even an unchanged one, because a longer name
        // shifts those behind it.
        QByteArray record = name.mid(r, 12);
        put16(record, 8, quint16(text.size()));
        put16(record, 10, quint16(strings.size()));
        records += record;
        strings += text;
    }
    QByteArray table(6, '\0');
    put16(table, 0, 0); // format 0: no language tags
    put16(table, 2, count);
    // The strings begin right after the records: with 20 records at 6 + 240 = 246.
    put16(table, 4, quint16(6 + records.size()));
    table += records + strings;
    QByteArray out = font;
    // Font tables start on 4-byte boundaries. The new table goes at the end, so the offsets of the
    // other tables stay valid; the old name table remains as bytes that the directory no longer
    // points to.
    while (out.size() % 4)
        out.append('\0');
    const qsizetype newAt = out.size();
    out += table;
    while (out.size() % 4)
        out.append('\0');
    // The table checksum is the sum of its big-endian 32-bit words, wrapping on overflow, with the
    // last word filled up with zeros. The length stored below is the one without padding.
    quint32 sum = 0;
    QByteArray padded = table;
    while (padded.size() % 4)
        padded.append('\0');
    for (qsizetype i = 0; i < padded.size(); i += 4)
        sum += be32(padded, i);
    put32(out, entry + 4, sum);
    put32(out, entry + 8, quint32(newAt));
    put32(out, entry + 12, quint32(table.size()));
    return out;
}

QString pathOf(const QString& file)
{
    if (file.startsWith(QLatin1String("Cairo-")))
        return QStringLiteral(":/pdf_fonts/") + file;
    if (file.startsWith(QLatin1String("Roboto-")))
        return QStringLiteral("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/") + file;
    return QStringLiteral("/usr/share/fonts/truetype/noto/") + file;
}

struct Cache {
    QMutex mutex;
    QHash<QString, QString> families; // key -> family name
};

// Shared by all PdfFontService objects, which is why their const methods can fill it.
Cache& cache()
{
    static Cache c;
    return c;
}

} // namespace

// Returns a reference into this set, so it must not outlive the set. The last return covers a
// value outside the enumerators.
const QFont& FontSet::of(PdfFontWeight weight) const
{
    switch (weight) {
    case PdfFontWeight::light: return light;
    case PdfFontWeight::regular: return regular;
    case PdfFontWeight::medium: return medium;
    case PdfFontWeight::semiBold: return semiBold;
    case PdfFontWeight::bold: return bold;
    case PdfFontWeight::black: return black;
    }
    return regular;
}

FontConfig PdfFontService::getFontConfig(const QString& language) const
{
    // Keeps the language part alone: "ar_EG" and "AR-eg" both give "ar". An empty language ends up
    // left to right.
    const QString code = language.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0).toLower();
    if (code == QLatin1String("ar"))
        return {QStringLiteral("cairo"), QStringLiteral("roboto"), Qt::RightToLeft};
    return {QStringLiteral("cairo"), QStringLiteral("roboto"), Qt::LeftToRight};
}

QString PdfFontService::loadFontFromAssets(const QString& key) const
{
    Cache& c = cache();
    // Held through the file read and registration too, so two threads asking for one key cannot
    // both register it. The mutex is not recursive: nothing called below may come back into this
    // method.
    QMutexLocker lock(&c.mutex);
    if (const auto it = c.families.constFind(key); it != c.families.constEnd())
        return *it;
    const Asset* asset = assetOf(key);
    if (!asset)
        throw FontLoadError(QStringLiteral("Font key \"%1\" not found.").arg(key));
    initPdfFontResources();
    const QString file = QString::fromLatin1(asset->file);
    QFile f(pathOf(file));
    // Stays -1 when the file does not open, the same value Qt returns for data it refuses, so both
    // cases end in the error below.
    int id = -1;
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray data = f.readAll();
        id = QFontDatabase::addApplicationFontFromData(file.startsWith(QLatin1String("Cairo-"))
                                                          ? withOwnFamily(data, QStringLiteral("Cairo"))
                                                          : data);
    }
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    if (families.isEmpty()) {
        logger().error(QStringLiteral("Critical error: Failed to load font \"%1\" (key: %2).").arg(file, key));
        throw FontLoadError(QStringLiteral("Font not found: %1.").arg(file));
    }
    // Only a success is remembered; after a failure the next call tries the file again.
    c.families.insert(key, families.first());
    return families.first();
}

FontSet PdfFontService::loadFontSet(const FontConfig& config) const
{
    auto face = [&](const char* suffix, PdfFontWeight weight) {
        const QString key = config.primaryFontKey + QLatin1String(suffix);
        // Must come before assetOf(key) is dereferenced: an unknown key throws here, while
        // assetOf() would return null.
        QFont font(loadFontFromAssets(key));
        font.setWeight(QFont::Weight(assetOf(key)->weight));
        Q_UNUSED(weight);
        return font;
    };
    FontSet set;
    set.light = face("_light", PdfFontWeight::light);
    set.regular = face("_regular", PdfFontWeight::regular);
    set.medium = face("_medium", PdfFontWeight::medium);
    set.semiBold = face("_semibold", PdfFontWeight::semiBold);
    set.bold = face("_bold", PdfFontWeight::bold);
    set.black = face("_black", PdfFontWeight::black);
    // The returned names are not needed. The calls register both fonts and make a missing one fail
    // now.
    loadFontFromAssets(config.secondaryFontKey + QStringLiteral("_regular"));
    loadFontFromAssets(QStringLiteral("symbols"));
    return set;
}

QStringList PdfFontService::loadAllFallbackFonts() const
{
    QStringList families;
    for (const char* key : {"cairo_regular", "roboto_regular", "notosans_regular"})
        families.append(loadFontFromAssets(QString::fromLatin1(key)));
    // Scripts none of the above covers: the system's Noto families; the
    // symbols last, so that no script is first tried in a symbol font.
    families << QStringLiteral("Noto Sans Devanagari") << QStringLiteral("Noto Sans CJK SC")
             << QStringLiteral("Noto Sans Arabic") << loadFontFromAssets(QStringLiteral("symbols"));
    // Keeps the first of equal names, so the order of preference stays.
    families.removeDuplicates();
    return families;
}
