#pragma once

#include <QWidget>

// The rounded, slightly tinted card of the status views, centred in its space
// and at most `maxWidth` wide. Add content to `body`'s layout (a QVBoxLayout).
class StatusCard : public QWidget
{
    Q_OBJECT
public:
    StatusCard(int maxWidth, QWidget* parent = nullptr);
    QWidget* body() const { return body_; }

private:
    QWidget* body_;
};
