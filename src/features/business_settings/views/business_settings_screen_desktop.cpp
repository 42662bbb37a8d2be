#include "features/business_settings/views/business_settings_screen_desktop.h"

#include "core/widgets/font_scale.h"
#include "core/connectivity/connectivity_service.h"
#include "core/providers/provider_container.h"
#include "core/widgets/info_bar.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/widget_icons.h"
#include "features/business_settings/providers/business_settings_providers.h"
#include "features/business_settings/views/comms_settings_tab_desktop.h"
#include "features/business_settings/views/general_settings_tab_desktop.h"
#include "features/business_settings/views/pos_settings_tab_desktop.h"
#include "features/business_settings/views/product_settings_tab_desktop.h"
#include "features/business_settings/views/rp_settings_tab_desktop.h"
#include "features/business_settings/views/tax_settings_tab_desktop.h"
#include "features/permissions_profile/models/user_auth_profile.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "generated/l10n/s.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

BusinessSettingsScreenDesktop::BusinessSettingsScreenDesktop(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container)
{
    setObjectName(QStringLiteral("BusinessSettingsScreen"));
    const S& s = S::of(this);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    pages_ = new QStackedWidget(this);
    root->addWidget(pages_);

    // The page of one state at a time: ring, centred text, or the main page.
    ringPage_ = new QWidget(pages_);
    auto* ringLayout = new QVBoxLayout(ringPage_);
    ring_ = new ProgressRing(ringPage_, 32);
    ringLayout->addWidget(ring_, 0, Qt::AlignCenter);
    pages_->addWidget(ringPage_);

    main_ = new QWidget(pages_);
    auto* mainLayout = new QVBoxLayout(main_);
    mainLayout->setContentsMargins(24, 16, 24, 16);
    auto* header = new QHBoxLayout;
    title_ = new QLabel(s.settings_title(), main_);
    QFont f = title_->font();
    f = scaledFont(f, 1.6);
    f.setBold(true);
    title_->setFont(f);
    header->addWidget(title_);
    header->addStretch(1);
    commands_ = new QWidget(main_);
    auto* commandRow = new QHBoxLayout(commands_);
    commandRow->setContentsMargins(0, 0, 0, 0);
    saveRing_ = new ProgressRing(commands_, 16);
    saveRing_->hide();
    commandRow->addWidget(saveRing_);
    save_ = new QPushButton(WidgetIcons::glyph(0xe161 /* save */), s.common_saveSettings(), commands_);
    save_->setObjectName(QStringLiteral("saveSettings"));
    save_->setProperty("accent", true);
    reload_ = new QPushButton(WidgetIcons::glyph(glyphs::kRefresh), s.common_reload(), commands_);
    reload_->setObjectName(QStringLiteral("reloadSettings"));
    commandRow->addWidget(save_);
    commandRow->addWidget(reload_);
    header->addWidget(commands_);
    mainLayout->addLayout(header);

    body_ = new QStackedWidget(main_);
    mainLayout->addWidget(body_, 1);
    centre_ = new QWidget(body_);
    auto* centreLayout = new QVBoxLayout(centre_);
    centreLayout->addStretch(1);
    centreIcon_ = new QLabel(centre_);
    centreIcon_->setAlignment(Qt::AlignCenter);
    centreTitle_ = new QLabel(centre_);
    centreTitle_->setAlignment(Qt::AlignCenter);
    QFont tf = centreTitle_->font();
    tf.setBold(true);
    tf = scaledFont(tf, 1.25);
    centreTitle_->setFont(tf);
    centreText_ = new QLabel(centre_);
    centreText_->setObjectName(QStringLiteral("centreText"));
    centreText_->setAlignment(Qt::AlignCenter);
    centreText_->setWordWrap(true);
    retry_ = new QPushButton(s.common_retry(), centre_);
    retry_->setObjectName(QStringLiteral("retry"));
    centreLayout->addWidget(centreIcon_);
    centreLayout->addSpacing(16);
    centreLayout->addWidget(centreTitle_);
    centreLayout->addSpacing(8);
    centreLayout->addWidget(centreText_);
    centreLayout->addSpacing(16);
    centreLayout->addWidget(retry_, 0, Qt::AlignCenter);
    centreLayout->addStretch(1);
    body_->addWidget(centre_);
    auto* bodyRing = new QWidget(body_);
    auto* bodyRingLayout = new QVBoxLayout(bodyRing);
    bodyRingLayout->addWidget(new ProgressRing(bodyRing, 32), 0, Qt::AlignCenter);
    bodyRing->setObjectName(QStringLiteral("bodyRing"));
    body_->addWidget(bodyRing);
    pages_->addWidget(main_);

    connect(retry_, &QPushButton::clicked, this, [this] {
        if (retryAction_)
            retryAction_();
    });
    connect(save_, &QPushButton::clicked, this, [this] { calls_.start(saveAllSettings()); });
    connect(reload_, &QPushButton::clicked, this, [this] {
        calls_.start(container_.read(businessSettingsNotifierProvider).loadInitialSettings());
    });

    container_.listen<UserAuthProfileNotifier>(userAuthProfileProvider, this, [this](auto&) { render(); });
    container_.listen<IsConnectedNotifier>(isConnectedProvider, this, [this](auto&) { render(); });
    container_.listen<ValueNotifier<bool>>(isSavingSettingsProvider, this, [this](auto&) { render(); });
    render();
}

