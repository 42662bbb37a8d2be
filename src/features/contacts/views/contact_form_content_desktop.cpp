#include "features/contacts/views/contact_form_content_desktop.h"

#include "core/connectivity/connectivity_service.h"
#include "core/keyboard/force_virtual_keyboard_provider.h"
#include "core/keyboard/virtual_keyboard_util.h"
#include "core/l10n/retranslate.h"
#include "core/logging/logger.h"
#include "core/utils/app_exception.h"
#include "core/widgets/app_utils.h"
#include "core/widgets/custom_date_picker.h"
#include "core/widgets/custom_text_form_box.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/virtual_keyboard_focus.h"
#include "features/contacts/providers/contacts_providers.h"
#include "generated/l10n/s.h"

#include <QComboBox>
#include <QGridLayout>
#include <QJsonDocument>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

std::optional<qint64> integerOf(const QString& text)
{
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// Name split at single blanks: first word, middle words, last word.
void splitName(const QString& name, QString& first, QString& middle, QString& last)
{
    const QStringList words = name.trimmed().split(QLatin1Char(' '));
    if (words.isEmpty() || words.first().isEmpty())
        return;
    first = words.first();
    if (words.size() >= 2)
        last = words.last();
    if (words.size() >= 3)
        middle = words.mid(1, words.size() - 2).join(QLatin1Char(' '));
}

} // namespace

ContactFormValues ContactFormValues::fromContact(const std::optional<Contact>& contact,
                                                 const std::optional<QString>& contactType)
{
    ContactFormValues v;
    v.openingBalance = QStringLiteral("0");
    const Contact c = contact.value_or(Contact{});
    v.type = c.type ? *c.type : contactType.value_or(QStringLiteral("customer"));
    if (!contact)
        return v;
    QString first = c.firstName.value_or(QString());
    QString business = c.supplierBusinessName.value_or(QString());
    const QString name = c.name.value_or(QString());
    // The stored name parts first, so that an edit keeps the full name.
    v.middleName = c.middleName.value_or(QString());
    v.lastName = c.lastName.value_or(QString());
    const bool person = v.type == QLatin1String("customer") || v.type == QLatin1String("lead") || v.type == QLatin1String("both");
    if (person && first.isEmpty() && !name.isEmpty()) {
        QString middle, last;
        splitName(name, first, middle, last);
        if (v.middleName.isEmpty())
            v.middleName = middle;
        if (v.lastName.isEmpty())
            v.lastName = last;
    } else if ((v.type == QLatin1String("supplier") || v.type == QLatin1String("both")) && business.isEmpty() &&
               !name.isEmpty()) {
        business = name;
    }
    v.prefix = c.prefix.value_or(QString());
    v.firstName = first;
    v.businessName = business;
    v.mobile = c.mobileText();
    v.alternateNumber = c.alternateNumber.value_or(QString());
    v.landline = c.landline.value_or(QString());
    v.email = c.email.value_or(QString());
    v.position = c.position.value_or(QString());
    v.taxNumber = c.taxNumber.value_or(QString());
    v.openingBalance = c.openingBalance.value_or(QStringLiteral("0"));
    v.payTermNumber = c.payTermNumber ? QString::number(*c.payTermNumber) : QString();
    v.contactId = c.contactId.value_or(QString());
    v.customerGroupId = c.customerGroupId ? QString::number(*c.customerGroupId) : QString();
    v.addressLine1 = c.addressLine1.value_or(QString());
    v.addressLine2 = c.addressLine2.value_or(QString());
    v.city = c.city.value_or(QString());
    v.state = c.state.value_or(QString());
    v.country = c.country.value_or(QString());
    v.zipCode = c.zipCode.value_or(QString());
    v.shippingAddress = c.shippingAddress.value_or(QString());
    v.sourceId = c.crmSourceId.value_or(QString());
    v.lifeStageId = c.crmLifeStageId.value_or(QString());
    v.payTermType = c.payTermType;
    if (c.dob) {
        QDate d = QDate::fromString(c.dob->left(10), Qt::ISODate);
        if (d.isValid())
            v.dob = d;
    }
    return v;
}

