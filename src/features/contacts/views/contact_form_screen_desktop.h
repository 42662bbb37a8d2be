#pragma once

#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "features/contacts/models/contact.h"

#include <QWidget>

#include <functional>

class ContactFormContentDesktop;
class QLabel;
class QPushButton;

// A page that edits one contact: Back, the title, View Payments and Save
// Changes above the form. `closed` tells the caller whether it saved.
class ContactFormScreenDesktop : public QWidget
{
    Q_OBJECT
public:
    ContactFormScreenDesktop(ProviderContainer& container, Contact contact, QWidget* parent = nullptr);

    ContactFormContentDesktop* form() const { return form_; }
    QString titleText() const;

Q_SIGNALS:
    void closed(bool saved);

private:
    void close(bool saved);
    void retranslate();

    ProviderContainer& container_;
    Contact contact_;
    ContactFormContentDesktop* form_ = nullptr;
    QLabel* title_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* payments_ = nullptr;
    QPushButton* save_ = nullptr;
    bool done_ = false;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
