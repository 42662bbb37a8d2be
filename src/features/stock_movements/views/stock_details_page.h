#pragma once

#include "core/providers/provider_container.h"

#include <QCoroTask>
#include <QList>
#include <QWidget>

struct MoneyFormat;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QTableWidget;
class QVBoxLayout;

// The frame of a stock record's details page (an adjustment, a transfer):
// the title with the header's buttons (Delete, hidden until the record
// shows; Back, also on Escape), a loading page, an error page, and the
// scrolled content the record fills: its summary and totals side by side,
// its product lines in a table, then what else it has.
class StockDetailsPage : public QWidget
{
    Q_OBJECT
public:
    // "loading", "error", "details".
    QString stateName() const;
    QPushButton* deleteButton() const { return delete_; }
    QTableWidget* linesTable() const { return lines_; }
    QLabel* loadingLabel() const { return loadingText_; }

Q_SIGNALS:
    // The page is leaving (Back, or after a delete).
    void closed();

protected:
    StockDetailsPage(ProviderContainer& container, QWidget* parent);

    // One product line of the table.
    struct LineRow {
        QString product;
        double quantity = 0;
        double unitPrice = 0;
        double total = 0;
    };

    // The page's title and the words under the loading ring.
    void setTexts(const QString& title, const QString& loadingText);
    // A button of the header, before Delete.
    void addHeaderButton(QPushButton* button);
    void showLoading();
    void showError(const QString& text);
    // Empties the content for the record about to show.
    void clearContent();
    // The summary (wider) beside the quick totals.
    void addTopCards(QFrame* summary, QFrame* stats);
    // The card of the product lines: a count badge, and the table or, without
    // lines, `emptyText`.
    void addLinesCard(const QString& title, const QString& countText, const QString& emptyText, const QList<LineRow>& rows,
                      const MoneyFormat& money);
    void addContent(QWidget* card);
    // The content complete: it shows.
    void showContent();
    // Emits closed() and leaves the navigator's page when it is this one.
    void close();

    ProviderContainer& container_;
    QWidget* content_ = nullptr; // the parent of the record's cards
    QPushButton* delete_ = nullptr;

private:
    QHBoxLayout* header_ = nullptr;
    QLabel* title_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QLabel* loadingText_ = nullptr;
    QLabel* errorLabel_ = nullptr;
    QVBoxLayout* contentLayout_ = nullptr;
    QTableWidget* lines_ = nullptr;
};
