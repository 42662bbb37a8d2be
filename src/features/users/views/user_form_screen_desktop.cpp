/*
 * Builds and runs the five-step dialog that adds a user or edits a stored one. UserFormNotifier
 * holds the form's values: the controls report edits to it through updateField(), its changed
 * signal calls render(), and render() writes the state back with rendering_ raised, so that these
 * writes do not return as edits. The notifier must exist before build(), and the widgets before
 * retranslate(). Roles, locations and contacts refill their own parts as they arrive and then call
 * render(). handleSave() closes the dialog after a save, or opens the first step with an error.
 */
#include "features/users/views/user_form_screen_desktop.h"

#include "core/widgets/font_scale.h"
#include "core/connectivity/connectivity_service.h"
#include "core/forms/form_footer.h"
#include "core/keyboard/force_virtual_keyboard_provider.h"
#include "core/keyboard/virtual_keyboard_util.h"
#include "core/l10n/retranslate.h"
#include "core/logging/logger.h"
#include "core/providers/provider_container.h"
#include "core/theme/glyphs.h"
#include "core/widgets/custom_date_picker.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/text_lines.h"
#include "core/widgets/virtual_keyboard_focus.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/roles/providers/role_providers.h"
#include "features/users/providers/user_form_provider.h"
#include "features/users/views/user_choice_texts.h"
#include "features/users/providers/user_form_sources.h"
#include "features/users/providers/user_providers.h"
#include "generated/l10n/s.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The step rail: its width and the gap at its end, before the border.
constexpr int kRailWidth = 280;
// retranslate() takes this margin and the rail's width to work out how wide a step's subtitle may
// run, so the rail in build() has to go on using both constants.
constexpr int kRailEndMargin = 12;

// The Windows glyphs of the form and the icon font's names for them.
QString iconName(char16_t code)
{
    // Built on the first call. A code without an entry gets "help", so a glyph left out of the
    // table still yields an icon name.
    static const QHash<char16_t, QString> names{
        {0xE70F, QStringLiteral("edit")},          {0xE710, QStringLiteral("add")},
        {0xE711, QStringLiteral("close")},         {0xE74E, QStringLiteral("save")},
        {0xE779, QStringLiteral("badge")},         {0xE8D7, QStringLiteral("admin_panel_settings")},
        {0xE771, QStringLiteral("person")},        {0xE827, QStringLiteral("home")},
        {0xECC8, QStringLiteral("dashboard_customize")}, {0xE73E, QStringLiteral("check")},
        {0xEA39, QStringLiteral("error")},         {0xE76B, QStringLiteral("chevron_left")},
        {0xE76C, QStringLiteral("chevron_right")}, {0xE787, QStringLiteral("calendar_today")},
        {0xE716, QStringLiteral("group")},         {0xF13E, QStringLiteral("verified_user")},
        {0xE72E, QStringLiteral("lock")},          {0xF286, QStringLiteral("login")},
        {0xE77B, QStringLiteral("person_outline")}, {0xE715, QStringLiteral("mail")},
        {0xF6AA, QStringLiteral("vpn_key")},       {0xE81D, QStringLiteral("location_on")},
        {0xE71B, QStringLiteral("link")},          {0xEAFD, QStringLiteral("point_of_sale")},
        {0xE94C, QStringLiteral("percent")},       {0xEB51, QStringLiteral("favorite")},
        {0xE95E, QStringLiteral("opacity")},       {0xE717, QStringLiteral("phone")},
        {0xF427, QStringLiteral("assignment_ind")}, {0xEDC4, QStringLiteral("fingerprint")},
        {0xEDC3, QStringLiteral("edit_note")},
    };
    return names.value(code, QStringLiteral("help"));
}

// The colour is painted into the pixmap when the label is made, so a later change of the palette
// does not reach it.
QLabel* iconLabel(char16_t code, int size, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(glyphs::iconByName(iconName(code), color, size).pixmap(size, size));
    label->setFixedSize(size, size);
    return label;
}

QColor accentOf(const QWidget* w) { return w->palette().color(QPalette::Highlight); }
// Works on its own copy, so constants such as kRed stay opaque when a tint of them is taken.
QColor tinted(QColor c, double alpha)
{
    c.setAlphaF(alpha);
    return c;
}
// Gives the colour as style sheet text, with the alpha as a fraction: kRed at 0.4 becomes
// rgba(196,43,28,0.4).
QString rgba(const QColor& c) { return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF()); }

// A location tile: a tap anywhere on it, not only on the box and its text,
// grants or withdraws the location.
class LocationTile : public QCheckBox
{
public:
    using QCheckBox::QCheckBox;

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

const QColor kGreen(0x10, 0x7C, 0x10);
// render() writes this same red as #C42B1C into the star of required labels, so the two have to be
// changed together.
const QColor kRed(0xC4, 0x2B, 0x1C);

// The texts are pointers to catalogue methods, not strings, so that retranslate() can read them
// again after a change of language.
struct StepInfo {
    char16_t icon;
    QString (S::*title)() const;
    QString (S::*subtitle)() const;
};
// The index is the step number, shared with pages_, stepItems_, stepHeaders_, navigation_,
// stepErrors_ and stepOfError(). A step added or moved here has to be added or moved in build()
// and stepOfError() as well, and kSteps must equal the number of entries.
const StepInfo kStepInfo[] = {
    {0xE779, &S::userForm_tab_basic, &S::userForm_step_basic_subtitle},
    {0xE8D7, &S::userForm_tab_rolesAndSales, &S::userForm_step_roles_subtitle},
    {0xE771, &S::userForm_tab_personal, &S::userForm_step_personal_subtitle},
    {0xE827, &S::userForm_tab_address, &S::userForm_step_address_subtitle},
    {0xECC8, &S::userForm_tab_customFields, &S::userForm_step_custom_subtitle},
};

// The text a box starts with: the state's value of its key (the passwords start empty).
QString textOfState(const UserFormState& state, const QString& key)
{
    using Text = std::optional<QString> UserFormState::*;
    // Maps a text field's key to the member holding its value. A new text field needs an entry
    // here, or its box opens empty although the state has a value.
    static const QHash<QString, Text> texts{
        {QStringLiteral("firstName"), &UserFormState::firstName},
        {QStringLiteral("lastName"), &UserFormState::lastName},
        {QStringLiteral("surname"), &UserFormState::surname},
        {QStringLiteral("email"), &UserFormState::email},
        {QStringLiteral("username"), &UserFormState::username},
        {QStringLiteral("commissionPercent"), &UserFormState::commissionPercent},
        {QStringLiteral("maxSalesDiscountPercent"), &UserFormState::maxSalesDiscountPercent},
        {QStringLiteral("bloodGroup"), &UserFormState::bloodGroup},
        {QStringLiteral("contactNumber"), &UserFormState::contactNumber},
        {QStringLiteral("altNumber"), &UserFormState::altNumber},
        {QStringLiteral("familyNumber"), &UserFormState::familyNumber},
        {QStringLiteral("fbLink"), &UserFormState::fbLink},
        {QStringLiteral("twitterLink"), &UserFormState::twitterLink},
        {QStringLiteral("permanentAddress"), &UserFormState::permanentAddress},
        {QStringLiteral("currentAddress"), &UserFormState::currentAddress},
        {QStringLiteral("guardianName"), &UserFormState::guardianName},
        {QStringLiteral("idProofName"), &UserFormState::idProofName},
        {QStringLiteral("idProofNumber"), &UserFormState::idProofNumber},
        {QStringLiteral("customField1"), &UserFormState::customField1},
        {QStringLiteral("customField2"), &UserFormState::customField2},
        {QStringLiteral("customField3"), &UserFormState::customField3},
        {QStringLiteral("customField4"), &UserFormState::customField4},
    };
    // value() gives a null member pointer for a key not in the table, which is why it is tested
    // before use. A member without a value also ends as empty text.
    const Text text = texts.value(key);
    return text ? (state.*text).value_or(QString()) : QString();
}

// Two controls side by side, of equal width, aligned at the top.
QWidget* pair(QWidget* parent, QWidget* left, QWidget* right)
{
    // The two controls may come with another parent: adding them to the layout makes them children
    // of row.
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(left, 1, Qt::AlignTop);
    layout->addWidget(right, 1, Qt::AlignTop);
    return row;
}

} // namespace

