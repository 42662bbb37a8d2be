#pragma once

#include "core/utils/first_frame_picture.h"

#include <QWidget>

#include <functional>

class QLineEdit;

// The sign-in card of the last start, put on the screen in the program
// file's first frame while the module loads (core/utils/first_frame_picture.h).
// Its line edit, laid over the picture's user field with that field's face
// and colours, takes the first keys and keeps them in the window's
// typed-ahead properties (core/plugins/app_backend.h); the module builds its
// card beneath, hands it the text and deletes this. Made with the window,
// it covers the window whole; `painted` runs once, after its first frame,
// and the line edit is made just after it, with what the window took of the
// keys typed before it.
class FirstFrameStandIn : public QWidget
{
public:
    FirstFrameStandIn(QWidget* window, FirstFramePicture picture, std::function<void()> painted = {});

    const QString& title() const { return picture_.title; }
    // None before the first frame.
    QLineEdit* field() const { return field_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void makeField();

    FirstFramePicture picture_;
    std::function<void()> painted_;
    QLineEdit* field_ = nullptr;
    bool firstPainted_ = false;
};
