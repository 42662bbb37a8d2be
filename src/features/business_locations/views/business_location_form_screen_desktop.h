#pragma once

#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "features/business_locations/models/business_location.h"

#include <QCoroTask>
#include <QDialog>
#include <QJsonObject>

#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class FormFieldGrid;
class FormFooter;

// The dialog in which a business location is added (no location given) or
// edited: name, code, city, state, country, zip code, mobile and e-mail. It
// validates on submit, sends the create or update request and closes with
// Accepted after a success; a failure keeps it open with every typed value.
class BusinessLocationFormScreenDesktop : public QDialog
{
    Q_OBJECT
public:
    BusinessLocationFormScreenDesktop(ProviderContainer& container, std::optional<BusinessLocation> location = std::nullopt,
                                      QWidget* parent = nullptr);

    enum Field { Name, LocationCode, City, State, Country, ZipCode, Mobile, Email, FieldCount };

    bool isEditMode() const { return location_.has_value(); }
    bool isBusy() const { return busy_; }
    QLineEdit* field(Field f) const;
    // The message under a field, empty when it passed.
    QString fieldError(Field f) const;
    // The text above the fields (the reason of a failed save), empty when none.
    QString errorText() const;
    QPushButton* submitButton() const;
    QPushButton* cancelButton() const;
    QString lastNotice() const { return lastNotice_; }

    // Checks every field and shows the messages; true when all pass.
    bool validate();
    // The request body: trimmed texts, empty optional ones left out.
    QJsonObject requestBody() const;
    // Validates and saves; does nothing while a save is on its way.
    QCoro::Task<void> submit();

    // The start of `text` must look like an e-mail address (empty passes).
    static bool isValidEmail(const QString& text);

private:
    void retranslate();
    void setBusy(bool busy);
    void notify(const QString& title, const QString& text, bool success);

    ProviderContainer& container_;
    std::optional<BusinessLocation> location_;
    bool busy_ = false;
    QString error_;
    QLabel* title_ = nullptr;
    QLabel* errorLabel_ = nullptr;
    FormFieldGrid* fields_ = nullptr;
    FormFooter* footer_ = nullptr;
    QString lastNotice_;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