// Tells on which page a field with a validation error is found. The keys are those given to the
// cards, plus "locations", which has its own label instead of a card. A field moved to another
// step has to be moved here too.
std::optional<int> UserFormDialogContentDesktop::stepOfError(const QString& key)
{
    static const QHash<QString, int> steps{
        {QStringLiteral("firstName"), 0},        {QStringLiteral("email"), 0},
        {QStringLiteral("username"), 0},         {QStringLiteral("password"), 0},
        {QStringLiteral("confirmPassword"), 0},  {QStringLiteral("roleId"), 1},
        {QStringLiteral("locations"), 1},        {QStringLiteral("crmContactId"), 1},
        {QStringLiteral("commissionPercent"), 1}, {QStringLiteral("maxSalesDiscountPercent"), 1},
        {QStringLiteral("contactNumber"), 2},    {QStringLiteral("dob"), 2},
        {QStringLiteral("gender"), 2},           {QStringLiteral("permanentAddress"), 3},
        {QStringLiteral("currentAddress"), 3},   {QStringLiteral("customField1"), 4},
        {QStringLiteral("customField2"), 4},     {QStringLiteral("customField3"), 4},
        {QStringLiteral("customField4"), 4},
    };
    const auto it = steps.constFind(key);
    // A key without a step gives no value, and checkForValidationErrors() passes over it.
    if (it == steps.cend())
        return std::nullopt;
    return *it;
}

// build() reads the notifier's state for the starting texts, so the notifier is made first.
// retranslate() writes into the widgets of build() and finishes by rendering, which is why no
// separate render() follows it here.
UserFormDialogContentDesktop::UserFormDialogContentDesktop(ProviderContainer& container, std::optional<User> user,
                                                           QWidget* parent)
    : QDialog(parent), container_(container), user_(std::move(user))
{
    setObjectName(QStringLiteral("UserFormDialog"));
    setModal(true);
    // The form's state lives as long as the dialog.
    notifier_ = new UserFormNotifier(container_.read(userRepositoryProvider), user_);
    notifier_->setParent(this);
    connect(notifier_, &NotifierBase::changed, this, [this] { render(); });
    // The callbacks given to the container test this pointer before they touch the dialog, so a
    // call that comes after its destruction does nothing.
    QPointer<UserFormDialogContentDesktop> self(this);
    build();
    // Roles and locations of the role step, the customers of the contact step.
    subscriptions_.push_back(container_.listen<FetchNotifier<QList<Role>>>(roleListProvider, [self](auto&) {
        if (self)
            self->renderRoles();
    }));
    subscriptions_.push_back(container_.listen<BusinessLocationsNotifier>(businessLocationsProvider, [self](auto&) {
        if (self)
            self->renderLocations();
    }));
    // Started without waiting for it: the dialog can open while the contacts are still marked as
    // loading, and loadContacts() fills them in when they arrive.
    calls_.start(loadContacts());
    l10n::onLanguageChange(this, [this] { retranslate(); });
    ProviderContainer* c = &container_;
    // The two settings are read when the question is asked, not once at the start, so a change of
    // touch mode counts while the form is open.
    new VirtualKeyboardFocus(this, [c] {
        return keyboardWanted(c->read(isTouchModeProvider).state(), c->read(forceVirtualKeyboardProvider).state());
    });
    retranslate();
    setMaximumSize(1280, 800);
    resize(1280, 800);
    fitToScreen(this);
}

UserFormDialogContentDesktop::~UserFormDialogContentDesktop() = default;

// Stores the number as it is. render() shows page 0 for a value outside 0 to 4, but renderSteps()
// compares with the raw number, so callers should stay in range, as the previous and next buttons
// do by clamping.
void UserFormDialogContentDesktop::setCurrentStep(int step)
{
    currentStep_ = step;
    render();
}

// A key that exists but belongs to another kind of control, such as "gender", gives null just like
// an unknown one. render() uses the boxes of "password" and "confirmPassword" without testing
// them, so both fields must keep these keys and stay single-line boxes.
QLineEdit* UserFormDialogContentDesktop::textBox(const QString& key) const
{
    for (const auto& f : fields_)
        if (f->key == key && f->line)
            return f->line;
    return nullptr;
}

// The two addresses are found here and not with textBox(), because card() gives multiline fields a
// QPlainTextEdit.
QPlainTextEdit* UserFormDialogContentDesktop::areaBox(const QString& key) const
{
    for (const auto& f : fields_)
        if (f->key == key && f->area)
            return f->area;
    return nullptr;
}

QComboBox* UserFormDialogContentDesktop::comboBox(const QString& key) const
{
    for (const auto& f : fields_)
        if (f->key == key && f->combo)
            return f->combo;
    return nullptr;
}

// render() uses the results for "allowLogin" and "accessAllLocations" directly, so both switches
// have to exist before it first runs.
QCheckBox* UserFormDialogContentDesktop::optionBox(const QString& key) const
{
    for (const auto& f : fields_)
        if (f->key == key && f->check)
            return f->check;
    return nullptr;
}

QList<QCheckBox*> UserFormDialogContentDesktop::locationBoxes() const { return locationChecks_; }

// The message about locations stands under the list of tiles and belongs to no card, so its key is
// answered before fields_ is searched.
QLabel* UserFormDialogContentDesktop::errorLabel(const QString& key) const
{
    if (key == QStringLiteral("locations"))
        return locationsError_;
    for (const auto& f : fields_)
        if (f->key == key)
            return f->error;
    return nullptr;
}

QWidget* UserFormDialogContentDesktop::page(int step) const { return pages_.at(size_t(step)); }

// Creates the widgets and their connections; most texts stay empty until retranslate() sets them.
// The dialog is a header, then a body with the step rail on the left and the scrolled pages on the
// right, then the footer.
void UserFormDialogContentDesktop::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);

    auto* header = new QHBoxLayout();
    header->setSpacing(12);
    auto* square = new QFrame(this);
    square->setFixedSize(44, 44);
    square->setStyleSheet(QStringLiteral("background:%1; border-radius:8px;").arg(rgba(accentOf(this))));
    auto* squareLayout = new QVBoxLayout(square);
    squareLayout->setContentsMargins(10, 10, 10, 10);
    // A stored user means editing and gets the edit icon; without one the form adds a user.
    // Titles, buttons and password rules further down turn on the same test.
    headerIcon_ = iconLabel(user_ ? 0xE70F : 0xE710, 24, Qt::white, square);
    squareLayout->addWidget(headerIcon_);
    header->addWidget(square, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout();
    titles->setSpacing(2);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("userFormTitle"));
    QFont tf = title_->font();
    tf.setBold(true);
    tf = scaledFont(tf, 1.3);
    title_->setFont(tf);
    subtitle_ = new QLabel(this);
    subtitle_->setForegroundRole(QPalette::PlaceholderText);
    titles->addWidget(title_);
    titles->addWidget(subtitle_);
    header->addLayout(titles, 1);
    column->addLayout(header);

    auto* body = new QHBoxLayout();
    body->setSpacing(0);
    auto* rail = new QFrame(this);
    rail->setObjectName(QStringLiteral("userFormRail"));
    rail->setFixedWidth(kRailWidth);
    rail->setFrameShape(QFrame::NoFrame);
    rail->setStyleSheet(QStringLiteral("#userFormRail { border-right: 1px solid %1; }").arg(rgba(tinted(palette().color(QPalette::Mid), 0.6))));
    auto* railLayout = new QVBoxLayout(rail);
    railLayout->setContentsMargins(0, 20, kRailEndMargin, 0);
    railLayout->setSpacing(8);
    // The entry of step i lands at index i of stepItems_, where renderSteps() and retranslate()
    // look for it.
    for (int i = 0; i < kSteps; ++i) {
        StepItem item;
        item.frame = new QPushButton(rail);
        item.frame->setObjectName(QStringLiteral("userFormStep%1").arg(i));
        item.frame->setFlat(true);
        item.frame->setCursor(Qt::PointingHandCursor);
        item.frame->setMinimumHeight(56);
        auto* row = new QHBoxLayout(item.frame);
        row->setContentsMargins(10, 8, 10, 8);
        row->setSpacing(10);
        item.badge = new QLabel(item.frame);
        item.badge->setFixedSize(32, 32);
        item.badge->setAlignment(Qt::AlignCenter);
        row->addWidget(item.badge, 0, Qt::AlignVCenter);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(0);
        item.title = new QLabel(item.frame);
        item.subtitle = new QLabel(item.frame);
        item.subtitle->setWordWrap(true);
        item.subtitle->setForegroundRole(QPalette::PlaceholderText);
        QFont sf = item.subtitle->font();
        sf = scaledFont(sf, 0.85);
        item.subtitle->setFont(sf);
        // The labels lie on top of the button and would take the clicks meant for it. Made
        // transparent to the mouse, they let a press anywhere on the entry reach the button.
        for (QLabel* l : {item.title, item.subtitle})
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
        item.badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        texts->addWidget(item.title);
        texts->addWidget(item.subtitle);
        row->addLayout(texts, 1);
        // i is captured by value, so the entry keeps its own number after the loop has moved on.
        connect(item.frame, &QPushButton::clicked, this, [this, i] { setCurrentStep(i); });
        railLayout->addWidget(item.frame);
        stepItems_.push_back(item);
    }
    railLayout->addStretch();
    body->addWidget(rail);

    scroll_ = new QScrollArea(this);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    auto* right = new QWidget(scroll_);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(24, 24, 24, 24);
    rightLayout->setSpacing(20);
    errorBar_ = new QFrame(right);
    errorBar_->setObjectName(QStringLiteral("userFormErrorBar"));
    errorBar_->setStyleSheet(QStringLiteral("#userFormErrorBar { background:%1; border:1px solid %2; border-radius:6px; }")
                                 .arg(rgba(tinted(kRed, 0.1)), rgba(tinted(kRed, 0.4))));
    auto* barRow = new QHBoxLayout(errorBar_);
    barRow->addWidget(iconLabel(0xEA39, 18, kRed, errorBar_), 0, Qt::AlignTop);
    auto* barTexts = new QVBoxLayout();
    errorTitle_ = new QLabel(errorBar_);
    QFont ef = errorTitle_->font();
    ef.setBold(true);
    errorTitle_->setFont(ef);
    errorText_ = new QLabel(errorBar_);
    errorText_->setObjectName(QStringLiteral("userFormErrorText"));
    errorText_->setWordWrap(true);
    barTexts->addWidget(errorTitle_);
    barTexts->addWidget(errorText_);
    barRow->addLayout(barTexts, 1);
    auto* barClose = new QToolButton(errorBar_);
    barClose->setObjectName(QStringLiteral("userFormErrorClose"));
    barClose->setIcon(glyphs::iconByName(QStringLiteral("close"), palette().color(QPalette::WindowText), 16));
    barClose->setAutoRaise(true);
    barRow->addWidget(barClose, 0, Qt::AlignTop);
    // Changes the state and not the bar itself: the bar disappears when render() finds
    // errorMessage without a value.
    connect(barClose, &QToolButton::clicked, this, [this] { notifier_->updateField(QStringLiteral("errorMessage"), std::monostate{}); });
    rightLayout->addWidget(errorBar_);
    // The steps one below the other, only the current one shown: the scroll
    // area then takes the height of that step alone (a stack would give it
    // the height of the longest one, and an empty scroll below a short step).
    pages_ = {buildBasicInfoStep(), buildRolesAndSalesStep(), buildPersonalInfoStep(), buildAddressStep(), buildCustomFieldsStep()};
    // The braced list above builds the steps from left to right, an order C++ guarantees.
    // stepWrapper() appends to stepHeaders_ and navigation_ on the way, so the index there equals
    // the step number as long as the calls stay in step order. Page 0 alone starts visible.
    for (size_t i = 0; i < pages_.size(); ++i) {
        pages_[i]->setVisible(i == 0);
        rightLayout->addWidget(pages_[i]);
    }
    rightLayout->addStretch();
    scroll_->setWidget(right);
    body->addWidget(scroll_, 1);
    column->addLayout(body, 1);

    footer_ = new FormFooter(this, column, {.submitMinWidth = 0, .gap = 12});
    cancel_ = footer_->cancelButton();
    cancel_->setObjectName(QStringLiteral("userFormCancel"));
    cancel_->setIcon(glyphs::iconByName(iconName(0xE711), palette().color(QPalette::ButtonText), 16));
    save_ = footer_->submitButton();
    save_->setObjectName(QStringLiteral("userFormSave"));
    // A slot cannot wait for a coroutine, so the save is started through calls_ and finishes on
    // its own.
    connect(footer_, &FormFooter::submitPressed, this, [this] { calls_.start(handleSave()); });
}

