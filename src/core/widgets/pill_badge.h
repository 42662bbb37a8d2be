#pragma once

#include <QLabel>

// A small rounded badge: accent text on an accent tint, or (filled) the
// palette's highlighted text on the accent colour.
class PillBadge : public QLabel
{
    Q_OBJECT
public:
    explicit PillBadge(const QString& text, bool filled = false, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool filled_;
};
