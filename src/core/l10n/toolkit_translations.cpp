#include "core/l10n/toolkit_translations.h"

#include "core/l10n/language.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

// Marks the translators installed here, so that a change of language removes
// exactly those (a test or a plug-in may install others).
constexpr auto kToolkitTranslatorName = "l10n.toolkitTranslator";

// The modules whose texts reach our screens: the widgets and dialogs
// (qtbase), the report and help pages (qtwebengine), the sound player's
// errors (qtmultimedia).
constexpr const char* kToolkitModules[] = {"qtbase", "qtwebengine", "qtmultimedia"};

} // namespace

QStringList l10n::toolkitCatalogues(QStringView code, const QString& directory)
{
    const std::optional<Language> language = supportedLanguage(code);
    if (!language || *language == Language::En)
        return {};
    QString suffix = languageCode(*language);
    if (*language == Language::Zh)
        suffix = QStringLiteral("zh_CN");
    else if (*language == Language::Pt)
        suffix = QStringLiteral("pt_BR");
    QStringList names;
    for (const char* module : kToolkitModules) {
        const QString name = QLatin1String(module) + QLatin1Char('_') + suffix + QLatin1String(".qm");
        if (QFileInfo::exists(directory + QLatin1Char('/') + name))
            names.append(name);
    }
    if (*language == Language::Pt && QFileInfo::exists(directory + QLatin1String("/qt_pt_PT.qm")))
        names.append(QStringLiteral("qt_pt_PT.qm"));
    return names;
}

int l10n::useToolkitTranslations(QStringView code, const QString& directory)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return 0;
    for (QTranslator* old : app->findChildren<QTranslator*>(QLatin1String(kToolkitTranslatorName),
                                                             Qt::FindDirectChildrenOnly)) {
        QCoreApplication::removeTranslator(old);
        delete old;
    }
    const QString dir = directory.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : directory;
    int installed = 0;
    for (const QString& name : toolkitCatalogues(code, dir)) {
        auto* translator = new QTranslator(app);
        translator->setObjectName(QLatin1String(kToolkitTranslatorName));
        // The exact file: load() would otherwise fall back to a shorter name.
        if (translator->load(dir + QLatin1Char('/') + name) && QCoreApplication::installTranslator(translator))
            ++installed;
        else
            delete translator;
    }
    return installed;
}