// Makes a titled card and hands its inner layout back through body, for the caller to fill. The
// title is still empty: it is filed in sectionTitles_ under key, and retranslate() fetches it by
// that same key without a test, so a renamed section has to be renamed in both places.
QFrame* UserFormDialogContentDesktop::section(const QString& key, char16_t icon, QVBoxLayout** body)
{
    // Made without a parent: the layout the caller adds it to makes it a child.
    auto* card = new QFrame();
    card->setObjectName(key);
    // The selector names this one object, so the border and the background do not spread to the
    // labels and boxes inside the card.
    card->setStyleSheet(QStringLiteral("#%1 { background:%2; border:1px solid %3; border-radius:12px; }")
                            .arg(key, rgba(tinted(palette().color(QPalette::Mid), 0.12)),
                                 rgba(tinted(palette().color(QPalette::Mid), 0.5))));
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(16);
    auto* head = new QHBoxLayout();
    head->setSpacing(8);
    head->addWidget(iconLabel(icon, 16, accentOf(this), card));
    auto* title = new QLabel(card);
    QFont f = title->font();
    f.setWeight(QFont::DemiBold);
    title->setFont(f);
    QPalette p = title->palette();
    p.setColor(QPalette::WindowText, accentOf(this));
    title->setPalette(p);
    head->addWidget(title, 1);
    layout->addLayout(head);
    sectionTitles_.insert(key, title);
    *body = layout;
    return card;
}