BusinessSettingsScreenDesktop::~BusinessSettingsScreenDesktop() = default;

bool BusinessSettingsScreenDesktop::mayAccess(const QJsonObject& profile)
{
    return user_auth_profile::texts(profile, user_auth_profile::kRoles).contains(QStringLiteral("Admin"))
           || user_auth_profile::texts(profile, user_auth_profile::kPermissions).contains(QStringLiteral("business_settings.access"));
}

QString BusinessSettingsScreenDesktop::centreText() const { return centreText_->text(); }

SettingsTabBase* BusinessSettingsScreenDesktop::tab(int index) const
{
    return tabs_ ? qobject_cast<SettingsTabBase*>(tabs_->widget(index)) : nullptr;
}

void BusinessSettingsScreenDesktop::passGate()
{
    if (gatePassed_)
        return;
    gatePassed_ = true;
    // The data are fetched once the gate is passed, also while offline; the
    // screen holds the data and the edits for as long as it lives.
    container_.listen<BusinessSettingsInitialDataNotifier>(businessSettingsInitialDataProvider, this, [this](auto&) { render(); });
    container_.listen<BusinessSettingsNotifier>(businessSettingsNotifierProvider, this, [this](BusinessSettingsNotifier& n) {
        if (const BusinessSettingsState* st = n.current(); st && tabs_)
            for (int i = 0; i < tabs_->count(); ++i)
                if (auto* t = tab(i))
                    t->refresh(st->editedSettings);
        render();
    });
}

void BusinessSettingsScreenDesktop::showCentre(const QString& state, const QString& text, bool retry)
{
    state_ = state;
    centreIcon_->clear();
    centreTitle_->clear();
    centreTitle_->hide();
    centreIcon_->hide();
    centreText_->setText(text);
    retry_->setVisible(retry);
    body_->setCurrentWidget(centre_);
}

void BusinessSettingsScreenDesktop::buildTabs()
{
    if (tabs_)
        return;
    const auto& data = container_.read(businessSettingsInitialDataProvider).state().value();
    const S& s = S::of(this);
    tabs_ = new QTabWidget(body_);
    tabs_->setObjectName(QStringLiteral("settingsTabs"));
    // Document mode turns expanding off: set it after, so the tabs share the width.
    tabs_->setDocumentMode(true);
    tabs_->tabBar()->setExpanding(true);
    tabs_->addTab(new GeneralSettingsTabDesktop(container_, data.options, tabs_), WidgetIcons::glyph(0xe8b8), s.settings_tab_general());
    tabs_->addTab(new PosSettingsTabDesktop(container_, tabs_), WidgetIcons::glyph(0xe8cc), s.settings_tab_pos());
    tabs_->addTab(new ProductSettingsTabDesktop(container_, tabs_), WidgetIcons::glyph(0xe8ef), s.settings_tab_products());
    tabs_->addTab(new TaxSettingsTabDesktop(container_, tabs_), WidgetIcons::glyph(0xe8b0), s.settings_tab_tax());
    tabs_->addTab(new CommsSettingsTabDesktop(container_, tabs_), WidgetIcons::glyph(0xe0be), s.settings_tab_comms());
    tabs_->addTab(new RpSettingsTabDesktop(container_, tabs_), WidgetIcons::glyph(0xe838), s.settings_tab_rp());
    tabs_->setCurrentIndex(selectedTab_);
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) { selectedTab_ = index; });
    body_->addWidget(tabs_);
    if (const BusinessSettingsState* st = container_.read(businessSettingsNotifierProvider).current())
        for (int i = 0; i < tabs_->count(); ++i)
            tab(i)->refresh(st->editedSettings);
}

