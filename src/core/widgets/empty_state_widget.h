#pragma once

#include <QIcon>
#include <QWidget>

class QLabel;

// A list with nothing in it: an accent badge with `icon`, the message, and
// `action` under it when given (the widget takes it over).
class EmptyStateWidget : public QWidget
{
    Q_OBJECT
public:
    EmptyStateWidget(const QString& message, const QIcon& icon, QWidget* action = nullptr, QWidget* parent = nullptr);
    QString messageText() const;

private:
    QLabel* message_ = nullptr;
};