// Builds one field, its control chosen by spec.kind, and appends it to fields_, which render(),
// retranslate() and the look-ups by key go through. The returned reference stays valid while more
// cards are added, because fields_ owns pointers to the Field objects and not the objects
// themselves.
UserFormDialogContentDesktop::Field& UserFormDialogContentDesktop::card(QWidget* parent, const UserCard& declared)
{
    const FormField& spec = declared.field;
    auto f = std::make_unique<Field>();
    f->key = spec.key;
    // The lambdas below capture this plain pointer. Moving f into fields_ passes on the ownership
    // but leaves the object at its address, so the pointer remains good.
    Field* field = f.get();
    f->card = new QFrame(parent);
    if (spec.kind == FormField::Kind::toggle) {
        // A switch: its title and the line under it, the box at the end.
        f->card->setObjectName(QStringLiteral("option_") + spec.key);
        auto* row = new QHBoxLayout(f->card);
        row->setContentsMargins(12, 12, 12, 12);
        row->setSpacing(12);
        row->addWidget(iconLabel(declared.icon, 16, accentOf(this), f->card), 0, Qt::AlignTop);
        auto* texts = new QVBoxLayout();
        f->label = new QLabel(f->card);
        QFont lf = f->label->font();
        lf.setWeight(QFont::Medium);
        f->label->setFont(lf);
        auto* desc = new QLabel(f->card);
        desc->setWordWrap(true);
        desc->setForegroundRole(QPalette::PlaceholderText);
        texts->addWidget(f->label);
        texts->addWidget(desc);
        row->addLayout(texts, 1);
        f->check = new QCheckBox(f->card);
        f->check->setObjectName(spec.key);
        row->addWidget(f->check, 0, Qt::AlignVCenter);
        // toggled also fires when render() calls setChecked(). Without the test of rendering_,
        // showing the state would count as an edit of it.
        connect(f->check, &QCheckBox::toggled, this, [this, field](bool on) {
            if (!rendering_)
                notifier_->updateField(field->key, on);
        });
        // spec is copied into the lambda, since declared may be a temporary of the caller while
        // this runs again at later changes of language.
        f->retranslate = [this, field, desc, spec] {
            const S& s = S::of(this);
            field->label->setText((s.*spec.label)());
            desc->setText((s.*spec.placeholder)());
        };
        fields_.push_back(std::move(f));
        return *fields_.back();
    }
    // A band naming the field over its box, and the message under the box.
    f->card->setObjectName(QStringLiteral("field_") + spec.key);
    auto* layout = new QVBoxLayout(f->card);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* band = new QFrame(f->card);
    band->setObjectName(QStringLiteral("band_") + spec.key);
    band->setStyleSheet(QStringLiteral("#band_%1 { background:%2; border-top-left-radius:8px; border-top-right-radius:8px; }")
                            .arg(spec.key, rgba(tinted(palette().color(QPalette::Mid), 0.15))));
    auto* bandRow = new QHBoxLayout(band);
    bandRow->setContentsMargins(12, 8, 12, 8);
    bandRow->setSpacing(8);
    bandRow->addWidget(iconLabel(declared.icon, 16, accentOf(this), band));
    f->label = new QLabel(band);
    QFont lf = f->label->font();
    lf.setWeight(QFont::DemiBold);
    f->label->setFont(lf);
    // Rich text because render() may add a red star as HTML. For the same reason the catalogue's
    // text has to be escaped before it is set.
    f->label->setTextFormat(Qt::RichText);
    bandRow->addWidget(f->label, 1);
    layout->addWidget(band);
    auto* inner = new QVBoxLayout();
    inner->setContentsMargins(12, 12, 12, 12);
    inner->setSpacing(4);
    // Boxes get their starting text from this state before their signals are connected, so filling
    // them does not reach the notifier as an edit.
    const UserFormState& state = notifier_->state();
    switch (spec.kind) {
    case FormField::Kind::multiline:
        f->area = new QPlainTextEdit(f->card);
        f->area->setObjectName(spec.key);
        f->area->setPlainText(textOfState(state, spec.key));
        setTextLines(f->area, spec.lines);
        inner->addWidget(f->area);
        connect(f->area, &QPlainTextEdit::textChanged, this, [this, field] {
            if (!rendering_)
                notifier_->updateField(field->key, field->area->toPlainText());
        });
        break;
    case FormField::Kind::choice:
        f->combo = new QComboBox(f->card);
        f->combo->setObjectName(spec.key);
        f->combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        inner->addWidget(f->combo);
        // activated comes from a choice made by the user and not from clear() or
        // setCurrentIndex(), so refilling the box or selecting from code leaves the state alone.
        connect(f->combo, &QComboBox::activated, this, [this, field](int index) {
            if (rendering_ || index < 0)
                return;
            const QString value = field->combo->itemData(index).toString();
            if (field->key == QStringLiteral("roleId") || field->key == QStringLiteral("crmContactId")) {
                // The item data holds ids as text, and these two fields are passed on as numbers:
                // "12" becomes 12. Text that is not a number is passed on as no value.
                bool ok = false;
                const qint64 id = value.toLongLong(&ok);
                notifier_->updateField(field->key, ok ? UserFormValue(id) : UserFormValue(std::monostate{}));
            } else {
                notifier_->updateField(field->key, value);
            }
        });
        break;
    case FormField::Kind::date:
        f->date = new CustomDatePicker(QString(), QDateTime(), QStringLiteral("yyyy-MM-dd"),
                                       QDateTime(QDate(1900, 1, 1), QTime(0, 0)), f->card);
        f->date->setObjectName(spec.key);
        // The card's band names the field: the picker's own caption would only leave a gap.
        if (auto* caption = f->date->findChild<QLabel*>(QStringLiteral("fieldLabel")))
            caption->hide();
        inner->addWidget(f->date);
        // An invalid date is not passed on, so the state keeps the date it had.
        connect(f->date, &CustomDatePicker::changed, this, [this, field](const QDateTime& value) {
            if (!rendering_ && value.isValid())
                notifier_->updateField(field->key, value.date());
        });
        break;
    // Text fields come here, as would a kind that has no case of its own. Switches have already
    // returned above.
    default:
        f->line = new QLineEdit(f->card);
        f->line->setObjectName(spec.key);
        f->line->setText(textOfState(state, spec.key));
        if (spec.obscure)
            f->line->setEchoMode(QLineEdit::Password);
        inner->addWidget(f->line);
        connect(f->line, &QLineEdit::textChanged, this, [this, field](const QString& text) {
            if (!rendering_)
                notifier_->updateField(field->key, text);
        });
        break;
    }
    f->error = new QLabel(f->card);
    f->error->setObjectName(QStringLiteral("error_") + spec.key);
    f->error->setWordWrap(true);
    QPalette ep = f->error->palette();
    ep.setColor(QPalette::WindowText, kRed);
    f->error->setPalette(ep);
    QFont errorFont = f->error->font();
    errorFont = scaledFont(errorFont, 0.85);
    f->error->setFont(errorFont);
    // Stays hidden until render() finds a message for this key in validationErrors.
    f->error->hide();
    inner->addWidget(f->error);
    layout->addLayout(inner);
    // Called by retranslate(). Labels are set here without a star; render() runs afterwards and
    // writes the required ones again with theirs.
    f->retranslate = [this, field, spec] {
        const S& s = S::of(this);
        const QString hint = spec.placeholder ? (s.*spec.placeholder)() : QString();
        if (field->line)
            field->line->setPlaceholderText(hint);
        if (field->area)
            field->area->setPlaceholderText(hint);
        field->label->setText((s.*spec.label)().toHtmlEscaped());
        // The role and contact boxes declare no choices and are passed over; renderRoles() and
        // renderContacts() refill them. For the others clear() drops the selection, which the
        // following render() sets again from the state.
        if (field->combo && !spec.choices.empty()) {
            // The former value is put back instead of false, because retranslate() keeps the flag
            // raised around its whole loop over the fields.
            const bool was = rendering_;
            rendering_ = true;
            field->combo->clear();
            for (const FormChoice& c : spec.choices)
                field->combo->addItem((s.*c.label)(), c.value.toString());
            rendering_ = was;
        }
    };
    fields_.push_back(std::move(f));
    return *fields_.back();
}

// The row must hold one or two cards. First and last are taken, so an empty row has nothing to
// give, and the middle one of three would not be built.
QWidget* UserFormDialogContentDesktop::cards(QWidget* parent, const std::vector<UserCard>& row)
{
    if (row.size() == 1)
        return card(parent, row.front()).card;
    // Built in a statement of its own: C++ does not fix the order in which the arguments of a call
    // are evaluated, and this way the left field comes before the right one in fields_.
    QWidget* left = card(parent, row.front()).card;
    return pair(parent, left, card(parent, row.back()).card);
}

// Puts the content between a header card and the two navigation buttons and returns the page,
// still without a parent. It also appends to stepHeaders_ and navigation_, so it has to run once
// per step and in step order.
QWidget* UserFormDialogContentDesktop::stepWrapper(int step, QWidget* content, bool isFirst, bool isLast)
{
    auto* page = new QWidget();
    page->setObjectName(QStringLiteral("userFormPage%1").arg(step));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(24);
    auto* card = new QFrame(page);
    card->setObjectName(QStringLiteral("stepHeader%1").arg(step));
    // The step number is part of the object name and of the selector, so the style applies to this
    // one header.
    card->setStyleSheet(QStringLiteral("#stepHeader%1 { background:%2; border:1px solid %3; border-radius:8px; }")
                            .arg(step)
                            .arg(rgba(tinted(accentOf(this), 0.05)), rgba(tinted(accentOf(this), 0.2))));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    auto* square = new QFrame(card);
    square->setFixedSize(40, 40);
    square->setStyleSheet(QStringLiteral("background:%1; border-radius:8px; border:none;").arg(rgba(accentOf(this))));
    auto* sq = new QVBoxLayout(square);
    sq->setContentsMargins(8, 8, 8, 8);
    sq->addWidget(iconLabel(kStepInfo[step].icon, 24, Qt::white, square));
    row->addWidget(square);
    auto* texts = new QVBoxLayout();
    auto* title = new QLabel(card);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    auto* subtitle = new QLabel(card);
    subtitle->setForegroundRole(QPalette::PlaceholderText);
    texts->addWidget(title);
    texts->addWidget(subtitle);
    row->addLayout(texts, 1);
    stepHeaders_.push_back({title, subtitle});
    layout->addWidget(card);
    layout->addWidget(content);

    auto* nav = new QHBoxLayout();
    nav->setSpacing(16);
    auto* previous = new QPushButton(page);
    previous->setObjectName(QStringLiteral("previous%1").arg(step));
    previous->setIcon(glyphs::iconByName(iconName(0xE76B), palette().color(QPalette::ButtonText), 16));
    previous->setEnabled(!isFirst);
    auto* next = new QPushButton(page);
    next->setObjectName(QStringLiteral("next%1").arg(step));
    next->setProperty("accent", true);
    // The reversed direction puts the icon on the right of the text, where an arrow onward
    // belongs.
    next->setLayoutDirection(Qt::RightToLeft);
    next->setIcon(glyphs::iconByName(iconName(isLast ? 0xE74E : 0xE76C), Qt::white, 16));
    // On the last step the form is saved with the footer's button only.
    next->setEnabled(!isLast);
    nav->addWidget(previous, 1);
    nav->addWidget(next, 1);
    layout->addLayout(nav);
    // A step shorter than the longest keeps its natural height.
    layout->addStretch(1);
    // Both buttons count from currentStep_ and stay inside the steps: previous on step 0 gives 0
    // again, and next on step 4 gives 4.
    connect(previous, &QPushButton::clicked, this, [this] { setCurrentStep(qMax(0, currentStep_ - 1)); });
    connect(next, &QPushButton::clicked, this, [this] { setCurrentStep(qMin(kSteps - 1, currentStep_ + 1)); });
    navigation_.push_back({previous, next});
    return page;
}