std::optional<QString> ContactFormValues::firstError() const
{
    if (type != QLatin1String("supplier") && firstName.isEmpty())
        return QStringLiteral("contactForm_error_firstNameRequired");
    if (mobile.isEmpty())
        return QStringLiteral("contactForm_error_mobileRequired");
    if ((type == QLatin1String("supplier") || type == QLatin1String("both")) && businessName.isEmpty())
        return QStringLiteral("contactForm_error_businessNameRequired");
    return std::nullopt;
}

QString ContactFormValues::fullName() const
{
    if (type == QLatin1String("supplier"))
        return businessName;
    static const QRegularExpression kRuns(QStringLiteral("\\s+"));
    QString joined = (prefix + QLatin1Char(' ') + firstName + QLatin1Char(' ') + middleName + QLatin1Char(' ') + lastName).trimmed();
    joined.replace(kRuns, QStringLiteral(" "));
    return joined;
}

QJsonObject ContactFormValues::requestBody(bool editing) const
{
    const bool supplier = type == QLatin1String("supplier");
    const bool business = supplier || type == QLatin1String("both");
    const bool lead = type == QLatin1String("lead");
    QJsonObject body;
    // A box the type shows: its text, or (editing) null when emptied.
    auto text = [&](const char* key, const QString& value) {
        if (!value.isEmpty())
            body.insert(QString::fromLatin1(key), value);
        else if (editing)
            body.insert(QString::fromLatin1(key), QJsonValue());
    };
    auto integer = [&](const char* key, const QString& value) {
        if (const auto n = integerOf(value))
            body.insert(QString::fromLatin1(key), double(*n));
        else if (editing && value.isEmpty())
            body.insert(QString::fromLatin1(key), QJsonValue());
    };
    body.insert(QStringLiteral("type"), type);
    const QString name = fullName();
    if (!name.isEmpty())
        body.insert(QStringLiteral("name"), name);
    text("mobile", mobile);
    text("alternate_number", alternateNumber);
    text("landline", landline);
    text("email", email);
    text("tax_number", taxNumber);
    integer("pay_term_number", payTermNumber);
    if (payTermType)
        body.insert(QStringLiteral("pay_term_type"), *payTermType);
    else if (editing)
        body.insert(QStringLiteral("pay_term_type"), QJsonValue());
    text("address_line_1", addressLine1);
    text("address_line_2", addressLine2);
    text("city", city);
    text("state", state);
    text("country", country);
    text("zip_code", zipCode);
    text("shipping_address", shippingAddress);
    integer("customer_group_id", customerGroupId);
    text("contact_id", contactId);
    if (dob)
        body.insert(QStringLiteral("dob"), dob->toString(QStringLiteral("yyyy-MM-dd")));
    else if (editing)
        body.insert(QStringLiteral("dob"), QJsonValue());
    text("opening_balance", openingBalance);
    text("position", position);
    if (business)
        text("supplier_business_name", businessName);
    if (lead) {
        integer("source_id", sourceId);
        integer("life_stage_id", lifeStageId);
    }
    if (supplier) {
        body.insert(QStringLiteral("first_name"), businessName);
    } else {
        text("prefix", prefix);
        text("first_name", firstName);
        text("middle_name", middleName);
        text("last_name", lastName);
    }
    return body;
}

// --- the widget ------------------------------------------------------------

ContactFormContentDesktop::ContactFormContentDesktop(ProviderContainer& container, std::optional<Contact> contact,
                                                     std::optional<QString> contactType, std::function<void()> onCancel,
                                                     std::function<void(const Contact&)> onSaved, QWidget* parent)
    : QWidget(parent), container_(container), contact_(std::move(contact)), onCancel_(std::move(onCancel)),
      onSaved_(std::move(onSaved))
{
    const ContactFormValues initial = ContactFormValues::fromContact(contact_, contactType);
    selectedType_ = initial.type;
    build();
    fill(initial);
    applyType();
    retranslate();
    l10n::onLanguageChange(this, [this] { retranslate(); });
    ProviderContainer* c = &container_;
    new VirtualKeyboardFocus(this, [c] {
        return keyboardWanted(c->read(isTouchModeProvider).state(), c->read(forceVirtualKeyboardProvider).state());
    });
}

CustomTextFormBox* ContactFormContentDesktop::box(const QString& key) const { return boxes_.value(key); }

