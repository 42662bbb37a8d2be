/*
 * Builds the form for a new contact, turns its fields into a JSON request and hands that to the
 * customer repository. The line edits live in `controllers_` by key and outlast the rows that show
 * them: each rebuild first moves its boxes back to the dialog, deletes the old row and then places
 * them again. The other choices (kind, group, users, pay term unit) are kept in members that the
 * widgets write to, so a rebuild can restore them. Pressing save runs `validate()`, then
 * `requestMap()`, then the awaited repository calls; the dialog accepts on success and stays open
 * on an error or an uncertain outcome.
 */
#include "features/pos/views/dialogs/pos_add_contact_dialog.h"

#include "core/connectivity/connectivity_service.h"
#include "core/forms/form_footer.h"
#include "core/providers/provider_container.h"
#include "core/theme/app_theme.h"
#include "core/theme/glyphs.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/dialog_title.h"
#include "core/widgets/font_scale.h"
#include "features/contacts/providers/contacts_providers.h"
#include "features/customer_groups/providers/customer_group_providers.h"
#include "features/pos/views/widgets/pos_view_helpers.h"
#include "generated/l10n/s.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Fields side by side, 14 px apart, each taking its share of the width.
QWidget* fieldRow(const QList<QWidget*>& fields, const QList<int>& shares, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(14);
    for (qsizetype i = 0; i < fields.size(); ++i) {
        // A null entry becomes an empty widget that still takes its share, which keeps the columns
        // of a short row in line with the fuller rows. A missing share counts as 1. With shares
        // {2, 4, 3, 3} the second field gets 4 of 12 parts, about a third of the width.
        QWidget* f = fields[i] ? fields[i] : new QWidget(row);
        h->addWidget(f, i < shares.size() ? shares[i] : 1, Qt::AlignTop);
    }
    return row;
}

// A heading followed by a line that fills the rest of the width. `parent` must not be null,
// because its window colour decides which accent is used: a lightness below 128 counts as dark.
QWidget* section(const QString& title, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 8, 0, 0);
    auto* label = new QLabel(title, box);
    const QColor accent = AppTheme::colors(parent->palette().color(QPalette::Window).lightness() < 128).accent;
    label->setStyleSheet(QStringLiteral("color: %1; font-weight: 600;").arg(accent.name()));
    h->addWidget(label);
    auto* line = new QFrame(box);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    h->addWidget(line, 1);
    return box;
}

} // namespace

