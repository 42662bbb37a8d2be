/*
 * Shows the outcome of an action as a short-lived info bar. The public functions choose title,
 * severity and layout and reduce an error to its text; showNotice() then decides whether a bar
 * appears at all.
 */
#include "core/export/widgets/workflow_notices.h"

#include "core/utils/app_exception.h"
#include "core/widgets/info_bar.h"
#include "generated/phrases.h"

#include <QWidget>

namespace {
constexpr int kNoticeMs = 3000;

InfoBar* showNotice(QWidget* context, const QString& title, const QString& message, InfoBarSeverity severity,
                    bool longLayout)
{
    // A screen that is hidden or gone gets no bar, so callers must expect nullptr.
    if (!context || !context->isVisible())
        return nullptr;
    auto* bar = new InfoBar(title, message, severity, longLayout);
    bar->setDurationMs(kNoticeMs);
    bar->showOver(context->window(), InfoBar::Anchor::BottomCenter);
    return bar;
}
} // namespace

InfoBar* showWorkflowSuccess(QWidget* context, const QString& message)
{
    // The title in the language of the screen, as the message is.
    return showNotice(context, l10n::tr(context, QStringLiteral("Success")), message, InfoBarSeverity::success, false);
}

InfoBar* showWorkflowError(QWidget* context, const QString& error)
{
    QString text = error;
    // The marker is looked for anywhere in the text, and only its first occurrence goes. Its
    // length is 11, so "Save failed: Exception: disk full" becomes "Save failed: disk full".
    const qsizetype at = text.indexOf(QLatin1String("Exception: "));
    if (at >= 0)
        text.remove(at, 11);
    return showNotice(context, l10n::tr(context, QStringLiteral("Error")), text, InfoBarSeverity::error, true);
}

InfoBar* showWorkflowError(QWidget* context, const std::exception& error)
{
    // An AppException gives its message(); any other exception gives what(), read as UTF-8.
    if (const auto* app = dynamic_cast<const AppException*>(&error))
        return showWorkflowError(context, app->message());
    return showWorkflowError(context, QString::fromUtf8(error.what()));
}