void ContactFormContentDesktop::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    tabs_ = new QTabWidget(this);
    tabs_->setDocumentMode(true);
    column->addWidget(tabs_, 1);

    // Every text comes from the catalogue and is set again when the language changes.
    auto makeBox = [&](const QString& key, Text label, Text placeholder, QWidget* parent, int lines = 1) {
        auto* b = new CustomTextFormBox(QString(), {}, lines, parent);
        b->setObjectName(key);
        boxes_.insert(key, b);
        boxTexts_.push_back({b, label, placeholder});
        return b;
    };
    auto page = [&](Text title) {
        auto* scroll = new QScrollArea(tabs_);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* inner = new QWidget(scroll);
        auto* grid = new QGridLayout(inner);
        grid->setContentsMargins(12, 12, 12, 12);
        grid->setHorizontalSpacing(16);
        grid->setVerticalSpacing(10);
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 1);
        scroll->setWidget(inner);
        tabs_->addTab(scroll, QString());
        tabTexts_.push_back({scroll, title});
        return std::pair{inner, grid};
    };

    // Basic information.
    auto [basic, g] = page(&S::contacts_basicInformation);
    int r = 0;
    auto* typeHolder = new QWidget(basic);
    auto* typeColumn = new QVBoxLayout(typeHolder);
    typeColumn->setContentsMargins(0, 0, 0, 0);
    typeLabel_ = new QLabel(typeHolder);
    type_ = new QComboBox(typeHolder);
    for (const char* type : {"customer", "supplier", "lead", "both"})
        type_->addItem(QString(), QString::fromLatin1(type));
    typeColumn->addWidget(typeLabel_);
    typeColumn->addWidget(type_);
    g->addWidget(typeHolder, r++, 0, 1, 2);
    businessRow_ = makeBox(QStringLiteral("supplier_business_name"), &S::contactForm_businessNameLabel,
                           &S::contactForm_businessNamePlaceholder, basic);
    g->addWidget(businessRow_, r++, 0, 1, 2);
    personRows_ = new QWidget(basic);
    auto* person = new QGridLayout(personRows_);
    person->setContentsMargins(0, 0, 0, 0);
    person->setHorizontalSpacing(16);
    person->setVerticalSpacing(10);
    person->addWidget(makeBox("prefix", &S::contactForm_prefixLabel, &S::contactForm_prefixPlaceholder, personRows_), 0, 0);
    person->addWidget(makeBox("first_name", &S::contactForm_firstNameLabel, &S::contactForm_firstNamePlaceholder, personRows_), 0, 1);
    person->addWidget(makeBox("middle_name", &S::contactForm_middleNameLabel, &S::contactForm_middleNamePlaceholder, personRows_), 1, 0);
    person->addWidget(makeBox("last_name", &S::contactForm_lastNameLabel, &S::contactForm_lastNamePlaceholder, personRows_), 1, 1);
    g->addWidget(personRows_, r++, 0, 1, 2);
    g->addWidget(makeBox("mobile", &S::contactForm_mobileLabel, &S::contactForm_mobilePlaceholder, basic), r, 0);
    g->addWidget(makeBox("alternate_number", &S::contactForm_alternateMobileLabel, &S::contactForm_alternateMobilePlaceholder, basic), r++, 1);
    g->addWidget(makeBox("landline", &S::contactForm_landlineLabel, &S::contactForm_landlinePlaceholder, basic), r, 0);
    g->addWidget(makeBox("email", &S::contacts_email, &S::contactForm_emailPlaceholder, basic), r++, 1);
    g->addWidget(makeBox("position", &S::contactForm_positionLabel, &S::contactForm_positionPlaceholder, basic), r++, 0, 1, 2);
    dob_ = new CustomDatePicker(QString(), QDateTime(), QStringLiteral("yyyy-MM-dd"),
                                QDateTime(QDate(1900, 1, 1), QTime(0, 0)), basic);
    connect(dob_, &CustomDatePicker::changed, this, [this](const QDateTime& v) { dobValue_ = v.date(); });
    g->addWidget(dob_, r++, 0, 1, 2);
    g->setRowStretch(r, 1);

    // Financial and tax information.
    auto [fin, f] = page(&S::contactForm_section_financial);
    f->addWidget(makeBox("tax_number", &S::contactForm_taxNumberLabel, &S::contactForm_taxNumberPlaceholder, fin), 0, 0);
    f->addWidget(makeBox("opening_balance", &S::contactForm_openingBalanceLabel, nullptr, fin), 0, 1);
    f->addWidget(makeBox("pay_term_number", &S::contactForm_payTermNumberLabel, &S::contactForm_payTermNumberPlaceholder, fin), 1, 0);
    auto* termHolder = new QWidget(fin);
    auto* termColumn = new QVBoxLayout(termHolder);
    termColumn->setContentsMargins(0, 0, 0, 0);
    payTermTypeLabel_ = new QLabel(termHolder);
    payTermType_ = new QComboBox(termHolder);
    payTermType_->addItem(QString(), QStringLiteral("days"));
    payTermType_->addItem(QString(), QStringLiteral("months"));
    payTermType_->setCurrentIndex(-1);
    termColumn->addWidget(payTermTypeLabel_);
    termColumn->addWidget(payTermType_);
    f->addWidget(termHolder, 1, 1, Qt::AlignTop);
    f->addWidget(makeBox("contact_id", &S::contactForm_externalIdLabel, &S::contactForm_externalIdPlaceholder, fin), 2, 0);
    f->addWidget(makeBox("customer_group_id", &S::contactForm_customerGroupIdLabel, &S::contactForm_customerGroupIdPlaceholder, fin), 2, 1);
    f->setRowStretch(3, 1);

    // Address.
    auto [addr, a] = page(&S::contactForm_section_address);
    a->addWidget(makeBox("address_line_1", &S::contactForm_address1Label, &S::contactForm_address1Placeholder, addr), 0, 0, 1, 2);
    a->addWidget(makeBox("address_line_2", &S::contactForm_address2Label, &S::contactForm_address2Placeholder, addr), 1, 0, 1, 2);
    a->addWidget(makeBox("city", &S::contacts_city, &S::contactForm_cityPlaceholder, addr), 2, 0);
    a->addWidget(makeBox("state", &S::contactForm_stateLabel, &S::contactForm_statePlaceholder, addr), 2, 1);
    a->addWidget(makeBox("country", &S::contacts_country, &S::contactForm_countryPlaceholder, addr), 3, 0);
    a->addWidget(makeBox("zip_code", &S::contacts_zipCode, &S::contactForm_zipCodePlaceholder, addr), 3, 1);
    a->addWidget(makeBox("shipping_address", &S::contacts_shippingAddress, &S::contactForm_shippingAddressPlaceholder, addr, 3), 4, 0, 1, 2);
    a->setRowStretch(5, 1);

    // Lead information, shown for leads only.
    auto [leadPage, l] = page(&S::contactForm_section_lead);
    l->addWidget(makeBox("source_id", &S::contactForm_leadSourceIdLabel, &S::contactForm_leadSourceIdPlaceholder, leadPage), 0, 0);
    l->addWidget(makeBox("life_stage_id", &S::contactForm_lifeStageIdLabel, &S::contactForm_lifeStageIdPlaceholder, leadPage), 0, 1);
    l->setRowStretch(1, 1);
    leadTab_ = tabs_->widget(3);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    cancel_ = new QPushButton(this);
    save_ = new QPushButton(this);
    save_->setProperty("accent", true);
    save_->setDefault(true);
    buttons->addWidget(cancel_);
    buttons->addWidget(save_);
    column->addLayout(buttons);

    connect(type_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            setType(type_->itemData(index).toString());
    });
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (onCancel_)
            onCancel_();
    });
    connect(save_, &QPushButton::clicked, this, [this] { saveContact(); });
}

