#pragma once

#include "core/providers/task_scope.h"

#include <QWidget>

#include <functional>
#include <optional>

class ProviderContainer;
class ProgressRing;
class QComboBox;
class QGraphicsOpacityEffect;
class QPropertyAnimation;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class QToolButton;

// The bar across the top of the selling screen: brand, title and user, the
// location in use, the clock, the receipt and sync state, the print format,
// the keyboard, calculator and full-screen switches, the main menu and "Go
// Back". Busy (a sale or a data refresh running) disables what could change
// the sale under way.
class PosScreenHeaderDesktop : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWideFrom = 1100;
    static constexpr int kFadeMs = 300;

    struct Actions {
        std::function<void(int)> locationChanged;
        std::function<void()> goBack, closeRegister, registerDetails, calculator, addExpense, refreshData,
            suspendedSales, customerDisplay, swapPanels, drafts, quotations, printerSettings;
        // The direct-printing switch: its state and a change to it.
        std::function<bool()> directPrintEnabled;
        std::function<void(bool on)> setDirectPrint;
    };
    struct Flags {
        int selectedLocationId = 0;
        bool saleInProgress = false;
        bool refreshing = false;
        bool printing = false;
        bool inStockOnly = false;
        bool allowOverselling = false;
        bool operator==(const Flags&) const = default;
    };

    PosScreenHeaderDesktop(ProviderContainer& container, Actions actions, QWidget* parent = nullptr);

    void setFlags(const Flags& flags);
    // The direct-printing switch changed outside the header.
    void directPrintChanged() { rebuildMenu(); }
    // The menu's entries in shown order (text, enabled).
    QList<QPair<QString, bool>> menuEntries() const;
    QMenu* mainMenu() const { return menu_; }
    QComboBox* locationBox() const { return location_; }
    QToolButton* syncButton() const { return sync_; }
    QPushButton* backButton() const { return back_; }
    QToolButton* calculatorButton() const { return calculator_; }
    QToolButton* keyboardButton() const { return keyboard_; }
    QToolButton* fullScreenButton() const { return fullScreen_; }
    QWidget* printingIndicator() const { return printing_; }
    // 1 while a receipt prints, 0 once faded out.
    qreal printingOpacity() const;
    QWidget* syncRing() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void rebuildMenu();
    void rebuildLocations();
    void updateSync();
    void updateClock();
    bool busy() const { return flags_.saleInProgress || flags_.refreshing; }

    ProviderContainer& container_;
    Actions actions_;
    Flags flags_;
    QLabel* logo_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* user_ = nullptr;
    QComboBox* location_ = nullptr;
    QLabel* locationMessage_ = nullptr;
    QWidget* clockPill_ = nullptr;
    QLabel* clock_ = nullptr;
    QWidget* printing_ = nullptr;
    ProgressRing* printingRing_ = nullptr;
    QGraphicsOpacityEffect* printingFade_ = nullptr;
    QPropertyAnimation* printingAnimation_ = nullptr;
    ProgressRing* syncRing_ = nullptr;
    QToolButton* sync_ = nullptr;
    QLabel* syncBadge_ = nullptr;
    QToolButton* printFormat_ = nullptr;
    QToolButton* keyboard_ = nullptr;
    QToolButton* calculator_ = nullptr;
    QToolButton* fullScreen_ = nullptr;
    QToolButton* more_ = nullptr;
    QMenu* menu_ = nullptr;
    QPushButton* back_ = nullptr;
    QTimer* clockTimer_ = nullptr;
    QList<int> locationIds_;
    bool wide_ = true;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
