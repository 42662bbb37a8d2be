/*
 * Builds the tabbed contact form, moves a contact into its boxes and back, and turns what they
 * hold into a create or update request. ContactFormValues is the plain middle layer: fromContact()
 * makes it from a stored contact, fill() writes it into the grids, values() reads it back, and
 * requestBody() or changesFrom() makes JSON of it. The request keys tie the layers together, since
 * gridOf() finds a box by the same key that the body sends. selectedType_ decides which boxes
 * show, which checks apply and which keys go out. saveContact() runs as a coroutine; an answer
 * that leaves the result open locks the boxes through kept_ or unsettledLead_ until a later save
 * settles it.
 */
#include "features/contacts/views/contact_form_content_desktop.h"

#include "core/connectivity/connectivity_service.h"
#include "core/keyboard/force_virtual_keyboard_provider.h"
#include "core/keyboard/virtual_keyboard_util.h"
#include "core/l10n/retranslate.h"
#include "core/logging/logger.h"
#include "core/utils/app_exception.h"
#include "core/widgets/app_utils.h"
#include "core/forms/form_field_grid.h"
#include "core/forms/form_footer.h"
#include "core/widgets/custom_text_form_box.h"
#include "core/widgets/virtual_keyboard_focus.h"
#include "features/contacts/providers/contacts_providers.h"
#include "generated/l10n/s.h"

