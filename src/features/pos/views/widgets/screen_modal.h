#pragma once

#include <QPointer>

class QDialog;
class QWidget;

// A modal question asked on behalf of a screen that can be replaced while the
// question runs (the selling screen is rebuilt on every change of
// connectivity). The dialog belongs to the screen's window, so nothing frees
// it under its own exec(); when the screen goes, the question is withdrawn
// (the dialog is rejected) and exec() answers false. The dialog is deleted
// when the ScreenModal goes.
class ScreenModal
{
public:
    ScreenModal(QWidget& screen, QDialog* dialog);
    ~ScreenModal();
    ScreenModal(const ScreenModal&) = delete;
    ScreenModal& operator=(const ScreenModal&) = delete;

    // True only when the dialog was accepted and the screen is still there;
    // only then may the caller read the dialog or touch the screen.
    bool exec();
    QDialog* dialog() const { return dialog_; }
    bool screenGone() const { return screen_.isNull(); }

private:
    QPointer<QWidget> screen_;
    QPointer<QDialog> dialog_;
};
