/*
 * Builds a static page for a feature still to come: a round icon, a heading, a description and a
 * "SOON" pill in one column.
 */
#include "core/widgets/placeholder_screen.h"

#include "generated/phrases.h"
#include "core/widgets/circle_badge.h"
#include "core/widgets/font_scale.h"
#include "core/widgets/pill_badge.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderScreen::PlaceholderScreen(const QString& title, const QIcon& icon, const QString& description, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PlaceholderScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setAlignment(Qt::AlignCenter);
    auto* body = new QWidget(this);
    body->setMaximumWidth(600);
    // The wrapping description could otherwise shrink to a narrow, tall block; between 420 and 600
    // its lines stay readable.
    body->setMinimumWidth(420);
    auto* v = new QVBoxLayout(body);
    v->setSpacing(14);
    v->addWidget(new CircleBadge(icon, std::nullopt, 96, body), 0, Qt::AlignHCenter);
    auto* heading = new QLabel(title, body);
    heading->setObjectName(QStringLiteral("placeholderTitle"));
    heading->setAlignment(Qt::AlignCenter);
    QFont hf = heading->font();
    hf.setBold(true);
    // Scaled from the label's own font, so the heading follows the application's font size.
    hf = scaledFont(hf, 1.6);
    heading->setFont(hf);
    v->addWidget(heading);
    auto* text = new QLabel(description, body);
    text->setObjectName(QStringLiteral("placeholderDescription"));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    v->addWidget(text);
    auto* soon = new PillBadge(l10n::tr(this, QStringLiteral("SOON")), false, body);
    soon->setObjectName(QStringLiteral("soonBadge"));
    QFont sf = soon->font();
    sf.setWeight(QFont::DemiBold);
    sf.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    // PillBadge measures its text with its current font, so the wider letter spacing is counted in
    // its size hint and the pill grows to fit.
    soon->setFont(sf);
    v->addWidget(soon, 0, Qt::AlignHCenter);
    outer->addWidget(body);
}

#include "moc_placeholder_screen.cpp"
