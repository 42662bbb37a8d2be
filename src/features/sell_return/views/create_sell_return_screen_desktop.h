#pragma once

#include "core/providers/task_scope.h"
#include "features/business_details/models/money_format.h"
#include "features/sell/models/sell_details_model.h"

#include <QCoroTask>
#include <QDialog>
#include <QHash>

class ProviderContainer;
class ProgressRing;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// Returns items of one sale: a quantity per line (at most what was sold less
// what was already returned), an optional fixed or percentage discount, the
// totals with the sale's order-tax share, and the return made through the
// returns repository. Accepted after a saved return, rejected by Cancel.
class CreateSellReturnScreenDesktop : public QDialog
{
    Q_OBJECT
public:
    CreateSellReturnScreenDesktop(ProviderContainer& container, SellDetailsModel sale, QWidget* parent = nullptr);

    // What the widgets show, for tests and screenshots.
    QLineEdit* quantityBox(qint64 lineId) const;
    QToolButton* plusButton(qint64 lineId) const;
    QToolButton* minusButton(qint64 lineId) const;
    QToolButton* maxButton(qint64 lineId) const;
    QLineEdit* discountBox() const { return discount_; }
    QComboBox* discountTypeBox() const { return discountType_; }
    QPushButton* returnAllButton() const { return returnAll_; }
    QPushButton* clearButton() const { return clear_; }
    QPushButton* confirmButton() const { return confirm_; }
    QPushButton* cancelButton() const { return cancel_; }
    QString errorMessage() const { return errorText_; }
    bool isLoading() const { return loading_; }
    // The totals card's values as shown.
    QString subtotalText() const;
    QString discountText() const;
    QString taxText() const;
    QString totalText() const;
    bool discountRowShown() const;
    bool taxRowShown() const;
    // How many submissions reached the repository.
    int submissions() const { return submissions_; }

Q_SIGNALS:
    void submitFinished();

private:
    struct LineUi {
        SellLine line;
        QFrame* row = nullptr;
        QLineEdit* box = nullptr;
        QToolButton* minus = nullptr;
        QToolButton* plus = nullptr;
        QToolButton* max = nullptr;
        QLabel* subtotal = nullptr;
    };

    void buildContent();
    QWidget* buildInfoCard();
    QWidget* buildLinesTable();
    QWidget* buildBottomRow();
    void showBusinessState();
    double qtyOf(const LineUi& ui) const;
    void setQty(LineUi& ui, double quantity);
    void quantityEdited(LineUi& ui, const QString& text);
    void refresh();
    void setError(const QString& text);
    void setLoading(bool loading);
    QCoro::Task<void> submit();
    QString qtyText(double quantity) const;

    ProviderContainer& container_;
    SellDetailsModel sale_;
    MoneyFormat money_;
    QList<LineUi> lines_;
    QStackedWidget* pages_ = nullptr;
    QLabel* businessError_ = nullptr;
    QFrame* errorBar_ = nullptr;
    QLabel* errorLabel_ = nullptr;
    QString errorText_;
    QLineEdit* discount_ = nullptr;
    QComboBox* discountType_ = nullptr;
    QPushButton* returnAll_ = nullptr;
    QPushButton* clear_ = nullptr;
    QPushButton* confirm_ = nullptr;
    QPushButton* cancel_ = nullptr;
    ProgressRing* confirmRing_ = nullptr;
    QLabel* subtotal_ = nullptr;
    QWidget* discountRow_ = nullptr;
    QLabel* discountValue_ = nullptr;
    QWidget* taxRow_ = nullptr;
    QLabel* taxValue_ = nullptr;
    QLabel* total_ = nullptr;
    bool loading_ = false;
    bool contentBuilt_ = false;
    int submissions_ = 0;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};

// The way into a return from the sales screens: passes the return lock, reads
// the sale's details and shows the return screen over `parent`. True when a
// return was saved (the caller then refreshes its lists).
QCoro::Task<bool> openCreateSellReturn(QWidget* parent, ProviderContainer& container, qint64 sellId);
