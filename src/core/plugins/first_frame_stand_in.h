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
// keys typed before it. Each key it takes is painted at once, and `send`
// (if given) hands the frame to the display there and then.
class FirstFrameStandIn : public QWidget
{
public:
    FirstFrameStandIn(QWidget* window, FirstFramePicture picture, std::function<void()> painted = {},
                      std::function<void()> send = {});

    const QString& title() const { return picture_.title; }
    // None before the first frame.
    QLineEdit* field() const { return field_; }
    // Set on the line edit once it stands where the real field puts its text
    // (its first paint measures it elsewhere).
    static constexpr char kPlacedProperty[] = "morquentFirstFrameFieldPlaced";

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void makeField();

    FirstFramePicture picture_;
    std::function<void()> painted_;
    std::function<void()> send_;
    QLineEdit* field_ = nullptr;
    bool firstPainted_ = false;
};
