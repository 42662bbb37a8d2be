/*
 * Builds the shared look of the sign-in pages: one style sheet, soft shadows, form widgets, a
 * brand panel and the split layout that joins them. Widgets get object names and properties that
 * the sheet's selectors match, so a name changed in one place must change in the other. The card,
 * the primary button and the logo card each attach a DropShadow, which follows its target through
 * event filters and paints from a stored picture. The split layout hides the brand panel in narrow
 * windows, and the panel makes its contents when it first shows.
 */
#include "features/auth/views/auth_layout.h"

#include "core/plugins/app_backend.h"
#include "core/theme/app_theme.h"
#include "core/widgets/bidi_text.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/widget_icons.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

constexpr char16_t kLockGlyph = 0xe897;
constexpr char16_t kMonitorGlyph = 0xe30c;
constexpr char16_t kSyncGlyph = 0xe627;
constexpr char16_t kCartGlyph = 0xe8cc;
constexpr char16_t kChartGlyph = 0xe26b;

// The colour is drawn into the pixmap, so a colour rule in the sheet does not reach these icons.
// The fixed size keeps a layout from stretching the label.
QLabel* glyphLabel(char16_t glyph, int px, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(WidgetIcons::glyph(glyph, color).pixmap(px, px));
    label->setFixedSize(px, px);
    return label;
}

// Runs from corner to corner of the given rectangle, so it has to be made again for each size that
// is painted.
QLinearGradient brandGradient(const QRectF& r)
{
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0.0, QColor(0x6D, 0x28, 0xD9));
    g.setColorAt(0.55, QColor(0x1E, 0x3A, 0x8A));
    g.setColorAt(1.0, QColor(0xBE, 0x18, 0x5D));
    return g;
}

} // namespace

