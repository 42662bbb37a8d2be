#pragma once

#include <QFont>
#include <QWidget>

#include <optional>

class QLabel;

// A label at the start and, at the end, `valueView` when given (a status
// badge, for instance) or else the value text.
class KeyValueRow : public QWidget
{
    Q_OBJECT
public:
    KeyValueRow(const QString& label, const QString& value, QWidget* valueView = nullptr,
                std::optional<QFont> labelStyle = std::nullopt, std::optional<QFont> valueStyle = std::nullopt,
                QWidget* parent = nullptr);

    QLabel* valueLabel() const { return valueLabel_; } // nullptr when a valueView is shown
    QWidget* valueView() const { return valueView_; }

private:
    QLabel* valueLabel_ = nullptr;
    QWidget* valueView_ = nullptr;
};
