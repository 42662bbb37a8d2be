#include "core/widgets/app_utils.h"

QString AppUtils::defaultSeverityTitle(InfoBarSeverity severity)
{
    switch (severity) {
    case InfoBarSeverity::warning: return QStringLiteral("Warning");
    case InfoBarSeverity::error: return QStringLiteral("Error");
    case InfoBarSeverity::success: return QStringLiteral("Success");
    case InfoBarSeverity::info: break;
    }
    return QStringLiteral("Info");
}

InfoBar* AppUtils::showInfoBar(QWidget* context, const QString& message, InfoBarSeverity severity,
                               const std::optional<QString>& title)
{
    if (!context || !context->isVisible())
        return nullptr;
    auto* bar = new InfoBar(title.value_or(defaultSeverityTitle(severity)), message, severity, message.size() > 80);
    bar->showOver(context->window(), InfoBar::Anchor::TopRight);
    return bar;
}