// Built at the first call and shared by later ones. %1 takes the accent, %2 the dark accent and %3
// the background of the form side.
QString authstyle::styleSheet()
{
    // Every widget of the sign-in pages is styled from this one sheet, set on
    // the page before its widgets are made. A widget with a sheet of its own
    // is styled again, with all it holds, each time it or a widget around it
    // moves into a new parent, as the card's parts do while the page is put
    // together: that alone cost the first frame tens of milliseconds.
    static const QString sheet =
        QStringLiteral(
            "QLabel#authFieldLabel { font-size: 13px; font-weight: 600; color: #1F2937; }"
            "QLineEdit[authField=\"true\"] { background: #F1F5F9; border: 1px solid #D1D5DB; border-radius: 10px;"
            " padding: 10px 12px 10px 4px; font-size: 14.5px; color: #111827; }"
            "QLineEdit[authField=\"true\"]:focus { background: #FFFFFF; border: 1.6px solid %1; }"
            "QLabel[role=\"error\"] { font-size: 12.5px; color: #DC2626; }"
            "QToolButton[authLink=\"true\"] { font-size: 13px; font-weight: 600; color: %1; border: none; }"
            "#authFormSide { background: %3; }"
            "QScrollArea#authScrollArea { background: transparent; }"
            "#authScrollHolder { background: transparent; }"
            "#authCard { background: #FFFFFF; border: 1px solid #EDE9FE; border-radius: 24px; }"
            "QFrame#authCardBar { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %1, stop:1 #EF4444);"
            " border-radius: 2px; }"
            "QLabel#authCardTitle { font-size: 26px; font-weight: 800; color: #111827; }"
            "QLabel#authCardSubtitle { font-size: 13.5px; color: #6B7280; }"
            "QLabel#authStaffAccess { font-size: 12.5px; font-weight: 600; color: #15803D; }"
            "QLabel#authCopyright { font-size: 12px; color: #6B7280; }"
            "#authPrimaryButton { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %1, stop:1 %2);"
            " border: none; border-radius: 12px; color: white; font-size: 16px; font-weight: 700; }"
            "#authPrimaryButton:hover { background: %2; }"
            "#authPrimaryButton[busy=\"true\"] { background: #9CA3AF; }"
            "#brandLogoCard { background: white; border-radius: 16px; }"
            "QLabel#brandLogoText { font-weight: 800; color: %1; }"
            "#desktopAppBadge { background: rgba(255,255,255,41); border: 1px solid rgba(255,255,255,89);"
            " border-radius: 14px; }"
            "QLabel#desktopAppBadgeText { font-size: 12.5px; font-weight: 700; color: white; background: transparent; }"
            "QLabel#authBrandHeadline { font-size: 38px; font-weight: 800; color: white; }"
            "QLabel#authBrandParagraph { font-size: 15px; color: rgba(255,255,255,217); }"
            "QFrame#authBrandTile { background: rgba(255,255,255,36); border-radius: 9px; }"
            "QLabel#authBrandFeature { font-size: 15px; color: white; }"
            "QLabel#authBrandContact { font-size: 12px; color: rgba(255,255,255,191); }"
            "#authLoadingPage ProgressRing { color: white; }"
            "QLabel#authLoadingTitle { font-size: 18px; font-weight: 600; color: white; }"
            "QLabel#authLoadingHint { font-size: 13px; color: rgba(255,255,255,204); }"
            "#loginErrorBar { background: #FEF2F2; border: 1px solid #FECACA; border-radius: 10px; }"
            "QLabel#loginErrorTitle { font-size: 13px; font-weight: 600; color: #DC2626; background: transparent; }"
            "QLabel#loginErrorDetail { font-size: 12px; color: #6B7280; background: transparent; }"
            "QCheckBox#rememberMe { color: #374151; font-size: 13px; }"
            // The language box and its list as the light theme draws a choice
            // box: the application's sheet would give them the dark theme's
            // fill and text on the light form side.
            "QComboBox#languageBox { background: #FBFBFB; color: #292827; border: 1px solid #E5E5E5;"
            " border-bottom: 1px solid #8A8A8A; border-radius: 4px; padding: 4px 8px; min-height: 22px; }"
            "QComboBox#languageBox:hover { background: #F6F6F6; }"
            "QComboBox#languageBox:focus { background: #FFFFFF; border-bottom: 2px solid %1; }"
            "QComboBox#languageBox::down-arrow { image: url(:/themes/chevron-down-light.png); }"
            "QComboBox#languageBox QAbstractItemView { background: #FFFFFF; color: #292827;"
            " border: 1px solid #E5E5E5; selection-background-color: #EDE9FE; selection-color: #111827; }"
            "#loginTopBar QToolButton:hover { background: rgba(0,0,0,10); }"
            "#loginTopBar QToolButton:pressed { background: rgba(0,0,0,20); }"
            "#sentBox { background: #DCFCE7; border-radius: 12px; }"
            "QLabel#sentAddress { font-weight: 600; color: #14532D; background: transparent; }")
            .arg(QLatin1String(kAccent), QLatin1String(kAccentDark), QLatin1String(kFormSide));
    return sheet;
}

void authstyle::styleAsSignInPage(QWidget* page)
{
    // The palette serves the parts that no rule of the sheet names; the page's child widgets take
    // up both.
    page->setPalette(AppTheme::palette(false));
    page->setStyleSheet(styleSheet());
}

// --- DropShadow ------------------------------------------------------------

DropShadow::DropShadow(QWidget* target, const QColor& color, int blur, int dy, int radius)
    : target_(target), color_(color), blur_(blur), dy_(dy), radius_(radius)
{
    setObjectName(QStringLiteral("dropShadow"));
    // The shadow reaches past its target and may lie over neighbouring widgets, so clicks there
    // have to pass through it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    target->installEventFilter(this);
    // Once placed, the shadow is a child of the host and not of its target, so it would outlive
    // the target without this.
    connect(target, &QObject::destroyed, this, &QObject::deleteLater);
    follow();
}

