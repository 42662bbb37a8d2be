#pragma once

#include <QColor>
#include <QFrame>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMargins>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <functional>

class QLineEdit;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class DropShadow;
class ProgressRing;

// The shared look of the sign-in pages: a brand panel beside a form side that
// holds one card. None of these reads providers or the catalogue: callers give
// every text, except the brand panel's own.
namespace authstyle {
// The accent of the sign-in pages (focused border, links, button, card bar).
inline constexpr const char* kAccent = "#6D28D9";
inline constexpr const char* kAccentDark = "#4C1D95";
// The flat colour of the form side, behind the card.
inline constexpr const char* kFormSide = "#F5F3FF";
// The sheet of the sign-in pages, set once on a page's root before its
// widgets are made; the widgets carry the object names and properties it
// names ("authField", "authLink", "busy", role "error").
QString styleSheet();
// Makes `page` a sign-in page: the sheet above, and the light theme's
// colours for what the style draws from the palette (the check box, the
// language box's list), since the form side and its card are light in
// either theme. Called on a page's root before its widgets are made.
void styleAsSignInPage(QWidget* page);
}

// A label of text that wraps, measured once for each width while its text,
// font and margins stay. The page's layouts ask each wrapped label its height
// at a width over and over while the page is first laid out and shown (and
// the style's polish forgets the toolkit's own measures), and the toolkit
// lays the whole text out again for each question: on the sign-in page that
// was a third of the work between showing the window and its first frame.
class WrappedLabel : public QLabel
{
public:
    explicit WrappedLabel(QWidget* parent = nullptr);
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    // Forgets the measures when what they were taken of has changed.
    void checkMeasuredOf() const;

    struct MeasuredOf {
        QString text;
        QFont font;
        QMargins margins;
        int margin = 0;
        int indent = 0;
        int frame = 0;
        Qt::Alignment alignment;
        bool operator==(const MeasuredOf&) const = default;
    };
    mutable MeasuredOf of_;
    mutable QSize hint_;
    mutable QSize minimum_;
    // The last few widths asked, with their heights.
    mutable std::pair<int, int> heights_[4] = {{-1, 0}, {-1, 0}, {-1, 0}, {-1, 0}};
    mutable int nextHeight_ = 0;
};

// The label above a field: 13 px, semi-bold.
QLabel* authFieldLabel(const QString& text, QWidget* parent = nullptr);
// A field's prefix icon, 16 px, grey.
QIcon authFieldIcon(char16_t glyph);
// A one-line field drawn with the sign-in box: light fill and 1 px border,
// white fill and a 1.6 px accent border while focused, 10 px corners.
QLineEdit* authField(const QString& placeholder, char16_t glyph, QWidget* parent = nullptr);

// A soft shadow of a widget with rounded corners, `blur` px wide and `dy` px
// lower: a widget of its own beneath the target in the target's parent, which
// follows it and paints a picture made once per size. (A graphics effect on
// the target renders it and all it holds off screen and blurs that again at
// every repaint of any of it: each typed key and each blink of the cursor.)
class DropShadow : public QWidget
{
public:
    DropShadow(QWidget* target, const QColor& color, int blur, int dy, int radius);
    void setShown(bool shown);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();
    void makePicture();

    QPointer<QWidget> target_;
    // Where the shadow lies (the nearest ancestor with room for it) and the
    // widgets between it and the target, whose moves it follows.
    QPointer<QWidget> host_;
    QList<QPointer<QWidget>> between_;
    QColor color_;
    int blur_;
    int dy_;
    int radius_;
    bool shown_ = true;
    bool pending_ = false;
    QImage picture_;
};

// A full page: brand panel (51) and form side (49) from 900 px up, the form
// side alone below. The form side shows the optional top bar, then the content
// centred in a vertical scroll area, never wider than 420 px.
class AuthSplitLayout : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSplitWidth = 900;
    static constexpr int kContentMaxWidth = 420;

    AuthSplitLayout(QWidget* content, QWidget* topBar = nullptr, QWidget* parent = nullptr);

    bool brandPanelVisible() const;
    QWidget* brandPanel() const { return brand_; }
    QScrollArea* scrollArea() const { return scroll_; }
    QWidget* topBar() const { return topBar_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* brand_ = nullptr;
    QWidget* topBar_ = nullptr;
    QScrollArea* scroll_ = nullptr;
};

// A white card with 24 px corners: the accent bar, the title, the subtitle and the children.
class AuthCard : public QFrame
{
    Q_OBJECT
public:
    AuthCard(const QString& title, const QString& subtitle, const QList<QWidget*>& children, QWidget* parent = nullptr);
    // More children: after the others, or before `before`, one of them.
    void addChildren(const QList<QWidget*>& children);
    void insertChildren(QWidget* before, const QList<QWidget*>& children);
    QLabel* titleLabel() const { return title_; }
    QLabel* subtitleLabel() const { return subtitle_; }

private:
    QVBoxLayout* column_;
    QLabel* title_;
    QLabel* subtitle_;
};

// The green staff-access line with a lock, then the copyright notice.
class AuthCardFooter : public QWidget
{
    Q_OBJECT
public:
    AuthCardFooter(const QString& staffAccess, const QString& copyrightNotice, QWidget* parent = nullptr);
};

// The card's main button, 50 px high: the label, or a white ring and no action while busy.
class AuthPrimaryButton : public QPushButton
{
    Q_OBJECT
public:
    explicit AuthPrimaryButton(const QString& label, QWidget* parent = nullptr);

    void setBusy(bool busy);
    void setLabel(const QString& label);
    bool isBusy() const { return busy_; }
    QString label() const { return label_; }

private:
    QString label_;
    bool busy_ = false;
    ProgressRing* ring_ = nullptr;
    DropShadow* shadow_ = nullptr;
};

// The logo on a white card.
class BrandLogoCard : public QFrame
{
    Q_OBJECT
public:
    explicit BrandLogoCard(int logoHeight, QWidget* parent = nullptr);
};

// The logo card over the "Desktop App for Windows" badge.
class DesktopAppIdentity : public QWidget
{
    Q_OBJECT
public:
    explicit DesktopAppIdentity(int size, QWidget* parent = nullptr);
};

// The gradient panel with the product's promise and three feature rows.
class AuthBrandPanel : public QWidget
{
    Q_OBJECT
public:
    explicit AuthBrandPanel(QWidget* parent = nullptr);

    // The contact line of this installation (support address, web domain).
    static QString contactLine();
    // Makes the logo, the words and the feature rows now (else when the
    // panel first shows); true once they are there.
    void fill();
    bool isFilled() const { return filled_; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool filled_ = false;
};

// The brand gradient behind the loading view.
class AuthGradientBackground : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};
