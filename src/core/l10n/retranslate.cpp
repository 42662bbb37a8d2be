#include "core/l10n/retranslate.h"

#include <QApplication>
#include <QEvent>
#include <QLocale>
#include <QPointer>
#include <QWidget>

namespace {
constexpr char kFollowsLanguage[] = "l10nFollowsLanguage";

class LanguageChangeFilter : public QObject
{
public:
    LanguageChangeFilter(QWidget* widget, std::function<void()> fn) : QObject(widget), fn_(std::move(fn)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent() && (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange))
            fn_();
        return false;
    }

private:
    std::function<void()> fn_;
};
} // namespace

void l10n::onLanguageChange(QWidget* widget, std::function<void()> fn)
{
    widget->installEventFilter(new LanguageChangeFilter(widget, std::move(fn)));
    widget->setProperty(kFollowsLanguage, true);
}

bool l10n::followsLanguage(const QWidget* widget)
{
    return widget && widget->property(kFollowsLanguage).toBool();
}

void l10n::followLanguageOf(QWidget* frame, const QWidget* content)
{
    frame->setProperty(kFollowsLanguage, followsLanguage(content));
}

void l10n::broadcastLanguageChange()
{
    // A window without a locale of its own (a dialog, a second window) took
    // the default locale when it was made and keeps it: it takes the new one
    // now, and its children with it, so that it speaks the user's language
    // and not the one it was opened in.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->testAttribute(Qt::WA_SetLocale) && window->locale() != QLocale())
            window->unsetLocale();
    }
    // A screen may rebuild its children when the language changes, so widgets
    // of the snapshot can be gone by the time their turn comes.
    QList<QPointer<QWidget>> widgets;
    const QWidgetList all = QApplication::allWidgets();
    widgets.reserve(all.size());
    for (QWidget* w : all)
        widgets.append(w);
    for (const QPointer<QWidget>& w : widgets) {
        if (!w)
            continue;
        QEvent event(QEvent::LanguageChange);
        QApplication::sendEvent(w, &event);
    }
}
