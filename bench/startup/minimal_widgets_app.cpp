// The yardstick of the client's start-up: the smallest Qt Widgets program
// that takes typing, one line edit with the focus, in a window placed as the
// client places its own (its normal place 80 % of the screen's area, centred,
// shown maximised), so that both map and paint a window of the same size. It
// prints where the field draws its first glyph once the field is first drawn,
// and "KEY_TAKEN" on its output when the first typed key has reached the
// field.
#include "core/utils/typed_glyph_box.h"

#include <QApplication>
#include <QLineEdit>
#include <QEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    field->setFixedWidth(360);
    layout->addStretch(1);
    layout->addWidget(field, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    QObject::connect(field, &QLineEdit::textEdited, field, [field] {
        std::printf("KEY_TAKEN %s\n", qPrintable(field->objectName()));
        std::fflush(stdout);
        QObject::disconnect(field, &QLineEdit::textEdited, nullptr, nullptr);
    });
    struct FirstPaint : QObject {
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint) {
                auto* f = static_cast<QLineEdit*>(watched);
                QWidget* top = f->window();
                const QRect at = f->inputMethodQuery(Qt::ImCursorRectangle).toRect();
                const QRect cursor(f->mapTo(top, at.topLeft()), at.size());
                printTypedGlyphBox(static_cast<unsigned long long>(top->winId()), cursor, f->fontMetrics(), f->placeholderText());
                f->removeEventFilter(this);
            }
            return false;
        }
    } firstPaint;
    field->installEventFilter(&firstPaint);
    field->setFocus();
    if (QScreen* screen = window.screen()) {
        const QRect area = screen->availableGeometry();
        QRect normal(QPoint(0, 0), area.size() * 0.8);
        normal.moveCenter(area.center());
        window.setGeometry(normal);
    }
    window.showMaximized();
    return app.exec();
}