// Records the owner's wish only. The shadow appears when the target is showing as well, which
// follow() decides.
void DropShadow::setShown(bool shown)
{
    shown_ = shown;
    follow();
}

bool DropShadow::eventFilter(QObject* watched, QEvent* event)
{
    // The widgets between target and host count too: when one of them moves, the target moves
    // within the host without getting a Move event of its own.
    const bool followed = watched == target_ || watched == host_
                          || std::any_of(between_.cbegin(), between_.cend(),
                                         [watched](const QPointer<QWidget>& w) { return w == watched; });
    if (followed) {
        switch (event->type()) {
        case QEvent::ParentChange:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ZOrderChange: follow(); break;
        default: break;
        }
    }
    // The shadow only observes; false lets the event go on to the widget it was meant for.
    return false;
}

// Finds the host, moves the event filters to the present chain of widgets, then sets place,
// stacking and visibility. It runs on each followed event, so it must give the same result when
// nothing has changed.
void DropShadow::follow()
{
    // Events of the host can still arrive after the target is gone, until the deferred deletion of
    // the shadow takes place.
    if (!target_)
        return;
    QWidget* parent = target_->parentWidget();
    if (!parent) {
        // Until the target has a place, the shadow waits inside it, hidden.
        if (parentWidget() != target_.data()) {
            setParent(target_);
            hide();
        }
        return;
    }
    // The shadow reaches beyond its target, so it lives in the nearest
    // ancestor with room for it: in a holder laid tight around the target it
    // would be cut at the target's own edges. It stays inside a scroll area's
    // content (and a window), and follows what lies between.
    QRect reach = target_->geometry().adjusted(-blur_, -blur_, blur_, blur_ + dy_);
    // `reach` starts in the parent's coordinates. With blur 24 and offset 6, a target at (32, 300)
    // of 296 by 50 gives (8, 276) and 344 by 104; the extra 6 at the bottom makes room for the
    // offset.
    QWidget* host = parent;
    QWidget* below = target_;
    QList<QPointer<QWidget>> between;
    // Tells whether a widget is the content of a scroll area: its parent must be the very viewport
    // of the area above it, not just some other child of that area.
    const auto scrolled = [](QWidget* w) {
        QWidget* viewport = w->parentWidget();
        auto* area = viewport ? qobject_cast<QAbstractScrollArea*>(viewport->parentWidget()) : nullptr;
        return area && area->viewport() == viewport;
    };
    // Climbs until the shadow fits. If a window, a widget without a parent or a scroll area's
    // content ends the climb first, the shadow is cut at that widget's edges.
    while (!host->rect().contains(reach) && !host->isWindow() && host->parentWidget() && !scrolled(host)) {
        // Has to come before the step up, since the position of `host` is in its parent's
        // coordinates. A holder at (24, 24) turns a left edge of 8 into 32.
        reach.translate(host->pos());
        between.append(host);
        below = host;
        host = host->parentWidget();
    }
    // Widgets that have left the chain are no longer watched. One that has become the host keeps
    // its filter, as it is still followed.
    for (const QPointer<QWidget>& w : std::as_const(between_))
        if (w && !between.contains(w) && w != host)
            w->removeEventFilter(this);
    if (host_ && host_ != host && !between.contains(host_.data()))
        host_->removeEventFilter(this);
    // Installing a filter again does not double it: Qt moves the existing one to the front.
    for (const QPointer<QWidget>& w : std::as_const(between))
        w->installEventFilter(this);
    host->installEventFilter(this);
    between_ = std::move(between);
    host_ = host;
    // Changing the parent hides a widget, even when it was visible, so this is done only for a new
    // host; the last line of the method shows the shadow again.
    if (parentWidget() != host)
        setParent(host);
    setGeometry(reach);
    // Stacking works among siblings only, so the shadow goes under the host's own child that is,
    // or holds, the target.
    stackUnder(below);
    // Asked relative to the host, so that the answer is right before the window itself is on the
    // screen, when isVisible would still be false.
    setVisible(shown_ && target_->isVisibleTo(host));
}

