/*
 * Loads the PDF fonts by key, registers them with Qt's font database and answers with family names
 * or ready QFont objects. loadFontFromAssets() does the loading for the other methods and
 * remembers each family in a cache shared by the whole process, so a key is registered once. A
 * font that cannot be loaded throws FontLoadError, which also ends loadFontSet() and
 * loadAllFallbackFonts(); no other font is put in its place.
 */
#include "features/offline_invoice/pdf/pdf_font_service.h"

#include "core/logging/logger.h"

#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QMutex>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this function stands outside the anonymous
// one below.
static void initPdfFontResources() { Q_INIT_RESOURCE(pdf_fonts); }

namespace {

// Ties a key to a font file and the weight to ask for. Two keys may share a file: roboto_medium
// and roboto_semibold both use Roboto-Medium.ttf.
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

// The start of the file name picks the place. A new asset that begins with neither "Cairo-" nor
// "Roboto-" is looked for in the Noto directory.
QString pathOf(const QString& file)
{
    if (file.startsWith(QLatin1String("Cairo-")))
        return QStringLiteral(":/pdf_fonts/") + file;
    if (file.startsWith(QLatin1String("Roboto-")))
        return QStringLiteral("/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF/") + file;
    return QStringLiteral("/usr/share/fonts/truetype/noto/") + file;
}

// Holds successes only, so a key that failed is tried again on the next request. `families` may be
// touched only with the mutex held.
struct Cache {
    QMutex mutex;
    QHash<QString, QString> families; // key -> family name
};

Cache& cache()
{
    static Cache c;
    return c;
}

} // namespace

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
    // Reduces a locale to its language: "ar_EG", "ar-EG" and "AR" all become "ar".
    const QString code = language.section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0).toLower();
    if (code == QLatin1String("ar"))
        return {QStringLiteral("cairo"), QStringLiteral("roboto"), Qt::RightToLeft};
    // Same fonts as for Arabic; only the text direction differs.
    return {QStringLiteral("cairo"), QStringLiteral("roboto"), Qt::LeftToRight};
}

QString PdfFontService::loadFontFromAssets(const QString& key) const
{
    Cache& c = cache();
    // Held through reading and registering, so two threads asking for the same new key cannot both
    // register it.
    QMutexLocker lock(&c.mutex);
    if (const auto it = c.families.constFind(key); it != c.families.constEnd())
        return *it;
    const Asset* asset = assetOf(key);
    if (!asset)
        throw FontLoadError(QStringLiteral("Font key \"%1\" not found.").arg(key));
    // Makes the bundled fonts reachable under ":/pdf_fonts/" before the first file is opened.
    initPdfFontResources();
    const QString file = QString::fromLatin1(asset->file);
    QFile f(pathOf(file));
    // Stays -1 when the file does not open, and Qt also gives -1 for data it cannot use, so both
    // failures end in the one check below.
    int id = -1;
    if (f.open(QIODevice::ReadOnly))
        id = QFontDatabase::addApplicationFontFromData(f.readAll());
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
    if (families.isEmpty()) {
        logger().error(QStringLiteral("Critical error: Failed to load font \"%1\" (key: %2).").arg(file, key));
        throw FontLoadError(QStringLiteral("Font not found: %1.").arg(file));
    }
    c.families.insert(key, families.first());
    return families.first();
}

FontSet PdfFontService::loadFontSet(const FontConfig& config) const
{
    // Builds one face from the primary key and a suffix, for example "cairo" and "_bold" give
    // "cairo_bold". The primary font therefore needs all six suffixes in kAssets.
    auto face = [&](const char* suffix, PdfFontWeight weight) {
        const QString key = config.primaryFontKey + QLatin1String(suffix);
        QFont font(loadFontFromAssets(key));
        // The family name alone does not tell the cuts of a typeface apart, so the weight has to
        // be set too. assetOf() cannot be null here: an unknown key has already thrown one line
        // earlier.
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
    // The names are dropped on purpose: these two calls register the fonts and make a missing one
    // fail here, before any drawing.
    loadFontFromAssets(config.secondaryFontKey + QStringLiteral("_regular"));
    loadFontFromAssets(QStringLiteral("symbols"));
    return set;
}

// The list is in order of preference. The three Noto families named directly are neither loaded
// nor checked here; the keyed fonts are, and throw when missing.
QStringList PdfFontService::loadAllFallbackFonts() const
{
    QStringList families;
    for (const char* key : {"cairo_regular", "roboto_regular", "notosans_regular"})
        families.append(loadFontFromAssets(QString::fromLatin1(key)));
    // Scripts none of the above covers: the system's Noto families; the
    // symbols last, so that no script is first tried in a symbol font.
    families << QStringLiteral("Noto Sans Devanagari") << QStringLiteral("Noto Sans CJK SC")
             << QStringLiteral("Noto Sans Arabic") << loadFontFromAssets(QStringLiteral("symbols"));
    // Keeps the first of equal names, so the order stands.
    families.removeDuplicates();
    return families;
}
