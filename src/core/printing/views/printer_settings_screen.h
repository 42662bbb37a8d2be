#pragma once

#include "core/providers/task_scope.h"

#include <QDialog>

class ProviderContainer;
class QComboBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class InfoBar;

// Chooses, among the printers discovery finds, the one that receives
// receipts when direct printing is on. Every opening discovers anew; a
// choice is stored at once.
class PrinterSettingsScreen : public QDialog
{
    Q_OBJECT
public:
    // `embedded`: shown as a page of the main window (no Cancel; Save only confirms).
    PrinterSettingsScreen(ProviderContainer& container, QWidget* parent = nullptr, bool embedded = false);

    QComboBox* printerBox() const { return box_; }
    QPushButton* scanAgainButton() const { return rescan_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }
    // "discovering", "error", "none" or "list".
    QString discoveryState() const;
    QString messageText() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void render();
    void retranslate();

    ProviderContainer& container_;
    QLabel* instructions_ = nullptr;
    QStackedWidget* area_ = nullptr;
    QLabel* message_ = nullptr;
    QLabel* availableLabel_ = nullptr;
    QComboBox* box_ = nullptr;
    QPushButton* rescan_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* save_ = nullptr;
    bool filling_ = false;
    bool embedded_ = false;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
