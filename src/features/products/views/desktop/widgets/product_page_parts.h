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
// A rounded label on a tint of `colour`.
QLabel* chip(const QString& text, const QColor& colour, QWidget* parent);
// The page's header: a back button, an icon, the title and, below it, a subtitle.
QHBoxLayout* pageHeader(QWidget* page, char16_t glyph, QLabel*& title, QLabel*& subtitle, QPushButton*& back);
// A centred glyph over a bold title and a message: the empty and error views.
QWidget* messageView(QWidget* parent, char16_t glyph, const QColor& colour, const QString& title, const QString& text);
} // namespace product_page
