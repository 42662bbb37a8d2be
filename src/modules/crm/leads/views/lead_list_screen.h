#pragma once

#include "core/online_resource/scroll_paged_list.h"
#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "modules/crm/leads/lead_providers.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// The leads of the business, fifteen at a time and more as the list is
// scrolled, searched by name 400 ms after the last keystroke. A lead is
// added in the contact form (type "lead"), edited in the full-page contact
// form and deleted through the contacts repository; each asks for its right
// and a connection.
class LeadListScreen : public QWidget
{
    Q_OBJECT
public:
    static const QStringList& writeRights();

    explicit LeadListScreen(ProviderContainer& container, QWidget* parent = nullptr);

    ScrollPagedList<Lead>* list() const { return list_; }
    QLineEdit* searchBox() const { return search_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* refreshButton() const { return refresh_; }
    QDialog* addDialog() const { return addDialog_; }
    PaginatedLeadNotifier& notifier() const;

    void openAdd();
    QCoro::Task<void> openEdit(Lead lead);
    QCoro::Task<void> deleteLead(Lead lead);
    void refresh();
    // Reads the list again and marks the lead `id`, reading further pages to it.
    void revealAfterRefresh(qint64 id);

Q_SIGNALS:
    // A reload, a delete or an edit page ended (tests wait for it).
    void editOpened(QWidget* page);
    void deleteEnded(bool deleted);

private:
    static constexpr int kRevealPages = 20;
    void render();
    void revealIfLoaded();
    std::optional<qint64> reveal_;
    int revealPages_ = 0;
    ReadAgainOnReturn* readAgain_ = nullptr;
    void searchNow();
    void retranslate();
    bool mayWrite() const;

    ProviderContainer& container_;
    QLabel* title_ = nullptr;
    QLineEdit* search_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* refresh_ = nullptr;
    ScrollPagedList<Lead>* list_ = nullptr;
    QTimer searchDelay_;
    QPointer<QDialog> addDialog_;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};

class FeatureRegistry;
// The lead list (pane "crm_leads").
void registerLeads(FeatureRegistry& features);
