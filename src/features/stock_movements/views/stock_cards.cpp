/*
 * Builds the pieces the details pages are put together from: a framed card whose body layout goes
 * back to the caller, rows of label and value for that body, and a coloured badge. Values and
 * amounts pass through bidi::forLayout with the widget they are shown in, so cards and tables
 * order their text alike. Nothing is remembered between calls.
 */
#include "features/stock_movements/views/stock_cards.h"

#include "core/widgets/bidi_text.h"
#include "core/widgets/font_scale.h"
#include "features/business_details/models/money_format.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QAbstractButton>
#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>

namespace stock_cards {

QFrame* card(QWidget* parent, const QString& title, QVBoxLayout*& body, QWidget* badge)
{
    auto* frame = new QFrame(parent);
    frame->setProperty("card", true);
    frame->setFrameShape(QFrame::StyledPanel);
    // The caller's pointer is overwritten with the frame's own layout. The heading and the line go
    // in first, so rows added later land beneath them.
    body = new QVBoxLayout(frame);
    auto* head = new QHBoxLayout;
    auto* label = new QLabel(title, frame);
    QFont f = label->font();
    f.setBold(true);
    f = scaledFont(f, 1.1);
    label->setFont(f);
    head->addWidget(label);
    head->addStretch();
    // The badge may arrive with another parent: once the heading joins the body's layout, Qt makes
    // it a child of the frame.
    if (badge)
        head->addWidget(badge);
    body->addLayout(head);
    auto* line = new QFrame(frame);
    line->setFrameShape(QFrame::HLine);
    body->addWidget(line);
    return frame;
}

void infoRow(QVBoxLayout* body, const QString& label, const QString& value, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(label, parent));
    row->addStretch();
    // An amount or a number keeps its own order in an Arabic screen, as the
    // tables beside it show it.
    auto* v = new QLabel(bidi::forLayout(value, parent), parent);
    v->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(v);
    body->addLayout(row);
}

QLabel* badge(const QString& text, const QColor& colour, QWidget* parent)
{
    auto* b = new QLabel(text, parent);
    b->setStyleSheet(QStringLiteral("QLabel { color: white; background: %1; border-radius: 8px; padding: 2px 10px; }").arg(colour.name()));
    return b;
}

QString amount(const MoneyFormat& money, double value, const QWidget* where)
{
    return bidi::forLayout(money.format(value), where);
}

void backOnEscape(QWidget* page, QAbstractButton* back)
{
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), page);
    // The key counts only while the focus is on the page or inside it, so Escape in another window
    // does not leave the page.
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    // With the button as the context object, the connection ends when the button is destroyed and
    // the captured pointer is not used after that.
    QObject::connect(escape, &QShortcut::activated, back, [back] {
        if (back->isVisible() && back->isEnabled())
            back->click();
    });
}

} // namespace stock_cards
