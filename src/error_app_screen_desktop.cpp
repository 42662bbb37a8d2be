/*
 * Builds a bare window in one constructor: an icon, a heading and the message, stacked and centred
 * in a column. The labels and the scroll area are children of the window, which deletes them with
 * itself.
 */
#include "error_app_screen_desktop.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

ErrorAppDesktop::ErrorAppDesktop(const QString& message, QWidget* parent) : QWidget(parent), message_(message)
{
    setWindowTitle(QString());
    // The toolkit's plain light look, whatever theme the program would have had.
    setPalette(QApplication::style()->standardPalette());
    // With a parent, the widget would otherwise paint no background and the palette set above
    // would not show behind the labels.
    setAutoFillBackground(true);

    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(70, 70));
    icon->setAlignment(Qt::AlignCenter);

    auto* heading = new QLabel(QStringLiteral("The program could not start."), this);
    heading->setAlignment(Qt::AlignCenter);
    QFont headingFont = heading->font();
    headingFont.setPointSize(18);
    headingFont.setBold(true);
    heading->setFont(headingFont);

    auto* text = new QLabel(message, this);
    text->setObjectName(QStringLiteral("errorMessage"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont textFont = text->font();
    textFont.setPointSize(16);
    text->setFont(textFont);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the label take the width of the view, so that word wrap works and a long message
    // scrolls downwards.
    scroll->setWidgetResizable(true);
    scroll->setWidget(text);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(40, 40, 40, 40);
    layout->addStretch(1);
    layout->addWidget(icon);
    layout->addSpacing(16);
    layout->addWidget(heading);
    layout->addSpacing(12);
    // Stretch factors 1, 4 and 1 give the message most of the height the fixed items leave.
    layout->addWidget(scroll, 4);
    layout->addStretch(1);
}

#include "moc_error_app_screen_desktop.cpp"
