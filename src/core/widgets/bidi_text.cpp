#include "core/widgets/bidi_text.h"

#include <QClipboard>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QVariant>
#include <QWidget>

namespace {

const char* const kTextProperty = "bidiText";

void apply(QWidget* widget)
{
    const QString text = widget->property(kTextProperty).toString();
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        // Titles carry names from the server: shown as they are, never read as markup.
        label->setTextFormat(Qt::PlainText);
        label->setText(bidi::forLayout(text, label));
    }
    else if (auto* edit = qobject_cast<QLineEdit*>(widget))
        edit->setPlaceholderText(bidi::forLayout(text, edit));
}

// Re-applies the kept text when a widget's layout direction changes.
class DirectionFollower : public QObject
{
public:
    static DirectionFollower* instance()
    {
        static DirectionFollower* follower = new DirectionFollower;
        return follower;
    }

    void follow(QWidget* widget, const QString& text)
    {
        const bool known = widget->property(kTextProperty).isValid();
        widget->setProperty(kTextProperty, text);
        if (!known)
            widget->installEventFilter(this);
        apply(widget);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::LayoutDirectionChange && watched->isWidgetType())
            apply(static_cast<QWidget*>(watched));
        return false;
    }
};

} // namespace

namespace bidi {

Qt::LayoutDirection ownDirection(const QString& text)
{
    return text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

QString isolate(const QString& text)
{
    if (text.isEmpty())
        return text;
    return QChar(kFirstStrongIsolate) + text + QChar(kPopDirectionalIsolate);
}

QString embed(const QString& text, const QWidget* widget)
{
    return widget && widget->layoutDirection() == Qt::RightToLeft ? isolate(text) : text;
}

QString forLayout(const QString& text, Qt::LayoutDirection direction)
{
    if (direction != Qt::RightToLeft || text.isEmpty() || text.isRightToLeft())
        return text;
    // The mark makes the paragraph (and a label's alignment) right to left;
    // the isolate keeps the text itself in its own order.
    return QChar(kRightToLeftMark) + (QChar(kLeftToRightIsolate) + text + QChar(kPopDirectionalIsolate));
}

QString forLayout(const QString& text, const QWidget* widget)
{
    return forLayout(text, widget ? widget->layoutDirection() : Qt::LeftToRight);
}

QString plain(const QString& text)
{
    QString out = text;
    out.remove(QChar(kRightToLeftMark));
    out.remove(QChar(kFirstStrongIsolate));
    out.remove(QChar(kLeftToRightIsolate));
    out.remove(QChar(kPopDirectionalIsolate));
    return out;
}

// The marks of the functions above, and the other direction marks and
// embeddings (an amount's U+200E before its sign), leave what the program
// copies.
void keepClipboardPlain()
{
    static bool installed = false;
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (installed || !clipboard)
        return;
    installed = true;
    // Without a system clipboard (the offscreen and minimal platforms) every
    // copy is the program's own, and the platform says it owns none.
    const bool ownOnly = QGuiApplication::platformName() == QLatin1String("offscreen")
                         || QGuiApplication::platformName() == QLatin1String("minimal");
    QObject::connect(clipboard, &QClipboard::dataChanged, clipboard, [clipboard, ownOnly] {
        // Another program's copy is its own business.
        if (!ownOnly && !clipboard->ownsClipboard())
            return;
        const QString text = clipboard->text();
        // The marks above and the ones an amount carries (U+200E before a
        // sign), and any other embedding or isolate.
        QString cleaned = text;
        cleaned.removeIf([](QChar c) {
            const char16_t u = c.unicode();
            return u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
        });
        if (cleaned != text)
            clipboard->setText(cleaned);
    });
}

void setText(QLabel* label, const QString& text)
{
    if (label)
        DirectionFollower::instance()->follow(label, text);
}

void setPlaceholder(QLineEdit* edit, const QString& text)
{
    if (edit)
        DirectionFollower::instance()->follow(edit, text);
}

} // namespace bidi