// Only the fixed frame is laid out here; the name row, the additional fields, the users and the
// groups are filled by their rebuild methods. Each of those needs its container widget and that
// widget's layout to exist before it is called.
PosAddContactDialog::PosAddContactDialog(ProviderContainer& container, QString contactType, QWidget* parent)
    : QDialog(parent), container_(container), contactType_(std::move(contactType))
{
    setObjectName(QStringLiteral("posAddContactDialog"));
    const S& s = S::of(parentWidget() ? parentWidget() : this);
    setWindowTitle(s.addContact_title());
    setMaximumSize(920, 760);
    resize(880, 620);

    auto* column = new QVBoxLayout(this);
    auto* titleRow = new QHBoxLayout;
    auto* badge = new QLabel(this);
    badge->setPixmap(glyphs::iconByName(QStringLiteral("person_add"), AppTheme::colors(palette().color(QPalette::Window).lightness() < 128).accent, 18)
                         .pixmap(18, 18));
    titleRow->addWidget(badge);
    auto* title = dialogTitleLabel(s.addContact_title(), this);
    titleRow->addWidget(title, 1);
    auto* cross = new QToolButton(this);
    cross->setObjectName(QStringLiteral("addContactCross"));
    cross->setAutoRaise(true);
    cross->setIcon(posview::icon(u'\uE711', palette().color(QPalette::WindowText), 14));
    connect(cross, &QToolButton::clicked, this, &QDialog::reject);
    titleRow->addWidget(cross);
    column->addLayout(titleRow);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    // The whole scrolled content, kept so that `save()` can disable every input in one call while
    // the footer buttons stay usable.
    form_ = body;
    auto* form = new QVBoxLayout(body);
    form->setContentsMargins(0, 0, 8, 0);
    form->setSpacing(10);

    // Row 1: contact type, contact id, customer group.
    auto* typeBox = new QWidget(body);
    auto* typeColumn = new QVBoxLayout(typeBox);
    typeColumn->setContentsMargins(0, 0, 0, 0);
    typeColumn->addWidget(new QLabel(s.addContact_contactType(), typeBox));
    auto* radios = new QHBoxLayout;
    individual_ = new QRadioButton(s.addContact_individual(), typeBox);
    individual_->setObjectName(QStringLiteral("contactIndividual"));
    business_ = new QRadioButton(s.addContact_business(), typeBox);
    business_->setObjectName(QStringLiteral("contactBusiness"));
    individual_->setChecked(true);
    auto* group = new QButtonGroup(typeBox);
    group->addButton(individual_);
    group->addButton(business_);
    radios->addWidget(individual_);
    radios->addWidget(business_);
    radios->addStretch();
    typeColumn->addLayout(radios);
    // The two radios exclude each other, so any change of kind toggles this one as well;
    // connecting both would rebuild the row twice per click. The connection is made after the
    // initial `setChecked`, so setting the default does not trigger a rebuild.
    connect(business_, &QRadioButton::toggled, this, [this](bool on) {
        isBusiness_ = on;
        rebuildNameRow();
    });
    auto* groupBox = new QWidget(body);
    auto* groupColumn = new QVBoxLayout(groupBox);
    groupColumn->setContentsMargins(0, 0, 0, 0);
    groupColumn->addWidget(new QLabel(s.addContact_customerGroup(), groupBox));
    group_ = new QComboBox(groupBox);
    group_->setObjectName(QStringLiteral("contactCustomerGroup"));
    groupColumn->addWidget(group_);
    connect(group_, &QComboBox::activated, this, [this](int index) {
        // The first entry is added without data, so its variant is invalid and the choice becomes
        // "no group" instead of id 0.
        const QVariant id = group_->itemData(index);
        customerGroupId_ = id.isValid() ? std::optional<qint64>(id.toLongLong()) : std::nullopt;
    });
    form->addWidget(fieldRow({typeBox, makeField(QStringLiteral("contact_id"), s.addContact_contactId(), {}, s.addContact_contactIdHint()),
                              groupBox},
                             {}, body));

    nameRow_ = new QWidget(body);
    new QVBoxLayout(nameRow_);
    nameRow_->layout()->setContentsMargins(0, 0, 0, 0);
    form->addWidget(nameRow_);
    rebuildNameRow();

    form->addWidget(fieldRow({makeField(QStringLiteral("mobile"), s.addContact_mobile(), {}, {}, false, true),
                              makeField(QStringLiteral("alternate_number"), s.addContact_alternateNumber()),
                              makeField(QStringLiteral("landline"), s.addContact_landline()),
                              makeField(QStringLiteral("email"), s.addContact_email())},
                             {}, body));

    usersBox_ = new QWidget(body);
    new QVBoxLayout(usersBox_);
    usersBox_->layout()->setContentsMargins(0, 0, 0, 0);
    usersBox_->hide();
    form->addWidget(usersBox_);

    more_ = new QPushButton(body);
    more_->setObjectName(QStringLiteral("contactMore"));
    // Without this, QDialog could treat the button as its default, and Enter in a text field would
    // fold or unfold the section.
    more_->setAutoDefault(false);
    connect(more_, &QPushButton::clicked, this, [this] {
        showMore_ = !showMore_;
        rebuildMore();
    });
    form->addWidget(more_, 0, Qt::AlignHCenter);
    moreBox_ = new QWidget(body);
    auto* moreColumn = new QVBoxLayout(moreBox_);
    moreColumn->setContentsMargins(0, 0, 0, 0);
    moreColumn->setSpacing(10);
    form->addWidget(moreBox_);
    form->addStretch();
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    error_ = new QLabel(this);
    error_->setObjectName(QStringLiteral("addContactError"));
    error_->setWordWrap(true);
    error_->setStyleSheet(QStringLiteral("color: #C42B1C;"));
    error_->hide();
    column->addWidget(error_);
    notice_ = new QLabel(this);
    notice_->setObjectName(QStringLiteral("addContactNotice"));
    notice_->setWordWrap(true);
    notice_->setProperty("chip", QStringLiteral("warning")); // the theme's warning tint
    notice_->hide();
    column->addWidget(notice_);
    auto* footer = new FormFooter(this, column, {.submitMinWidth = 0});
    footer->setTexts(s.addContact_close(), s.addContact_save());
    close_ = footer->cancelButton();
    close_->setObjectName(QStringLiteral("addContactClose"));
    save_ = footer->submitButton();
    save_->setObjectName(QStringLiteral("addContactSave"));
    connect(footer, &FormFooter::submitPressed, this, [this] { calls_.start(save()); });

    container_.listen<CustomerGroupListNotifier>(customerGroupListProvider, this, [this](auto&) { rebuildGroups(); });
    rebuildGroups();
    // `more_` was created without text; this call labels it and shows or hides the box below to
    // match `showMore_`.
    rebuildMore();
    rebuildUsers();
    footer->setFirstFocus(field(QStringLiteral("first_name")));
    field(QStringLiteral("first_name"))->setFocus();
    fitToScreen(this);
}