void DropShadow::paintEvent(QPaintEvent*)
{
    const qreal ratio = devicePixelRatioF();
    // The picture's size is in device pixels: a shadow of 344 by 104 at ratio 1.5 needs 516 by
    // 156. A move to a screen of another scale therefore asks for a new picture, just as a resize
    // does.
    if (picture_.isNull() || picture_.size() != size() * ratio) {
        // Made after the frame that first shows it, so that the first frame
        // waits for no blur; below a fading or just shown widget that is
        // never seen. In a window whose first frame was a picture of the
        // page, this frame replaces that picture (shadows and all): at once.
        if (window()->property(kFirstFramePaintedProperty).toBool()) {
            makePicture();
        } else if (!pending_) {
            // Several paints may come before the timer fires; the flag keeps them from queueing a
            // picture each.
            pending_ = true;
            // With `this` as its context the call is dropped if the shadow is deleted before it
            // fires.
            QTimer::singleShot(0, this, [this] {
                pending_ = false;
                makePicture();
                update();
            });
        }
        // With no picture yet, nothing is drawn this time. An outdated one is drawn below,
        // stretched to the present size, until the new one replaces it.
        if (picture_.isNull())
            return;
    }
    QPainter(this).drawImage(rect(), picture_);
}

// Leaves the old picture in place when there is no target or no area to draw; otherwise replaces
// it with one for the present size and pixel ratio.
void DropShadow::makePicture()
{
    if (!target_ || size().isEmpty())
        return;
    const qreal ratio = devicePixelRatioF();
    // The toolkit's own drop shadow, of the target's outline alone, rendered
    // once: the same blur as the effect it replaces.
    QGraphicsScene scene(QRectF(QPointF(0, 0), QSizeF(size())));
    // The outline begins at (blur, blur) because follow() lets the shadow reach that far beyond
    // the target's left and top edges.
    QPainterPath outline;
    outline.addRoundedRect(QRectF(blur_, blur_, target_->width(), target_->height()), radius_, radius_);
    auto* shape = scene.addPath(outline, Qt::NoPen, Qt::white);
    auto* effect = new QGraphicsDropShadowEffect;
    effect->setColor(color_);
    effect->setBlurRadius(blur_);
    effect->setOffset(0, dy_);
    // The item takes over the effect as the scene has taken over the item, so both are freed when
    // the scene goes out of scope.
    shape->setGraphicsEffect(effect);
    // Made in device pixels but painted in logical units, through the ratio set next, so that the
    // blur stays sharp on scaled screens.
    QImage picture(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    scene.render(&p, QRectF(QPointF(0, 0), QSizeF(size())), scene.sceneRect());
    // The outline itself is the target's to draw.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    // In this mode the colour given does not count: the area becomes transparent, so no white
    // shape shows through a target that is not opaque or has rounded corners.
    p.fillPath(outline, Qt::black);
    // The painter has to let go of the image before it is moved away.
    p.end();
    picture_ = std::move(picture);
}

// --- WrappedLabel ------------------------------------------------------------

WrappedLabel::WrappedLabel(QWidget* parent) : QLabel(parent)
{
    setWordWrap(true);
}

// Throws away the stored measures when something they depend on has changed. Layouts ask for these
// sizes again and again, and wrapping text to measure it is costly. Any further property that
// changes the size has to join MeasuredOf, or old sizes would go on being returned.
void WrappedLabel::checkMeasuredOf() const
{
    // Measured as the style draws it: its sheet gives the font.
    ensurePolished();
    MeasuredOf now{text(), font(), contentsMargins(), margin(), indent(), frameWidth(), alignment()};
    if (now == of_)
        return;
    of_ = std::move(now);
    // An invalid size stands for "not measured yet" and is what the two hint methods test for; a
    // width of -1 marks an empty height slot.
    hint_ = minimum_ = QSize();
    for (auto& entry : heights_)
        entry = {-1, 0};
}

int WrappedLabel::heightForWidth(int width) const
{
    checkMeasuredOf();
    for (const auto& [w, h] : heights_)
        if (w == width)
            return h;
    const int height = QLabel::heightForWidth(width);
    heights_[nextHeight_] = {width, height};
    // Slots are filled in turn and the index wraps to the first after the last, so the height
    // stored longest ago is the one given up.
    nextHeight_ = (nextHeight_ + 1) % int(std::size(heights_));
    return height;
}

QSize WrappedLabel::sizeHint() const
{
    checkMeasuredOf();
    // Measured at the first request after a change, not when the change is noticed, so a run of
    // changes costs one measurement.
    if (!hint_.isValid())
        hint_ = QLabel::sizeHint();
    return hint_;
}

QSize WrappedLabel::minimumSizeHint() const
{
    checkMeasuredOf();
    if (!minimum_.isValid())
        minimum_ = QLabel::minimumSizeHint();
    return minimum_;
}

QLabel* authFieldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("authFieldLabel"));
    return label;
}

