#pragma once

#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "features/contacts/models/contact.h"

#include <QCoroTask>
#include <QDate>
#include <QJsonObject>
#include <QJsonValue>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class CustomTextFormBox;
class FormFieldGrid;
class FormFooter;
class S;
class QPushButton;
class QTabWidget;

// What the form's boxes hold, as typed.
struct ContactFormValues {
    QString type = QStringLiteral("customer");
    QString businessName, prefix, firstName, middleName, lastName, mobile, alternateNumber, landline, email, position;
    QString taxNumber, openingBalance, payTermNumber, contactId, customerGroupId;
    QString addressLine1, addressLine2, city, state, country, zipCode, shippingAddress;
    QString sourceId, lifeStageId;
    std::optional<QString> payTermType;
    std::optional<QDate> dob;

    // The boxes of a contact being edited (or of a new one: opening balance "0").
    static ContactFormValues fromContact(const std::optional<Contact>& contact, const std::optional<QString>& contactType);
    // The first failed check as a catalogue message key, or none.
    std::optional<QString> firstError() const;
    // The request body (snake_case). A new contact sends only filled values; an
    // edit also sends each emptied box that its type shows as null, so that
    // clearing a box clears the value on the server.
    QJsonObject requestBody(bool editing) const;
    // The body of an edit: only what differs from `shown` (the values the form
    // opened with), so that a field the user did not touch keeps on the
    // server whatever it holds there, even when this computer never had it
    // (a lead opened from the lead list). The type always goes, and a
    // supplier's business name with it, which the server checks on each update.
    QJsonObject changesFrom(const ContactFormValues& shown) const;
    // "prefix first middle last" (or the business name of a supplier), blanks collapsed.
    QString fullName() const;
};

// The contact form: tabs of typed fields (one field grid a tab) with the one
// form footer. It creates or updates through CustomerRepository and reports
// the outcome in info bars; the caller decides how it is shown and closes it
// from onSaved or onCancel. Its texts follow the language in place, and its
// boxes open the on-screen keyboard in touch mode or when it is forced.
class ContactFormContentDesktop : public QWidget
{
    Q_OBJECT
public:
    ContactFormContentDesktop(ProviderContainer& container, std::optional<Contact> contact,
                              std::optional<QString> contactType, std::function<void()> onCancel,
                              std::function<void(const Contact&)> onSaved, QWidget* parent = nullptr);

    QCoro::Task<void> saveContact();
    ContactFormValues values() const;
    QString selectedType() const { return selectedType_; }
    QString getContactTypeName() const;
    bool isSaving() const { return saving_; }
    // A new contact sent whose answer was lost, kept here: it may have been
    // saved. The form is locked, and Save looks it up on the server first.
    const std::optional<Contact>& keptUnconfirmed() const { return kept_; }
    // The same for a lead, which is not kept here: what was sent, locked.
    bool leadUnconfirmed() const { return unsettledLead_.has_value(); }
    // The last save found the record already on the server (its answer had been lost).
    bool savedFoundOnServer() const { return foundOnServer_; }
    // The notice of a contact that may have been saved; empty when none shows.
    QString noticeText() const;
    QTabWidget* tabs() const { return tabs_; }
    QPushButton* saveButton() const;
    // The box of a request key ("first_name", "mobile", ...), for tests and focus.
    CustomTextFormBox* box(const QString& key) const;
    // The input of a request key ("type", "pay_term_type", "dob", or a box's editor).
    QWidget* input(const QString& key) const;
    void setType(const QString& type);

private:
    using Text = QString (S::*)() const;
    struct TabTexts {
        QWidget* page;
        Text title;
    };

    void build();
    void retranslate();
    void applyType();
    void setSaving(bool saving);
    void fill(const ContactFormValues& v);
    QJsonValue value(const QString& key) const;
    void setValue(const QString& key, const QJsonValue& value);
    FormFieldGrid* gridOf(const QString& key) const;

    ProviderContainer& container_;
    std::optional<Contact> contact_;
    std::function<void()> onCancel_;
    bool foundOnServer_ = false;
    std::function<void(const Contact&)> onSaved_;
    QString selectedType_;
    // What the boxes held when the form opened: an edit sends what differs.
    ContactFormValues opened_;
    bool saving_ = false;
    std::optional<Contact> kept_;
    // A lead sent whose answer was lost: sent as it stands again, which the
    // repository looks up on the server first.
    std::optional<QJsonObject> unsettledLead_;

    QTabWidget* tabs_ = nullptr;
    std::vector<FormFieldGrid*> grids_;
    QWidget* leadTab_ = nullptr;
    FormFooter* footer_ = nullptr;
    QLabel* notice_ = nullptr;
    std::vector<TabTexts> tabTexts_;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
