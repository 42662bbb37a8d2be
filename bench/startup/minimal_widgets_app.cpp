// The yardstick of the client's start-up: the smallest Qt Widgets program
// that takes typing, one line edit with the focus. It prints "KEY_TAKEN" on
// its output when the first typed key has reached the field.
#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLineEdit(&window);
    layout->addWidget(field);
    layout->addStretch(1);
    QObject::connect(field, &QLineEdit::textEdited, field, [field] {
        std::printf("KEY_TAKEN %s\n", qPrintable(field->objectName()));
        std::fflush(stdout);
        QObject::disconnect(field, &QLineEdit::textEdited, nullptr, nullptr);
    });
    field->setFocus();
    window.resize(640, 480);
    window.show();
    return app.exec();
}
