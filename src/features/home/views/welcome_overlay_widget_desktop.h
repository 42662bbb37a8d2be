#pragma once

#include <QWidget>

class QLabel;

// Covers the whole window with the theme's background at 90% and a card
// that welcomes the user. It has no control and takes every pointer event,
// so the window under it cannot be used while it shows.
class WelcomeOverlayDesktop : public QWidget
{
    Q_OBJECT
public:
    explicit WelcomeOverlayDesktop(QWidget* parent);
    void retranslate();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* title_ = nullptr;
    QLabel* description_ = nullptr;
};

// The overlay over `context`'s area, sized to it and kept so while it lives.
WelcomeOverlayDesktop* buildProfessionalWelcomeOverlayDesktop(QWidget* context);
