#pragma once

// The hero's texts and buttons, painted in the banner's own colours. Widgets
// with a style sheet of their own are polished apart from the program's
// sheet, once each, on every answer; these take their looks from here and
// their fonts from the program.

#include <QAbstractButton>
#include <QColor>
#include <QComboBox>
#include <QMargins>
#include <QPixmap>
#include <QWidget>

// A text in one colour, on an optional rounded fill, on one line or wrapped
// at the words (then as tall as its width asks).
class PaintedText : public QWidget
{
public:
    struct Look {
        QColor ink;
        QColor fill = Qt::transparent;
        double radius = 0;
        QMargins padding;
        bool wrap = false;
    };
    PaintedText(const QString& text, const Look& look, QWidget* parent);

    const QString& text() const { return text_; }
    void setText(const QString& text);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return look_.wrap; }
    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int flags() const;
    void forgetSizes();

    QString text_;
    Look look_;
    // The last height asked for a width, and the single-line size.
    mutable int measuredWidth_ = -1, measuredHeight_ = 0;
    mutable QSize natural_;
};

// A rounded button of the hero: an icon of the icon font before its label.
class HeroButton : public QAbstractButton
{
public:
    enum class Kind {
        // White, with the banner's colour as ink (the filter buttons).
        filter,
        // A quick action: white (the first one) or a light veil with white ink.
        primaryChip,
        chip,
    };
    HeroButton(Kind kind, const QString& icon, const QString& label, bool dark, QWidget* parent);

    // The label as it reads (an "&" in it is text).
    QString label() const { return label_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QMargins padding() const;

    Kind kind_;
    QString label_;
    QColor ink_;
    QPixmap icon_;
    mutable QSize hint_;
};

// The hero's location choice. QComboBox builds its list (a view, its
// delegate and its frame) to hand it every new font, palette or style, and
// polishing the box under the program's sheet brings it all three: this one
// holds them back until the list is first opened, and hands them on then.
class LocationBox : public QComboBox
{
public:
    explicit LocationBox(QWidget* parent) : QComboBox(parent) {}
    void showPopup() override;
    // Whether the list has been built (tests).
    bool listBuilt() const { return listBuilt_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    bool listBuilt_ = false;
};
