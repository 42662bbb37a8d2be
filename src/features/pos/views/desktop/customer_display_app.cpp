/*
 * Gives the display window its title and starting size and centres it in the primary screen's
 * available area, if there is a screen.
 */
#include "features/pos/views/desktop/customer_display_app.h"

#include <QGuiApplication>
#include <QScreen>

CustomerDisplayApp::CustomerDisplayApp(int windowId, QWidget* parent) : QWidget(parent), windowId_(windowId)
{
    setWindowTitle(QStringLiteral("Customer Display"));
    resize(kWidth, kHeight);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - rect().center());
    }
}
