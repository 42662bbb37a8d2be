#pragma once

#include "core/providers/task_scope.h"
#include "features/contacts/models/contact.h"

#include <QCoroTask>
#include <QDialog>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class ProviderContainer;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class QWidget;

// A new contact made from the selling screen: a short main part and an
// optional "More information" part, sent through the customer repository
// (the server, or the local table and the queue when it cannot be reached).
// The dialog closes with the created contact. When the server's answer was
// lost and the contact may have been saved, it stays open with the form
// locked and says so; Save then looks the contact up on the server before
// anything is sent again, and closing it hands over the contact as kept here.
class PosAddContactDialog : public QDialog
{
    Q_OBJECT
public:
    PosAddContactDialog(ProviderContainer& container, QString contactType, QWidget* parent = nullptr);
    ~PosAddContactDialog() override;

    // The form's options from "/contacts-web/form" ("custom_labels", "users").
    void setFormOptions(const QJsonObject& options);
    // Reads those options and sets them once they come; the read ends with
    // this dialog. The form works without them (none on any failure).
    void readFormOptions();
    // The title of custom field n (1 to 10).
    QString customLabel(int n) const;

    // The text box of a field key ("first_name", "mobile", ...), made on first use.
    QLineEdit* field(const QString& key);
    QRadioButton* businessRadio() const { return business_; }
    QRadioButton* individualRadio() const { return individual_; }
    QPushButton* moreButton() const { return more_; }
    QPushButton* saveButton() const { return save_; }
    QComboBox* customerGroupBox() const { return group_; }
    QComboBox* payTermTypeBox() const { return payTermType_; }
    bool isBusiness() const { return isBusiness_; }
    bool showsMore() const { return showMore_; }
    bool isSaving() const { return saving_; }
    QString errorText() const;
    // The notice of a contact that may have been saved; empty when none shows.
    QString noticeText() const;

    // The request map as the form stands, empty values left out.
    QJsonObject requestMap() const;
    // Required fields that are blank show their message; false when any is.
    bool validate();
    QCoro::Task<void> save();

    // The contact made: the server's, or the one kept here (its id negative)
    // while it waits for the queue or may have been saved. None before.
    const std::optional<Contact>& created() const { return created_; }

private:
    QString v(const QString& key) const;
    QWidget* makeField(const QString& key, const QString& label, const QString& hint = {}, const QString& help = {},
                       bool number = false, bool required = false);
    void rebuildNameRow();
    void rebuildMore();
    void rebuildUsers();
    void rebuildGroups();

    ProviderContainer& container_;
    QString contactType_;
    QHash<QString, QLineEdit*> controllers_;
    QHash<QString, QLabel*> errors_;
    QHash<QString, QString> requiredLabels_;
    bool isBusiness_ = false;
    bool showMore_ = false;
    bool saving_ = false;
    std::optional<qint64> customerGroupId_;
    std::optional<QString> payTermType_s_;
    QSet<qint64> assignedUserIds_;
    QJsonObject options_;
    std::optional<Contact> created_;

    QRadioButton* individual_ = nullptr;
    QRadioButton* business_ = nullptr;
    QComboBox* group_ = nullptr;
    QComboBox* payTermType_ = nullptr;
    QWidget* nameRow_ = nullptr;
    QWidget* usersBox_ = nullptr;
    QWidget* moreBox_ = nullptr;
    QPushButton* more_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* close_ = nullptr;
    QLabel* error_ = nullptr;
    QLabel* notice_ = nullptr;
    QWidget* form_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