void ContactFormContentDesktop::fill(const ContactFormValues& v)
{
    auto set = [this](const char* key, const QString& text) { boxes_.value(QString::fromLatin1(key))->setText(text); };
    set("supplier_business_name", v.businessName);
    set("prefix", v.prefix);
    set("first_name", v.firstName);
    set("middle_name", v.middleName);
    set("last_name", v.lastName);
    set("mobile", v.mobile);
    set("alternate_number", v.alternateNumber);
    set("landline", v.landline);
    set("email", v.email);
    set("position", v.position);
    set("tax_number", v.taxNumber);
    set("opening_balance", v.openingBalance);
    set("pay_term_number", v.payTermNumber);
    set("contact_id", v.contactId);
    set("customer_group_id", v.customerGroupId);
    set("address_line_1", v.addressLine1);
    set("address_line_2", v.addressLine2);
    set("city", v.city);
    set("state", v.state);
    set("country", v.country);
    set("zip_code", v.zipCode);
    set("shipping_address", v.shippingAddress);
    set("source_id", v.sourceId);
    set("life_stage_id", v.lifeStageId);
    payTermType_->setCurrentIndex(v.payTermType ? payTermType_->findData(*v.payTermType) : -1);
    dobValue_ = v.dob;
    if (v.dob)
        dob_->setValue(QDateTime(*v.dob, QTime(0, 0)));
}

