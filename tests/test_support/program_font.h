#pragma once
// The program's base font is sized in pixels (AppFonts::install), while a test
// process starts with one sized in points. Under a pixel-sized font
// QFont::pointSizeF() is -1: a heading enlarged by multiplying it keeps the
// text's size, and Qt warns "QFont::setPointSizeF: Point size <= 0". For the
// scope of a case, ProgramBaseFont sets the program's kind of base font and
// counts such warnings.
#include <QApplication>
#include <QFont>
#include <QFontInfo>
#include <QLabel>
#include <QString>
#include <QWidget>
#include <QtGlobal>

class ProgramBaseFont
{
public:
    explicit ProgramBaseFont(int pixels = 14) : saved_(QApplication::font()), pixels_(pixels)
    {
        QFont font = saved_;
        font.setPixelSize(pixels);
        QApplication::setFont(font);
        sizeWarnings() = 0;
        previous() = qInstallMessageHandler(&ProgramBaseFont::handle);
    }
    ~ProgramBaseFont()
    {
        qInstallMessageHandler(previous());
        QApplication::setFont(saved_);
    }
    ProgramBaseFont(const ProgramBaseFont&) = delete;
    ProgramBaseFont& operator=(const ProgramBaseFont&) = delete;

    int pixels() const { return pixels_; }
    // Qt's warnings of a font size taken at or below zero since the scope began.
    static int& sizeWarnings()
    {
        static int count = 0;
        return count;
    }

private:
    static QtMessageHandler& previous()
    {
        static QtMessageHandler handler = nullptr;
        return handler;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (message.contains(QLatin1String("size <= 0")))
            ++sizeWarnings();
        if (previous())
            previous()(type, context, message);
    }

    QFont saved_;
    int pixels_;
};

// The largest text, in pixels, among the labels under `root`.
inline int largestLabelPixels(const QWidget& root)
{
    int largest = 0;
    for (const QLabel* label : root.findChildren<QLabel*>())
        largest = qMax(largest, QFontInfo(label->font()).pixelSize());
    return largest;
}
