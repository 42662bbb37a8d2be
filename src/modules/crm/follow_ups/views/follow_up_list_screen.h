#pragma once

#include "core/online_resource/scroll_paged_list.h"
#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "modules/crm/follow_ups/follow_up_providers.h"
#include "modules/crm/follow_ups/views/follow_up_filter_dialog.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

// A follow-up's status as the list shows it.
struct FollowUpStatusDisplay {
    QString text;
    QColor color;
    char16_t glyph = 0;
};

// The follow-ups of the business, fifteen at a time and more as the list is
// scrolled, narrowed by the filter dialog. The server has no write for a
// follow-up, so the list offers none: a row opens nothing and nothing is
// deleted (a delete that only hid the row would say it was done when
// nothing was).
class FollowUpListScreen : public QWidget
{
    Q_OBJECT
public:
    explicit FollowUpListScreen(ProviderContainer& container, QWidget* parent = nullptr);

    ScrollPagedList<Visit>* list() const { return list_; }
    QPushButton* filterButton() const { return filter_; }
    QPushButton* refreshButton() const { return refresh_; }
    FollowUpFilterDialog* filterDialog() const { return dialog_; }
    PaginatedFollowUpNotifier& notifier() const;

    static FollowUpStatusDisplay statusDisplay(const QWidget* place, const std::optional<QString>& status);
    // The local customer's name, else the name of the contact the follow-up
    // came with (a lead), else "Contact 42"; visitTo or "-" without a contact.
    QString contactLabel(const Visit& v) const;
    static QString assignedText(const Visit& v, const QString& unassigned);

    void openFilter();
    // Stores a filter the dialog returned and loads it when it differs.
    void applyFilter(const FollowUpFilter& filter);
    void refresh();

private:
    void render();
    ReadAgainOnReturn* readAgain_ = nullptr;
    void retranslate();

    ProviderContainer& container_;
    QLabel* title_ = nullptr;
    QPushButton* filter_ = nullptr;
    QPushButton* refresh_ = nullptr;
    ScrollPagedList<Visit>* list_ = nullptr;
    QPointer<FollowUpFilterDialog> dialog_;
    QHash<qint64, QString> contactNames_;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};

class FeatureRegistry;
// The follow-up list (pane "crm_followups").
void registerFollowUps(FeatureRegistry& features);
