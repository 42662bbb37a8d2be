#pragma once

#include "core/catalogue/views/master_data_form_dialog.h"
#include "features/roles/providers/role_form.h"

#include <optional>

class QCheckBox;
class QLabel;
class QListWidget;
class QStackedWidget;

// Adds or edits a role: its name, the service-staff flag and its
// permissions, business-location grants among them. The form data comes from
// the server, or from the catalogue stored here; an existing role whose
// grants are not known here opens read-only.
class RoleFormScreenDesktop : public MasterDataFormDialog
{
    Q_OBJECT
public:
    RoleFormScreenDesktop(ProviderContainer& container, std::optional<qint64> roleId, QWidget* parent = nullptr);

    CustomTextFormBox* nameBox() const { return name_; }
    QCheckBox* serviceStaffBox() const { return serviceStaff_; }
    QListWidget* permissionList() const { return permissions_; }
    QLabel* noticeLabel() const { return notice_; }
    // "loading", "error" or "form".
    QString stateName() const;
    RoleForm& form() { return form_; }
    // The names ticked, in the order they were ticked.
    const QStringList& selectedPermissions() const { return selected_; }
    QCoro::Task<void> submitForm() override;

protected:
    QString errorMessage(const FormError& error) const override;

private:
    void render();
    void fillPermissions();
    void retranslate();

    RoleForm form_;
    std::optional<RoleFormData> data_;
    QList<RoleLocation> locations_;
    QStringList selected_;
    bool initialised_ = false;
    bool filling_ = false;

    QStackedWidget* pages_ = nullptr;
    QLabel* loading_ = nullptr;
    QLabel* error_ = nullptr;
    QPushButton* retry_ = nullptr;
    CustomTextFormBox* name_ = nullptr;
    QCheckBox* serviceStaff_ = nullptr;
    QLabel* section_ = nullptr;
    QLabel* notice_ = nullptr;
    QLabel* empty_ = nullptr;
    QListWidget* permissions_ = nullptr;
};