// The same grey as #6B7280 in the sheet, given here in code because the icon is drawn and not
// styled.
QIcon authFieldIcon(char16_t glyph) { return WidgetIcons::glyph(glyph, QColor(0x6B, 0x72, 0x80)); }

QLineEdit* authField(const QString& placeholder, char16_t glyph, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setPlaceholderText(placeholder);
    // A property rather than an object name, which leaves the name free for the caller. It is set
    // before the field is first styled, so no restyling is needed.
    field->setProperty("authField", true);
    field->addAction(authFieldIcon(glyph), QLineEdit::LeadingPosition);
    field->setMinimumHeight(44);
    return field;
}

// --- AuthSplitLayout -------------------------------------------------------

AuthSplitLayout::AuthSplitLayout(QWidget* content, QWidget* topBar, QWidget* parent) : QWidget(parent), topBar_(topBar)
{
    setObjectName(QStringLiteral("authSplitLayout"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    brand_ = new AuthBrandPanel(this);
    auto* side = new QWidget(this);
    side->setObjectName(QStringLiteral("authFormSide"));
    // Has the sheet's background painted across the whole side, behind the top bar and the
    // transparent scroll area.
    side->setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (topBar_)
        column->addWidget(topBar_);

    scroll_ = new QScrollArea(side);
    // The holder grows with the viewport, which gives the stretches around the content their room;
    // when the content is taller than the viewport, the area scrolls instead.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setObjectName(QStringLiteral("authScrollArea"));
    // The holder goes into the scroll area before the content goes into it:
    // each move of a widget into a new parent styles all its widgets again.
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("authScrollHolder"));
    auto* centre = new QVBoxLayout(holder);
    centre->setContentsMargins(24, 24, 24, 24);
    scroll_->setWidget(holder);
    column->addWidget(scroll_, 1);
    // Equal stretches above and below centre the content, and both shrink to nothing when the
    // window is low.
    centre->addStretch(1);
    content->setMaximumWidth(kContentMaxWidth);
    centre->addWidget(content, 0, Qt::AlignHCenter);
    centre->addStretch(1);

    // The two sides share the width 51 to 49, so 1000 pixels become 510 and 490 where the minimum
    // widths allow it. While the panel is hidden the form side gets the whole row.
    row->addWidget(brand_, 51);
    row->addWidget(side, 49);
    // A first answer from the width before any layout has run; resizeEvent corrects it when the
    // real size comes.
    brand_->setVisible(width() >= kSplitWidth);
}

// Reports the decision made from the width, and so is true for a wide layout even while its window
// is not shown yet.
bool AuthSplitLayout::brandPanelVisible() const { return !brand_->isHidden(); }

void AuthSplitLayout::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // At exactly kSplitWidth the panel shows, one pixel less hides it. A panel that has not been
    // shown yet has not made its contents either.
    brand_->setVisible(event->size().width() >= kSplitWidth);
}

