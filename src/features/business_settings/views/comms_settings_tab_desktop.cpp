#include "features/business_settings/views/comms_settings_tab_desktop.h"

#include "core/providers/provider_container.h"
#include "core/widgets/info_bar.h"
#include "features/business_settings/providers/business_settings_providers.h"
#include "generated/l10n/s.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>

namespace {
const QString kEmail = QStringLiteral("emailSettings");
const QString kSms = QStringLiteral("smsSettings");
} // namespace

QLineEdit* CommsSettingsTabDesktop::entry(const QString& map, const QString& key, const QString& label, bool hidden)
{
    auto* box = new QLineEdit(this);
    box->setObjectName(key);
    if (hidden)
        box->setEchoMode(QLineEdit::Password);
    boxes_.insert(key, box);
    addLabelled(label, box);
    connect(box, &QLineEdit::textEdited, this, [this, map, key](const QString& text) {
        if (key == QStringLiteral("mail_port")) {
            bool ok = false;
            const int port = text.trimmed().toInt(&ok);
            notifier().updateNestedSetting(map, key, ok ? QJsonValue(port) : QJsonValue(QJsonValue::Null));
        } else {
            notifier().updateNestedSetting(map, key, text);
        }
    });
    return box;
}

CommsSettingsTabDesktop::CommsSettingsTabDesktop(ProviderContainer& container, QWidget* parent) : SettingsTabBase(container, parent)
{
    setObjectName(QStringLiteral("CommsSettingsTab"));
    const S& s = S::of(this);
    addHeading(s.settings_comms_emailTitle());
    entry(kEmail, QStringLiteral("mail_host"), s.settings_comms_smtpHost_label());
    entry(kEmail, QStringLiteral("mail_port"), s.settings_comms_smtpPort_label())->setInputMethodHints(Qt::ImhDigitsOnly);
    entry(kEmail, QStringLiteral("mail_username"), s.settings_comms_smtpUser_label());
    entry(kEmail, QStringLiteral("mail_password"), s.settings_comms_smtpPass_label(), true);
    encryption_ = new QComboBox(this);
    encryption_->setObjectName(QStringLiteral("mail_encryption"));
    encryption_->addItem(QStringLiteral("SSL"), QStringLiteral("ssl"));
    encryption_->addItem(QStringLiteral("TLS"), QStringLiteral("tls"));
    encryption_->addItem(s.common_none(), QVariant());
    addLabelled(s.settings_comms_smtpEncryption_label(), encryption_);
    connect(encryption_, &QComboBox::activated, this, [this](int index) {
        const QVariant v = encryption_->itemData(index);
        notifier().updateNestedSetting(kEmail, QStringLiteral("mail_encryption"),
                                       v.isValid() ? QJsonValue(v.toString()) : QJsonValue(QJsonValue::Null));
    });
    entry(kEmail, QStringLiteral("mail_from_address"), s.settings_comms_fromAddress_label());
    entry(kEmail, QStringLiteral("mail_from_name"), s.settings_comms_fromName_label());

    auto testRow = [this](const QString& label, const QString& placeholder, QLineEdit*& box, QPushButton*& button) {
        auto* row = new QWidget(this);
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(0, 0, 0, 0);
        box = new QLineEdit(row);
        box->setPlaceholderText(placeholder);
        button = new QPushButton(S::of(this).common_sendTest(), row);
        h->addWidget(box, 1);
        h->addWidget(button);
        addLabelled(label, row);
    };
    testRow(s.settings_comms_testEmail_label(), s.settings_comms_testEmail_placeholder(), testEmail_, sendEmail_);
    testEmail_->setObjectName(QStringLiteral("testEmail"));
    addDivider();
    addHeading(s.settings_comms_smsTitle());
    addHeading(s.settings_comms_nexmoTitle());
    entry(kSms, QStringLiteral("nexmo_api_key"), s.settings_comms_nexmoApiKey_label());
    entry(kSms, QStringLiteral("nexmo_api_secret"), s.settings_comms_nexmoApiSecret_label(), true);
    entry(kSms, QStringLiteral("nexmo_from"), s.settings_comms_nexmoFrom_label());
    addHeading(QStringLiteral("Twilio"));
    entry(kSms, QStringLiteral("twilio_sid"), s.settings_comms_twilioSid_label());
    entry(kSms, QStringLiteral("twilio_token"), s.settings_comms_twilioToken_label(), true);
    entry(kSms, QStringLiteral("twilio_from"), s.settings_comms_twilioFrom_label());
    testRow(s.settings_comms_testSms_label(), s.settings_comms_testSms_placeholder(), testSms_, sendSms_);
    testSms_->setObjectName(QStringLiteral("testSms"));

    connect(sendEmail_, &QPushButton::clicked, this, [this] { calls_.start(testEmail()); });
    connect(sendSms_, &QPushButton::clicked, this, [this] { calls_.start(testSms()); });
    container_.listen<ValueNotifier<SettingsTestResult>>(emailTestResultProvider, this, [this](auto&) { updateBusy(); });
    container_.listen<ValueNotifier<SettingsTestResult>>(smsTestResultProvider, this, [this](auto&) { updateBusy(); });
    container_.listen<ValueNotifier<bool>>(isSavingSettingsProvider, this, [this](auto&) { updateBusy(); });
    updateBusy();
}