// `save()` holds its own copy of this shared flag. Setting it to false tells a suspended save that
// the dialog is gone.
PosAddContactDialog::~PosAddContactDialog() { *alive_ = false; }

// Reads the text without outer spaces; an unknown key gives an empty string and, unlike `field()`,
// creates nothing. It also reads boxes that are hidden at the moment, so values typed in the
// folded section still reach the request.
QString PosAddContactDialog::v(const QString& key) const
{
    QLineEdit* box = controllers_.value(key);
    return box ? box->text().trimmed() : QString();
}

// Returns the one box of a key, created hidden on first use. `box` is a reference into the map, so
// the assignment also stores the new pointer. The map does not notice when a box is deleted, so a
// container may be deleted only after its boxes have been moved out.
QLineEdit* PosAddContactDialog::field(const QString& key)
{
    QLineEdit*& box = controllers_[key];
    if (!box) {
        box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("contactField_") + key);
        box->hide();
    }
    return box;
}

// Wraps the shared box of `key` in a new column with label, help and error text. Since the box is
// moved and not copied, a key can be on display in one place only. A required field also enters
// `errors_` and `requiredLabels_`, which makes `validate()` check it; code that deletes such a
// column must take the key out of both maps.
QWidget* PosAddContactDialog::makeField(const QString& key, const QString& label, const QString& hint,
                                        const QString& help, bool number, bool required)
{
    auto* box = new QWidget(this);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(3);
    column->addWidget(new QLabel(required ? label + QStringLiteral(" *") : label, box));
    QLineEdit* edit = field(key);
    edit->setParent(box);
    edit->setPlaceholderText(hint.isEmpty() ? label : hint);
    // This only steers the keyboard of an input method. It checks nothing, and `requestMap()`
    // sends the field as text.
    if (number)
        edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // `setParent` hides a widget, so the box has to be shown again after each move.
    edit->show();
    column->addWidget(edit);
    if (!help.isEmpty()) {
        auto* h = new QLabel(help, box);
        QFont f = h->font();
        f = scaledFont(f, 0.85);
        h->setFont(f);
        h->setEnabled(false);
        column->addWidget(h);
    }
    if (required) {
        auto* e = new QLabel(box);
        e->setObjectName(QStringLiteral("contactFieldError"));
        e->setStyleSheet(QStringLiteral("color: #C42B1C;"));
        e->hide();
        column->addWidget(e);
        errors_[key] = e;
        requiredLabels_[key] = label;
    }
    return box;
}

