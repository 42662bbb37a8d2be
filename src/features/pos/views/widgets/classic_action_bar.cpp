/*
 * Builds a scrolling row of sale buttons beside a painted total, and tightens the row in steps
 * until it fits the width the total leaves. Buttons, looks and labels live in three hashes keyed
 * by the same role names, so a role has to be added before it can be styled, labelled or
 * connected. New inputs set labels, visibility, the badge and the total first, and then the fit
 * runs, because it measures all of them. A resize runs the same fit again, and the held count's
 * badge is placed by hand after it.
 */
#include "features/pos/views/widgets/classic_action_bar.h"

#include "core/theme/contrast.h"
#include "core/theme/glyphs.h"
#include "features/pos/views/widgets/pos_view_helpers.h"
#include "features/pos/views/widgets/steady_label.h"
#include "generated/l10n/s.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>

#include <algorithm>
#include <optional>

namespace {
// The total payable: its title in bold and the figure large, heavy and green
// on one baseline. Painted here: as rich text, every new figure (every scan)
// parsed a document and laid it out twice, for the size and for the paint.
class PayableTotalLabel : public SteadyLabel
{
public:
    explicit PayableTotalLabel(QWidget* parent) : SteadyLabel(parent) { setTextFormat(Qt::PlainText); }

    // The space joining the two parts belongs to the title, so the title's measured width already
    // holds the gap. Old measures are dropped before setFigure is called, so a size asked for from
    // then on comes from the new texts; unchanged texts keep them.
    void setParts(const QString& title, const QString& figure)
    {
        const QString spaced = title + QLatin1Char(' ');
        if (spaced != title_ || figure != figure_)
            measured_.reset();
        title_ = spaced;
        figure_ = figure;
        setFigure(title_ + figure_);
    }
    QSize sizeHint() const override
    {
        // Uses the whole-pixel measures: a title of 90 and a figure of 60 with no margins ask for
        // 150.
        const Measures& m = measures();
        const QMargins margins = contentsMargins();
        return QSize(m.titleWidth + m.figureWidth + margins.left() + margins.right(),
                     m.ascent + m.descent + margins.top() + margins.bottom());
    }
    // As the minimum equals the hint, a narrow bar takes its width from the scrolling row and not
    // from the total.
    QSize minimumSizeHint() const override { return sizeHint(); }
    // Green, as light as it takes to read on the bar in the dark theme.
    QColor figureColour() const { return readableOn(QColor(0x10, 0x7C, 0x10), palette().color(QPalette::Window)); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const Measures& m = measures();
        // Held as QRectF because its right() is the true edge, where QRect's right() is one pixel
        // less.
        const QRectF inside = contentsRect();
        const qreal height = m.ascentF + m.descentF;
        // Centres the line's full height, then goes down by the ascent. With 40 high inside,
        // ascent 18 and descent 6, the baseline is 8 + 18 = 26 below the top.
        const qreal baseline = inside.top() + (inside.height() - height) / 2 + m.ascentF;
        // At the trailing end, the title first in reading order.
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        // Left to right with the right edge at 200, title 90 and figure 60, the title starts at 50
        // and the figure at 140. Right to left with the left edge at 0, the figure starts at 0 and
        // the title at 60.
        const qreal start = rtl ? inside.left() : inside.right() - m.titleWidthF - m.figureWidthF;
        const qreal titleX = rtl ? start + m.figureWidthF : start;
        const qreal figureX = rtl ? start : start + m.titleWidthF;
        painter.setFont(titleFont());
        painter.setPen(palette().color(foregroundRole()));
        painter.drawText(QPointF(titleX, baseline), title_);
        painter.setFont(figureFont());
        painter.setPen(figureColour());
        painter.drawText(QPointF(figureX, baseline), figure_);
    }
    void changeEvent(QEvent* event) override
    {
        // Both part fonts derive from the widget's font, so measures taken before the change no
        // longer match what is painted.
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            measured_.reset();
        SteadyLabel::changeEvent(event);
    }

private:
    // The two parts' widths and the line's height, in whole pixels for the
    // size and exact for the paint; measured once per text and font, since
    // the bar asks for its size several times a scan.
    struct Measures {
        int titleWidth = 0, figureWidth = 0, ascent = 0, descent = 0;
        qreal titleWidthF = 0, figureWidthF = 0, ascentF = 0, descentF = 0;
    };
    // Fills the cache on first use after a reset, even from const callers such as sizeHint. The
    // reference points into measured_, so don't hold it across setParts or a font change.
    const Measures& measures() const
    {
        if (!measured_) {
            const QFontMetrics titles(titleFont());
            const QFontMetrics figures(figureFont());
            const QFontMetricsF titlesF(titleFont());
            const QFontMetricsF figuresF(figureFont());
            Measures m;
            m.titleWidth = titles.horizontalAdvance(title_);
            m.figureWidth = figures.horizontalAdvance(figure_);
            // The parts share a baseline, so the line needs the larger ascent and the larger
            // descent, which may come from different fonts.
            m.ascent = std::max(titles.ascent(), figures.ascent());
            m.descent = std::max(titles.descent(), figures.descent());
            m.titleWidthF = titlesF.horizontalAdvance(title_);
            m.figureWidthF = figuresF.horizontalAdvance(figure_);
            m.ascentF = std::max(titlesF.ascent(), figuresF.ascent());
            m.descentF = std::max(titlesF.descent(), figuresF.descent());
            measured_ = m;
        }
        return *measured_;
    }
    QFont titleFont() const
    {
        QFont f = font();
        f.setBold(true);
        return f;
    }
    QFont figureFont() const
    {
        QFont f = font();
        // A fixed pixel size: the figure follows the widget's font in family but not in size.
        f.setPixelSize(20);
        f.setWeight(QFont::Black);
        return f;
    }

