#pragma once

#include <QColor>
#include <QString>

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The pieces the product pages (details, stock history, templates) are
// built from.
namespace product_page {
// A framed card with a bold title; its body is handed back.
QFrame* titledCard(QWidget* parent, const QString& title, QVBoxLayout*& body);
// What a chip says of its value; its colours are the theme's, so it reads in light and dark.
enum class ChipTone { Accent, Success, Warning, Danger };
// A rounded label in the tone's colour on a tint of it.
QLabel* chip(const QString& text, ChipTone tone, QWidget* parent);
// The tone's text colour in the theme `w` is drawn in, for texts on the card or page.
QColor toneColour(ChipTone tone, const QWidget* w);
// `colour` as a text colour in the theme `w` is drawn in: on the dark theme's
// cards a dark red or green is lightened until it reads.
QColor readableText(const QColor& colour, const QWidget* w);
// The page's header: a back button, an icon, the title and, below it, a subtitle.
QHBoxLayout* pageHeader(QWidget* page, char16_t glyph, QLabel*& title, QLabel*& subtitle, QPushButton*& back);
// A centred glyph over a bold title and a message: the empty and error views.
QWidget* messageView(QWidget* parent, char16_t glyph, const QColor& colour, const QString& title, const QString& text);
} // namespace product_page
