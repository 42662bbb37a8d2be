#include "modules/crm/follow_ups/views/follow_up_filter_dialog.h"

#include "core/connectivity/connectivity_service.h"
#include "core/keyboard/force_virtual_keyboard_provider.h"
#include "core/keyboard/virtual_keyboard_util.h"
#include "core/l10n/retranslate.h"
#include "core/online_resource/suggest_box.h"
#include "core/widgets/app_utils.h"
#include "core/widgets/custom_date_picker.h"
#include "core/widgets/font_scale.h"
#include "core/widgets/virtual_keyboard_focus.h"
#include "features/contacts/providers/contacts_providers.h"
#include "features/users/providers/user_providers.h"
#include "generated/l10n/s.h"
#include "modules/crm/follow_ups/follow_up_providers.h"
#include "modules/crm/views/crm_view_support.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

void selectValue(QComboBox* box, const QVariant& value)
{
    const int at = value.isValid() ? box->findData(value) : 0;
    box->setCurrentIndex(at < 0 ? 0 : at);
}

} // namespace

FollowUpFilterDialog::FollowUpFilterDialog(ProviderContainer& container, FollowUpFilter filter, QWidget* parent)
    : QDialog(parent), container_(container), temp_(std::move(filter))
{
    setObjectName(QStringLiteral("FollowUpFilterDialog"));
    setModal(true);
    setMaximumWidth(500);
    resize(500, 620);
    auto* outer = new QVBoxLayout(this);
    title_ = new QLabel(this);
    title_->setProperty("role", "title");
    QFont tf = title_->font();
    tf = scaledFont(tf, 1.3);
    tf.setBold(true);
    title_->setFont(tf);
    outer->addWidget(title_);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    auto* v = new QVBoxLayout(body);
    v->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(body);
    outer->addWidget(scroll, 1);

    const auto label = [body, v](QLabel*& l) {
        l = new QLabel(body);
        v->addWidget(l);
    };
    label(userLabel_);
    users_ = new QComboBox(body);
    users_->setObjectName(QStringLiteral("assignedUser"));
    userStack_ = crm_view::loadStack(body, users_, userProblem_);
    v->addWidget(userStack_);
    label(contactLabel_);
    contact_ = new SuggestBox(body);
    contact_->setObjectName(QStringLiteral("contactBox"));
    contactStack_ = crm_view::loadStack(body, contact_, contactProblem_);
    v->addWidget(contactStack_);
    label(statusLabel_);
    statuses_ = new QComboBox(body);
    statuses_->setObjectName(QStringLiteral("status"));
    statusStack_ = crm_view::loadStack(body, statuses_, statusProblem_);
    v->addWidget(statusStack_);
    label(typeLabel_);
    types_ = new QComboBox(body);
    types_->setObjectName(QStringLiteral("followUpType"));
    QLabel* typeProblem = nullptr;
    typeStack_ = crm_view::loadStack(body, types_, typeProblem, false);
    v->addWidget(typeStack_);

    auto* dates = new QGridLayout;
    fromLabel_ = new QLabel(body);
    toLabel_ = new QLabel(body);
    const auto dayTime = [](const std::optional<QDate>& d) { return d ? QDateTime(*d, QTime(0, 0)) : QDateTime(); };
    start_ = new CustomDatePicker(QString(), dayTime(temp_.startDate), QStringLiteral("yyyy-MM-dd"), std::nullopt, body);
    end_ = new CustomDatePicker(QString(), dayTime(temp_.endDate), QStringLiteral("yyyy-MM-dd"), std::nullopt, body);
    start_->setObjectName(QStringLiteral("startDate"));
    end_->setObjectName(QStringLiteral("endDate"));
    // The labels above stand for the pickers' own: their empty captions would
    // keep a blank line between each label and its box.
    for (CustomDatePicker* picker : {start_, end_})
        if (auto* caption = picker->findChild<QLabel*>(QStringLiteral("fieldLabel")))
            caption->hide();
    fromLabel_->setBuddy(start_);
    toLabel_->setBuddy(end_);
    dates->addWidget(fromLabel_, 0, 0);
    dates->addWidget(toLabel_, 0, 1);
    dates->addWidget(start_, 1, 0);
    dates->addWidget(end_, 1, 1);
    v->addLayout(dates);
    v->addStretch(1);

    auto* buttons = new QHBoxLayout;
    apply_ = new QPushButton(this);
    apply_->setObjectName(QStringLiteral("apply"));
    apply_->setDefault(true);
    cancel_ = new QPushButton(this);
    cancel_->setObjectName(QStringLiteral("cancel"));
    clear_ = new QPushButton(this);
    clear_->setObjectName(QStringLiteral("clearAll"));
    QPalette red = clear_->palette();
    red.setColor(QPalette::ButtonText, QColor(0xF4, 0x43, 0x36));
    clear_->setPalette(red);
    buttons->addWidget(apply_);
    buttons->addWidget(cancel_);
    buttons->addStretch(1);
    buttons->addWidget(clear_);
    outer->addLayout(buttons);

    connect(users_, &QComboBox::currentIndexChanged, this, [this](int) {
        if (!filling_)
            temp_.assignedTo = users_->currentData().isValid() ? std::optional<int>(users_->currentData().toInt()) : std::nullopt;
    });
    connect(statuses_, &QComboBox::currentIndexChanged, this, [this](int) {
        if (!filling_)
            temp_.status = statuses_->currentData().isValid() ? std::optional<QString>(statuses_->currentData().toString())
                                                              : std::nullopt;
    });
    connect(types_, &QComboBox::currentIndexChanged, this, [this](int) {
        if (!filling_)
            temp_.followUpType = types_->currentData().isValid()
                                     ? std::optional<QString>(types_->currentData().toString())
                                     : std::nullopt;
    });
    connect(contact_, &SuggestBox::chosen, this, [this](int i) {
        const Contact& c = contacts_.at(i);
        temp_.contactId = c.id;
        contact_->setText(c.name.value_or(QString()));
    });
    connect(contact_, &SuggestBox::cleared, this, [this] { temp_.contactId.reset(); });
    connect(contact_, &SuggestBox::edited, this, [this](const QString& text) {
        if (text.isEmpty())
            temp_.contactId.reset();
    });
    connect(start_, &CustomDatePicker::changed, this, [this](const QDateTime& at) {
        VirtualKeyboardService::hide();
        temp_.startDate = at.isValid() ? std::optional<QDate>(at.date()) : std::nullopt;
    });
    connect(end_, &CustomDatePicker::changed, this, [this](const QDateTime& at) {
        VirtualKeyboardService::hide();
        temp_.endDate = at.isValid() ? std::optional<QDate>(at.date()) : std::nullopt;
    });
    connect(apply_, &QPushButton::clicked, this, [this] { applyNow(); });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        VirtualKeyboardService::hide();
        reject();
    });
    connect(clear_, &QPushButton::clicked, this, [this] { clearAll(); });

    container_.listen<FetchNotifier<FollowUpResources>>(followUpResourcesProvider, this,
                                                       [this](FetchNotifier<FollowUpResources>&) { fillResources(); });
    container_.listen<UserListNotifier>(filteredUserListProvider, this, [this](UserListNotifier&) { fillUsers(); });
    container_.listen<ContactListNotifier>(customerListProvider, this, [this](ContactListNotifier&) { fillContacts(); });
    ProviderContainer* c = &container_;
    new VirtualKeyboardFocus(this, [c] {
        return keyboardWanted(c->read(isTouchModeProvider).state(), c->read(forceVirtualKeyboardProvider).state());
    });
    retranslate();
    l10n::onLanguageChange(this, [this] { retranslate(); });
}

