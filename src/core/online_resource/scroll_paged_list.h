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
// Rows are drawn, not built of widgets, at one fixed height: a list that
// grows by a page adds only that page's cells, and only the rows in sight
// are painted, so every append costs the page, not the whole list.

#include "core/connectivity/connectivity_service.h"
#include "core/online_resource/online_service.h"

#include <QColor>
#include <QFrame>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QStackedWidget;
class QTableView;
class ScrollRowsModel;

// What one cell shows: a line (strong for a name), a caption under it, a
// coloured icon with its tooltip, or the row's edit and delete buttons.
struct ScrollCell {
    QString text{};
    QString caption{};     // a second, smaller line
    bool strong = false; // the first line in bold
    bool captionOnly = false; // both lines in the caption style
    char16_t glyph = 0;  // an icon instead of text, centred
    QColor color{};
    QString tooltip{};
    bool edit = false;   // the row's edit button, at the end of the cell
    bool remove = false; // and its delete button
    QString editTip{};
    QString removeTip{};
    // The laid-out lines at the width last drawn, kept by the view.
    mutable std::shared_ptr<struct ScrollCellCache> drawn{};
};

// One column: its header, its share of the width, its alignment and its cell.
template <class Row>
struct ScrollColumn {
    std::function<QString()> title;
    int stretch = 1;
    Qt::Alignment align = Qt::AlignLeading;
    std::function<ScrollCell(const Row&)> cell;
};

class ScrollPagedListBase : public QFrame
{
    Q_OBJECT
public:
    explicit ScrollPagedListBase(QWidget* parent = nullptr);
    ~ScrollPagedListBase() override;

    enum class Content { loading, error, empty, rows };
    Content content() const { return content_; }
    QTableView* table() const { return table_; }
    int rowCount() const;
    const ScrollCell& cellAt(int row, int column) const;
    QString errorText() const { return errorText_; }
    QString emptyText() const { return emptyText_; }
    QString offlineText() const;
    bool isLoadingMore() const;
    // Asks for the next page when scrolled to 90 % of the extent (the notifier's guards make repeats harmless).
    void checkNearEnd();
    // "Offline copy of <time>" above the rows while they came from the offline read cache.
    void showCopy(const OnlineCopy& copy);
    // What a click at the row's edit or delete button does (tests press them here).
    void pressAction(int row, bool edit);
    // The row shown selected and scrolled into sight (a record just saved); -1 for none.
    void markRow(int row);
    int markedRow() const;

Q_SIGNALS:
    void nearEnd();
    void pulled();
    void retried();
    void rowClicked(int row);
    void actionClicked(int row, bool edit);

protected:
    void setHeaders(const std::vector<std::pair<QString, int>>& titles, const std::vector<Qt::Alignment>& aligns);
    void showLoading();
    void showError(const QString& message);
    void showEmpty(const QString& message, char16_t glyph);
    void showRows(bool loadingMore);
    void clearRows();
    void appendRows(std::vector<std::vector<ScrollCell>> rows);
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitColumns();

    QLabel* offline_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QWidget* loadingPage_ = nullptr;
    QWidget* errorPage_ = nullptr;
    QWidget* emptyPage_ = nullptr;
    QWidget* rowsPage_ = nullptr;
    QTableView* table_ = nullptr;
    ScrollRowsModel* model_ = nullptr;
    QWidget* moreRing_ = nullptr;
    std::vector<int> stretches_;
    Content content_ = Content::loading;
    QString errorText_;
    QString emptyText_;
};

namespace scroll_paged {
// A list paged on scroll reads again (`read`) when the connection comes back
// while its notifier's last answer failed or came from the offline copy. The
// screen calls readEnded() on the hook as it shows each state.
template <class Notifier>
ReadAgainOnReturn* readAgainWhenConnectionReturns(ProviderContainer& container, QObject* screen,
                                                   std::function<Notifier&()> notifier, std::function<void()> read)
{
    return ::readAgainWhenConnectionReturns(
        container, screen,
        [notifier] {
            const Notifier& n = notifier();
            return n.state().error.has_value() || n.copy().offline();
        },
        [notifier] {
            const Notifier& n = notifier();
            return n.state().isLoadingInitial || n.state().isLoadingMore;
        },
        std::move(read));
}
} // namespace scroll_paged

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
        QObject::connect(this, &ScrollPagedListBase::rowClicked, this, [this](int i) {
            if (clicked_ && i >= 0 && i < shown_.size())
                clicked_(*shown_.at(i));
        });
        QObject::connect(this, &ScrollPagedListBase::actionClicked, this, [this](int i, bool edit) {
            if (action_ && i >= 0 && i < shown_.size())
                action_(*shown_.at(i), edit);
        });
    }

    // What a click on a row does, and one on its edit (true) or delete button.
    void setOnRowClicked(std::function<void(const Row&)> clicked) { clicked_ = std::move(clicked); }
    void setOnAction(std::function<void(const Row&, bool edit)> action) { action_ = std::move(action); }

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
    // Every cell made again (the language changed, or the rights).
    void rebuild()
    {
        retranslateHeaders();
        const QList<std::shared_ptr<const Row>> items = shown_;
        clearShown();
        appendFrom(items);
    }
    const QList<std::shared_ptr<const Row>>& shownRows() const { return shown_; }
    // Marks the first row shown that `matches`; false when none is loaded.
    bool reveal(const std::function<bool(const Row&)>& matches)
    {
        for (qsizetype i = 0; i < shown_.size(); ++i) {
            if (matches(*shown_.at(i))) {
                markRow(int(i));
                return true;
            }
        }
        return false;
    }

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
    void appendFrom(const QList<std::shared_ptr<const Row>>& items)
    {
        // Still the same list with more at its end (the same records, not
        // copies): make only the new rows.
        bool prefix = items.size() >= shown_.size();
        for (qsizetype i = 0; prefix && i < shown_.size(); ++i)
            prefix = items.at(i) == shown_.at(i);
        if (!prefix)
            clearShown();
        std::vector<std::vector<ScrollCell>> rows;
        rows.reserve(size_t(items.size() - shown_.size()));
        for (qsizetype i = shown_.size(); i < items.size(); ++i) {
            std::vector<ScrollCell> cells;
            cells.reserve(columns_.size());
            for (const ScrollColumn<Row>& c : columns_)
                cells.push_back(c.cell(*items.at(i)));
            rows.push_back(std::move(cells));
            shown_.append(items.at(i));
        }
        if (!rows.empty())
            appendRows(std::move(rows));
    }

    std::vector<ScrollColumn<Row>> columns_;
    std::function<void(const Row&)> clicked_;
    std::function<void(const Row&, bool)> action_;
    QList<std::shared_ptr<const Row>> shown_;
};
