#pragma once

#include <QWidget>

// The whole application after a failed start-up: the message, nothing else.
// It has no buttons and no way back; the user closes the program.
class ErrorAppDesktop : public QWidget
{
    Q_OBJECT
public:
    explicit ErrorAppDesktop(const QString& message, QWidget* parent = nullptr);
    QString message() const { return message_; }

private:
    QString message_;
};