    QString title_;
    QString figure_;
    mutable std::optional<Measures> measured_;
};
} // namespace

ClassicActionBar::ClassicActionBar(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("classicActionBar"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(10, 6, 10, 6);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the row widen to the viewport when there is room to spare; the stretch at its end takes
    // up the excess.
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Made without a parent; the scroll area takes ownership in setWidget, which is called once
    // the row has its layout.
    row_ = new QWidget;
    auto* row = new QHBoxLayout(row_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto separator = [&] {
        auto* line = new QFrame(row_);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        row->addWidget(line);
    };
    row->addWidget(add(QStringLiteral("cancel"), u'\uE711', QStringLiteral("#c42b1c"), false));
    separator();
    for (auto [role, glyph, color] : std::initializer_list<std::tuple<const char*, char16_t, const char*>>{
             {"draft", u'\uEFB6', "#5c2d91"}, {"quotation", u'\uF067', "#0063b1"}, {"suspend", u'\uE769', "#ca5010"},
             {"credit", u'\uE8C7', "#8e562e"}, {"card", u'\uE8C7', "#004e8c"}, {"hold", u'\uE71A', "#486860"},
             {"held", u'\uE81C', "#486860"}, {"recent", u'\uE81C', "#567c73"}})
        row->addWidget(add(QString::fromLatin1(role), glyph, QString::fromLatin1(color), false));
    separator();
    row->addWidget(add(QStringLiteral("multiplePay"), u'\uE8C7', QStringLiteral("#0078d4"), true));
    row->addWidget(add(QStringLiteral("cash"), u'\uE8C7', QStringLiteral("#107c10"), true));
    overdue_ = new QLabel(row_);
    overdue_->setObjectName(QStringLiteral("overdueNote"));
    overdue_->setStyleSheet(QStringLiteral("color: #c42b1c; font-weight: bold;"));
    row->addWidget(overdue_);
    row->addStretch();
    scroll->setWidget(row_);
    // Taken once, when the buttons are already in the row; later restyling does not change this
    // height.
    scroll->setFixedHeight(row_->sizeHint().height() + 14);
    outer->addWidget(scroll, 1);
    // A child of the row but not in its layout, so it takes no room there and has to be sized and
    // moved by hand.
    heldBadge_ = new QLabel(row_);
    heldBadge_->setObjectName(QStringLiteral("heldBadge"));
    heldBadge_->setAlignment(Qt::AlignCenter);
    heldBadge_->setStyleSheet(QStringLiteral("background: #c42b1c; color: white; border-radius: 8px; font-size: 10px;"
                                             " padding: 0 4px;"));
    heldBadge_->hide();
    // The layout can move the held button after a fit has finished; watching it lets the badge
    // follow.
    buttons_.value(QStringLiteral("held"))->installEventFilter(this);
    total_ = new PayableTotalLabel(this);
    total_->setObjectName(QStringLiteral("totalPayable"));
    total_->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    outer->addWidget(total_, 0, Qt::AlignTrailing | Qt::AlignVCenter);

    // Each click is passed straight on as the bar's own signal. The role must already be in
    // buttons_, since operator[] would insert a null button for an unknown one.
    connect(buttons_[QStringLiteral("cancel")], &QPushButton::clicked, this, &ClassicActionBar::cancelRequested);
    connect(buttons_[QStringLiteral("draft")], &QPushButton::clicked, this, &ClassicActionBar::draftRequested);
    connect(buttons_[QStringLiteral("quotation")], &QPushButton::clicked, this, &ClassicActionBar::quotationRequested);
    connect(buttons_[QStringLiteral("suspend")], &QPushButton::clicked, this, &ClassicActionBar::suspendRequested);
    connect(buttons_[QStringLiteral("credit")], &QPushButton::clicked, this, &ClassicActionBar::creditRequested);
    connect(buttons_[QStringLiteral("card")], &QPushButton::clicked, this, &ClassicActionBar::cardRequested);
    connect(buttons_[QStringLiteral("hold")], &QPushButton::clicked, this, &ClassicActionBar::holdRequested);
    connect(buttons_[QStringLiteral("held")], &QPushButton::clicked, this, &ClassicActionBar::heldRequested);
    connect(buttons_[QStringLiteral("recent")], &QPushButton::clicked, this, &ClassicActionBar::recentRequested);
    connect(buttons_[QStringLiteral("multiplePay")], &QPushButton::clicked, this, &ClassicActionBar::multiplePayRequested);
    connect(buttons_[QStringLiteral("cash")], &QPushButton::clicked, this, &ClassicActionBar::cashRequested);
    // Comes last because it reaches the buttons, both notes and the total. With the default inputs
    // only held and recent are enabled.
    setInputs(Inputs());
}

QPushButton* ClassicActionBar::add(const QString& role, char16_t glyph, const QString& color, bool filled)
{
    auto* b = new QPushButton(row_);
    b->setObjectName(QStringLiteral("action_") + role);
    b->setCursor(Qt::PointingHandCursor);
    const bool cancel = role == QLatin1String("cancel");
    b->setIcon(posview::icon(glyph, filled ? QColor(Qt::white) : QColor(color), cancel ? 14 : 18));
    // Both hashes are filled before styleButton, which looks the role up in them. The caller puts
    // the returned button into the row.
    buttons_.insert(role, b);
    looks_.insert(role, Look{color, filled});
    styleButton(role, false);
    return b;
}

// Picks one of three looks: outlined for cancel, filled for the payments, flat for the rest.
// Compact changes nothing but the padding.
void ClassicActionBar::styleButton(const QString& role, bool compact)
{
    QPushButton* b = buttons_.value(role);
    const Look look = looks_.value(role);
    if (role == QLatin1String("cancel")) {
        b->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 6px; color: %1;"
                                        " font-weight: bold; padding: %2; }"
                                        " QPushButton:disabled { border-color: palette(mid); color: palette(mid); }")
                             .arg(look.color, compact ? QStringLiteral("6px 6px") : QStringLiteral("6px 12px")));
    } else if (look.filled) {
        // Split into channels so the disabled background can be the same colour at partial
        // opacity: #0078d4 gives rgba(0, 120, 212, 115).
        const QColor c(look.color);
        b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; font-weight: bold; border: none;"
                                        " border-radius: 6px; padding: %5; }"
                                        " QPushButton:disabled { background: rgba(%2, %3, %4, 115); }")
                             .arg(look.color)
                             .arg(c.red())
                             .arg(c.green())
                             .arg(c.blue())
                             .arg(compact ? QStringLiteral("8px 8px") : QStringLiteral("8px 16px")));
    } else {
        // The two-argument arg fills places by number, not position, so the padding goes to %2
        // although it stands first.
        b->setStyleSheet(QStringLiteral("QPushButton { border: none; font-weight: bold; padding: %2; color: palette(text); }"
                                        " QPushButton:hover { color: %1; }"
                                        " QPushButton:disabled { color: rgba(128,128,128,115); }")
                             .arg(look.color, compact ? QStringLiteral("4px 3px") : QStringLiteral("4px 8px")));
    }
}

