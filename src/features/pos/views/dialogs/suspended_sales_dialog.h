#pragma once

#include "core/providers/task_scope.h"
#include "features/pos/models/suspended_sale.h"

#include <QDialog>
#include <QList>

#include <optional>

class ProviderContainer;
class QLabel;
class QLineEdit;
class QListWidget;
class QStackedWidget;

// The carts suspended at one location, newest first, narrowed by what the
// cashier types; picking one closes the dialog with that row. The dialog
// itself changes nothing: the selling screen resumes the row it returns.
class SuspendedSalesDialog : public QDialog
{
    Q_OBJECT
public:
    SuspendedSalesDialog(ProviderContainer& container, int locationId, QWidget* parent = nullptr);

    // Whether `row` is found by `query`: its note (case ignored) or its id
    // written in decimal holds the text; an empty query finds every row.
    static bool matches(const SuspendedSale& row, const QString& query);
    // "Sale #<id>" when the row has no note.
    static QString titleOf(const SuspendedSale& row, QWidget* place);
    // The suspension time as the date-formatting locale writes a short date
    // with a four-digit year and an hours-and-minutes time.
    static QString timeText(const QDateTime& at, const QLocale& locale);

    int locationId() const { return locationId_; }
    std::optional<SuspendedSale> chosen() const { return chosen_; }
    QLineEdit* searchBox() const { return search_; }
    QListWidget* list() const { return list_; }
    // The text shown in place of the list (loading, error, empty, no match).
    QString message() const;
    bool isLoading() const { return loading_; }

    // The rows as read (newest first), or the failure of the read.
    void setRows(QList<SuspendedSale> rows);
    void setFailed(const QString& error);

private:
    void load();
    void redraw();
    void choose(int index);

    ProviderContainer& container_;
    int locationId_;
    bool loading_ = true;
    std::optional<QString> error_;
    QList<SuspendedSale> rows_;
    QList<SuspendedSale> shown_;
    std::optional<SuspendedSale> chosen_;
    QLineEdit* search_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QListWidget* list_ = nullptr;
    QLabel* message_ = nullptr;
    QWidget* loadingPage_ = nullptr;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