void FollowUpFilterDialog::retranslate()
{
    const S& s = S::of(this);
    setWindowTitle(s.followUpFilter_title());
    title_->setText(s.followUpFilter_title());
    userLabel_->setText(s.followUpFilter_assignedUserLabel());
    contactLabel_->setText(s.followUpFilter_contactLabel());
    statusLabel_->setText(s.followUpFilter_statusLabel());
    typeLabel_->setText(s.followUpFilter_typeLabel());
    fromLabel_->setText(s.crmScreens_fromDateLabel());
    toLabel_->setText(s.crmScreens_toDateLabel());
    apply_->setText(s.crmScreens_apply());
    cancel_->setText(s.common_cancel());
    clear_->setText(s.common_clearAllButton());
    contact_->setPlaceholderText(s.followUpFilter_searchPlaceholder());
    contact_->setNoResultsText(s.crmScreens_noResultsFound());
    userProblem_->setText(s.followUpFilter_errorLoadingUsers());
    contactProblem_->setText(s.crmScreens_errorLoadingContacts());
    statusProblem_->setText(s.followUpFilter_errorLoadingStatuses());
    fillUsers();
    fillContacts();
    fillResources();
}

void FollowUpFilterDialog::fillUsers()
{
    const auto& state = container_.read(filteredUserListProvider).state();
    const UserRows* rows = state.valueOrNull();
    if (!rows) {
        userStack_->setCurrentIndex(state.hasError() ? 2 : 1);
        return;
    }
    filling_ = true;
    users_->clear();
    users_->addItem(S::of(this).followUpFilter_allUsers());
    for (const User& u : rows->users)
        users_->addItem(u.fullName(), QVariant::fromValue(int(u.id)));
    selectValue(users_, temp_.assignedTo ? QVariant(*temp_.assignedTo) : QVariant());
    users_->setPlaceholderText(S::of(this).followUpFilter_allUsers());
    filling_ = false;
    userStack_->setCurrentIndex(0);
}

