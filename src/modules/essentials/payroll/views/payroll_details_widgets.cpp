/*
 * Builds the shared parts of the payroll pages: a page frame, cards with label and value rows, and
 * coloured status labels. detailsFrame() lays out the header and an empty stacked body and hands
 * back the pointers; the page then fills the body, using showRing() while it waits and clearBody()
 * before it adds new content. card() gives the caller a column to put detailRow() widgets in.
 * groupStatus() and paymentStatus() turn a server word into a text and colour that badge() or
 * pill() draws. The widgets belong to their Qt parents, so callers do not delete them.
 */
#include "modules/essentials/payroll/views/payroll_details_widgets.h"

#include "core/navigation/app_navigator.h"
#include "core/widgets/bidi_text.h"
#include "core/widgets/direction_icon.h"
#include "core/widgets/font_scale.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/widget_icons.h"
#include "generated/l10n/s.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace payroll_view {

namespace {
const QColor kGreen("#107c10");
const QColor kRed("#c42b1c");
const QColor kOrange("#ca5010");
const QColor kNeutral("#6b6b6b");
} // namespace

// Matches without regard to case, so "Draft" and "draft" both give the translated word in red. A
// word it does not know is shown as the server sent it, in the neutral colour; a missing one reads
// as unknown.
StatusDisplay groupStatus(const S& s, const std::optional<QString>& status)
{
    if (!status)
        return {s.common_unknown(), kNeutral};
    const QString lower = status->toLower();
    if (lower == QLatin1String("draft"))
        return {s.hrScreens_draft(), kRed};
    if (lower == QLatin1String("final"))
        return {s.hrScreens_final(), kGreen};
    return {*status, kNeutral};
}

// Follows the same rules as groupStatus() with its own words: "PARTIAL" gives the translated text
// in orange.
StatusDisplay paymentStatus(const S& s, const std::optional<QString>& status)
{
    if (!status)
        return {s.common_unknown(), kNeutral};
    const QString lower = status->toLower();
    if (lower == QLatin1String("paid"))
        return {s.payrollGroupDetails_statusPaid(), kGreen};
    if (lower == QLatin1String("partial"))
        return {s.payrollGroupDetails_statusPartial(), kOrange};
    if (lower == QLatin1String("due"))
        return {s.payrollGroupDetails_statusDue(), kRed};
    return {*status, kNeutral};
}

QLabel* badge(const StatusDisplay& status, QWidget* parent)
{
    auto* l = new QLabel(status.text, parent);
    l->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; font-weight: bold; border-radius: 4px; padding: 2px 10px; }")
                         .arg(status.color.name()));
    // Maximum stops a layout from stretching the coloured background wider than the text needs.
    l->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return l;
}

// The background is the status colour at alpha 38 of 255, about 15%, under text in the full
// colour: #107c10 becomes rgba(16, 124, 16, 38).
QLabel* pill(const StatusDisplay& status, QWidget* parent)
{
    auto* l = new QLabel(status.text, parent);
    l->setStyleSheet(QStringLiteral("QLabel { background: rgba(%1, %2, %3, 38); color: %4; font-weight: bold; border-radius: 10px; padding: 2px 10px; }")
                         .arg(status.color.red())
                         .arg(status.color.green())
                         .arg(status.color.blue())
                         .arg(status.color.name()));
    l->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return l;
}

// Zero is a real amount and is formatted; only a missing one gives the "not applicable" text. No
// widget is at hand here, hence the null passed to S::of().
QString money(const MoneyFormat& format, const std::optional<double>& amount)
{
    return amount ? format.format(*amount) : S::of(nullptr).common_notApplicable();
}

// Returns the frame and sets column to the layout the caller fills. When title is given, it
// receives an empty bold label, with a line below it, whose text the caller must set; with null
// the card starts empty.
QFrame* card(QWidget* parent, QVBoxLayout*& column, QLabel** title)
{
    auto* c = new QFrame(parent);
    c->setProperty("card", true);
    c->setFrameShape(QFrame::StyledPanel);
    column = new QVBoxLayout(c);
    column->setContentsMargins(16, 12, 16, 14);
    if (title) {
        *title = new QLabel(c);
        QFont f = (*title)->font();
        f.setBold(true);
        f = scaledFont(f, 1.15);
        (*title)->setFont(f);
        column->addWidget(*title);
        auto* line = new QFrame(c);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        column->addWidget(line);
    }
    return c;
}

