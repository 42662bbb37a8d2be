#pragma once

// The dashboard's cards: the eight stat cards of the hero and the read-only
// table cards of what needs attention.

#include "features/dashboard/models/dashboard_data.h"

#include <QColor>
#include <QFrame>
#include <QIcon>
#include <QLabel>

#include <functional>
#include <optional>
#include <vector>

class ElidedLabel;
class QGraphicsDropShadowEffect;
class QGridLayout;
class QLabel;
class QPropertyAnimation;

using MoneyFormatter = std::function<QString(std::optional<double>)>;

// One figure (its icon a name of the icon font): an icon tile in the accent colour, the title in capitals and
// the value in bold, shrunk as a whole when it does not fit. Its shadow
// deepens while the pointer is over it.
class StatsCardDesktop : public QFrame
{
    Q_OBJECT
public:
    StatsCardDesktop(const QString& title, const QString& value, const QString& icon, const QColor& accent,
                     std::function<void()> onTap, QWidget* parent = nullptr);

    bool hovered() const { return hovered_; }
    QString title() const;
    QString value() const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void setHovered(bool hovered);

    ElidedLabel* title_ = nullptr;
    QWidget* value_ = nullptr;
    QGraphicsDropShadowEffect* shadow_ = nullptr;
    QPropertyAnimation* lift_ = nullptr;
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

    int columns() const { return columns_; }
    const std::vector<StatsCardDesktop*>& cards() const { return cards_; }
    // The server's error in place of the totals, when it sent one.
    QLabel* errorLabel() const { return error_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange(int columns);

    QGridLayout* grid_ = nullptr;
    QLabel* error_ = nullptr;
    std::vector<StatsCardDesktop*> cards_;
    int columns_ = 0;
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

// A titled card with at most `rowLimit` rows of a read-only table, or the
// empty-table text when there are none.
class DashboardDataTableCardDesktop : public QFrame
{
    Q_OBJECT
public:
    DashboardDataTableCardDesktop(const QString& title, const QString& icon, const QColor& iconColor,
                                  std::vector<DashboardTableColumn> columns, std::vector<DashboardTableRow> rows,
                                  int rowLimit = 10, QWidget* parent = nullptr);

    QString title() const;
    int shownRows() const { return shownRows_; }
    // The cell widget at a shown row (0 is the header band) and column.
    QWidget* cell(int row, int column) const;
    // Whether a shown data row (from 0) is shaded.
    bool shaded(int row) const;

private:
    ElidedLabel* title_ = nullptr;
    QGridLayout* table_ = nullptr;
    std::vector<QWidget*> rowBands_;
    int shownRows_ = 0;
};

// A status on a red pill: "-" when there is none.
class DashboardStatusPill : public QLabel
{
    Q_OBJECT
public:
    explicit DashboardStatusPill(const std::optional<QString>& status, QWidget* parent = nullptr);
};