// --- AuthCard --------------------------------------------------------------

AuthCard::AuthCard(const QString& title, const QString& subtitle, const QList<QWidget*>& children, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("authCard"));
    // No pointer is kept, as the shadow deletes itself with the card. The last number is the
    // corner radius and has to match the 24px of #authCard in the sheet, or the shadow's corners
    // would part from the card's.
    new DropShadow(this, QColor(0x6D, 0x28, 0xD9, 40), 40, 10, 24);
    setMinimumWidth(360);

    auto* column = new QVBoxLayout(this);
    column_ = column;
    column->setContentsMargins(32, 32, 32, 28);
    column->setSpacing(0);

    auto* bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("authCardBar"));
    bar->setFixedSize(56, 4);
    column->addWidget(bar, 0, Qt::AlignLeading);
    column->addSpacing(26);

    title_ = new WrappedLabel(this);
    title_->setText(title);
    title_->setObjectName(QStringLiteral("authCardTitle"));
    column->addWidget(title_);
    column->addSpacing(6);
    subtitle_ = new WrappedLabel(this);
    subtitle_->setText(subtitle);
    subtitle_->setObjectName(QStringLiteral("authCardSubtitle"));
    column->addWidget(subtitle_);
    column->addSpacing(24);
    // The constructor's children go through the same path as later ones, after the heading and its
    // spacing.
    addChildren(children);
}

void AuthCard::addChildren(const QList<QWidget*>& children) { insertChildren(nullptr, children); }

// Puts the children, in their order, in front of `before`. If that is null or not in the card's
// column, they go to the end.
void AuthCard::insertChildren(QWidget* before, const QList<QWidget*>& children)
{
    int at = before ? column_->indexOf(before) : -1;
    if (at < 0)
        at = column_->count();
    // With `before` at index 7, two children take 7 and 8 and `before` ends up at 9.
    for (QWidget* child : children) {
        // This makes the card the child's parent. A widget that was just never shown counts as
        // hidden too, so the test below also looks for the mark of an explicit hide: a child
        // hidden on purpose stays hidden.
        column_->insertWidget(at++, child);
        // On a card already shown, at once: the layout would show them on a
        // later turn, and a Tab typed meanwhile would pass over them.
        if (isVisible() && !(child->isHidden() && child->testAttribute(Qt::WA_WState_ExplicitShowHide)))
            child->show();
    }
}

// --- AuthCardFooter --------------------------------------------------------

AuthCardFooter::AuthCardFooter(const QString& staffAccess, const QString& copyrightNotice, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addStretch(1);
    // The same green as #15803D for the text beside it in the sheet. The lock is a pixmap, so a
    // change of colour has to be made in both places.
    const QColor green(0x15, 0x80, 0x3D);
    row->addWidget(glyphLabel(kLockGlyph, 12, green, this));
    auto* access = new QLabel(staffAccess, this);
    access->setObjectName(QStringLiteral("authStaffAccess"));
    row->addWidget(access);
    row->addStretch(1);
    column->addLayout(row);
    auto* copyright = new WrappedLabel(this);
    copyright->setText(copyrightNotice);
    copyright->setObjectName(QStringLiteral("authCopyright"));
    copyright->setAlignment(Qt::AlignCenter);
    column->addWidget(copyright);
}

// --- AuthPrimaryButton -----------------------------------------------------