#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Empty when the text as a whole is not a number or does not fit 64 bits: "12" gives 12, while "",
// "12a" and "1.5" give none.
std::optional<qint64> integerOf(const QString& text)
{
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// Name split at single blanks: first word, middle words, last word.
void splitName(const QString& name, QString& first, QString& middle, QString& last)
{
    // "Ann Mary Jane Lee" gives first "Ann", middle "Mary Jane" and last "Lee"; "Ann Lee" leaves
    // the middle alone, and "Ann" sets the first name only.
    const QStringList words = name.trimmed().split(QLatin1Char(' '));
    // Splitting an empty string yields one empty word, so a blank name is caught by the second
    // test. The outputs are then left as the caller passed them.
    if (words.isEmpty() || words.first().isEmpty())
        return;
    first = words.first();
    if (words.size() >= 2)
        last = words.last();
    if (words.size() >= 3)
        middle = words.mid(1, words.size() - 2).join(QLatin1Char(' '));
}

// True when the grid's current "type" is one of those listed. A missing type reads as an empty
// string and matches none of them.
bool contactTypeIs(const QJsonObject& values, std::initializer_list<const char*> types)
{
    const QString type = values.value(QStringLiteral("type")).toString();
    for (const char* t : types)
        if (type == QLatin1String(t))
            return true;
    return false;
}

// Label and placeholder are pointers to members of S rather than finished strings, so the text can
// be asked for again after a language change. Boxes are half width unless the caller passes false.
FormField contactBox(const char* key, QString (S::*label)() const, QString (S::*placeholder)() const, bool half = true)
{
    return {.kind = FormField::Kind::text, .key = QString::fromLatin1(key), .label = label, .placeholder = placeholder,
            .half = half};
}

// The form's tabs, each a list of fields; the type decides which of the
// name fields are shown. The messages of its rules are shown in a bar by the
// form (ContactFormValues::firstError), not under the fields.
std::vector<FormField> contactBasicFields()
{
    // Defined as "not a supplier", so a missing or unknown type still shows the name boxes.
    auto person = [](const QJsonObject& v) { return !contactTypeIs(v, {"supplier"}); };
    std::vector<FormField> fields{
        {.kind = FormField::Kind::choice, .key = QStringLiteral("type"), .label = &S::contactForm_typeLabel,
         .choices = {{QStringLiteral("customer"), &S::contactForm_type_customer},
                     {QStringLiteral("supplier"), &S::contactForm_type_supplier},
                     {QStringLiteral("lead"), &S::contactForm_type_lead},
                     {QStringLiteral("both"), &S::contactForm_type_both}}},
        contactBox("supplier_business_name", &S::contactForm_businessNameLabel, &S::contactForm_businessNamePlaceholder,
                   false),
        contactBox("prefix", &S::contactForm_prefixLabel, &S::contactForm_prefixPlaceholder),
        contactBox("first_name", &S::contactForm_firstNameLabel, &S::contactForm_firstNamePlaceholder),
        contactBox("middle_name", &S::contactForm_middleNameLabel, &S::contactForm_middleNamePlaceholder),
        contactBox("last_name", &S::contactForm_lastNameLabel, &S::contactForm_lastNamePlaceholder),
        contactBox("mobile", &S::contactForm_mobileLabel, &S::contactForm_mobilePlaceholder),
        contactBox("alternate_number", &S::contactForm_alternateMobileLabel, &S::contactForm_alternateMobilePlaceholder),
        contactBox("landline", &S::contactForm_landlineLabel, &S::contactForm_landlinePlaceholder),
        contactBox("email", &S::contacts_email, &S::contactForm_emailPlaceholder),
        contactBox("position", &S::contactForm_positionLabel, &S::contactForm_positionPlaceholder, false),
        {.kind = FormField::Kind::date, .key = QStringLiteral("dob"), .label = &S::contactForm_dobLabel,
         .display = QStringLiteral("yyyy-MM-dd")},
    };
    // These rules go by position in the list above: 1 is the business name, and 2 to 5 are prefix,
    // first, middle and last name. A field inserted before them shifts the numbers, and the rules
    // would then land on the wrong boxes. For "both", all five show.
    fields[1].shownWhen = [](const QJsonObject& v) { return contactTypeIs(v, {"supplier", "both"}); };
    for (size_t i = 2; i <= 5; ++i)
        fields[i].shownWhen = person;
    return fields;
}

std::vector<FormField> contactFinancialFields()
{
    // The sample amount is literal text, not a catalogue message, so it stays the same in each
    // language; hence the null placeholder.
    FormField balance = contactBox("opening_balance", &S::contactForm_openingBalanceLabel, nullptr);
    balance.placeholderText = QStringLiteral("0.00");
    return {
        contactBox("tax_number", &S::contactForm_taxNumberLabel, &S::contactForm_taxNumberPlaceholder),
        balance,
        contactBox("pay_term_number", &S::contactForm_payTermNumberLabel, &S::contactForm_payTermNumberPlaceholder),
        {.kind = FormField::Kind::choice, .key = QStringLiteral("pay_term_type"), .label = &S::contactForm_payTermTypeLabel,
         .placeholder = &S::contactForm_payTermTypePlaceholder,
         .choices = {{QStringLiteral("days"), &S::contacts_days}, {QStringLiteral("months"), &S::contactForm_payTermType_months}},
         .half = true},
        contactBox("contact_id", &S::contactForm_externalIdLabel, &S::contactForm_externalIdPlaceholder),
        contactBox("customer_group_id", &S::contactForm_customerGroupIdLabel, &S::contactForm_customerGroupIdPlaceholder),
    };
}

std::vector<FormField> contactAddressFields()
{
    // Starts as an ordinary full-width box and is then turned into a three-line one, because
    // contactBox() makes single-line text fields only.
    FormField shipping = contactBox("shipping_address", &S::contacts_shippingAddress,
                                    &S::contactForm_shippingAddressPlaceholder, false);
    shipping.kind = FormField::Kind::multiline;
    shipping.lines = 3;
    return {
        contactBox("address_line_1", &S::contactForm_address1Label, &S::contactForm_address1Placeholder, false),
        contactBox("address_line_2", &S::contactForm_address2Label, &S::contactForm_address2Placeholder, false),
        contactBox("city", &S::contacts_city, &S::contactForm_cityPlaceholder),
        contactBox("state", &S::contactForm_stateLabel, &S::contactForm_statePlaceholder),
        contactBox("country", &S::contacts_country, &S::contactForm_countryPlaceholder),
        contactBox("zip_code", &S::contacts_zipCode, &S::contactForm_zipCodePlaceholder),
        shipping,
    };
}

// These boxes exist for each type of contact, even while their tab is taken out; requestBody()
// sends them for a lead only.
std::vector<FormField> contactLeadFields()
{
    return {
        contactBox("source_id", &S::contactForm_leadSourceIdLabel, &S::contactForm_leadSourceIdPlaceholder),
        contactBox("life_stage_id", &S::contactForm_lifeStageIdLabel, &S::contactForm_lifeStageIdPlaceholder),
    };
}

// The text keys of ContactFormValues, in the order of its members.
struct ContactTextKey {
    // Serves both as the field key in a grid and as the key in the request body, so the spelling
    // must agree in the field lists, here and in requestBody().
    const char* key;
    QString ContactFormValues::*member;
};
// fill() and values() both walk this table, so one row covers both directions. A text field
// without a row would show a box that is never filled or read. The type, the pay term type and the
// date of birth are absent because they are not plain text and are handled by hand in both
// methods.
const ContactTextKey kContactTextKeys[] = {
    {"supplier_business_name", &ContactFormValues::businessName},
    {"prefix", &ContactFormValues::prefix},
    {"first_name", &ContactFormValues::firstName},
    {"middle_name", &ContactFormValues::middleName},
    {"last_name", &ContactFormValues::lastName},
    {"mobile", &ContactFormValues::mobile},
    {"alternate_number", &ContactFormValues::alternateNumber},
    {"landline", &ContactFormValues::landline},
    {"email", &ContactFormValues::email},
    {"position", &ContactFormValues::position},
    {"tax_number", &ContactFormValues::taxNumber},
    {"opening_balance", &ContactFormValues::openingBalance},
    {"pay_term_number", &ContactFormValues::payTermNumber},
    {"contact_id", &ContactFormValues::contactId},
    {"customer_group_id", &ContactFormValues::customerGroupId},
    {"address_line_1", &ContactFormValues::addressLine1},
    {"address_line_2", &ContactFormValues::addressLine2},
    {"city", &ContactFormValues::city},
    {"state", &ContactFormValues::state},
    {"country", &ContactFormValues::country},
    {"zip_code", &ContactFormValues::zipCode},
    {"shipping_address", &ContactFormValues::shippingAddress},
    {"source_id", &ContactFormValues::sourceId},
    {"life_stage_id", &ContactFormValues::lifeStageId},
};

} // namespace