void FollowUpFilterDialog::fillContacts()
{
    if (!crm_view::fillContacts(container_, contactStack_, contact_, contacts_))
        return;
    // The box names the contact the filter opened with, once the list is there.
    if (!contactNamed_) {
        contactNamed_ = true;
        showContactName();
    }
}

void FollowUpFilterDialog::showContactName()
{
    if (!temp_.contactId)
        return;
    for (const Contact& c : contacts_)
        if (c.id == *temp_.contactId) {
            contact_->setText(c.name.value_or(QString()));
            return;
        }
}

void FollowUpFilterDialog::fillResources()
{
    const auto& state = container_.read(followUpResourcesProvider).state();
    const FollowUpResources* r = state.valueOrNull();
    if (!r) {
        statusLabel_->setVisible(!state.hasError());
        statusStack_->setCurrentIndex(state.hasError() ? 2 : 1);
        typeStack_->setCurrentIndex(1);
        typeStack_->setVisible(!state.hasError());
        return;
    }
    filling_ = true;
    const S& s = S::of(this);
    statuses_->clear();
    statuses_->addItem(s.followUpFilter_allStatuses());
    for (const auto& [key, label] : r->statuses)
        statuses_->addItem(label, key);
    selectValue(statuses_, temp_.status ? QVariant(*temp_.status) : QVariant());
    types_->clear();
    types_->addItem(s.followUpFilter_allTypes());
    for (const auto& [key, label] : r->followUpTypes)
        types_->addItem(label, key);
    selectValue(types_, temp_.followUpType ? QVariant(*temp_.followUpType) : QVariant());
    filling_ = false;
    statusLabel_->setVisible(true);
    statusStack_->setCurrentIndex(0);
    typeStack_->setVisible(true);
    typeStack_->setCurrentIndex(0);
}

void FollowUpFilterDialog::setStartDate(std::optional<QDate> day)
{
    temp_.startDate = day;
    start_->setValue(day ? QDateTime(*day, QTime(0, 0)) : QDateTime());
}

void FollowUpFilterDialog::setEndDate(std::optional<QDate> day)
{
    temp_.endDate = day;
    end_->setValue(day ? QDateTime(*day, QTime(0, 0)) : QDateTime());
}

void FollowUpFilterDialog::applyNow()
{
    VirtualKeyboardService::hide();
    if (temp_.startDate && temp_.endDate && *temp_.endDate < *temp_.startDate) {
        const S& s = S::of(this);
        AppUtils::showInfoBar(this, s.followUpFilter_validation_endDateAfterStart(), InfoBarSeverity::warning,
                              s.common_error());
        return;
    }
    Q_EMIT applied(temp_);
    accept();
}

void FollowUpFilterDialog::clearAll()
{
    VirtualKeyboardService::hide();
    temp_ = FollowUpFilter{};
    filling_ = true;
    users_->setCurrentIndex(0);
    statuses_->setCurrentIndex(0);
    types_->setCurrentIndex(0);
    filling_ = false;
    contact_->setText(QString());
    start_->setValue(QDateTime());
    end_->setValue(QDateTime());
}

#include "moc_follow_up_filter_dialog.cpp"