namespace {

using CardKind = FormField::Kind;
using CardLabel = QString (S::*)() const;

// The key names the field everywhere: it becomes the control's object name, the name passed to
// updateField(), and the key looked up in textOfState(), stepOfError() and validationErrors. A
// different spelling in one of them breaks the link without a compile error.
UserCard textCard(const char* key, char16_t icon, CardLabel label, CardLabel hint)
{
    return {{.kind = CardKind::text, .key = QString::fromLatin1(key), .label = label, .placeholder = hint}, icon};
}
// The choices are left empty for boxes filled from loaded data, which here are the role and the
// contact.
UserCard choiceCard(const char* key, char16_t icon, CardLabel label, std::vector<FormChoice> choices = {})
{
    return {{.kind = CardKind::choice, .key = QString::fromLatin1(key), .label = label, .choices = std::move(choices)}, icon};
}
// A switch: its title, and the line under it as its placeholder.
UserCard switchCard(const char* key, char16_t icon, CardLabel title, CardLabel description)
{
    return {{.kind = CardKind::toggle, .key = QString::fromLatin1(key), .label = title, .placeholder = description}, icon};
}

// A column of rows of one card or two side by side.
QVBoxLayout* stepColumn(QWidget* content, int spacing)
{
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

} // namespace

QWidget* UserFormDialogContentDesktop::buildBasicInfoStep()
{
    auto* content = new QWidget();
    QVBoxLayout* layout = stepColumn(content, 20);
    layout->addWidget(cards(content, {textCard("firstName", 0xE77B, &S::userForm_firstNameLabel, &S::userForm_firstNameHint),
                                      textCard("lastName", 0xE77B, &S::userForm_lastNameLabel, &S::userForm_lastNameHint)}));
    layout->addWidget(cards(content, {textCard("surname", 0xE77B, &S::userForm_surnameLabel, &S::userForm_surnameHint)}));
    layout->addWidget(cards(content, {textCard("email", 0xE715, &S::common_email, &S::userForm_emailHint)}));
    layout->addWidget(cards(content, {choiceCard("userType", 0xE716, &S::userForm_userTypeLabel, user_choice_texts::userTypeChoices()),
                                      choiceCard("status", 0xF13E, &S::userForm_statusLabel, user_choice_texts::statusChoices())}));

    // section() sets this pointer to the card's inner layout; the card itself is the return value.
    QVBoxLayout* login = nullptr;
    QFrame* loginCard = section(QStringLiteral("loginSection"), 0xE72E, &login);
    login->addWidget(cards(loginCard, {switchCard("allowLogin", 0xF286, &S::userForm_allowLogin, &S::userForm_allowLoginDesc)}));
    // Username and passwords share one widget, so render() can hide them together when login is
    // switched off, while the switch above them stays.
    loginDetails_ = new QWidget(loginCard);
    QVBoxLayout* details = stepColumn(loginDetails_, 20);
    details->addWidget(cards(loginDetails_, {textCard("username", 0xE77B, &S::userForm_usernameLabel, &S::userForm_usernameHint)}));
    // render() writes this label again, with a star when a new user is added, and picks its text
    // by the same test of user_. The two places have to agree.
    UserCard password = textCard("password", 0xF6AA, user_ ? &S::userForm_passwordLabel_edit : &S::userForm_passwordLabel_new,
                                 &S::userForm_passwordHint);
    UserCard confirm = textCard("confirmPassword", 0xF6AA, &S::userForm_confirmPasswordLabel, &S::userForm_confirmPasswordHint);
    // Has to be set before cards() is called, because card() reads the flag once, when it makes
    // the box.
    password.field.obscure = confirm.field.obscure = true;
    details->addWidget(cards(loginDetails_, {password, confirm}));
    login->addWidget(loginDetails_);
    layout->addWidget(loginCard);
    return stepWrapper(0, content, true, false);
}

// The role and contact sections are kept as members because render() shows them by user type: the
// role section for "user", the contact section for "user_customer", and neither for another value.
// The sales section stays visible for both.
QWidget* UserFormDialogContentDesktop::buildRolesAndSalesStep()
{
    auto* content = new QWidget();
    QVBoxLayout* layout = stepColumn(content, 24);

    QVBoxLayout* roles = nullptr;
    roleSection_ = section(QStringLiteral("roleSection"), 0xE8D7, &roles);
    // Carries the loading dots or the error of the role list; renderRoles() hides it once there
    // are roles.
    rolesState_ = new QLabel(roleSection_);
    rolesState_->setObjectName(QStringLiteral("rolesState"));
    rolesState_->setWordWrap(true);
    roles->addWidget(rolesState_);
    roles->addWidget(cards(roleSection_, {choiceCard("roleId", 0xE77B, &S::userForm_roleLabel)}));
    roles->addWidget(cards(roleSection_, {switchCard("accessAllLocations", 0xE81D, &S::userForm_accessAllLocations,
                                                     &S::userForm_accessAllLocationsDesc)}));
    // The locations are a list of tiles whose number is known only when the data arrives, so they
    // are built apart from the cards. renderLocations() fills the list, and render() shows the
    // whole box while access to all locations is off.
    locationBox_ = new QFrame(roleSection_);
    locationBox_->setObjectName(QStringLiteral("locationBox"));
    auto* box = new QVBoxLayout(locationBox_);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    auto* band = new QFrame(locationBox_);
    band->setObjectName(QStringLiteral("locationBand"));
    band->setStyleSheet(QStringLiteral("#locationBand { background:%1; border-top-left-radius:8px; border-top-right-radius:8px; }")
                            .arg(rgba(tinted(palette().color(QPalette::Mid), 0.15))));
    auto* bandRow = new QHBoxLayout(band);
    bandRow->setContentsMargins(12, 12, 12, 12);
    bandRow->addWidget(iconLabel(0xE81D, 16, accentOf(this), band));
    locationsHeader_ = new QLabel(band);
    QFont hf = locationsHeader_->font();
    hf.setWeight(QFont::DemiBold);
    locationsHeader_->setFont(hf);
    bandRow->addWidget(locationsHeader_, 1);
    box->addWidget(band);
    locationsUnknown_ = new QLabel(locationBox_);
    locationsUnknown_->setObjectName(QStringLiteral("locationsUnknown"));
    locationsUnknown_->setWordWrap(true);
    locationsUnknown_->setContentsMargins(12, 8, 12, 0);
    locationsUnknown_->setForegroundRole(QPalette::PlaceholderText);
    locationsUnknown_->hide();
    box->addWidget(locationsUnknown_);
    auto* listScroll = new QScrollArea(locationBox_);
    listScroll->setWidgetResizable(true);
    listScroll->setFrameShape(QFrame::NoFrame);
    // The upper bound of the list's height. renderLocations() reads it back with maximumHeight(),
    // so this is the one place to change it.
    listScroll->setMaximumHeight(200);
    auto* list = new QWidget(listScroll);
    locationList_ = new QVBoxLayout(list);
    locationList_->setContentsMargins(12, 12, 12, 12);
    locationList_->setSpacing(4);
    listScroll->setWidget(list);
    locationScroll_ = listScroll;
    box->addWidget(listScroll);
    // Takes the part of a card's error line: render() fills it from the key "locations", and
    // errorLabel() returns it for that key.
    locationsError_ = new QLabel(locationBox_);
    locationsError_->setObjectName(QStringLiteral("error_locations"));
    locationsError_->setContentsMargins(12, 0, 12, 12);
    QPalette ep = locationsError_->palette();
    ep.setColor(QPalette::WindowText, kRed);
    locationsError_->setPalette(ep);
    locationsError_->hide();
    box->addWidget(locationsError_);
    roles->addWidget(locationBox_);
    layout->addWidget(roleSection_);

    QVBoxLayout* contact = nullptr;
    contactSection_ = section(QStringLiteral("contactSection"), 0xE71B, &contact);
    contactsState_ = new QLabel(contactSection_);
    contactsState_->setWordWrap(true);
    contact->addWidget(contactsState_);
    contact->addWidget(cards(contactSection_, {choiceCard("crmContactId", 0xE77B, &S::userForm_contactLabel)}));
    layout->addWidget(contactSection_);

    QVBoxLayout* sales = nullptr;
    QFrame* salesCard = section(QStringLiteral("salesSection"), 0xEAFD, &sales);
    sales->addWidget(cards(salesCard, {textCard("commissionPercent", 0xE94C, &S::userForm_commissionPercentLabel,
                                                &S::userForm_commissionPercentHint),
                                       textCard("maxSalesDiscountPercent", 0xE94C, &S::userForm_maxDiscountLabel,
                                                &S::userForm_maxDiscountHint)}));
    layout->addWidget(salesCard);
    return stepWrapper(1, content, false, false);
}

QWidget* UserFormDialogContentDesktop::buildPersonalInfoStep()
{
    auto* content = new QWidget();
    QVBoxLayout* layout = stepColumn(content, 20);
    // Written out because none of the card helpers makes a date field. It has no placeholder, and
    // card() uses an empty hint in that case.
    const UserCard dob{{.kind = CardKind::date, .key = QStringLiteral("dob"), .label = &S::userForm_dobLabel}, 0xE787};
    layout->addWidget(cards(content, {dob, choiceCard("gender", 0xE716, &S::userForm_genderLabel, user_choice_texts::genderChoices())}));
    layout->addWidget(cards(content, {choiceCard("maritalStatus", 0xEB51, &S::userForm_maritalStatusLabel,
                                                 user_choice_texts::maritalStatusChoices()),
                                      textCard("bloodGroup", 0xE95E, &S::userForm_bloodGroupLabel, &S::userForm_bloodGroupHint)}));
    // The boxes start with what the form will send (contactNo behind a
    // missing contact number), so that nothing is sent that is not shown.
    layout->addWidget(cards(content, {textCard("contactNumber", 0xE717, &S::userForm_contactNumberLabel,
                                               &S::userForm_contactNumberHint),
                                      textCard("altNumber", 0xE717, &S::userForm_altNumberLabel, &S::userForm_altNumberHint)}));
    layout->addWidget(cards(content, {textCard("familyNumber", 0xE717, &S::userForm_familyNumberLabel,
                                               &S::userForm_familyNumberHint)}));
    layout->addWidget(cards(content, {textCard("fbLink", 0xE71B, &S::userForm_fbLinkLabel, &S::userForm_fbLinkHint),
                                      textCard("twitterLink", 0xE71B, &S::userForm_twitterLinkLabel, &S::userForm_twitterLinkHint)}));
    return stepWrapper(2, content, false, false);
}

QWidget* UserFormDialogContentDesktop::buildAddressStep()
{
    auto* content = new QWidget();
    QVBoxLayout* layout = stepColumn(content, 20);
    // Both addresses are multiline with three lines, so card() makes text areas for them and
    // passes the line count to setTextLines().
    const auto address = [](const char* key, CardLabel label, CardLabel hint) {
        return UserCard{{.kind = CardKind::multiline, .key = QString::fromLatin1(key), .label = label, .placeholder = hint, .lines = 3},
                        0xE81D};
    };
    layout->addWidget(cards(content, {address("permanentAddress", &S::userForm_permanentAddressLabel,
                                              &S::userForm_permanentAddressHint)}));
    layout->addWidget(cards(content, {address("currentAddress", &S::userForm_currentAddressLabel,
                                              &S::userForm_currentAddressHint)}));
    layout->addWidget(cards(content, {textCard("guardianName", 0xE77B, &S::userForm_guardianNameLabel,
                                               &S::userForm_guardianNameHint)}));
    layout->addWidget(cards(content, {textCard("idProofName", 0xF427, &S::userForm_idProofNameLabel, &S::userForm_idProofNameHint),
                                      textCard("idProofNumber", 0xEDC4, &S::userForm_idProofNumberLabel,
                                               &S::userForm_idProofNumberHint)}));
    return stepWrapper(3, content, false, false);
}

// The last step: the flag passed to stepWrapper() disables its next button and gives it the save
// icon instead of the arrow.
QWidget* UserFormDialogContentDesktop::buildCustomFieldsStep()
{
    auto* content = new QWidget();
    QVBoxLayout* layout = stepColumn(content, 20);
    layout->addWidget(cards(content, {textCard("customField1", 0xEDC3, &S::userForm_customField1Label, &S::userForm_customField1Hint),
                                      textCard("customField2", 0xEDC3, &S::userForm_customField2Label, &S::userForm_customField2Hint)}));
    layout->addWidget(cards(content, {textCard("customField3", 0xEDC3, &S::userForm_customField3Label, &S::userForm_customField3Hint),
                                      textCard("customField4", 0xEDC3, &S::userForm_customField4Label, &S::userForm_customField4Hint)}));
    return stepWrapper(4, content, false, true);
}

// Sets the texts for the first time at the end of the constructor and again at each change of
// language. The fields come first because their choice boxes lose the selection when refilled; the
// render calls at the end restore it.
void UserFormDialogContentDesktop::retranslate()
{
    const S& s = S::of(this);
    // Raised around the refilling of the fields and lowered before the render methods below, which
    // raise and lower it themselves.
    rendering_ = true;
    for (const auto& f : fields_)
        if (f->retranslate)
            f->retranslate();
    rendering_ = false;
    title_->setText(user_ ? s.userForm_title_edit(user_->fullName()) : s.userForm_title_add());
    subtitle_->setText(user_ ? s.userForm_subtitle_edit() : s.userForm_subtitle_add());
    setWindowTitle(title_->text());
    for (int i = 0; i < kSteps; ++i) {
        // The texts are read once through a reference: GCC's bounds check
        // misreads an array element's member-function pointer called in place.
        const StepInfo& info = kStepInfo[i];
        const QString title = (s.*info.title)();
        const QString subtitle = (s.*info.subtitle)();
        stepItems_[size_t(i)].title->setText(title);
        stepItems_[size_t(i)].subtitle->setText(subtitle);
        stepHeaders_[size_t(i)].first->setText(title);
        stepHeaders_[size_t(i)].second->setText(subtitle);
        navigation_[size_t(i)].first->setText(s.package_form_previous_button());
        navigation_[size_t(i)].second->setText(i == kSteps - 1 ? s.package_form_save_button() : s.package_form_next_button());
        // A step's subtitle may take two lines (Arabic does): the entry grows to show them.
        StepItem& item = stepItems_[size_t(i)];
        // The width left for the subtitle is the rail less its end margin, the row's margins, the
        // badge and the gap: 280 - 12 - 10 - 10 - 32 - 10 = 206. Margins, badge and gap are read
        // from the widgets, so a change to them in build() is followed here.
        const QMargins row = item.frame->layout()->contentsMargins();
        const int textWidth = kRailWidth - kRailEndMargin - row.left() - row.right() - item.badge->width()
                              - item.frame->layout()->spacing();
        // The title, the wrapped subtitle and the margins of 8 above and below, but at least 56.
        // With a title 16 high and two subtitle lines of 28 together the sum is 60. With one line
        // of 14 it is 46, and 56 is used. renderSteps() turns the result into the entry's style.
        item.height = qMax(56, row.top() + item.title->sizeHint().height() + item.subtitle->heightForWidth(textWidth) + row.bottom());
    }
    // value() would give null for an unknown key, so these four sections must have been made by
    // section() under exactly these names.
    sectionTitles_.value(QStringLiteral("loginSection"))->setText(s.userForm_section_login());
    sectionTitles_.value(QStringLiteral("roleSection"))->setText(s.userForm_section_permissions());
    sectionTitles_.value(QStringLiteral("contactSection"))->setText(s.userForm_section_linkContact());
    sectionTitles_.value(QStringLiteral("salesSection"))->setText(s.userForm_section_sales());
    locationsHeader_->setText(s.userForm_allowedLocationsLabel() + QStringLiteral(" *"));
    locationsUnknown_->setText(s.userForm_locationsNotKnown());
    errorTitle_->setText(s.sync_label_failed());
    // The role error, location notes and default names are catalogue texts built into the lists,
    // so the lists are made again in the new language.
    renderRoles();
    renderLocations();
    renderContacts();
    render();
}

// Draws the rail from currentStep_ and stepErrors_. It does not test its arrays, so it relies on
// build() having made an entry for each step.
void UserFormDialogContentDesktop::renderSteps()
{
    const QColor accent = accentOf(this);
    for (int i = 0; i < kSteps; ++i) {
        const StepItem& item = stepItems_[size_t(i)];
        const bool current = i == currentStep_;
        const bool done = i < currentStep_;
        const bool error = stepErrors_.value(i, false);
        // The first state that holds decides the colour: current, then done, then error. With step
        // 1 open and errors on 1 and 3, step 0 is green, step 1 has the accent, step 3 is red, and
        // 2 and 4 stay unmarked. Unmarked is an invalid QColor, which isValid() tells apart below.
        QColor mark = current ? accent : done ? kGreen : error ? kRed : QColor();
        const double bg = current ? 0.10 : 0.05;
        item.frame->setProperty("stepMark", current ? "current" : done ? "done" : error ? "error" : "none");
        // A style sheet sizes a push button by its own text: the height of
        // the badge and the lines inside (less the border) is given here.
        const QString minHeight = QString::number(item.height - 2);
        item.frame->setStyleSheet(mark.isValid() ? QStringLiteral("QPushButton { text-align:left; background:%1; border:1px solid %2; border-radius:8px; min-height:%3px; }")
                                                       .arg(rgba(tinted(mark, bg)), rgba(tinted(mark, 0.3)), minHeight)
                                                 : QStringLiteral("QPushButton { text-align:left; background:transparent; border:1px solid transparent; border-radius:8px; min-height:%1px; }")
                                                       .arg(minHeight));
        const char16_t icon = done ? 0xE73E : error ? 0xEA39 : kStepInfo[i].icon;
        const QColor badge = mark.isValid() ? mark : palette().color(QPalette::Mid);
        item.badge->setStyleSheet(QStringLiteral("background:%1; border-radius:16px;").arg(rgba(badge)));
        item.badge->setPixmap(glyphs::iconByName(iconName(icon), mark.isValid() ? QColor(Qt::white) : palette().color(QPalette::PlaceholderText), 16)
                                  .pixmap(16, 16));
        QFont f = item.title->font();
        f.setWeight(current ? QFont::DemiBold : QFont::Normal);
        item.title->setFont(f);
        QPalette p = item.title->palette();
        p.setColor(QPalette::WindowText, current ? accent : error ? kRed : palette().color(QPalette::WindowText));
        item.title->setPalette(p);
    }
}

// Brings the widgets in line with the notifier's state. It runs after changes of the state and
// after a list is refilled, so it has to bear being repeated and finding lists still empty. It
// leaves rendering_ false whatever it was before, so a caller must have finished its own guarded
// work before calling it.
void UserFormDialogContentDesktop::render()
{
    // Before build() has made the pages there is nothing to write into.
    if (!notifier_ || pages_.empty())
        return;
    const UserFormState& s = notifier_->state();
    rendering_ = true;
    const int shown = currentStep_ >= 0 && currentStep_ < kSteps ? currentStep_ : 0;
    // The pages are swapped when the step has changed and not otherwise. Without this test each
    // typed letter, which also leads here, would throw the scroll position back to the top.
    if (shownStep_ != shown) {
        // The new step replaces the old one and starts at its top.
        pages_[size_t(shownStep_)]->hide();
        pages_[size_t(shown)]->show();
        shownStep_ = shown;
        scroll_->widget()->adjustSize();
        scroll_->verticalScrollBar()->setValue(0);
    }
    renderSteps();
    errorBar_->setVisible(s.errorMessage.has_value());
    errorText_->setText(s.errorMessage.value_or(QString()));
    for (const auto& f : fields_) {
        // A key without an error gives empty text, which hides the line and puts the grey border
        // back. The same pass thus shows new errors and clears old ones.
        const QString error = s.validationErrors.value(f->key);
        // An option card has no error line; the date's stays hidden.
        if (f->error) {
            f->error->setText(error);
            f->error->setVisible(!error.isEmpty() && !f->date);
        }
        f->card->setStyleSheet(QStringLiteral("#%1 { border:1px solid %2; border-radius:8px; }")
                                   .arg(f->card->objectName(), error.isEmpty() || f->date || f->check
                                                                   ? rgba(tinted(palette().color(QPalette::Mid), 0.6))
                                                                   : rgba(kRed)));
    }
    // Required marks: the password of a new user; its confirmation for a new
    // user or once a new password is typed.
    const S& t = S::of(this);
    // A catalogue label may carry its own star ("Password *"): one star is shown, in red.
    const auto mark = [](QString label, bool required) {
        // "Password *" loses its star and the space before it and gets one red star back if the
        // field is required. The text is escaped before the span is added, so a "<" or "&" in a
        // translation is shown as it stands.
        label = label.trimmed();
        if (label.endsWith(QLatin1Char('*')))
            label = label.chopped(1).trimmed();
        return label.toHtmlEscaped() + (required ? QStringLiteral(" <span style='color:#C42B1C'>*</span>") : QString());
    };
    for (const auto& f : fields_) {
        // Replaces the plain labels set by the cards' own retranslate for the fields that can be
        // required; the other labels are left as they are.
        if (f->key == QStringLiteral("firstName"))
            f->label->setText(mark(t.userForm_firstNameLabel(), true));
        else if (f->key == QStringLiteral("email"))
            f->label->setText(mark(t.common_email(), true));
        else if (f->key == QStringLiteral("username"))
            f->label->setText(mark(t.userForm_usernameLabel(), true));
        else if (f->key == QStringLiteral("password"))
            f->label->setText(mark(user_ ? t.userForm_passwordLabel_edit() : t.userForm_passwordLabel_new(), !user_));
        else if (f->key == QStringLiteral("confirmPassword"))
            f->label->setText(mark(t.userForm_confirmPasswordLabel(), !user_ || !textBox(QStringLiteral("password"))->text().isEmpty()));
    }
    // Selects the entry whose data equals the state's value. The boxes share one look-up but
    // differ in the placeholder that shows when nothing is selected.
    const auto setCombo = [this](const QString& key, const std::optional<QString>& value) {
        QComboBox* box = comboBox(key);
        if (!box)
            return;
        // Data and value are both text, so an id is looked up as "12". No value, or one the box
        // does not hold, gives -1, and with it no selection.
        const int at = value ? box->findData(*value) : -1;
        box->setCurrentIndex(at);
        if (at < 0)
            box->setPlaceholderText(key == QStringLiteral("roleId") ? S::of(this).userForm_selectRolePlaceholder()
                                    : key == QStringLiteral("crmContactId") ? S::of(this).userForm_selectContactPlaceholder()
                                                                           : S::of(this).common_selectPlaceholder());
    };
    setCombo(QStringLiteral("userType"), s.userType);
    setCombo(QStringLiteral("status"), s.status);
    setCombo(QStringLiteral("gender"), s.gender);
    setCombo(QStringLiteral("maritalStatus"), s.maritalStatus);
    // Until the role list has arrived the id is not found and the placeholder shows. The state
    // keeps the id, and renderRoles() brings the selection about when it has filled the box and
    // renders again.
    setCombo(QStringLiteral("roleId"), s.roleId ? std::optional<QString>(QString::number(*s.roleId)) : std::nullopt);
    setCombo(QStringLiteral("crmContactId"), s.crmContactId ? std::optional<QString>(QString::number(*s.crmContactId)) : std::nullopt);
    optionBox(QStringLiteral("allowLogin"))->setChecked(s.allowLogin);
    optionBox(QStringLiteral("accessAllLocations"))->setChecked(s.accessAllLocations);
    // Date cards are filled from dob whatever their key, so a second date field would need a value
    // of its own here.
    for (const auto& f : fields_)
        if (f->date)
            f->date->setValue(s.dob ? QDateTime(*s.dob, QTime(0, 0)) : QDateTime());
    loginDetails_->setVisible(s.allowLogin);
    roleSection_->setVisible(s.userType == QStringLiteral("user"));
    contactSection_->setVisible(s.userType == QStringLiteral("user_customer"));
    locationBox_->setVisible(!s.accessAllLocations);
    // A stored user with neither every location nor any one: its access is
    // not known here, and stays as it is unless the editor sets it.
    locationsUnknown_->setVisible(user_ && !s.accessAllLocations && s.locationPermissions.isEmpty()
                                  && !notifier_->accessChanged());
    // The presence of the key turns on both the red border and the message under the tiles.
    const bool locationsError = s.validationErrors.contains(QStringLiteral("locations"));
    locationBox_->setStyleSheet(QStringLiteral("#locationBox { border:1px solid %1; border-radius:8px; }")
                                    .arg(locationsError ? rgba(kRed) : rgba(tinted(palette().color(QPalette::Mid), 0.6))));
    locationsError_->setText(s.validationErrors.value(QStringLiteral("locations")));
    locationsError_->setVisible(locationsError);
    // The state decides which tiles are ticked. A click has already flipped the box by itself, and
    // this sets it to what the notifier holds. setChecked() does not emit clicked, so the location
    // is not toggled a second time.
    for (QCheckBox* box : std::as_const(locationChecks_)) {
        const bool granted = s.locationPermissions.contains(box->property("locationId").toString());
        box->setChecked(granted);
        box->setStyleSheet(granted ? QStringLiteral("#%1 { background:%2; border:1px solid %3; border-radius:6px; padding:4px 8px; }")
                                         .arg(box->objectName(), rgba(tinted(accentOf(this), 0.05)), rgba(tinted(accentOf(this), 0.2)))
                                   : QStringLiteral("#%1 { border:1px solid transparent; border-radius:6px; padding:4px 8px; }")
                                         .arg(box->objectName()));
    }

    footer_->setTexts(t.purchaseForm_cancelButton(), user_ ? t.shiftForm_saveChangesButton() : t.userForm_createUserButton());
    footer_->setBusy(s.isLoading, user_ ? t.userForm_updating() : t.userForm_creating());
    // Nothing changed, nothing to save.
    save_->setEnabled(!s.isLoading && s.isDirty);
    save_->setIcon(s.isLoading ? QIcon() : glyphs::iconByName(iconName(user_ ? 0xE74E : 0xE710), Qt::white, 16));
    rendering_ = false;

    // Login switched off: the typed passwords go, from the boxes and the form.
    QLineEdit* password = textBox(QStringLiteral("password"));
    QLineEdit* confirm = textBox(QStringLiteral("confirmPassword"));
    if (!s.allowLogin && (!password->text().isEmpty() || !confirm->text().isEmpty())) {
        QPointer<UserFormDialogContentDesktop> self(this);
        // Put off until the event loop runs again: a change of the state leads back to render(),
        // which would otherwise be entered while it is still running. The two boxes are children
        // of the dialog, so the test of self covers them too.
        QTimer::singleShot(0, this, [self, password, confirm] {
            if (!self)
                return;
            // The boxes are emptied with the flag raised, so that their textChanged does not
            // report empty text as a typed value; the two updateField() calls then take the values
            // out of the form. With both boxes empty the condition above fails, so the next
            // render() does not start this again.
            self->rendering_ = true;
            password->clear();
            confirm->clear();
            self->rendering_ = false;
            self->notifier_->updateField(QStringLiteral("password"), std::monostate{});
            self->notifier_->updateField(QStringLiteral("confirmPassword"), std::monostate{});
        });
    }
}

// Refills the role box from the provider's present state: the roles if there is a value, otherwise
// the error, otherwise loading dots. clear() drops the selection, and the render() at the end sets
// it again from roleId.
void UserFormDialogContentDesktop::renderRoles()
{
    if (!rolesState_)
        return;
    const S& s = S::of(this);
    const AsyncValue<QList<Role>>& state = container_.read(roleListProvider).state();
    QComboBox* box = comboBox(QStringLiteral("roleId"));
    rendering_ = true;
    box->clear();
    if (const QList<Role>* roles = state.valueOrNull()) {
        // A role without a display name is listed by its plain name. The id is stored as text
        // because render() looks it up as text.
        for (const Role& r : *roles)
            box->addItem(r.displayName.isEmpty() ? r.name : r.displayName, QString::number(r.id));
        rolesState_->hide();
        box->setEnabled(true);
    } else if (state.hasError()) {
        rolesState_->setText(s.userForm_errorLoadingRoles(state.error()));
        rolesState_->show();
        box->setEnabled(false);
    } else {
        rolesState_->setText(QStringLiteral("…"));
        rolesState_->show();
    }
    rendering_ = false;
    render();
}

// Makes the tiles anew from the provider's state and lets render() tick and style them. The ticks
// are not lost by this, as they live in locationPermissions and not in the tiles.
void UserFormDialogContentDesktop::renderLocations()
{
    if (!locationList_)
        return;
    const S& s = S::of(this);
    // takeAt() hands the layout item to the caller, so both the item and its widget are deleted
    // here. locationChecks_ points at the same tiles and has to be emptied before render() walks
    // through it.
    while (QLayoutItem* item = locationList_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    locationChecks_.clear();
    const AsyncValue<QList<BusinessLocation>>& state = container_.read(businessLocationsProvider).state();
    // Puts a message where the tiles would be. The label is not added to locationChecks_, so
    // render() does not take it for a location.
    const auto note = [this](const QString& text, bool error) {
        auto* label = new QLabel(text);
        label->setObjectName(QStringLiteral("locationsNote"));
        label->setContentsMargins(4, 4, 4, 4);
        if (error) {
            QPalette p = label->palette();
            p.setColor(QPalette::WindowText, kRed);
            label->setPalette(p);
        } else {
            label->setForegroundRole(QPalette::PlaceholderText);
        }
        locationList_->addWidget(label);
        Q_UNUSED(this);
    };
    if (const QList<BusinessLocation>* locations = state.valueOrNull()) {
        if (locations->isEmpty())
            note(s.userForm_noLocationsAvailable(), false);
        for (const BusinessLocation& l : *locations) {
            const QString id = QString::number(l.id);
            // A location whose name is missing or empty is shown by a default name made from its
            // id, so the tile still has a text.
            auto* tile = new LocationTile(l.name && !l.name->isEmpty() ? *l.name : s.userForm_locationDefaultName(id));
            tile->setObjectName(QStringLiteral("location_") + id);
            // render() matches the tile to locationPermissions by this property, in which the id
            // is text.
            tile->setProperty("locationId", id);
            tile->setContentsMargins(8, 4, 8, 4);
            // The toggle decides between granting and withdrawing.
            connect(tile, &QCheckBox::clicked, this, [this, id] { notifier_->toggleLocationPermission(id); });
            locationList_->addWidget(tile);
            locationChecks_.append(tile);
        }
    } else if (state.hasError()) {
        note(s.userForm_errorLoadingLocations(), true);
    } else {
        locationList_->addWidget(new ProgressRing(nullptr, 20), 0, Qt::AlignCenter);
    }
    render();
    // The list area is as tall as its tiles (as render styled them), up to
    // its bound; more scroll inside it.
    if (locationScroll_ && locationScroll_->widget()) {
        QWidget* list = locationScroll_->widget();
        // Makes the layout take in the tiles just added, so that sizeHint() below is their height
        // and not that of the former list.
        list->layout()->activate();
        // Tiles 90 high in all give a minimum of 90; tiles 320 high are held at the bound of 200
        // and scroll.
        locationScroll_->setMinimumHeight(qMin(locationScroll_->maximumHeight(), list->layout()->sizeHint().height()));
    }
}

// The answer and the error are kept in local variables during the wait. Members are touched after
// self has shown that the dialog still exists.
QCoro::Task<void> UserFormDialogContentDesktop::loadContacts()
{
    QPointer<UserFormDialogContentDesktop> self(this);
    QList<UserContactChoice> choices;
    QString failure;
    try {
        const UserFormSources& sources = container_.read(userFormSourcesProvider);
        choices = co_await sources.customers(container_);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    // After a failure choices is empty, so no contacts are kept. contactsLoaded_ means that the
    // answer has come, not that it was a good one, which is why renderContacts() looks at the
    // failure first.
    contacts_.clear();
    for (const UserContactChoice& c : choices)
        contacts_.append({c.id, c.name.value_or(QString())});
    contactsLoaded_ = true;
    contactsFailure_ = failure;
    renderContacts();
}

// While loading and after a failure the box stays empty and shows its placeholder. The state's
// crmContactId is not touched by that, since clearing the box from code does not emit activated.
void UserFormDialogContentDesktop::renderContacts()
{
    if (!contactsState_)
        return;
    const S& s = S::of(this);
    QComboBox* box = comboBox(QStringLiteral("crmContactId"));
    rendering_ = true;
    box->clear();
    if (!contactsFailure_.isEmpty()) {
        contactsState_->setText(s.userForm_errorLoadingContacts(contactsFailure_));
        contactsState_->show();
    } else if (!contactsLoaded_) {
        contactsState_->setText(QStringLiteral("…"));
        contactsState_->show();
    } else {
        // If contact 57 is linked but not among the customers, it gets an entry named after its
        // id. Without that entry render() would not find 57 and would show the placeholder as if
        // no contact were linked.
        contactsState_->hide();
        for (const auto& [id, name] : std::as_const(contacts_))
            box->addItem(name.isEmpty() ? s.userForm_contactDefaultName(QString::number(id)) : name, QString::number(id));
        // The linked contact shows also when it is not among the customers listed.
        if (const std::optional<qint64> linked = notifier_->state().crmContactId;
            linked && box->findData(QString::number(*linked)) < 0)
            box->addItem(s.userForm_contactDefaultName(QString::number(*linked)), QString::number(*linked));
    }
    rendering_ = false;
    render();
}

// During the wait for saveUser() the dialog may be destroyed or closed. self covers the first case
// and isVisible() the second, and they have to be tested in this order, because isVisible() must
// not be called on a destroyed dialog.
QCoro::Task<void> UserFormDialogContentDesktop::handleSave()
{
    QPointer<UserFormDialogContentDesktop> self(this);
    UserFormNotifier* notifier = notifier_;
    const bool saved = co_await notifier->saveUser();
    if (!self || !isVisible())
        co_return;
    if (saved) {
        accept();
        co_return;
    }
    // The save did not go through. Errors tied to fields decide which step opens; without them the
    // current step stays.
    checkForValidationErrors();
}

// Marks the steps that have errors and opens the lowest of them. Errors on "gender" and "roleId"
// lie on steps 2 and 1: both are marked and step 1 opens. The marks are set here alone, after a
// save that failed, and not while the user types.
void UserFormDialogContentDesktop::checkForValidationErrors()
{
    const QMap<QString, QString>& errors = notifier_->state().validationErrors;
    if (errors.isEmpty()) {
        stepErrors_.clear();
        render();
        return;
    }
    QMap<int, bool> marks;
    for (auto it = errors.cbegin(); it != errors.cend(); ++it)
        if (const std::optional<int> step = stepOfError(it.key()))
            marks.insert(*step, true);
    // Errors whose keys belong to no step leave the marks and the open step as they were.
    if (marks.isEmpty())
        return;
    stepErrors_ = marks;
    // QMap keeps its keys sorted, so the first key is the lowest step with an error.
    currentStep_ = marks.firstKey();
    render();
}

// Opens the form over context and waits until it is closed. The result is true when the dialog was
// accepted, which handleSave() does after a successful save. With no user given, the form adds
// one.
QCoro::Task<bool> showUserFormDialog(QWidget* context, ProviderContainer& container, std::optional<User> user)
{
    auto* dialog = new UserFormDialogContentDesktop(container, std::move(user), context);
    const DialogRun<UserFormDialogContentDesktop> run = co_await runDialog(dialog);
    co_return run.accepted();
}

#include "moc_user_form_screen_desktop.cpp"
