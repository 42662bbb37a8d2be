#pragma once

#include <QWidget>

class QLabel;
class ElidedLabel;

// A label in the caption style, then its value beside it (semi-bold, at most
// two lines, cut with an ellipsis).
class InfoTile : public QWidget
{
    Q_OBJECT
public:
    InfoTile(const QString& label, const QString& value, QWidget* parent = nullptr);
    ElidedLabel* valueLabel() const { return value_; }

private:
    ElidedLabel* value_ = nullptr;
};
