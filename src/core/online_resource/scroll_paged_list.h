#pragma once

// The view of a list paged on scroll (scroll_paging.h): a header row of
// columns sharing the width in fixed proportions, and one of four contents,
// in this order of precedence:
// 1. the first page loading and nothing loaded: a large progress ring;
// 2. a failure and nothing loaded: the error panel with a retry;
// 3. nothing loaded and nothing loading: the empty-list panel;
// 4. the rows, followed by a small ring while the next page loads.
// A failure while rows are shown leaves them as they are. Scrolling to 90 %
// of the extent asks for the next page (nearEnd); pulling the list down past
// its top asks for a reload (pulled). A page answered from the offline read
// cache shows "Offline copy of" with its time above the rows.
//
// Rows are appended as pages arrive: a list that grows by a page builds only
// the new rows, so every append costs the page, not the whole list.

#include "core/online_resource/online_service.h"

#include <QFrame>
#include <QIcon>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

// One column: its header, its share of the width and its cell.
template <class Row>
struct ScrollColumn {
    std::function<QString()> title;
    int stretch = 1;
    Qt::Alignment align = Qt::AlignLeading | Qt::AlignVCenter;
    // The cell of a row, made in `parent`.
    std::function<QWidget*(const Row&, QWidget* parent)> cell;
};

// A row of the list: highlighted under the pointer, a click anywhere outside
// its buttons runs `clicked`.
class ScrollRow : public QFrame
{
    Q_OBJECT
public:
    explicit ScrollRow(QWidget* parent = nullptr);
Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

namespace scroll_cells {
// A one-line text cut with an ellipsis; `strong` for the name column.
QWidget* text(const QString& text, QWidget* parent, bool strong = false, Qt::Alignment align = Qt::AlignLeading);
// Two lines: a strong one over a caption, or two captions.
QWidget* twoLines(const QString& first, const QString& second, QWidget* parent, bool strongFirst);
// An icon of the given colour with a tooltip, centred.
QWidget* icon(char16_t glyph, const QColor& color, const QString& tooltip, QWidget* parent);
// Edit and delete buttons at the end of the cell.
QWidget* editDelete(QWidget* parent, const QString& editTip, const QString& deleteTip, std::function<void()> edit,
                    std::function<void()> remove, bool editShown = true, bool deleteShown = true);
} // namespace scroll_cells

class ScrollPagedListBase : public QFrame
{
    Q_OBJECT
public:
    explicit ScrollPagedListBase(QWidget* parent = nullptr);

    enum class Content { loading, error, empty, rows };
    Content content() const { return content_; }
    QScrollArea* scrollArea() const { return scroll_; }
    int rowCount() const { return int(rows_.size()); }
    ScrollRow* rowAt(int i) const { return rows_.at(size_t(i)); }
    QString errorText() const { return errorText_; }
    QString emptyText() const { return emptyText_; }
    QString offlineText() const;
    // Asks for the next page when scrolled to 90 % of the extent (the notifier's guards make repeats harmless).
    void checkNearEnd();
    // "Offline copy of <time>" above the rows while they came from the offline read cache.
    void showCopy(const OnlineCopy& copy);

Q_SIGNALS:
    void nearEnd();
    void pulled();
    void retried();

protected:
    void setHeaders(const std::vector<std::pair<QString, int>>& titles, const std::vector<Qt::Alignment>& aligns);
    void showLoading();
    void showError(const QString& message);
    void showEmpty(const QString& message, char16_t glyph);
    void showRows(bool loadingMore);
    void clearRows();
    // A new row at the end, its cells laid out in the columns' proportions.
    ScrollRow* appendRow(const std::vector<QWidget*>& cells, const std::vector<int>& stretches);
    QWidget* rowParent() const;

private:
    QWidget* header_ = nullptr;
    QLabel* offline_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QWidget* loadingPage_ = nullptr;
    QWidget* errorPage_ = nullptr;
    QWidget* emptyPage_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* rowsHost_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    QWidget* moreRing_ = nullptr;
    std::vector<ScrollRow*> rows_;
    Content content_ = Content::loading;
    QString errorText_;
    QString emptyText_;
};

// The typed list: hand it the state's records with show(); it appends what a
// new page added and rebuilds only when the list was replaced.
template <class Row>
class ScrollPagedList : public ScrollPagedListBase
{
public:
    ScrollPagedList(std::vector<ScrollColumn<Row>> columns, QWidget* parent = nullptr)
        : ScrollPagedListBase(parent), columns_(std::move(columns))
    {
        retranslateHeaders();
    }

    // What a click on a row does.
    void setOnRowClicked(std::function<void(const Row&)> clicked) { clicked_ = std::move(clicked); }

    // The state's records and flags, by the order of precedence above.
    template <class State>
    void show(const State& s, const std::function<QString()>& emptyMessage, char16_t emptyGlyph)
    {
        if (s.items.isEmpty()) {
            clearShown();
            if (s.isLoadingInitial)
                showLoading();
            else if (s.error)
                showError(*s.error);
            else
                showEmpty(emptyMessage(), emptyGlyph);
            return;
        }
        appendFrom(s.items);
        showRows(s.isLoadingMore);
    }
    // Everything built again (the language changed, or the rights).
    void rebuild()
    {
        retranslateHeaders();
        const QList<Row> items = shown_;
        clearShown();
        appendFrom(items);
    }
    const QList<Row>& shownRows() const { return shown_; }

private:
    void retranslateHeaders()
    {
        std::vector<std::pair<QString, int>> titles;
        std::vector<Qt::Alignment> aligns;
        for (const ScrollColumn<Row>& c : columns_) {
            titles.emplace_back(c.title ? c.title() : QString(), c.stretch);
            aligns.push_back(c.align);
        }
        setHeaders(titles, aligns);
    }
    void clearShown()
    {
        shown_.clear();
        clearRows();
    }
    void appendFrom(const QList<Row>& items)
    {
        // Still the same list with more at its end: build only the new rows.
        bool prefix = items.size() >= shown_.size();
        for (qsizetype i = 0; prefix && i < shown_.size(); ++i)
            prefix = items.at(i) == shown_.at(i);
        if (!prefix)
            clearShown();
        std::vector<int> stretches;
        for (const ScrollColumn<Row>& c : columns_)
            stretches.push_back(c.stretch);
        for (qsizetype i = shown_.size(); i < items.size(); ++i) {
            const Row& row = items.at(i);
            std::vector<QWidget*> cells;
            for (const ScrollColumn<Row>& c : columns_)
                cells.push_back(c.cell(row, rowParent()));
            ScrollRow* r = appendRow(cells, stretches);
            QObject::connect(r, &ScrollRow::clicked, this, [this, row] {
                if (clicked_)
                    clicked_(row);
            });
            shown_.append(row);
        }
    }

    std::vector<ScrollColumn<Row>> columns_;
    std::function<void(const Row&)> clicked_;
    QList<Row> shown_;
};