ContactFormValues ContactFormContentDesktop::values() const
{
    ContactFormValues v;
    auto get = [this](const char* key) { return boxes_.value(QString::fromLatin1(key))->text(); };
    v.type = selectedType_;
    v.businessName = get("supplier_business_name");
    v.prefix = get("prefix");
    v.firstName = get("first_name");
    v.middleName = get("middle_name");
    v.lastName = get("last_name");
    v.mobile = get("mobile");
    v.alternateNumber = get("alternate_number");
    v.landline = get("landline");
    v.email = get("email");
    v.position = get("position");
    v.taxNumber = get("tax_number");
    v.openingBalance = get("opening_balance");
    v.payTermNumber = get("pay_term_number");
    v.contactId = get("contact_id");
    v.customerGroupId = get("customer_group_id");
    v.addressLine1 = get("address_line_1");
    v.addressLine2 = get("address_line_2");
    v.city = get("city");
    v.state = get("state");
    v.country = get("country");
    v.zipCode = get("zip_code");
    v.shippingAddress = get("shipping_address");
    v.sourceId = get("source_id");
    v.lifeStageId = get("life_stage_id");
    if (payTermType_->currentIndex() >= 0)
        v.payTermType = payTermType_->currentData().toString();
    v.dob = dobValue_;
    return v;
}

void ContactFormContentDesktop::setType(const QString& type)
{
    selectedType_ = type;
    if (type == QLatin1String("supplier")) {
        for (const char* key : {"prefix", "first_name", "middle_name", "last_name"})
            boxes_.value(QString::fromLatin1(key))->setText(QString());
    } else if (box("supplier_business_name")->text().isEmpty() && box("first_name")->text().isEmpty() && contact_ &&
               contact_->name && !contact_->name->isEmpty()) {
        QString first, middle, last;
        splitName(*contact_->name, first, middle, last);
        box("first_name")->setText(first);
        box("middle_name")->setText(middle);
        box("last_name")->setText(last);
    }
    applyType();
}

void ContactFormContentDesktop::applyType()
{
    type_->setCurrentIndex(type_->findData(selectedType_));
    const bool supplier = selectedType_ == QLatin1String("supplier");
    businessRow_->setVisible(supplier || selectedType_ == QLatin1String("both"));
    personRows_->setVisible(!supplier);
    const bool lead = selectedType_ == QLatin1String("lead");
    const int leadIndex = tabs_->indexOf(leadTab_);
    if (lead && leadIndex < 0)
        tabs_->addTab(leadTab_, S::of(this).contactForm_section_lead().replace(QLatin1Char('&'), QStringLiteral("&&")));
    if (!lead && leadIndex >= 0) {
        const bool wasCurrent = tabs_->currentIndex() == leadIndex;
        tabs_->removeTab(leadIndex);
        if (wasCurrent)
            tabs_->setCurrentIndex(tabs_->count() - 1);
    }
}

QString ContactFormContentDesktop::getContactTypeName() const
{
    const S& s = S::of(this);
    if (selectedType_ == QLatin1String("supplier"))
        return s.contactForm_type_supplier();
    if (selectedType_ == QLatin1String("lead"))
        return s.contactForm_type_lead();
    if (selectedType_ == QLatin1String("both"))
        return s.contactForm_type_both();
    return s.contactForm_type_customer();
}