void BusinessSettingsScreenDesktop::render()
{
    const S& s = S::of(this);
    const AsyncValue<UserAuthProfile>& profile = container_.read(userAuthProfileProvider).state();
    if (profile.isLoading() && !profile.hasValue()) {
        state_ = QStringLiteral("profileLoading");
        pages_->setCurrentWidget(ringPage_);
        return;
    }
    pages_->setCurrentWidget(main_);
    if (profile.hasError() && !profile.hasValue()) {
        commands_->hide();
        showCentre(QStringLiteral("profileError"), s.error_loading_permissions(profile.error()), false);
        return;
    }
    if (!mayAccess(profile.value())) {
        commands_->hide();
        showCentre(QStringLiteral("accessDenied"), s.common_accessDenied(), false);
        return;
    }
    passGate();

    const bool online = container_.read(isConnectedProvider).value();
    const bool saving = container_.read(isSavingSettingsProvider).state();
    commands_->setVisible(online);
    save_->setEnabled(!saving);
    reload_->setEnabled(!saving);
    saveRing_->setVisible(saving);
    save_->setIcon(saving ? QIcon() : WidgetIcons::glyph(0xe161));
    if (!online) {
        showCentre(QStringLiteral("offline"), s.productStock_offline_message_body(), false);
        centreIcon_->setPixmap(WidgetIcons::glyph(glyphs::kCloudOff, QColor(0xF7, 0x93, 0x1E)).pixmap(48, 48));
        centreIcon_->show();
        centreTitle_->setText(s.productStock_offline_message_title());
        centreTitle_->show();
        return;
    }
    auto& data = container_.read(businessSettingsInitialDataProvider);
    const auto& dataState = data.state();
    if (dataState.isLoading()) {
        state_ = QStringLiteral("dataLoading");
        body_->setCurrentIndex(1);
        return;
    }
    if (dataState.hasError()) {
        showCentre(QStringLiteral("dataError"), s.settings_errorLoadingInitial() + QLatin1Char('\n') + dataState.error(), true);
        retryAction_ = [this] { container_.invalidate(businessSettingsInitialDataProvider); };
        return;
    }
    auto& notifier = container_.read(businessSettingsNotifierProvider);
    const auto& st = notifier.state();
    if (st.isLoading()) {
        state_ = QStringLiteral("settingsLoading");
        body_->setCurrentIndex(1);
        return;
    }
    if (st.hasError()) {
        showCentre(QStringLiteral("settingsError"), s.settings_stateError() + QLatin1Char('\n') + st.error(), true);
        retryAction_ = [this] { calls_.start(container_.read(businessSettingsNotifierProvider).loadInitialSettings()); };
        return;
    }
    buildTabs();
    state_ = QStringLiteral("tabs");
    body_->setCurrentWidget(tabs_);
}

QCoro::Task<void> BusinessSettingsScreenDesktop::saveAllSettings()
{
    ProviderContainer* c = &container_;
    QPointer<BusinessSettingsScreenDesktop> self(this);
    BusinessSettingsNotifier& notifier = c->read(businessSettingsNotifierProvider);
    const std::optional<QString> logo = c->read(selectedLogoProvider).state();
    ValueNotifier<bool>& saving = c->read(isSavingSettingsProvider);
    saving.set(true);
    const BusinessSettingsApiResponse reply = co_await notifier.saveSettings(logo);
    saving.set(false);
    if (!self)
        co_return;
    const S& s = S::of(self);
    const QString message = reply.message.value_or(reply.success ? s.settings_saveSuccess() : s.settings_saveFailed());
    InfoBar* bar = showInfoBar(self, reply.success ? s.common_success() : s.common_error(), message,
                               reply.success ? InfoBarSeverity::success : InfoBarSeverity::error);
    if (bar)
        bar->setDurationMs(3000);
    if (reply.success)
        c->read(selectedLogoProvider).set(std::nullopt);
}

#include "moc_business_settings_screen_desktop.cpp"
