#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

// Catalogue texts of the paginator (paginator_previousPage, paginator_nextPage,
// paginator_pageInfo); an empty pageInfo gives "Page 1 of 5".
struct PaginatorTexts {
    QString previousPage = QStringLiteral("Previous Page");
    QString nextPage = QStringLiteral("Next Page");
    std::function<QString(int current, int total)> pageInfo;
};

// Previous / next page control. Draws nothing with one page or none.
class CustomPaginator : public QWidget
{
    Q_OBJECT
public:
    using Texts = PaginatorTexts;

    CustomPaginator(int currentPage, int totalPages, QWidget* parent = nullptr, Texts texts = {});

    void setPages(int currentPage, int totalPages);
    int currentPage() const { return current_; }
    int totalPages() const { return total_; }

    QToolButton* previousButton() const { return previous_; }
    QToolButton* nextButton() const { return next_; }
    QString pageInfoText() const;

Q_SIGNALS:
    // The user asked for this page.
    void pageChanged(int page);

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    Texts texts_;
    int current_ = 1;
    int total_ = 1;
    QWidget* row_ = nullptr;
    QToolButton* previous_ = nullptr;
    QToolButton* next_ = nullptr;
    QLabel* info_ = nullptr;
};
