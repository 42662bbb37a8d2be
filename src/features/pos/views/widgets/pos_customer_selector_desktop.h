#pragma once

#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "features/contacts/models/contact.h"

#include <QColor>
#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;
class ProgressRing;

// The cart's customer field of the selling screen: it shows the customer's
// name; typing searches the local customers (name, mobile, contact code) in
// a list that opens below the field, and a press on a row chooses it. Beside
// it: refresh the customers from the server, the default (walk-in) customer,
// and a new customer through the add-customer dialog.
class PosCustomerSelectorDesktop : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kDebounceMs = 150;
    static constexpr int kCloseDelayMs = 180;
    static constexpr int kRefreshSafetyMs = 10'000;

    struct Actions {
        // The chosen contact, or none when the field was cleared.
        std::function<void(std::optional<Contact>)> customerSelected;
        // Every customer list of the screen should load again.
        std::function<void()> customersChanged;
        // The add-customer dialog: the created contact, or none.
        std::function<QCoro::Task<std::optional<Contact>>()> addCustomer;
        // A success notice of the screen.
        std::function<void(const QString&)> showSuccess;
    };

    PosCustomerSelectorDesktop(ProviderContainer& container, Actions actions, QWidget* parent = nullptr);
    ~PosCustomerSelectorDesktop() override;

    void setSelectedCustomer(const std::optional<Contact>& customer);
    void setLocationId(int locationId);

    // The contact's display name, else "Unknown".
    static QString resolveName(const Contact& contact);
    // The caption under a row's name: personal name, mobile and contact code,
    // each when not empty and not the resolved name, joined by "  ·  ".
    static QString secondLine(const Contact& contact);

    QLineEdit* field() const { return field_; }
    QFrame* list() const { return popup_.data(); }
    bool isListShown() const;
    QListWidget* rows() const { return rows_; }
    QLabel* header() const { return header_; }
    QToolButton* refreshButton() const { return refresh_; }
    QToolButton* defaultButton() const { return default_; }
    QToolButton* addButton() const { return add_; }
    const QString& query() const { return query_; }
    bool isRefreshing() const { return refreshing_; }
    // A search is waiting for its text or for its answer.
    bool isSearching() const;
    // The contacts the list shows now.
    const QList<Contact>& shownContacts() const { return shown_; }

    QCoro::Task<void> manualRefresh();
    QCoro::Task<void> showAddCustomerDialog();
    void selectCustomer(Contact contact);
    void clearSelection();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeClearButton();
    void fitFieldToText();
    void syncFieldToCustomer();
    void showNameFromItsStart(const QString& name);
    void onTextChanged(const QString& text);
    void commitSearch(const QString& text);
    void watchSearch();
    void onResults();
    void showList();
    void hideList();
    void placeList();
    void fillList();
    void onFocusChanged(bool focused);
    void refreshButtons();

    ProviderContainer& container_;
    Actions actions_;
    std::optional<Contact> selected_;
    int locationId_ = 0;
    QString query_;
    bool isOpen_ = false;
    bool refreshing_ = false;
    QTimer debounce_;
    QTimer closeDelay_;
    QTimer refreshSafety_;
    ProviderSubscription search_;
    QList<Contact> shown_;

    QLineEdit* field_ = nullptr;
    QToolButton* clear_ = nullptr;
    QToolButton* refresh_ = nullptr;
    ProgressRing* refreshRing_ = nullptr;
    QToolButton* default_ = nullptr;
    // The colour the default button's icon was drawn in: every cart change
    // refreshes the buttons, and drawing the glyph again would repaint it.
    QColor defaultIconColour_;
    QToolButton* add_ = nullptr;
    QPointer<QFrame> popup_;
    QLabel* header_ = nullptr;
    QListWidget* rows_ = nullptr;
    QLabel* state_ = nullptr;
    ProgressRing* loading_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