void CommsSettingsTabDesktop::updateBusy()
{
    const SettingsTestResult& email = container_.read(emailTestResultProvider).state();
    const SettingsTestResult& sms = container_.read(smsTestResultProvider).state();
    const bool emailRunning = email && email->isLoading();
    const bool smsRunning = sms && sms->isLoading();
    const bool busy = container_.read(isSavingSettingsProvider).state() || emailRunning || smsRunning;
    sendEmail_->setEnabled(!busy);
    sendSms_->setEnabled(!busy);
    const S& s = S::of(this);
    sendEmail_->setText(emailRunning ? QStringLiteral("…") : s.common_sendTest());
    sendSms_->setText(smsRunning ? QStringLiteral("…") : s.common_sendTest());
}

void CommsSettingsTabDesktop::refresh(const BusinessSettings& e)
{
    using namespace settings_widgets;
    for (auto it = boxes_.begin(); it != boxes_.end(); ++it) {
        const QJsonObject& map = it.key().startsWith(QStringLiteral("mail_")) ? e.emailSettings : e.smsSettings;
        setTextIfIdle(it.value(), entryText(map, it.key()));
    }
    const QJsonValue enc = e.emailSettings.value(QStringLiteral("mail_encryption"));
    if (enc.isString())
        selectData(encryption_, enc.toString());
    else
        selectData(encryption_, QVariant());
    // "None" stands for a missing value.
    if (!enc.isString() || enc.isNull()) {
        if (enc.isUndefined() || enc.isNull()) {
            const QSignalBlocker block(encryption_);
            encryption_->setCurrentIndex(2);
        }
    }
}

QCoro::Task<void> CommsSettingsTabDesktop::testEmail()
{
    const S& s = S::of(this);
    const BusinessSettingsState* st = notifier().current();
    QJsonObject map = st ? st->editedSettings.emailSettings : QJsonObject();
    const QString address = testEmail_->text().trimmed();
    if (address.isEmpty() || settings_widgets::entryText(map, QStringLiteral("mail_host")).isEmpty()) {
        showInfoBar(this, s.settings_comms_infoMissing_title(), s.settings_comms_infoMissing_email_content(), InfoBarSeverity::warning);
        co_return;
    }
    map.insert(QStringLiteral("mail_from_address"), address);
    co_await runTest(emailTestResultProvider, [](BusinessSettingsNotifier& n, QJsonObject m) { return n.testEmail(std::move(m)); },
                     std::move(map));
}

QCoro::Task<void> CommsSettingsTabDesktop::testSms()
{
    const S& s = S::of(this);
    const BusinessSettingsState* st = notifier().current();
    QJsonObject map = st ? st->editedSettings.smsSettings : QJsonObject();
    const QString number = testSms_->text().trimmed();
    if (number.isEmpty()) {
        showInfoBar(this, s.settings_comms_infoMissing_title(), s.settings_comms_infoMissing_sms_content(), InfoBarSeverity::warning);
        co_return;
    }
    map.insert(QStringLiteral("test_number"), number);
    co_await runTest(smsTestResultProvider, [](BusinessSettingsNotifier& n, QJsonObject m) { return n.testSms(std::move(m)); },
                     std::move(map));
}

QCoro::Task<void> CommsSettingsTabDesktop::runTest(const Provider<ValueNotifier<SettingsTestResult>>& resultProvider,
                                                   TestCall call, QJsonObject map)
{
    ValueNotifier<SettingsTestResult>* result = &container_.read(resultProvider);
    result->set(AsyncValue<TestApiResponse>::loading());
    QPointer<CommsSettingsTabDesktop> self(this);
    BusinessSettingsNotifier* n = &notifier();
    std::optional<TestApiResponse> reply;
    QString failure;
    try {
        reply = co_await call(*n, std::move(map));
    } catch (const std::exception& e) {
        failure = QStringLiteral("Exception: ") + messageOf(e);
    }
    if (reply) {
        result->set(AsyncValue<TestApiResponse>::data(*reply));
        if (self)
            showInfoBar(self, reply->success ? S::of(self).common_testSuccess() : S::of(self).common_testFailed(), reply->message,
                        reply->success ? InfoBarSeverity::success : InfoBarSeverity::error);
    } else {
        result->set(AsyncValue<TestApiResponse>::error(failure));
        if (self)
            showInfoBar(self, S::of(self).common_errorDuringTest(), failure, InfoBarSeverity::error);
    }
}

#include "moc_comms_settings_tab_desktop.cpp"