void ClassicActionBar::setInputs(const Inputs& in)
{
    const S& s = S::of(this);
    // Stores the label without showing it; applyLabels, reached through fitToWidth, decides
    // whether the button shows the text or its icon alone.
    auto set = [&](const QString& role, const QString& text, bool shown, bool enabled) {
        QPushButton* b = buttons_[role];
        labels_.insert(role, text);
        b->setVisible(shown);
        b->setEnabled(enabled);
    };
    const bool ordinary = in.actionsEnabled;
    // With actions enabled and two overdue invoices, draft and hold can still be pressed, while
    // credit, card, multiplePay and cash cannot.
    const bool finalSale = in.actionsEnabled && in.overdueCount == 0;
    const PosPermissions& p = in.permissions;
    set(QStringLiteral("cancel"), s.posScreen_cancel(), true, ordinary);
    set(QStringLiteral("draft"), s.posActions_draftButton(), p.showDraft(), ordinary);
    set(QStringLiteral("quotation"), s.posActions_quotationButton(), p.showQuotation(), ordinary);
    set(QStringLiteral("suspend"), s.suspendButton(), p.showSuspend(), ordinary);
    set(QStringLiteral("credit"), s.posUi_creditSale(), p.showCredit(), finalSale);
    set(QStringLiteral("card"), s.posActions_quickButton_card(), p.showCard(), finalSale);
    set(QStringLiteral("hold"), s.pos_holdButton(), true, ordinary);
    set(QStringLiteral("held"), s.pos_heldButton(), true, true);
    set(QStringLiteral("recent"), s.posUi_recentTransactions(), true, true);
    set(QStringLiteral("multiplePay"), s.posActions_multiplePayButton(), p.showMultiplePay(), finalSale);
    set(QStringLiteral("cash"), s.posActions_quickButton_cash(), p.showCash(), finalSale);
    buttons_[QStringLiteral("hold")]->setToolTip(s.pos_holdTooltip());
    buttons_[QStringLiteral("held")]->setToolTip(s.pos_heldTooltip());
    overdue_->setVisible(in.overdueCount > 0);
    overdue_->setText(s.pos_overdueNote(in.overdueCount));
    heldBadge_->setVisible(in.heldCount > 0);
    heldBadge_->setText(QString::number(in.heldCount));
    // No layout sizes the badge, so it takes its new text's size here, before the fit adds its
    // width to the held button.
    heldBadge_->adjustSize();
    // Set before the fit, which subtracts the total's width from the room for the row.
    static_cast<PayableTotalLabel*>(total_)->setParts(s.posActions_totalPayable(), in.totalText);
    fitToWidth();
}