// Without a contact, only the type and the opening balance are set. With one, each absent optional
// becomes an empty string, which is how an empty box reads.
ContactFormValues ContactFormValues::fromContact(const std::optional<Contact>& contact,
                                                 const std::optional<QString>& contactType)
{
    ContactFormValues v;
    v.openingBalance = QStringLiteral("0");
    const Contact c = contact.value_or(Contact{});
    // The contact's own type wins over the one the caller asks for, and "customer" is the last
    // resort.
    v.type = c.type ? *c.type : contactType.value_or(QStringLiteral("customer"));
    if (!contact)
        return v;
    QString first = c.firstName.value_or(QString());
    QString business = c.supplierBusinessName.value_or(QString());
    const QString name = c.name.value_or(QString());
    // The stored name parts first, so that an edit keeps the full name.
    v.middleName = c.middleName.value_or(QString());
    v.lastName = c.lastName.value_or(QString());
    // Decides where a contact that has only a full name puts it: in the person's name boxes or in
    // the business name.
    const bool person = v.type == QLatin1String("customer") || v.type == QLatin1String("lead") || v.type == QLatin1String("both");
    // Runs only when no first name is stored. With the name "Ann Mary Lee" and a stored last name
    // "Smith", the boxes get "Ann", "Mary" and "Smith": split parts fill gaps but do not replace
    // stored parts.
    if (person && first.isEmpty() && !name.isEmpty()) {
        QString middle, last;
        splitName(name, first, middle, last);
        if (v.middleName.isEmpty())
            v.middleName = middle;
        if (v.lastName.isEmpty())
            v.lastName = last;
    } else if ((v.type == QLatin1String("supplier") || v.type == QLatin1String("both")) && business.isEmpty() &&
               !name.isEmpty()) {
        // For "both" this is reached when the first name is already there (or the name is empty,
        // which the condition rules out), so one full name is not used for the person and the
        // business at once.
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
    // Numbers are shown as text and go back through integerOf() in requestBody(); an absent number
    // becomes an empty box, not "0".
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
    // Stays optional, so that "nothing chosen" remains distinct from a chosen value.
    v.payTermType = c.payTermType;
    if (c.dob) {
        // Only the date part is read, so "1990-05-17 00:00:00" gives 1990-05-17. Text that is no
        // valid date leaves the birthday unset.
        QDate d = QDate::fromString(c.dob->left(10), Qt::ISODate);
        if (d.isValid())
            v.dob = d;
    }
    return v;
}

// Stops at the first failure, so the user sees one message at a time. saveContact() turns the key
// into text and treats a key it does not compare as the business name message, so a new check
// needs its own case there.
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

// The body's "name" comes from here, so editing a single name part also changes the full name that
// is sent.
QString ContactFormValues::fullName() const
{
    if (type == QLatin1String("supplier"))
        return businessName;
    static const QRegularExpression kRuns(QStringLiteral("\\s+"));
    // Empty parts leave double blanks, which the replace below collapses: "Dr", "Ann", "", "Lee"
    // gives "Dr Ann  Lee" and then "Dr Ann Lee". Trimming first removes the blanks that an empty
    // prefix or last name leaves at the ends.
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
    // Three cases: a number is inserted, an emptied box becomes null on an edit, and text that is
    // no whole number is left out in both modes. The number travels as a double, as JSON numbers
    // do here, which is exact up to 2^53.
    auto integer = [&](const char* key, const QString& value) {
        if (const auto n = integerOf(value))
            body.insert(QString::fromLatin1(key), double(*n));
        else if (editing && value.isEmpty())
            body.insert(QString::fromLatin1(key), QJsonValue());
    };
    body.insert(QStringLiteral("type"), type);
    const QString name = fullName();
    // An empty name is left out even on an edit, so it is never sent as null.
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
    // Keys of boxes the type does not show are left out altogether rather than sent as null, so an
    // edit does not clear values that the user cannot see.
    if (business)
        text("supplier_business_name", businessName);
    if (lead) {
        integer("source_id", sourceId);
        integer("life_stage_id", lifeStageId);
    }
    // A supplier has no name boxes, so the business name also goes out as the first name. The
    // other types send the four name parts from their own boxes.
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

QJsonObject ContactFormValues::changesFrom(const ContactFormValues& shown) const
{
    // Both bodies are built in edit mode so that empty boxes appear as null and can be compared. A
    // city changed from "Paris" to empty compares "Paris" with null, differs, and is sent as null.
    QJsonObject body = requestBody(true);
    const QJsonObject before = shown.requestBody(true);
    const bool business = type == QLatin1String("supplier") || type == QLatin1String("both");
    for (auto it = body.begin(); it != body.end();) {
        const QString& key = it.key();
        // Keys that go out even when unchanged. For a supplier and for "both" that is the business
        // name and also the first name.
        const bool kept = key == QLatin1String("type")
                          || (business && (key == QLatin1String("supplier_business_name") || key == QLatin1String("first_name")));
        // A key that the opening values lacked counts as changed. After a switch from customer to
        // supplier, "supplier_business_name" is such a key, so it stays in the body even if it is
        // null.
        if (!kept && before.contains(key) && before.value(key) == it.value())
            it = body.erase(it);
        else
            ++it;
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
    // Reads contact_, not the parameter, which has been moved from by now.
    const ContactFormValues initial = ContactFormValues::fromContact(contact_, contactType);
    // Set before fill(), so that a change signal raised while the type box is filled finds the
    // type it already knows and does not run setType(), which could clear or refill name boxes.
    selectedType_ = initial.type;
    build();
    fill(initial);
    applyType();
    // Read back from the boxes instead of copied from the initial values. changesFrom() then
    // compares two readings of the same boxes, and a value that a box shows in its own way does
    // not count as an edit.
    opened_ = values();
    // The first box shown takes the typing, not the tabs above it.
    for (const FormField& field : grids_.front()->fields())
        if (CustomTextFormBox* b = grids_.front()->textBox(field.key); b && !grids_.front()->cell(field.key)->isHidden()) {
            // isHidden() tells whether the cell itself was hidden by its rule. isVisible() would
            // be false for each box here, since the form is not on screen during construction.
            footer_->setFirstFocus(b->editor());
            break;
        }
    retranslate();
    l10n::onLanguageChange(this, [this] { retranslate(); });
    ProviderContainer* c = &container_;
    // The two states are read on each call, not captured, so a switch to touch mode counts for a
    // form that is already open.
    new VirtualKeyboardFocus(this, [c] {
        return keyboardWanted(c->read(isTouchModeProvider).state(), c->read(forceVirtualKeyboardProvider).state());
    });
}

// Returns null for a key that no grid has. The accessors below pass that on as a null pointer or a
// null value, and setValue() then does nothing. The lead grid is searched even while its tab is
// taken out.
FormFieldGrid* ContactFormContentDesktop::gridOf(const QString& key) const
{
    for (FormFieldGrid* grid : grids_)
        if (grid->cell(key))
            return grid;
    return nullptr;
}

CustomTextFormBox* ContactFormContentDesktop::box(const QString& key) const
{
    FormFieldGrid* grid = gridOf(key);
    return grid ? grid->textBox(key) : nullptr;
}

QWidget* ContactFormContentDesktop::input(const QString& key) const
{
    FormFieldGrid* grid = gridOf(key);
    return grid ? grid->input(key) : nullptr;
}

QJsonValue ContactFormContentDesktop::value(const QString& key) const
{
    FormFieldGrid* grid = gridOf(key);
    return grid ? grid->value(key) : QJsonValue();
}

void ContactFormContentDesktop::setValue(const QString& key, const QJsonValue& value)
{
    if (FormFieldGrid* grid = gridOf(key))
        grid->setValue(key, value);
}

QPushButton* ContactFormContentDesktop::saveButton() const { return footer_->submitButton(); }

void ContactFormContentDesktop::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    tabs_ = new QTabWidget(this);
    tabs_->setDocumentMode(true);
    column->addWidget(tabs_, 1);

    // Adds one tab and records it in two lists. The tab starts without a title, which
    // retranslate() supplies from tabTexts_, so the title pointer must be stored with the page.
    auto page = [&](Text title, std::vector<FormField> fields) {
        auto* scroll = new QScrollArea(tabs_);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* inner = new QWidget(scroll);
        auto* rows = new QVBoxLayout(inner);
        rows->setContentsMargins(12, 12, 12, 12);
        rows->setSpacing(0);
        auto* grid = new FormFieldGrid(container_, std::move(fields), inner,
                                       FormGridSpacing{.row = 10, .underCell = 0, .plainErrors = false, .column = 16});
        rows->addWidget(grid);
        rows->addStretch(1);
        scroll->setWidget(inner);
        tabs_->addTab(scroll, QString());
        tabTexts_.push_back({scroll, title});
        // The order of the calls below matters: the constructor and the type connection take
        // front() as the grid with the basic fields.
        grids_.push_back(grid);
        return scroll;
    };
    page(&S::contacts_basicInformation, contactBasicFields());
    page(&S::contactForm_section_financial, contactFinancialFields());
    page(&S::contactForm_section_address, contactAddressFields());
    // Lead information, shown for leads only.
    leadTab_ = page(&S::contactForm_section_lead, contactLeadFields());

    notice_ = new QLabel(this);
    notice_->setObjectName(QStringLiteral("contactFormNotice"));
    notice_->setWordWrap(true);
    notice_->setProperty("chip", QStringLiteral("warning")); // the theme's warning tint
    notice_->hide();
    column->addWidget(notice_);
    footer_ = new FormFooter(this, column, {.ring = 20, .submitMinWidth = 0});
    connect(footer_, &FormFooter::cancelPressed, this, [this] {
        if (onCancel_)
            onCancel_();
    });
    // The task belongs to calls_, a member, so a save started from the button ends with the form.
    connect(footer_, &FormFooter::submitPressed, this, [this] { calls_.start(saveContact()); });
    connect(grids_.front(), &FormFieldGrid::valueChanged, this, [this](const QString& key) {
        if (key != QLatin1String("type"))
            return;
        const QString type = value(key).toString();
        // setType() may write the type back into the box and so bring the signal here again;
        // comparing with selectedType_ ends that round.
        if (!type.isEmpty() && type != selectedType_)
            setType(type);
    });
}

void ContactFormContentDesktop::fill(const ContactFormValues& v)
{
    setValue(QStringLiteral("type"), v.type);
    for (const ContactTextKey& k : kContactTextKeys)
        setValue(QString::fromLatin1(k.key), v.*k.member);
    // Nothing chosen is written as a null value, and values() reads it back as unset because null
    // is not a string.
    setValue(QStringLiteral("pay_term_type"), v.payTermType ? QJsonValue(*v.payTermType) : QJsonValue());
    setValue(QStringLiteral("dob"), v.dob ? QJsonValue(v.dob->toString(QStringLiteral("yyyy-MM-dd"))) : QJsonValue());
}

ContactFormValues ContactFormContentDesktop::values() const
{
    ContactFormValues v;
    // Taken from selectedType_, the form's own record, so the checks and the request follow the
    // same type as the visible tabs.
    v.type = selectedType_;
    for (const ContactTextKey& k : kContactTextKeys)
        v.*k.member = value(QString::fromLatin1(k.key)).toString();
    const QJsonValue term = value(QStringLiteral("pay_term_type"));
    if (term.isString())
        v.payTermType = term.toString();
    // Must use the same date pattern as fill() and the field's display. An empty box gives an
    // invalid date and leaves the birthday unset.
    const QDate dob = QDate::fromString(value(QStringLiteral("dob")).toString(), QStringLiteral("yyyy-MM-dd"));
    if (dob.isValid())
        v.dob = dob;
    return v;
}

// Called by the type box and by outside callers. The new type is recorded first, because
// applyType() and the signal handler both compare against it.
void ContactFormContentDesktop::setType(const QString& type)
{
    selectedType_ = type;
    if (type == QLatin1String("supplier")) {
        // Emptied because a supplier's name boxes are hidden; old text would otherwise reappear on
        // a later change back.
        for (const char* key : {"prefix", "first_name", "middle_name", "last_name"})
            setValue(QString::fromLatin1(key), QString());
    } else if (value(QStringLiteral("supplier_business_name")).toString().isEmpty()
               && value(QStringLiteral("first_name")).toString().isEmpty() && contact_ && contact_->name
               && !contact_->name->isEmpty()) {
        // When a contact being edited is left with neither a business name nor a first name, the
        // name boxes are refilled from its stored name. A contact "Ann Lee" switched to supplier
        // with an empty business name, then back to customer, gets "Ann" and "Lee" again.
        QString first, middle, last;
        splitName(*contact_->name, first, middle, last);
        setValue(QStringLiteral("first_name"), first);
        setValue(QStringLiteral("middle_name"), middle);
        setValue(QStringLiteral("last_name"), last);
    }
    applyType();
}

// Brings the type box and the lead tab into line with selectedType_. Repeated calls change
// nothing, since each step first tests whether it is needed.
void ContactFormContentDesktop::applyType()
{
    if (value(QStringLiteral("type")).toString() != selectedType_)
        setValue(QStringLiteral("type"), selectedType_);
    const bool lead = selectedType_ == QLatin1String("lead");
    const int leadIndex = tabs_->indexOf(leadTab_);
    // The page goes back in last place, with a title fetched now because retranslate() skips tabs
    // that are out. A single "&" in a tab title would mark a shortcut letter, so it is doubled to
    // show as itself.
    if (lead && leadIndex < 0)
        tabs_->addTab(leadTab_, S::of(this).contactForm_section_lead().replace(QLatin1Char('&'), QStringLiteral("&&")));
    if (!lead && leadIndex >= 0) {
        // Asked before the removal, which moves the current index. removeTab() does not delete the
        // page, so leadTab_ and the text typed there survive until the tab returns.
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
    // Also the answer for a type that is none of the known ones.
    return s.contactForm_type_customer();
}

// isVisible() also needs the form itself to be on screen, so the text is empty while the form is
// hidden, even if a notice is set.
QString ContactFormContentDesktop::noticeText() const { return notice_->isVisible() ? notice_->text() : QString(); }

// Whether the grids open again depends on kept_ and unsettledLead_, so both must be up to date
// before this is called with false. The footer follows the saving flag alone: after an unsettled
// save the boxes stay locked but Save can be pressed again.
void ContactFormContentDesktop::setSaving(bool saving)
{
    saving_ = saving;
    // A contact that may be on the server already stays as it was sent.
    for (FormFieldGrid* grid : grids_)
        grid->setEnabled(!saving && !kept_ && !unsettledLead_);
    footer_->setBusy(saving);
}

QCoro::Task<void> ContactFormContentDesktop::saveContact()
{
    if (saving_)
        co_return; // one save at a time, whichever button asked
    const S& s = S::of(this);
    const ContactFormValues v = values();
    // Copies taken before the first wait, so the whole run goes by the state it started from even
    // though the members change below.
    const std::optional<Contact> kept = kept_;
    const std::optional<QJsonObject> unsettledLead = unsettledLead_;
    // A record already sent skips the checks: its boxes are locked, so the user could not correct
    // anything.
    if (const auto error = v.firstError(); error && !kept && !unsettledLead) {
        const QString message = *error == QLatin1String("contactForm_error_firstNameRequired") ? s.contactForm_error_firstNameRequired()
                                : *error == QLatin1String("contactForm_error_mobileRequired")  ? s.contactForm_error_mobileRequired()
                                                                                               : s.contactForm_error_businessNameRequired();
        AppUtils::showInfoBar(this, message, InfoBarSeverity::error);
        co_return;
    }
    // Set before the first co_await; a second press during the wait then ends at the test above.
    setSaving(true);
    // The form can be destroyed during a wait, so it is tested through this pointer before any
    // member is used again.
    QPointer<ContactFormContentDesktop> self(this);
    CustomerRepository& repository = container_.read(customerRepositoryProvider);
    // A contact with id 0 only prefills the form and is created as new.
    const bool editing = contact_ && contact_->id != 0;
    // An unsettled lead is sent with exactly the body of the first attempt, an edit sends its
    // differences, and a new contact sends its filled values. When a kept contact is looked up,
    // this body is not used.
    const QJsonObject body = unsettledLead ? *unsettledLead : editing ? v.changesFrom(opened_) : v.requestBody(false);
    const QString typeName = getContactTypeName();
    std::optional<Contact> saved;
    ContactSaveOutcome outcome = ContactSaveOutcome::sent;
    QString failure;
    bool leadMayHaveBeenSaved = false;
    try {
        if (kept) {
            logger().info(QStringLiteral("Looking up contact %1 on the server before sending it again.").arg(kept->id));
            saved = co_await repository.confirmContact(kept->id);
        } else if (editing) {
            logger().info(QStringLiteral("Updating contact %1").arg(contact_->id));
            saved = co_await repository.updateContact(contact_->id, body);
            logger().info(QStringLiteral("Contact updated successfully: %1").arg(saved->id));
        } else {
            logger().info(QStringLiteral("Creating contact"));
            saved = co_await repository.createContact(body);
            logger().info(QStringLiteral("Contact created successfully: %1").arg(saved->id));
        }
        // Asked for new and kept contacts only; an edit keeps the starting value "sent" and so
        // cannot end in the "may have been saved" branch.
        if (!editing)
            outcome = co_await repository.outcomeOf(saved->id);
    } catch (const LeadMayHaveBeenSaved& e) {
        // Kept apart from an ordinary failure: the result is unknown, so the branch below locks
        // the form instead of showing an error.
        leadMayHaveBeenSaved = true;
        logger().warning(QStringLiteral("The lead may have been saved: ") + e.message());
    } catch (const std::exception& e) {
        failure = withoutExceptionPrefix(QString::fromUtf8(e.what()));
        logger().error(QStringLiteral("Contact save failed: ") + failure);
    }
    if (!self)
        co_return;
    if (!saved && unsettledLead && !leadMayHaveBeenSaved) {
        // Settled by the look-up: not on the server, and sending it again failed on its merits.
        unsettledLead_.reset();
        notice_->hide();
    }
    if (leadMayHaveBeenSaved) {
        // Holding the body locks the grids in setSaving() and makes the next save repeat it
        // unchanged.
        unsettledLead_ = body;
        notice_->setText(s.contactForm_leadMayHaveBeenSaved());
        notice_->show();
    } else if (saved && outcome == ContactSaveOutcome::mayHaveBeenSaved) {
        kept_ = saved;
        // Said where it stays until the contact is confirmed, not in a passing bar.
        notice_->setText(s.contactForm_mayHaveBeenSaved(typeName));
        notice_->show();
    } else if (saved) {
        // The record is settled, so both locks are dropped before setSaving(false) runs at the
        // end.
        kept_.reset();
        unsettledLead_.reset();
        notice_->hide();
        foundOnServer_ = outcome == ContactSaveOutcome::foundOnServer;
        // Found after a lost answer: the user is told the server had it, not that it was just added.
        AppUtils::showInfoBar(this,
                              foundOnServer_ ? s.online_savedFoundOnServer()
                              : editing      ? s.contactForm_success_updated(typeName)
                                             : s.contactForm_success_added(typeName),
                              InfoBarSeverity::success);
        // The caller may close and delete the form in here, which is why the pointer is tested
        // once more before setSaving().
        if (onSaved_)
            onSaved_(*saved);
    } else {
        // A kept contact whose look-up failed also ends here: kept_ and its notice remain, so the
        // form stays locked and Save tries the look-up again.
        AppUtils::showInfoBar(this, s.contactForm_error_saveFailed(failure), InfoBarSeverity::error);
    }
    if (self)
        setSaving(false);
}

void ContactFormContentDesktop::retranslate()
{
    const S& s = S::of(this);
    for (const TabTexts& t : tabTexts_) {
        // The index is looked up each time because the lead page may be out of the tab bar, where
        // it is -1; applyType() gives it a current title when it returns.
        const int index = tabs_->indexOf(t.page);
        if (index >= 0)
            tabs_->setTabText(index, (s.*t.title)().replace(QLatin1Char('&'), QStringLiteral("&&")));
    }
    footer_->setTexts(s.common_cancel(), s.contactForm_saveButton());
}

#include "moc_contact_form_content_desktop.cpp"
