#include "features/auth/views/auth_layout.h"

#include "core/widgets/bidi_text.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/widget_icons.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr char16_t kLockGlyph = 0xe897;
constexpr char16_t kMonitorGlyph = 0xe30c;
constexpr char16_t kSyncGlyph = 0xe627;
constexpr char16_t kCartGlyph = 0xe8cc;
constexpr char16_t kChartGlyph = 0xe26b;

QLabel* glyphLabel(char16_t glyph, int px, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(WidgetIcons::glyph(glyph, color).pixmap(px, px));
    label->setFixedSize(px, px);
    return label;
}

QGraphicsDropShadowEffect* shadow(QWidget* owner, const QColor& color, int blur, int dy)
{
    auto* effect = new QGraphicsDropShadowEffect(owner);
    effect->setColor(color);
    effect->setBlurRadius(blur);
    effect->setOffset(0, dy);
    return effect;
}

QLinearGradient brandGradient(const QRectF& r)
{
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0.0, QColor(0x6D, 0x28, 0xD9));
    g.setColorAt(0.55, QColor(0x1E, 0x3A, 0x8A));
    g.setColorAt(1.0, QColor(0xBE, 0x18, 0x5D));
    return g;
}

} // namespace

QLabel* authFieldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("authFieldLabel"));
    label->setStyleSheet(QStringLiteral("font-size: 13px; font-weight: 600; color: #1F2937;"));
    return label;
}

QIcon authFieldIcon(char16_t glyph) { return WidgetIcons::glyph(glyph, QColor(0x6B, 0x72, 0x80)); }

QString authFieldDecoration()
{
    return QStringLiteral("QLineEdit { background: #F1F5F9; border: 1px solid #D1D5DB; border-radius: 10px;"
                          " padding: 10px 12px 10px 4px; font-size: 14.5px; color: #111827; }"
                          "QLineEdit:focus { background: #FFFFFF; border: 1.6px solid %1; }")
        .arg(QLatin1String(authstyle::kAccent));
}

QLineEdit* authField(const QString& placeholder, char16_t glyph, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setPlaceholderText(placeholder);
    field->setStyleSheet(authFieldDecoration());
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
    side->setAttribute(Qt::WA_StyledBackground);
    side->setStyleSheet(QStringLiteral("#authFormSide { background: %1; }").arg(QLatin1String(authstyle::kFormSide)));
    auto* column = new QVBoxLayout(side);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (topBar_)
        column->addWidget(topBar_);

    scroll_ = new QScrollArea(side);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    // The holder goes into the scroll area before the content goes into it:
    // each move of a widget into a new parent styles all its widgets again.
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("authScrollHolder"));
    holder->setStyleSheet(QStringLiteral("#authScrollHolder { background: transparent; }"));
    auto* centre = new QVBoxLayout(holder);
    centre->setContentsMargins(24, 24, 24, 24);
    scroll_->setWidget(holder);
    column->addWidget(scroll_, 1);
    centre->addStretch(1);
    content->setMaximumWidth(kContentMaxWidth);
    centre->addWidget(content, 0, Qt::AlignHCenter);
    centre->addStretch(1);

    row->addWidget(brand_, 51);
    row->addWidget(side, 49);
    brand_->setVisible(width() >= kSplitWidth);
}

bool AuthSplitLayout::brandPanelVisible() const { return !brand_->isHidden(); }

void AuthSplitLayout::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    brand_->setVisible(event->size().width() >= kSplitWidth);
}

// --- AuthCard --------------------------------------------------------------