AuthPrimaryButton::AuthPrimaryButton(const QString& label, QWidget* parent) : QPushButton(label, parent), label_(label)
{
    setObjectName(QStringLiteral("authPrimaryButton"));
    setFixedHeight(50);
    setCursor(Qt::PointingHandCursor);
    // The ring is a child of the button but in no layout, so setBusy places it by hand. It is made
    // before the shadow, and hidden until the button is busy.
    ring_ = new ProgressRing(this, 22);
    ring_->hide();
    shadow_ = new DropShadow(this, QColor(0x6D, 0x28, 0xD9, 80), 24, 6, 12);
}

void AuthPrimaryButton::setBusy(bool busy)
{
    // Repeated calls with the same state end here and cost no restyling.
    if (busy_ == busy)
        return;
    busy_ = busy;
    // A disabled button takes no clicks or keys, so the same form cannot be sent from it again
    // while the work runs.
    setEnabled(!busy);
    // The text makes way for the ring; `label_` keeps it for the return.
    setText(busy ? QString() : label_);
    ring_->setVisible(busy);
    // Centres the ring of 22 pixels: in a button of 296 by 50 it goes to (137, 14).
    ring_->move((width() - 22) / 2, (height() - 22) / 2);
    // Grey and flat while busy: the sheet's busy rule, read again.
    setProperty("busy", busy);
    // A sheet rule that depends on a property is not looked up again when the property changes.
    // Removing and applying the style forces it, and this has to follow the change of "busy"
    // above.
    style()->unpolish(this);
    style()->polish(this);
    shadow_->setShown(!busy);
    update();
}

void AuthPrimaryButton::setLabel(const QString& label)
{
    label_ = label;
    // While busy the new label is just stored; setBusy(false) puts it on the button.
    if (!busy_)
        setText(label_);
}

// --- brand ------------------------------------------------------------------

BrandLogoCard::BrandLogoCard(int logoHeight, QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("brandLogoCard"));
    new DropShadow(this, QColor(0, 0, 0, 70), 24, 6, 16);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(18, 14, 18, 14);
    auto* logo = new QLabel(this);
    QPixmap pixmap(QStringLiteral(":/assets/img/morquent_logo.png"));
    if (!pixmap.isNull()) {
        // Scaling by height keeps the proportions, so the card's width follows from the image.
        logo->setPixmap(pixmap.scaledToHeight(logoHeight, Qt::SmoothTransformation));
    } else {
        // Without the image asset: the word mark in the brand colours.
        logo->setText(QStringLiteral("Morquent"));
        logo->setObjectName(QStringLiteral("brandLogoText"));
        // Its size follows the logo's height: the one rule of its own.
        logo->setStyleSheet(QStringLiteral("font-size: %1px;").arg(qMax(14, logoHeight / 3)));
        // Gives the card the same height as with the image. At a height of 87 the word mark is 29
        // pixels (87 / 3); below 42 the floor of 14 applies.
        logo->setFixedHeight(logoHeight);
    }
    layout->addWidget(logo);
}

DesktopAppIdentity::DesktopAppIdentity(int size, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    // The logo takes about two thirds of the given size: 132 makes it 87 pixels high, the fraction
    // being cut off.
    column->addWidget(new BrandLogoCard(int(size * 0.66), this), 0, Qt::AlignLeading);
    auto* badge = new QFrame(this);
    badge->setObjectName(QStringLiteral("desktopAppBadge"));
    auto* row = new QHBoxLayout(badge);
    row->setContentsMargins(12, 5, 14, 5);
    row->setSpacing(7);
    row->addWidget(glyphLabel(kMonitorGlyph, 15, Qt::white, badge));
    auto* text = new QLabel(QStringLiteral("Desktop App for Windows"), badge);
    text->setObjectName(QStringLiteral("desktopAppBadgeText"));
    row->addWidget(text);
    column->addWidget(badge, 0, Qt::AlignLeading);
}

// Reads both variables at each call; a default stands in when its variable is not set.
QString AuthBrandPanel::contactLine()
{
    const QString mail = qEnvironmentVariable("MORQUENT_SUPPORT_EMAIL", QStringLiteral("support@morquent.example"));
    const QString web = qEnvironmentVariable("MORQUENT_WEB_DOMAIN", QStringLiteral("morquent.example"));
    return mail + QStringLiteral("  \u00B7  ") + web;
}

