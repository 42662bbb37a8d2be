/*
 * Lays a translucent sheet with a centred card over the parent widget. The constructor builds the
 * card, fills in its texts through retranslate() and installs the overlay as an event filter on
 * the parent, which is how it follows the parent's size. A language change runs retranslate()
 * again, which also measures the labels anew because other texts may wrap differently.
 */
#include "features/home/views/welcome_overlay_widget_desktop.h"

#include "core/l10n/retranslate.h"
#include "core/theme/app_fonts.h"
#include "core/theme/glyphs.h"
#include "generated/l10n/s.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// Card width and margin leave 450 - 2 * 32 = 386 pixels for the texts. retranslate() measures the
// labels at that width, so it must keep using the same values as the layout.
constexpr int kWelcomeCardWidth = 450;
constexpr int kWelcomeCardMargin = 32;
} // namespace

WelcomeOverlayDesktop::WelcomeOverlayDesktop(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("welcomeOverlay"));
    // Mouse moves have no handler of their own here; this attribute keeps them from passing on to
    // the parent.
    setAttribute(Qt::WA_NoMousePropagation);
    auto* outer = new QVBoxLayout(this);
    auto* card = new QFrame(this);
    card->setObjectName(QStringLiteral("welcomeCard"));
    card->setProperty("card", true);
    card->setFixedWidth(kWelcomeCardWidth);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(kWelcomeCardMargin, kWelcomeCardMargin, kWelcomeCardMargin, kWelcomeCardMargin);
    layout->setSpacing(12);
    auto* icon = new QLabel(card);
    const QColor accent = palette().color(QPalette::Highlight);
    icon->setPixmap(glyphs::icon(u'\uE4F3', accent, 72).pixmap(72, 72));
    icon->setAlignment(Qt::AlignCenter);
    title_ = new QLabel(card);
    title_->setObjectName(QStringLiteral("welcomeTitle"));
    QFont titleFont = AppFonts::font(AppFonts::TextStyle::TitleLarge);
    titleFont.setWeight(QFont::DemiBold);
    title_->setFont(titleFont);
    title_->setAlignment(Qt::AlignCenter);
    title_->setWordWrap(true);
    description_ = new QLabel(card);
    description_->setObjectName(QStringLiteral("welcomeDescription"));
    description_->setAlignment(Qt::AlignCenter);
    description_->setWordWrap(true);
    layout->addWidget(icon);
    layout->addWidget(title_);
    layout->addWidget(description_);
    // Equal stretches above and below keep the card in the middle at any height.
    outer->addStretch();
    outer->addWidget(card, 0, Qt::AlignCenter);
    outer->addStretch();
    retranslate();
    l10n::onLanguageChange(this, [this] { retranslate(); });
    // No layout places the overlay, so it takes the parent's area once here and again at each
    // resize. Without a parent both steps are skipped.
    if (parent) {
        parent->installEventFilter(this);
        setGeometry(parent->rect());
    }
    raise();
}

void WelcomeOverlayDesktop::retranslate()
{
    const S& s = S::of(this);
    title_->setText(s.home_welcome_title());
    description_->setText(s.home_welcome_desc());
    // A centred card is given the height of its unwrapped texts: each text
    // asks for the lines it needs at the card's width, so that a title that
    // wraps is not cut after its first line.
    for (QLabel* text : {title_, description_})
        text->setMinimumHeight(text->heightForWidth(kWelcomeCardWidth - 2 * kWelcomeCardMargin));
}

void WelcomeOverlayDesktop::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QColor background = palette().color(QPalette::Window);
    background.setAlphaF(0.9);
    p.fillRect(rect(), background);
}

// The overlay swallows the pointer: nothing under it can be clicked.
void WelcomeOverlayDesktop::mousePressEvent(QMouseEvent* event) { event->accept(); }
void WelcomeOverlayDesktop::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void WelcomeOverlayDesktop::wheelEvent(QWheelEvent* event) { event->accept(); }

bool WelcomeOverlayDesktop::eventFilter(QObject* watched, QEvent* event)
{
    // The parent already has its new size when this event arrives, so its rect() is current. The
    // event is not consumed, and the parent still handles its own resize.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        raise();
    }
    return QWidget::eventFilter(watched, event);
}

WelcomeOverlayDesktop* buildProfessionalWelcomeOverlayDesktop(QWidget* context)
{
    // A child created under a parent that is already visible stays hidden until it is shown
    // explicitly.
    auto* overlay = new WelcomeOverlayDesktop(context);
    overlay->show();
    return overlay;
}

#include "moc_welcome_overlay_widget_desktop.cpp"
