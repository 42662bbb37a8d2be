#pragma once

#include "core/providers/task_scope.h"
#include "features/business_settings/providers/business_settings_providers.h"
#include "features/business_settings/views/settings_widgets.h"

#include <QMap>

class QComboBox;
class QPushButton;

// The outgoing mail and SMS gateway settings, with a test e-mail and a test
// SMS sent with the values on screen (saved or not). Secrets show masked.
class CommsSettingsTabDesktop : public SettingsTabBase
{
    Q_OBJECT
public:
    explicit CommsSettingsTabDesktop(ProviderContainer& container, QWidget* parent = nullptr);
    void refresh(const BusinessSettings& edited) override;

    QLineEdit* entryBox(const QString& key) const { return boxes_.value(key); }
    QComboBox* encryptionBox() const { return encryption_; }
    QLineEdit* testEmailBox() const { return testEmail_; }
    QLineEdit* testSmsBox() const { return testSms_; }
    QPushButton* testEmailButton() const { return sendEmail_; }
    QPushButton* testSmsButton() const { return sendSms_; }

private:
    QLineEdit* entry(const QString& map, const QString& key, const QString& label, bool hidden = false);
    QCoro::Task<void> testEmail();
    QCoro::Task<void> testSms();
    // Sends one test (e-mail or SMS) with the edited settings `map`, keeps its
    // answer in `resultProvider` and shows it.
    using TestCall = std::function<QCoro::Task<TestApiResponse>(BusinessSettingsNotifier&, QJsonObject)>;
    QCoro::Task<void> runTest(const Provider<ValueNotifier<SettingsTestResult>>& resultProvider, TestCall call, QJsonObject map);
    void updateBusy();

    QMap<QString, QLineEdit*> boxes_;
    QComboBox* encryption_ = nullptr;
    QLineEdit* testEmail_ = nullptr;
    QLineEdit* testSms_ = nullptr;
    QPushButton* sendEmail_ = nullptr;
    QPushButton* sendSms_ = nullptr;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
