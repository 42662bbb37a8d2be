#pragma once

#include <QAbstractButton>

// An on/off switch in the Windows manner: a rounded track with a knob, the
// accent colour when on.
class ToggleSwitch : public QAbstractButton
{
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {40, 20}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};
