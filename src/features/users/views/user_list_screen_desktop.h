#pragma once

#include "core/session/user.h"
#include "core/catalogue/views/master_data_list_screen.h"

#include <QMap>

class S;

// "Manage Users": the business's users of the local table (the server's copy
// downloaded behind it), searched by username, name, e-mail, role and
// contact number, with Add, Edit, View and Delete by the signed-in user's rights.
class UserListScreenDesktop : public MasterDataListScreen<User>
{
    Q_OBJECT
public:
    explicit UserListScreenDesktop(ProviderContainer& container, QWidget* parent = nullptr);

    // The display name: the full name trimmed, "-" when empty.
    static QString displayName(const User& user);
    // The role's name from the roles map (a role not sent yet under its
    // negated local id), else the user type in the screen's language.
    static std::optional<QString> roleName(const User& user, const QMap<qint64, QString>& roles, const S& texts);

    // The details dialog of a user (Edit when the user may edit).
    QCoro::Task<void> view(User user);

protected:
    QString titleText() const override;
    QString addText() const override;
    AsyncValue<std::vector<User>> rowsState() const override;
    void reloadRows() override;
    QCoro::Task<void> downloadRows() override;
    QCoro::Task<void> removeRow(User row) override;
    QDialog* makeForm(std::optional<User> row) override;
    MasterDataDeleteTexts deleteTexts(const User& row) const override;

private:
    QMap<qint64, QString> roles_;
};
