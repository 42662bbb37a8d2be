#pragma once

#include "core/providers/task_scope.h"

#include <QCoroTask>
#include <QWidget>

#include <functional>
#include <optional>

class ProviderContainer;
class ProgressRing;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// Where a cashier starts a shift: the location, the cash in the drawer, and
// "Start Shift". Never navigates: once the register state holds the opened
// register the point of sale shows the selling screen in its place.
class OpenRegisterScreenDesktop : public QWidget
{
    Q_OBJECT
public:
    explicit OpenRegisterScreenDesktop(ProviderContainer& container, QWidget* parent = nullptr);

    // Shown while the page stack has a screen below the till's; it, and Esc,
    // go back to that screen.
    QToolButton* backButton() const { return back_; }
    QComboBox* locationBox() const { return locations_; }
    QLineEdit* amountField() const { return amount_; }
    QPushButton* startButton() const { return start_; }
    QLabel* locationError() const { return locationError_; }
    QLabel* amountError() const { return amountError_; }
    QLabel* locationMessage() const { return locationMessage_; }
    // Says which shifts opened here the server refused (hidden when none).
    QLabel* refusedMessage() const { return refused_; }
    std::optional<int> selectedLocationId() const { return selected_; }

    // Keeps the leading part of `text` that is digits, at most one point or
    // comma, and at most two digits after it.
    static QString filterAmount(const QString& text);

    // Called once, when the register state first holds an open register.
    void setOnOpened(std::function<void()> opened) { opened_ = std::move(opened); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool canGoBack() const;
    void goBack();
    void showBack();
    void retranslate();
    void showLocations();
    void showRegisterState();
    bool validateInput();
    QCoro::Task<void> openRegister();

    ProviderContainer& container_;
    QToolButton* back_;
    QLabel* title_;
    QLabel* instruction_;
    QLabel* refused_;
    ProgressRing* locationsRing_;
    QLabel* locationMessage_;
    QComboBox* locations_;
    QLabel* locationError_;
    QLineEdit* amount_;
    QLabel* amountError_;
    QPushButton* start_;
    ProgressRing* startRing_;
    std::optional<int> selected_;
    bool defaultApplied_ = false;
    std::function<void()> opened_;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