void ContactFormContentDesktop::setSaving(bool saving)
{
    saving_ = saving;
    for (CustomTextFormBox* b : boxes_)
        b->setEnabled(!saving);
    type_->setEnabled(!saving);
    payTermType_->setEnabled(!saving);
    dob_->setEnabled(!saving);
    cancel_->setEnabled(!saving);
    save_->setEnabled(!saving);
}

QCoro::Task<void> ContactFormContentDesktop::saveContact()
{
    if (saving_)
        co_return; // one save at a time, whichever button asked
    const S& s = S::of(this);
    const ContactFormValues v = values();
    if (const auto error = v.firstError()) {
        const QString message = *error == QLatin1String("contactForm_error_firstNameRequired") ? s.contactForm_error_firstNameRequired()
                                : *error == QLatin1String("contactForm_error_mobileRequired")  ? s.contactForm_error_mobileRequired()
                                                                                               : s.contactForm_error_businessNameRequired();
        AppUtils::showInfoBar(this, message, InfoBarSeverity::error);
        co_return;
    }
    setSaving(true);
    QPointer<ContactFormContentDesktop> self(this);
    CustomerRepository& repository = container_.read(customerRepositoryProvider);
    const bool editing = contact_ && contact_->id != 0;
    const QJsonObject body = v.requestBody(editing);
    const QString typeName = getContactTypeName();
    std::optional<Contact> saved;
    QString failure;
    try {
        if (editing) {
            logger().info(QStringLiteral("Updating contact %1 with data: %2").arg(contact_->id).arg(QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact))));
            saved = co_await repository.updateContact(contact_->id, body);
            logger().info(QStringLiteral("Contact updated successfully: %1").arg(saved->id));
        } else {
            logger().info(QStringLiteral("Creating contact with data: ") + QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact)));
            saved = co_await repository.createContact(body);
            logger().info(QStringLiteral("Contact created successfully: %1").arg(saved->id));
        }
    } catch (const std::exception& e) {
        failure = withoutExceptionPrefix(QString::fromUtf8(e.what()));
        logger().error(QStringLiteral("Contact save failed: ") + failure);
    }
    if (!self)
        co_return;
    if (saved) {
        AppUtils::showInfoBar(this, editing ? s.contactForm_success_updated(typeName) : s.contactForm_success_added(typeName),
                              InfoBarSeverity::success);
        if (onSaved_)
            onSaved_(*saved);
    } else {
        AppUtils::showInfoBar(this, s.contactForm_error_saveFailed(failure), InfoBarSeverity::error);
    }
    if (self)
        setSaving(false);
}

void ContactFormContentDesktop::retranslate()
{
    const S& s = S::of(this);
    for (const BoxTexts& t : boxTexts_) {
        if (auto* caption = t.box->findChild<QLabel*>(QStringLiteral("fieldLabel"), Qt::FindDirectChildrenOnly))
            caption->setText((s.*t.label)());
        if (t.box->lineEdit())
            t.box->lineEdit()->setPlaceholderText(t.placeholder ? (s.*t.placeholder)() : QStringLiteral("0.00"));
    }
    for (const TabTexts& t : tabTexts_) {
        const int index = tabs_->indexOf(t.page);
        if (index >= 0)
            tabs_->setTabText(index, (s.*t.title)().replace(QLatin1Char('&'), QStringLiteral("&&")));
    }
    typeLabel_->setText(s.contactForm_typeLabel());
    type_->setItemText(0, s.contactForm_type_customer());
    type_->setItemText(1, s.contactForm_type_supplier());
    type_->setItemText(2, s.contactForm_type_lead());
    type_->setItemText(3, s.contactForm_type_both());
    if (auto* caption = dob_->findChild<QLabel*>(QStringLiteral("fieldLabel"), Qt::FindDirectChildrenOnly))
        caption->setText(s.contactForm_dobLabel());
    payTermTypeLabel_->setText(s.contactForm_payTermTypeLabel());
    payTermType_->setPlaceholderText(s.contactForm_payTermTypePlaceholder());
    payTermType_->setItemText(0, s.contacts_days());
    payTermType_->setItemText(1, s.contactForm_payTermType_months());
    cancel_->setText(s.common_cancel());
    save_->setText(s.contactForm_saveButton());
}

#include "moc_contact_form_content_desktop.cpp"
