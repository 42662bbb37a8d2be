#pragma once

#include "core/list_table/list_shell.h"
#include "core/providers/async_value.h"
#include "core/providers/provider_container.h"
#include "features/business_locations/models/business_location.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QPushButton;

// The management page of business locations as the server has them: a list
// held whole (searched, sorted, paged and exported by the list shell), and the
// commands to add, edit, activate or deactivate and delete a location. Needs
// the role "Admin" or the permission "business_settings.access". Without the
// server the stored locations show.
class BusinessLocationsScreenDesktop : public ListShell<BusinessLocation>
{
    Q_OBJECT
public:
    explicit BusinessLocationsScreenDesktop(ProviderContainer& container, QWidget* parent = nullptr);
    ~BusinessLocationsScreenDesktop() override;

    enum class Page { LoadingPermissions, PermissionsFailed, AccessDenied, Management };

    // Asks for a yes or no; the confirmation dialog unless a test replaces it.
    using Confirm = std::function<QCoro::Task<bool>(QWidget* place, QString title, QString content, QString confirmLabel)>;
    void setConfirm(Confirm confirm) { confirm_ = std::move(confirm); }
    // Shows the form; true after a save, false or nothing otherwise. The dialog unless replaced.
    using OpenForm = std::function<QCoro::Task<std::optional<bool>>(QWidget* place, std::optional<BusinessLocation> location)>;
    void setOpenForm(OpenForm open) { openForm_ = std::move(open); }
    // How long the server may take before the stored locations show instead.
    void setListTimeout(std::chrono::milliseconds timeout) { listTimeout_ = timeout; }

    Page page() const { return page_; }
    const AsyncValue<QList<BusinessLocation>>& tableState() const { return table_; }
    QPushButton* addButton() const { return add_; }
    QString centreText() const;
    QString lastNotice() const { return lastNotice_; }

    // Fetches the list again (and recomputes the stored one). Completes when shown.
    QCoro::Task<void> refresh();
    QCoro::Task<void> openLocationForm(std::optional<BusinessLocation> location);
    QCoro::Task<void> deleteLocation(BusinessLocation location);
    QCoro::Task<void> toggleLocationStatus(BusinessLocation location);

    // Whether a permission profile may manage locations.
    static bool mayManage(const QJsonObject& profile);

protected:
    QString titleText() const override;

private:
    QCoro::Task<void> loadPermissions();
    QCoro::Task<void> loadTable();
    void showPage(Page page, const QString& text = {});
    void showTable();
    void retranslate();
    void notify(const QString& title, const QString& text, bool success);

    ProviderContainer& container_;
    Confirm confirm_;
    OpenForm openForm_;
    std::chrono::milliseconds listTimeout_{15000};
    Page page_ = Page::LoadingPermissions;
    QString pageText_;
    AsyncValue<QList<BusinessLocation>> table_;
    quint64 generation_ = 0;

    QPushButton* add_ = nullptr;
    QString lastNotice_;
};
