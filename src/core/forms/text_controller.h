#pragma once

#include <QObject>
#include <QString>

// The text of one form box, owned by the form's notifier and bound to a text
// box by the view. setText tells its listeners at once, exactly as typing
// does; a text equal to the current one tells nobody.
class TextController : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    const QString& text() const { return text_; }
    void setText(const QString& text)
    {
        if (text == text_)
            return;
        text_ = text;
        Q_EMIT textChanged(text_);
    }

Q_SIGNALS:
    void textChanged(const QString& text);

private:
    QString text_;
};