// Level 0 is roomy, level 1 only tightens padding and spacing, and levels 2 to 6 also take the
// labels off one to five buttons.
void ClassicActionBar::applyFitLevel(int level)
{
    const bool compact = level > 0;
    // Style sheets are set again only on the first call (level -1) or when crossing between roomy
    // and compact: 0 to 1 restyles, 1 to 4 does not.
    if (fitLevel_ < 0 || (fitLevel_ > 0) != compact) {
        for (auto it = buttons_.cbegin(); it != buttons_.cend(); ++it)
            styleButton(it.key(), compact);
        row_->layout()->setSpacing(compact ? 2 : 6);
    }
    // Stored first, since applyLabels reads it.
    fitLevel_ = level;
    applyLabels();
}

void ClassicActionBar::applyLabels()
{
    // Past the tighter spacing, the rarer actions give up their labels one by
    // one, in the bar's order; the tooltip still names them. The till's own
    // steps (hold, held, recent) and the payments keep theirs.
    static const char* const kShortened[] = {"draft", "quotation", "suspend", "credit", "card"};
    // Levels 0 and 1 give 0; level 3 gives 2, so draft and quotation show icons only.
    const int iconsOnly = qMax(0, fitLevel_ - 1);
    for (auto it = labels_.cbegin(); it != labels_.cend(); ++it)
        buttons_.value(it.key())->setText(it.value());
    for (int i = 0; i < int(std::size(kShortened)); ++i) {
        const QString role = QString::fromLatin1(kShortened[i]);
        QPushButton* b = buttons_.value(role);
        const QString label = labels_.value(role);
        b->setText(i < iconsOnly ? QString() : label);
        if (i < iconsOnly)
            b->setToolTip(label);
        else if (b->toolTip() == label)
            b->setToolTip(QString());
    }
    if (QPushButton* held = buttons_.value(QStringLiteral("held"))) {
        // Room for the half of the count that sits on the button, so the
        // centred label moves clear of it.
        held->setMinimumWidth(0);
        // A button hinting 70 with a badge 16 wide gets at least 86. Its centred label then has 8
        // more pixels on each side, the half of the badge that lies over it. isVisibleTo also
        // answers correctly while the bar itself is not on screen yet.
        held->setMinimumWidth(heldBadge_->isVisibleTo(this) ? held->sizeHint().width() + heldBadge_->width() : 0);
    }
    // The layout remembers its size hint; forgetting it makes the next fit step measure the labels
    // just set.
    row_->layout()->invalidate();
}

