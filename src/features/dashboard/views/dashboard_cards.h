#pragma once

// The dashboard's cards: the eight stat cards of the hero and the read-only
// table cards of what needs attention. They paint their frames, shadows and
// tables themselves: a page of them is built and laid out again on every
// answer and every resize, and per-widget style sheets, shadow effects and a
// widget per cell cost most of that.

#include "features/dashboard/models/dashboard_data.h"

#include <QColor>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPixmap>

#include <functional>
#include <optional>
#include <vector>

class DashboardStatCardsLayout;
class QLabel;
class QPainter;
class QVariantAnimation;

namespace dashboard_paint {
// A card's frame: the theme's card colour, a 1 px border, 12 px corners.
void cardFrame(QPainter& painter, const QRectF& rect, bool dark);
// The colour of the cards' secondary texts (titles, axis labels, empty notes).
QColor faintText(bool dark);
// A glyph of the icon font in `colour`, `size` pixels square at the screen's
// pixel ratio: drawn once, then the same picture for every card and answer.
QPixmap glyph(const QString& name, const QColor& colour, int size);
} // namespace dashboard_paint

using MoneyFormatter = std::function<QString(std::optional<double>)>;

// One figure (its icon a name of the icon font): an icon tile in the accent colour, the title in capitals and
// the value in bold, shrunk as a whole when it does not fit. Its shadow (drawn
// by the grid under it) deepens while the pointer is over it.
class StatsCardDesktop : public QFrame
{
    Q_OBJECT
public:
    StatsCardDesktop(const QString& title, const QString& value, const QString& icon, const QColor& accent,
                     std::function<void()> onTap, QWidget* parent = nullptr);

    bool hovered() const { return hovered_; }
    QString title() const;
    QString value() const;
    // How far the card stands out, from 0 (at rest) to 1 (under the pointer).
    double lift() const { return lift_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // The frame, the icon tile, the title and the value: painted, a card
    // holds no widgets of its own.
    void paintEvent(QPaintEvent* event) override;

private:
    void setHovered(bool hovered);
    // The fonts and heights of the title and the value, from the card's font.
    void measure() const;

    QString title_;
    QString value_;
    QColor accent_;
    QPixmap icon_;
    mutable bool measured_ = false;
    mutable QFont captionFont_, valueFont_;
    mutable int captionHeight_ = 0, valueHeight_ = 0, valueWidth_ = 0;
    QString elidedTitle_;
    int elidedWidth_ = -1;
    QVariantAnimation* liftAnimation_ = nullptr;
    double lift_ = 0;
    std::function<void()> onTap_;
    bool hovered_ = false;
};

// The eight stat cards of the totals, 4, 2 or 1 to a row by the width; the
// server's error about the totals above them when it sent one.
class DashboardStatsGrid : public QWidget
{
    Q_OBJECT
public:
    DashboardStatsGrid(const TotalsData& totals, const MoneyFormatter& money, QWidget* parent = nullptr);

    // Cards per row, as last laid out.
    int columns() const;
    const std::vector<StatsCardDesktop*>& cards() const { return cards_; }
    // The server's error in place of the totals, when it sent one.
    QLabel* errorLabel() const { return error_; }

protected:
    // The cards' shadows, under them.
    void paintEvent(QPaintEvent* event) override;

private:
    DashboardStatCardsLayout* grid_ = nullptr;
    QLabel* error_ = nullptr;
    std::vector<StatsCardDesktop*> cards_;
};

// A column of a table card; a numeric one stands at the right of its share.
struct DashboardTableColumn {
    QString label;
    bool numeric = false;
};

// A cell: its text and the colour it is shown in (none: the text colour);
// for a pill, the status as the server sent it (empty: none).
struct DashboardTableCell {
    QString text;
    std::optional<QColor> color = {};
    bool pill = false;
};
using DashboardTableRow = std::vector<DashboardTableCell>;

class DashboardTable;

// A titled card with at most `rowLimit` rows of a read-only table, or the
// empty-table text when there are none. A status cell shows on a red pill
// ("-" when there is none); a numeric column stands at the end of its share.
class DashboardDataTableCardDesktop : public QFrame
{
    Q_OBJECT
public:
    DashboardDataTableCardDesktop(const QString& title, const QString& icon, const QColor& iconColor,
                                  std::vector<DashboardTableColumn> columns, std::vector<DashboardTableRow> rows,
                                  int rowLimit = 10, QWidget* parent = nullptr);

    QString title() const;
    int shownRows() const { return shownRows_; }
    // The text shown at a row (0 is the header band) and column.
    QString cellText(int row, int column) const;
    // Whether the cell's text stands at the end of its column (numbers).
    bool cellAtEnd(int row, int column) const;
    // Whether the cell shows a status pill.
    bool cellIsPill(int row, int column) const;
    // Whether a shown data row (from 0) is shaded.
    bool shaded(int row) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* title_ = nullptr;
    DashboardTable* table_ = nullptr;
    int shownRows_ = 0;
};