AuthBrandPanel::AuthBrandPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("authBrandPanel"));
    // Only the empty column is made here; fill() adds to it when the panel first shows, so a
    // window too narrow for the panel does not pay for its contents.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(44, 44, 44, 32);
    column->setSpacing(0);
}

void AuthBrandPanel::fill()
{
    // The panel shows again each time the window grows past the split width; without this guard
    // its contents would be added a second time.
    if (filled_)
        return;
    filled_ = true;
    // The cast holds because the constructor installs a QVBoxLayout and nothing here replaces it.
    auto* column = static_cast<QVBoxLayout*>(layout());
    column->addWidget(new DesktopAppIdentity(132, this), 0, Qt::AlignLeading);
    // Shares the spare height with the stretch of 3 before the contact line: of 100 spare pixels,
    // 40 go here and 60 there.
    column->addStretch(2);
    // The panel's texts are English in every language; in a right-to-left
    // layout they start at the right like the Arabic around them.
    auto* headline = new WrappedLabel(this);
    bidi::setText(headline, QStringLiteral("Point of sale that works offline"));
    headline->setObjectName(QStringLiteral("authBrandHeadline"));
    column->addWidget(headline);
    column->addSpacing(18);
    auto* paragraph = new WrappedLabel(this);
    bidi::setText(paragraph, QStringLiteral("Keep selling with or without internet. Everything syncs to your "
                                            "business automatically when you are back online."));
    paragraph->setMaximumWidth(460);
    paragraph->setObjectName(QStringLiteral("authBrandParagraph"));
    column->addWidget(paragraph);
    column->addSpacing(28);
    const std::pair<char16_t, const char*> features[] = {
        {kSyncGlyph, "Offline to online syncing"},
        {kCartGlyph, "Fast POS with barcode search and product tiles"},
        {kChartGlyph, "Sales, stock and reports in one place"},
    };
    for (const auto& [glyph, text] : features) {
        auto* row = new QHBoxLayout;
        row->setSpacing(14);
        auto* tile = new QFrame(this);
        tile->setFixedSize(34, 34);
        tile->setObjectName(QStringLiteral("authBrandTile"));
        auto* tileLayout = new QHBoxLayout(tile);
        // Margins of 9 on each side leave 16 of the tile's 34 pixels, just the size of the icon.
        tileLayout->setContentsMargins(9, 9, 9, 9);
        tileLayout->addWidget(glyphLabel(glyph, 16, Qt::white, tile));
        row->addWidget(tile);
        auto* label = new QLabel(this);
        bidi::setText(label, QLatin1String(text));
        label->setObjectName(QStringLiteral("authBrandFeature"));
        // The stretch gives the text the rest of the row, so the tiles stay lined up at the
        // starting edge whatever the length of the texts.
        row->addWidget(label, 1);
        column->addLayout(row);
        column->addSpacing(14);
    }
    column->addStretch(3);
    auto* contact = new QLabel(this);
    bidi::setText(contact, contactLine());
    contact->setObjectName(QStringLiteral("authBrandContact"));
    column->addWidget(contact);
}

void AuthBrandPanel::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The panel's words and pictures are made as it first shows, so that the
    // window's first frame holds them: made after it, they popped in a frame
    // or two later, and the keys typed meanwhile waited for them.
    fill();
}

void AuthBrandPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Filled over the whole rectangle and not just the exposed part, so the colours stay fixed to
    // the panel when only a piece of it is repainted.
    p.fillRect(rect(), brandGradient(rect()));
}

// The brand panel's gradient spread over this widget's own area, so the colours fall in the same
// proportions at a different size.
void AuthGradientBackground::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), brandGradient(rect()));
}

#include "moc_auth_layout.cpp"