void ClassicActionBar::fitToWidth()
{
    // Restyling and relabelling can lead to a resize that calls back in here; the flag ends such a
    // nested call at once.
    if (fitting_)
        return;
    fitting_ = true;
    auto* outer = layout();
    const QMargins m = outer->contentsMargins();
    // A bar 1000 wide with margins of 10, spacing 6 and a total of 200 leaves 774. In a very
    // narrow bar this can be negative, which no level fits.
    const int room = width() - m.left() - m.right() - outer->spacing() - total_->sizeHint().width();
    // What the row's width depends on; the same as last time keeps the
    // level found then, so that a sale's every change costs no restyling.
    QString shape = QString::number(room) + QLatin1Char('|') + heldBadge_->text()
                    + QLatin1Char(heldBadge_->isVisibleTo(this) ? '1' : '0') + overdue_->text()
                    + QLatin1Char(overdue_->isVisibleTo(this) ? '1' : '0');
    // Each role adds its visibility and its label, so a changed permission or language also leads
    // to a new fit.
    for (auto it = labels_.cbegin(); it != labels_.cend(); ++it)
        shape += QLatin1Char('|') + it.key() + QLatin1Char(buttons_.value(it.key())->isVisibleTo(this) ? '1' : '0')
                 + it.value();
    if (shape == fitShape_ && fitLevel_ >= 0) {
        applyLabels();
    } else {
        fitShape_ = shape;
        // The 5 matches the number of roles in kShortened; a role added there needs this raised
        // too, or its label is never given up.
        constexpr int kLevels = 2 + 5;
        int level = 0;
        // Starts from the roomiest level each time, so labels come back when the room grows. With
        // 774 of room and row widths of 900, 800 and 760, it stops at level 2.
        for (; level < kLevels; ++level) {
            applyFitLevel(level);
            if (row_->layout()->sizeHint().width() <= room)
                break;
        }
        // Even the tightest level is too wide: it stays, and the row scrolls sideways.
        if (level == kLevels)
            applyFitLevel(kLevels - 1);
    }
    placeHeldBadge();
    fitting_ = false;
}

void ClassicActionBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitToWidth();
}

bool ClassicActionBar::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed; the base class's result is returned, so the button still handles
    // it.
    if (watched == buttons_.value(QStringLiteral("held"))
        && (event->type() == QEvent::Move || event->type() == QEvent::Resize
            || event->type() == QEvent::LayoutDirectionChange))
        placeHeldBadge();
    return QWidget::eventFilter(watched, event);
}

void ClassicActionBar::placeHeldBadge()
{
    QPushButton* held = buttons_.value(QStringLiteral("held"));
    if (!held || !heldBadge_)
        return;
    const QSize badge = heldBadge_->size();
    // The outer corner is the right edge, or the left one in right-to-left layouts. Both positions
    // are in the row's coordinates, as button and badge share that parent.
    const int corner = held->isRightToLeft() ? held->x() : held->x() + held->width();
    // Centres the badge on the corner but keeps it within the row: a button at 300, 86 wide, has
    // its corner at 386, so a badge 16 wide goes to 378.
    const int x = qBound(0, corner - badge.width() / 2, qMax(0, row_->width() - badge.width()));
    const int y = qMax(0, held->y() - badge.height() / 2);
    heldBadge_->move(x, y);
    heldBadge_->raise();
}

// The cast holds because the constructor makes total_ as a PayableTotalLabel; replacing it with
// another SteadyLabel would break this and setInputs.
QColor ClassicActionBar::totalFigureColour() const { return static_cast<PayableTotalLabel*>(total_)->figureColour(); }

#include "moc_classic_action_bar.cpp"