QWidget* detailRow(const QString& label, const QString& value, QWidget* parent, const QColor& valueColor, bool bold)
{
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 2, 0, 2);
    // A label aligns by its own text's direction: a server's name ("Transport
    // allowance") or a figure in an Arabic card starts at the right, beside
    // its caption, as the Arabic rows do.
    auto* l = new QLabel(row);
    bidi::setText(l, label);
    l->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    // A fixed caption width makes the values of successive rows start at the same edge; long
    // captions wrap instead of widening it.
    l->setFixedWidth(200);
    l->setProperty("role", "caption");
    l->setWordWrap(true);
    auto* v = new QLabel(row);
    bidi::setText(v, value);
    v->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    v->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->setWordWrap(true);
    // The rules are collected first because a second setStyleSheet() would replace the first.
    // Colour #d13438 with bold gives "color: #d13438;font-weight: bold;", and a plain row gets no
    // style sheet.
    QString style;
    if (valueColor.isValid())
        style += QStringLiteral("color: %1;").arg(valueColor.name());
    if (bold)
        style += QStringLiteral("font-weight: bold;");
    if (!style.isEmpty())
        v->setStyleSheet(QStringLiteral("QLabel { %1 }").arg(style));
    h->addWidget(l);
    h->addWidget(v, 1);
    return row;
}

QLabel* pageTitle(QWidget* parent)
{
    auto* t = new QLabel(parent);
    t->setProperty("role", "title");
    QFont f = t->font();
    f.setBold(true);
    f = scaledFont(f, 1.5);
    t->setFont(f);
    return t;
}

// Has no click action of its own; detailsFrame() connects it.
QPushButton* backButton(QWidget* parent)
{
    auto* b = new QPushButton(parent);
    direction_icon::followBack(b);
    b->setFixedWidth(36);
    return b;
}

// The refresh button comes back without text or action, and commands is an empty row before it for
// the page's own buttons.
DetailsFrame detailsFrame(QWidget* page, ProviderContainer& container)
{
    DetailsFrame f;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 16, 24, 16);
    auto* header = new QHBoxLayout;
    f.back = backButton(page);
    header->addWidget(f.back);
    f.title = pageTitle(page);
    header->addWidget(f.title, 1);
    f.commands = new QHBoxLayout;
    header->addLayout(f.commands);
    f.refresh = new QPushButton(page);
    f.refresh->setIcon(WidgetIcons::glyph(glyphs::kRefresh));
    header->addWidget(f.refresh);
    column->addLayout(header);
    f.body = new QStackedWidget(page);
    column->addWidget(f.body, 1);
    // The click handler keeps this pointer, so the container must outlive the page.
    ProviderContainer* c = &container;
    QObject::connect(f.back, &QPushButton::clicked, page, [c, page] {
        AppNavigator& nav = c->read(appNavigatorProvider);
        // Pops only when this page is on top and another lies beneath it, so a late second click
        // cannot close the page below or empty the navigator.
        if (nav.depth() > 1 && nav.current() == page)
            nav.pop();
    });
    return f;
}

void clearBody(QStackedWidget* body)
{
    while (body->count() > 0) {
        // Index 0 each time, since the remaining pages move down after a removal.
        QWidget* w = body->widget(0);
        body->removeWidget(w);
        // removeWidget() does not delete the page. Deferring the deletion to the event loop lets a
        // handler still running in one of its widgets finish.
        w->deleteLater();
    }
}

void showRing(QStackedWidget* body)
{
    clearBody(body);
    // The stack sizes its page to the full body, so a holder with a layout is needed to keep the
    // ring small and centred.
    auto* holder = new QWidget(body);
    auto* l = new QVBoxLayout(holder);
    l->addWidget(new ProgressRing(holder, 32), 0, Qt::AlignCenter);
    body->addWidget(holder);
}

} // namespace payroll_view
