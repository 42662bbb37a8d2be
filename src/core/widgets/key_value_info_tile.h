#pragma once

#include <QFont>
#include <QWidget>

#include <optional>

class ElidedLabel;

// A label at the start in the caption style, its value at the end (semi-bold
// unless `valueWeight` says otherwise), cut with an ellipsis.
class KeyValueInfoTile : public QWidget
{
    Q_OBJECT
public:
    KeyValueInfoTile(const QString& label, const QString& value, std::optional<QFont::Weight> valueWeight = std::nullopt,
                     QWidget* parent = nullptr);
    ElidedLabel* valueLabel() const { return value_; }

private:
    ElidedLabel* value_ = nullptr;
};