// Swaps the name fields when the kind changes. The boxes must leave the row before it is deleted:
// as its descendants they would be destroyed with it, and `controllers_` would keep dangling
// pointers.
void PosAddContactDialog::rebuildNameRow()
{
    const S& s = S::of(parentWidget() ? parentWidget() : this);
    // Typed values stay in their boxes while the other kind is shown.
    for (QLineEdit* box : std::as_const(controllers_))
        if (box->parentWidget() && nameRow_->isAncestorOf(box))
            box->setParent(this), box->hide();
    // Both keys are dropped because `makeField` registers the one that is shown again. A leftover
    // "business_name" would make `validate()` demand a field the user cannot see, and its entry in
    // `errors_` would point to a label deleted below.
    for (const QString& k : {QStringLiteral("business_name"), QStringLiteral("first_name")}) {
        errors_.remove(k);
        requiredLabels_.remove(k);
    }
    // `takeAt` hands over the layout item but does not delete its widget, so both are deleted
    // here.
    while (QLayoutItem* item = nameRow_->layout()->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QWidget* row = isBusiness_
                       ? fieldRow({makeField(QStringLiteral("business_name"), s.addContact_businessName(), {}, {}, false, true)}, {},
                                  nameRow_)
                       : fieldRow({makeField(QStringLiteral("prefix"), s.addContact_prefix(), s.addContact_prefixHint()),
                                   makeField(QStringLiteral("first_name"), s.addContact_firstName(), {}, {}, false, true),
                                   makeField(QStringLiteral("middle_name"), s.addContact_middleName()),
                                   makeField(QStringLiteral("last_name"), s.addContact_lastName())},
                                  {2, 4, 3, 3}, nameRow_);
    // makeField parents the boxes to themselves; the row holds them.
    nameRow_->layout()->addWidget(row);
}

// Empties the section and, when it is open, builds it anew; folding therefore destroys the layout
// but not the values. The boxes are moved out before the deletion for the same reason as in
// `rebuildNameRow()`.
void PosAddContactDialog::rebuildMore()
{
    const S& s = S::of(parentWidget() ? parentWidget() : this);
    more_->setText(s.addContact_moreInformation() + (showMore_ ? QStringLiteral("  ▲") : QStringLiteral("  ▼")));
    for (QLineEdit* box : std::as_const(controllers_))
        if (box->parentWidget() && moreBox_->isAncestorOf(box))
            box->setParent(this), box->hide();
    while (QLayoutItem* item = moreBox_->layout()->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The combo box was deleted with the old content, so its pointer is cleared before the early
    // return. The choice itself lives on in `payTermType_s_`.
    payTermType_ = nullptr;
    moreBox_->setVisible(showMore_);
    if (!showMore_)
        return;
    auto* layout = static_cast<QVBoxLayout*>(moreBox_->layout());
    layout->addWidget(section(s.addContact_account(), moreBox_));
    auto* payTerm = new QWidget(moreBox_);
    auto* payColumn = new QVBoxLayout(payTerm);
    payColumn->setContentsMargins(0, 0, 0, 0);
    payColumn->addWidget(new QLabel(s.addContact_payTerm(), payTerm));
    auto* payRow = new QHBoxLayout;
    // Taken straight from `field()` because number and unit share one label and one line, which
    // `makeField` cannot lay out.
    QLineEdit* number = field(QStringLiteral("pay_term_number"));
    number->setParent(payTerm);
    number->setPlaceholderText(s.addContact_payTerm());
    number->setValidator(new QIntValidator(0, 9999, number));
    number->show();
    payRow->addWidget(number);
    payTermType_ = new QComboBox(payTerm);
    payTermType_->setObjectName(QStringLiteral("contactPayTermType"));
    payTermType_->setPlaceholderText(s.addContact_pleaseSelect());
    payTermType_->addItem(s.addContact_months(), QStringLiteral("months"));
    payTermType_->addItem(s.addContact_days(), QStringLiteral("days"));
    // Index -1 selects nothing and lets the placeholder show. A unit chosen earlier is found again
    // by its data, "months" or "days", not by its translated text.
    payTermType_->setCurrentIndex(payTermType_s_ ? payTermType_->findData(*payTermType_s_) : -1);
    // `activated` fires only on a choice by the user, so restoring the index above does not write
    // to the member.
    connect(payTermType_, &QComboBox::activated, this,
            [this](int i) { payTermType_s_ = payTermType_->itemData(i).toString(); });
    payRow->addWidget(payTermType_);
    payColumn->addLayout(payRow);
    layout->addWidget(fieldRow({makeField(QStringLiteral("tax_number"), s.addContact_taxNumber()),
                                makeField(QStringLiteral("opening_balance"), s.addContact_openingBalance(), QStringLiteral("0"), {}, true),
                                payTerm},
                               {}, moreBox_));
    // The two null cells hold the second and third column open, so this field stays as wide as
    // those in the row above.
    layout->addWidget(fieldRow({makeField(QStringLiteral("credit_limit"), s.addContact_creditLimit(), {}, s.addContact_creditLimitHint(), true),
                                nullptr, nullptr},
                               {}, moreBox_));
    layout->addWidget(section(s.addContact_address(), moreBox_));
    layout->addWidget(fieldRow({makeField(QStringLiteral("address_line_1"), s.addContact_addressLine1()),
                                makeField(QStringLiteral("address_line_2"), s.addContact_addressLine2())},
                               {}, moreBox_));
    layout->addWidget(fieldRow({makeField(QStringLiteral("city"), s.addContact_city()), makeField(QStringLiteral("state"), s.addContact_state()),
                                makeField(QStringLiteral("country"), s.addContact_country()),
                                makeField(QStringLiteral("zip_code"), s.addContact_zipCode(), s.addContact_postalCode())},
                               {}, moreBox_));
    layout->addWidget(fieldRow({makeField(QStringLiteral("landmark"), s.addContact_landmark()),
                                makeField(QStringLiteral("street_name"), s.addContact_streetName()),
                                makeField(QStringLiteral("building_number"), s.addContact_buildingNumber()),
                                makeField(QStringLiteral("additional_number"), s.addContact_additionalNumberHint(),
                                          s.addContact_additionalNumber())},
                               {}, moreBox_));
    layout->addWidget(section(s.addContact_customFields(), moreBox_));
    // Ten fields in rows of four: `first` is 1, 5 and 9, giving 1 to 4, 5 to 8, and 9 and 10
    // followed by two empty cells.
    for (int first = 1; first <= 10; first += 4) {
        QList<QWidget*> cells;
        for (int n = first; n < first + 4; ++n)
            cells.append(n <= 10 ? makeField(QStringLiteral("custom_field%1").arg(n), customLabel(n)) : nullptr);
        layout->addWidget(fieldRow(cells, {}, moreBox_));
    }
    layout->addWidget(section(s.addContact_shipping(), moreBox_));
    layout->addWidget(makeField(QStringLiteral("shipping_address"), s.addContact_shippingAddress(), s.addContact_searchAddress()));
}

// Runs at construction and again when the group list changes. Until the list has a value only the
// "none" entry is there, and groups without an id are left out because the request refers to a
// group by id. Neither `clear()` nor `setCurrentIndex()` emits `activated`, so refilling leaves
// `customerGroupId_` as the user set it.
void PosAddContactDialog::rebuildGroups()
{
    const auto& v = container_.read(customerGroupListProvider).state();
    group_->clear();
    group_->addItem(S::of(this).addContact_none());
    if (v.hasValue())
        for (const CustomerGroup& g : v.value())
            if (g.id)
                group_->addItem(g.name, QVariant::fromValue(*g.id));
    group_->setCurrentIndex(customerGroupId_ ? std::max(0, group_->findData(QVariant::fromValue(*customerGroupId_))) : 0);
}

// Replaces all options at once. The users are rebuilt right away; the custom field labels matter
// only while the section is open, as a folded one reads them when it is next built.
void PosAddContactDialog::setFormOptions(const QJsonObject& options)
{
    options_ = options;
    rebuildUsers();
    if (showMore_)
        rebuildMore();
}

// The lambda captures nothing and takes its values as parameters, because parameters are kept in
// the coroutine frame while captures would vanish with the temporary lambda. The QPointer becomes
// null if the dialog is destroyed during the wait, and the reply is then dropped.
void PosAddContactDialog::readFormOptions()
{
    calls_.start([](QPointer<PosAddContactDialog> self, CustomerRepository* repository) -> QCoro::Task<void> {
        const QJsonObject options = co_await repository->getContactFormOptions();
        if (self)
            self->setFormOptions(options);
    }(this, &container_.read(customerRepositoryProvider)));
}

// The option key has an underscore before the number and the form key has none: for n = 3 the
// label comes from "custom_field_3", while the value is sent as "custom_field3". A missing or
// blank label falls back to a numbered text.
QString PosAddContactDialog::customLabel(int n) const
{
    const QString label = options_.value(QStringLiteral("custom_labels")).toObject()
                              .value(QStringLiteral("custom_field_%1").arg(n))
                              .toString()
                              .trimmed();
    return label.isEmpty() ? S::of(nullptr).addContact_customFieldFallback(QString::number(n)) : label;
}

// Rebuilds one toggle button per user from `options_`. The selection is held in
// `assignedUserIds_`, so the new buttons get back their checked state.
void PosAddContactDialog::rebuildUsers()
{
    auto* layout = usersBox_->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QList<QPair<qint64, QString>> users;
    for (const QJsonValue& u : options_.value(QStringLiteral("users")).toArray()) {
        // Entries that are not objects, or whose id is not a JSON number, are skipped; an id given
        // as the string "7" is not accepted.
        if (!u.isObject() || !u.toObject().value(QStringLiteral("id")).isDouble())
            continue;
        users.append({qint64(u.toObject().value(QStringLiteral("id")).toDouble()),
                      u.toObject().value(QStringLiteral("name")).toVariant().toString()});
    }
    // The row appears only when there is a connection at the time of the rebuild and at least one
    // usable user.
    const bool show = container_.read(isConnectedProvider).value() && !users.isEmpty();
    usersBox_->setVisible(show);
    if (!show)
        return;
    layout->addWidget(new QLabel(S::of(this).addContact_assignedTo(), usersBox_));
    auto* row = new QWidget(usersBox_);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    for (const auto& [id, name] : users) {
        auto* b = new QPushButton(name, row);
        b->setObjectName(QStringLiteral("contactAssignedUser"));
        b->setCheckable(true);
        b->setAutoDefault(false);
        b->setChecked(assignedUserIds_.contains(id));
        // The id is copied into the lambda because the loop variable refers to the local list,
        // which is gone by the time a button is toggled. Connecting after `setChecked` keeps the
        // restore from writing to the set.
        connect(b, &QPushButton::toggled, this, [this, id = id](bool on) {
            if (on)
                assignedUserIds_.insert(id);
            else
                assignedUserIds_.remove(id);
        });
        h->addWidget(b);
    }
    h->addStretch();
    layout->addWidget(row);
}

// Collects the request from the boxes and the choice members, without changing anything. Blank
// values are left out instead of being sent as empty strings, whereas a number 0 is kept.
QJsonObject PosAddContactDialog::requestMap() const
{
    QJsonObject m;
    auto put = [&m](const QString& key, const QJsonValue& value) {
        if (value.isNull() || value.isUndefined() || (value.isString() && value.toString().isEmpty()))
            return;
        m.insert(key, value);
    };
    auto text = [&](const QString& key) { put(key, v(key)); };
    put(QStringLiteral("type"), contactType_);
    put(QStringLiteral("contact_type"), isBusiness_ ? QStringLiteral("business") : QStringLiteral("individual"));
    // A business name is typed once and sent under two keys, also as "first_name". Names typed for
    // the other kind stay in their boxes but are not sent.
    if (isBusiness_) {
        put(QStringLiteral("supplier_business_name"), v(QStringLiteral("business_name")));
        put(QStringLiteral("first_name"), v(QStringLiteral("business_name")));
    } else {
        for (const char* k : {"prefix", "first_name", "middle_name", "last_name"})
            text(QString::fromLatin1(k));
    }
    text(QStringLiteral("contact_id"));
    if (customerGroupId_)
        put(QStringLiteral("customer_group_id"), double(*customerGroupId_));
    for (const char* k : {"mobile", "alternate_number", "landline", "email"})
        text(QString::fromLatin1(k));
    if (!assignedUserIds_.isEmpty()) {
        // A set has no dependable order; sorting makes the same selection produce the same array,
        // so 9 and 2 go out as [2, 9].
        QList<qint64> ids(assignedUserIds_.begin(), assignedUserIds_.end());
        std::sort(ids.begin(), ids.end());
        QJsonArray a;
        for (qint64 id : ids)
            a.append(double(id));
        m.insert(QStringLiteral("assigned_to_users"), a);
    }
    text(QStringLiteral("tax_number"));
    text(QStringLiteral("opening_balance"));
    // The conversion decides whether the key is sent: "30" goes out as the number 30 and "0" as 0,
    // while an empty box fails to convert and is omitted.
    bool ok = false;
    const int payTerm = v(QStringLiteral("pay_term_number")).toInt(&ok);
    if (ok)
        put(QStringLiteral("pay_term_number"), payTerm);
    if (payTermType_s_)
        put(QStringLiteral("pay_term_type"), *payTermType_s_);
    for (const char* k : {"credit_limit", "address_line_1", "address_line_2", "city", "state", "country", "zip_code",
                          "landmark", "street_name", "building_number", "additional_number"})
        text(QString::fromLatin1(k));
    for (int n = 1; n <= 10; ++n)
        text(QStringLiteral("custom_field%1").arg(n));
    text(QStringLiteral("shipping_address"));
    return m;
}

// Goes through all required fields without stopping at the first blank one, so every missing field
// shows its message together, and a message disappears once its field is filled. Text made only of
// spaces counts as blank, since `v()` trims it.
bool PosAddContactDialog::validate()
{
    bool ok = true;
    for (auto it = requiredLabels_.cbegin(); it != requiredLabels_.cend(); ++it) {
        QLabel* e = errors_.value(it.key());
        const bool blank = v(it.key()).isEmpty();
        if (e) {
            e->setText(S::of(this).addContact_fieldRequired(it.value()));
            e->setVisible(blank);
        }
        ok = ok && !blank;
    }
    return ok;
}

// `isVisible` is also false while the dialog itself is not on screen, so the result is empty then
// even if a text has been set.
QString PosAddContactDialog::errorText() const { return error_->isVisible() ? error_->text() : QString(); }

QString PosAddContactDialog::noticeText() const { return notice_->isVisible() ? notice_->text() : QString(); }

QCoro::Task<void> PosAddContactDialog::save()
{
    // A contact kept here that may have been saved is looked up, never made again.
    const std::optional<Contact> kept = created_;
    // `saving_` stops a second press from starting a parallel save. Validation is skipped for a
    // kept contact, because its form is already disabled and only its id is used.
    if (saving_ || (!kept && !validate()))
        co_return;
    saving_ = true;
    save_->setEnabled(false);
    close_->setEnabled(false);
    error_->hide();
    // Built before the first wait, so the request holds the values as they were when save was
    // pressed.
    const QJsonObject map = requestMap();
    // A local copy, as the member cannot be read once the dialog is destroyed. The flag is tested
    // after each wait, before any member is touched.
    std::shared_ptr<bool> alive = alive_;
    CustomerRepository* repository = &container_.read(customerRepositoryProvider);
    try {
        Contact contact;
        if (kept)
            contact = co_await repository->confirmContact(kept->id);
        else
            contact = co_await repository->createContact(map);
        if (!*alive)
            co_return;
        const ContactSaveOutcome outcome = co_await repository->outcomeOf(contact.id);
        if (!*alive)
            co_return;
        created_ = contact;
        // Save stays enabled although the form does not: the next press finds `created_` set and
        // asks `confirmContact` about that id, so no second contact is made.
        if (outcome == ContactSaveOutcome::mayHaveBeenSaved) {
            // What was sent may be on the server: the form stays as it was sent.
            saving_ = false;
            save_->setEnabled(true);
            close_->setEnabled(true);
            form_->setEnabled(false);
            notice_->setText(S::of(this).addContact_mayHaveBeenSaved());
            notice_->show();
            co_return;
        }
        // `saving_` stays true on this path, so a further press while the dialog closes does
        // nothing.
        notice_->hide();
        accept();
    } catch (const std::exception& e) {
        // An exception from an awaited call arrives here, possibly after the dialog is gone, so
        // the flag is tested first. Otherwise the buttons come back and the typed values remain
        // for another try.
        if (!*alive)
            co_return;
        saving_ = false;
        save_->setEnabled(true);
        close_->setEnabled(true);
        error_->setText(
            S::of(this).addContact_addFailed(posview::withoutExceptionPrefix(QString::fromUtf8(e.what()))));
        error_->show();
    }
}

#include "moc_pos_add_contact_dialog.cpp"