AuthCard::AuthCard(const QString& title, const QString& subtitle, const QList<QWidget*>& children, QWidget* parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("authCard"));
    setStyleSheet(QStringLiteral("#authCard { background: #FFFFFF; border: 1px solid #EDE9FE; border-radius: 24px; }"));
    setGraphicsEffect(shadow(this, QColor(0x6D, 0x28, 0xD9, 40), 40, 10));
    setMinimumWidth(360);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(32, 32, 32, 28);
    column->setSpacing(0);

    auto* bar = new QFrame(this);
    bar->setFixedSize(56, 4);
    bar->setStyleSheet(QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %1, stop:1 #EF4444);"
                                      " border-radius: 2px;")
                           .arg(QLatin1String(authstyle::kAccent)));
    column->addWidget(bar, 0, Qt::AlignLeading);
    column->addSpacing(26);

    title_ = new QLabel(title, this);
    title_->setObjectName(QStringLiteral("authCardTitle"));
    title_->setWordWrap(true);
    title_->setStyleSheet(QStringLiteral("font-size: 26px; font-weight: 800; color: #111827;"));
    column->addWidget(title_);
    column->addSpacing(6);
    subtitle_ = new QLabel(subtitle, this);
    subtitle_->setObjectName(QStringLiteral("authCardSubtitle"));
    subtitle_->setWordWrap(true);
    subtitle_->setStyleSheet(QStringLiteral("font-size: 13.5px; color: #6B7280;"));
    column->addWidget(subtitle_);
    column->addSpacing(24);
    for (QWidget* child : children)
        column->addWidget(child);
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
    const QColor green(0x15, 0x80, 0x3D);
    row->addWidget(glyphLabel(kLockGlyph, 12, green, this));
    auto* access = new QLabel(staffAccess, this);
    access->setObjectName(QStringLiteral("authStaffAccess"));
    access->setStyleSheet(QStringLiteral("font-size: 12.5px; font-weight: 600; color: #15803D;"));
    row->addWidget(access);
    row->addStretch(1);
    column->addLayout(row);
    auto* copyright = new QLabel(copyrightNotice, this);
    copyright->setObjectName(QStringLiteral("authCopyright"));
    copyright->setAlignment(Qt::AlignCenter);
    copyright->setWordWrap(true);
    copyright->setStyleSheet(QStringLiteral("font-size: 12px; color: #6B7280;"));
    column->addWidget(copyright);
}

// --- AuthPrimaryButton -----------------------------------------------------

AuthPrimaryButton::AuthPrimaryButton(const QString& label, QWidget* parent) : QPushButton(label, parent), label_(label)
{
    setObjectName(QStringLiteral("authPrimaryButton"));
    setFixedHeight(50);
    setCursor(Qt::PointingHandCursor);
    ring_ = new ProgressRing(this, 22);
    ring_->hide();
    restyle();
}

void AuthPrimaryButton::setBusy(bool busy)
{
    if (busy_ == busy)
        return;
    busy_ = busy;
    setEnabled(!busy);
    setText(busy ? QString() : label_);
    ring_->setVisible(busy);
    ring_->move((width() - 22) / 2, (height() - 22) / 2);
    restyle();
}

void AuthPrimaryButton::setLabel(const QString& label)
{
    label_ = label;
    if (!busy_)
        setText(label_);
}

void AuthPrimaryButton::restyle()
{
    if (busy_) {
        setGraphicsEffect(nullptr);
        setStyleSheet(QStringLiteral("#authPrimaryButton { background: #9CA3AF; border: none; border-radius: 12px; color: white; }"));
        return;
    }
    setStyleSheet(QStringLiteral("#authPrimaryButton { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 %1, "
                                 "stop:1 %2); border: none; border-radius: 12px; color: white; font-size: 16px; "
                                 "font-weight: 700; }"
                                 "#authPrimaryButton:hover { background: %2; }")
                      .arg(QLatin1String(authstyle::kAccent), QLatin1String(authstyle::kAccentDark)));
    setGraphicsEffect(shadow(this, QColor(0x6D, 0x28, 0xD9, 80), 24, 6));
}

// --- brand ------------------------------------------------------------------

