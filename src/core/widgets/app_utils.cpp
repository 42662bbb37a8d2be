/*
 * Stateless helpers that choose the words a screen shows and put its messages over its window.
 */
#include "core/widgets/app_utils.h"

#include "generated/phrases.h"
#include "generated/l10n/s.h"

QString AppUtils::defaultSeverityTitle(InfoBarSeverity severity)
{
    switch (severity) {
    case InfoBarSeverity::warning: return QStringLiteral("Warning");
    case InfoBarSeverity::error: return QStringLiteral("Error");
    case InfoBarSeverity::success: return QStringLiteral("Success");
    // Leaves the switch for the shared return, so a value outside the enum also reads "Info".
    case InfoBarSeverity::info: break;
    }
    return QStringLiteral("Info");
}

InfoBar* AppUtils::showInfoBar(QWidget* context, const QString& message, InfoBarSeverity severity,
                               const std::optional<QString>& title)
{
    // A widget inside a hidden parent counts as not visible too, so callers must expect nullptr. A
    // given title is shown as passed; only the default goes through translation.
    if (!context || !context->isVisible())
        return nullptr;
    // In the language of the screen it is shown on.
    auto* bar = new InfoBar(title.value_or(l10n::tr(context, defaultSeverityTitle(severity))), message, severity,
                            message.size() > 80);
    bar->showOver(context->window(), InfoBar::Anchor::TopRight);
    return bar;
}

QString AppUtils::savedText(const S& s, bool keptForLater, const QString& sentText)
{
    return keptForLater ? s.common_savedForLater() : sentText;
}