BrandLogoCard::BrandLogoCard(int logoHeight, QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("brandLogoCard"));
    setStyleSheet(QStringLiteral("#brandLogoCard { background: white; border-radius: 16px; }"));
    setGraphicsEffect(shadow(this, QColor(0, 0, 0, 70), 24, 6));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(18, 14, 18, 14);
    auto* logo = new QLabel(this);
    QPixmap pixmap(QStringLiteral(":/assets/img/morquent_logo.png"));
    if (!pixmap.isNull()) {
        logo->setPixmap(pixmap.scaledToHeight(logoHeight, Qt::SmoothTransformation));
    } else {
        // Without the image asset: the word mark in the brand colours.
        logo->setText(QStringLiteral("Morquent"));
        logo->setStyleSheet(QStringLiteral("font-size: %1px; font-weight: 800; color: %2;")
                                .arg(qMax(14, logoHeight / 3))
                                .arg(QLatin1String(authstyle::kAccent)));
        logo->setFixedHeight(logoHeight);
    }
    layout->addWidget(logo);
}

DesktopAppIdentity::DesktopAppIdentity(int size, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(new BrandLogoCard(int(size * 0.66), this), 0, Qt::AlignLeading);
    auto* badge = new QFrame(this);
    badge->setObjectName(QStringLiteral("desktopAppBadge"));
    badge->setStyleSheet(QStringLiteral("#desktopAppBadge { background: rgba(255,255,255,41); border: 1px solid "
                                        "rgba(255,255,255,89); border-radius: 14px; }"));
    auto* row = new QHBoxLayout(badge);
    row->setContentsMargins(12, 5, 14, 5);
    row->setSpacing(7);
    row->addWidget(glyphLabel(kMonitorGlyph, 15, Qt::white, badge));
    auto* text = new QLabel(QStringLiteral("Desktop App for Windows"), badge);
    text->setStyleSheet(QStringLiteral("font-size: 12.5px; font-weight: 700; color: white; background: transparent;"));
    row->addWidget(text);
    column->addWidget(badge, 0, Qt::AlignLeading);
}

QString AuthBrandPanel::contactLine()
{
    const QString mail = qEnvironmentVariable("MORQUENT_SUPPORT_EMAIL", QStringLiteral("support@morquent.example"));
    const QString web = qEnvironmentVariable("MORQUENT_WEB_DOMAIN", QStringLiteral("morquent.example"));
    return mail + QStringLiteral("  \u00B7  ") + web;
}

AuthBrandPanel::AuthBrandPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("authBrandPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(44, 44, 44, 32);
    column->setSpacing(0);
    column->addWidget(new DesktopAppIdentity(132, this), 0, Qt::AlignLeading);
    column->addStretch(2);
    // The panel's texts are English in every language; in a right-to-left
    // layout they start at the right like the Arabic around them.
    auto* headline = new QLabel(this);
    bidi::setText(headline, QStringLiteral("Point of sale that works offline"));
    headline->setWordWrap(true);
    headline->setStyleSheet(QStringLiteral("font-size: 38px; font-weight: 800; color: white;"));
    column->addWidget(headline);
    column->addSpacing(18);
    auto* paragraph = new QLabel(this);
    bidi::setText(paragraph, QStringLiteral("Keep selling with or without internet. Everything syncs to your "
                                            "business automatically when you are back online."));
    paragraph->setWordWrap(true);
    paragraph->setMaximumWidth(460);
    paragraph->setStyleSheet(QStringLiteral("font-size: 15px; color: rgba(255,255,255,217);"));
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
        tile->setStyleSheet(QStringLiteral("background: rgba(255,255,255,36); border-radius: 9px;"));
        auto* tileLayout = new QHBoxLayout(tile);
        tileLayout->setContentsMargins(9, 9, 9, 9);
        tileLayout->addWidget(glyphLabel(glyph, 16, Qt::white, tile));
        row->addWidget(tile);
        auto* label = new QLabel(this);
        bidi::setText(label, QLatin1String(text));
        label->setStyleSheet(QStringLiteral("font-size: 15px; color: white;"));
        row->addWidget(label, 1);
        column->addLayout(row);
        column->addSpacing(14);
    }
    column->addStretch(3);
    auto* contact = new QLabel(this);
    bidi::setText(contact, contactLine());
    contact->setStyleSheet(QStringLiteral("font-size: 12px; color: rgba(255,255,255,191);"));
    column->addWidget(contact);
}

void AuthBrandPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), brandGradient(rect()));
}

void AuthGradientBackground::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), brandGradient(rect()));
}

#include "moc_auth_layout.cpp"
