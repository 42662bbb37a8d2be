/*
 * Builds the dialog that adds or edits a discount rule, fills it, checks it and sends it. The
 * constructor runs build, fillInitialValues and retranslate in that order, since the later steps
 * write to widgets and items made earlier. Dates, mode, picked variations and search text live in
 * members that the widgets are redrawn from; the other fields live in their widgets. On submit,
 * input() gathers both, buildDiscountBody gives a body or messages, and showOutcome keeps the
 * messages in shown_, where the text boxes' validators read them. A submit closes the dialog only
 * after the repository call has succeeded.
 */
#include "features/discount_rules/views/discount_form_screen_desktop.h"

#include "core/connectivity/connectivity_service.h"
#include "core/forms/form_footer.h"
#include "core/keyboard/force_virtual_keyboard_provider.h"
#include "core/keyboard/virtual_keyboard_util.h"
#include "core/l10n/retranslate.h"
#include "core/logging/logger.h"
#include "core/json/json_fields.h"
#include "core/widgets/app_utils.h"
#include "core/widgets/custom_date_picker.h"
#include "core/widgets/custom_text_form_box.h"
#include "core/widgets/searchable_multi_select_chips.h"
#include "core/widgets/virtual_keyboard_focus.h"
#include "generated/l10n/s.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QString kDatePattern = QStringLiteral("yyyy-MM-dd HH:mm");
// The position in this array is also the button's id in the group and its index in modes_, and
// build and retranslate place and name the buttons by the same numbers. A change of order has to
// be made in all of them.
constexpr DiscountAppliesTo kModes[] = {DiscountAppliesTo::all, DiscountAppliesTo::brand, DiscountAppliesTo::category,
                                        DiscountAppliesTo::specificVariations};

// The reverse of kModes[i]; a mode that is not in the array falls back to index 0, which is "all".
int modeIndex(DiscountAppliesTo mode)
{
    for (int i = 0; i < 4; ++i)
        if (kModes[i] == mode)
            return i;
    return 0;
}

// The amount as the box first shows it: the shortest form, a whole amount with ".0".
QString amountText(double amount)
{
    // 12.5 stays "12.5" and 10 becomes "10.0". A text with an exponent is left alone, since ".0"
    // after it would no longer be a number that buildDiscountBody can read.
    QString text = QString::number(amount, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

// Used for the combo boxes' captions. They are kept in members, so retranslate sets them directly
// instead of searching for them by name.
QLabel* fieldLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("fieldLabel"));
    return label;
}

// Hidden explicitly, so it stays hidden when the dialog is shown and takes no room in the layout
// until a message makes it visible.
QLabel* errorLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setProperty("role", "error");
    label->setWordWrap(true);
    label->hide();
    return label;
}

// The layout moves both label and field into the new box, so the box is what goes into the grid.
// As the label's buddy, the field gets the focus when a shortcut in the label is pressed.
QWidget* labelled(QLabel* label, QWidget* field, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    v->addWidget(label);
    v->addWidget(field);
    label->setBuddy(field);
    return box;
}

// The caption is looked up among the box's direct children only, so a label of the same name
// deeper inside is not touched. If there is none, just the placeholder changes.
void setCaption(CustomTextFormBox* box, const QString& label, const QString& placeholder)
{
    if (auto* caption = box->findChild<QLabel*>(QStringLiteral("fieldLabel"), Qt::FindDirectChildrenOnly))
        caption->setText(label);
    box->lineEdit()->setPlaceholderText(placeholder);
}

// Gives the position of the first match or -1. Combo boxes are filled in list order, so the result
// serves as their index, plus one where a "none" entry comes first.
template <class T, class Id>
int indexOfId(const QList<T>& items, Id id)
{
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i).id == id)
            return i;
    return -1;
}

} // namespace

DiscountFormScreenDesktop::DiscountFormScreenDesktop(ProviderContainer& container, std::optional<DiscountProducts> discount,
                                                     DiscountFormData formData, QWidget* parent)
    : QDialog(parent), container_(container), discount_(std::move(discount)), data_(std::move(formData))
{
    setObjectName(QStringLiteral("DiscountFormScreenDesktop"));
    setModal(true);
    build();
    fillInitialValues();
    retranslate();
    // The window's own texts are set once above; this repeats the same work whenever the language
    // changes while the dialog is open.
    l10n::onLanguageChange(this, [this] { retranslate(); });

    ProviderContainer* c = &container_;
    // The modes are read each time the function is called, not once here, so switching touch mode
    // while the dialog is open takes effect.
    new VirtualKeyboardFocus(this, [c] {
        return keyboardWanted(c->read(isTouchModeProvider).state(), c->read(forceVirtualKeyboardProvider).state());
    });

    // At least 500 wide, at most 60% of the window's width and 90% of its height.
    const QWidget* window = parent ? parent->window() : nullptr;
    // On a 1366 x 768 area the limits are 819 x 691 and the dialog opens at 720 x 691. On 1920 x
    // 1080 they are 1152 x 972 and it opens at 720 x 860. An area 700 wide would give 420, so the
    // width is raised to 500.
    const QSize area = window ? window->size()
                              : (screen() ? screen()->availableGeometry().size() : QSize(1366, 768));
    const int width = qMax(500, int(area.width() * 0.6));
    setMinimumWidth(500);
    setMaximumSize(qMax(500, width), qMax(320, int(area.height() * 0.9)));
    resize(qMin(width, 720), qMin(int(area.height() * 0.9), 860));
}

DiscountFormScreenDesktop::~DiscountFormScreenDesktop() = default;

void DiscountFormScreenDesktop::build()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 20, 20, 16);
    title_ = new QLabel(this);
    title_->setProperty("role", "title");
    outer->addWidget(title_);

    // Only this area scrolls and it takes all spare height; the title above and the footer below
    // stay in view on a small screen.
    auto* scroll = scroll_ = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(12);

    formError_ = errorLabel(content);
    formError_->setObjectName(QStringLiteral("formError"));
    column->addWidget(formError_);

    auto* grid = new QGridLayout();
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(12);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);

    // The validator ignores the typed text and returns the message of the last outcome. The box
    // therefore shows what buildDiscountBody decided, and shown_ has to be set before validate()
    // is called. The amount and priority boxes work the same way.
    name_ = new CustomTextFormBox(QString(), [this](const QString&) { return shown_.nameError; }, 1, content);
    location_ = new QComboBox(content);
    for (const BusinessLocation& l : data_.locations)
        location_->addItem(l.name.value_or(QString()), l.id);
    // A combo box selects its first item by itself when it is filled; -1 takes that back, so
    // nothing counts as chosen until fillInitialValues decides.
    location_->setCurrentIndex(-1);
    locationLabel_ = fieldLabel(content);
    grid->addWidget(name_, 0, 0, Qt::AlignTop);
    grid->addWidget(labelled(locationLabel_, location_, content), 0, 1, Qt::AlignTop);

    type_ = new QComboBox(content);
    // The texts stay empty until retranslate fills them by index. Index 0 is percentage and index
    // 1 is fixed, and both fillInitialValues and input() rely on that order.
    type_->addItem(QString(), QStringLiteral("percentage"));
    type_->addItem(QString(), QStringLiteral("fixed"));
    typeLabel_ = fieldLabel(content);
    amount_ = new CustomTextFormBox(QString(), [this](const QString&) { return shown_.amountError; }, 1, content);
    amount_->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    grid->addWidget(labelled(typeLabel_, type_, content), 1, 0, Qt::AlignTop);
    grid->addWidget(amount_, 1, 1, Qt::AlignTop);

    startPicker_ = new CustomDatePicker(QString(), QDateTime(), kDatePattern, std::nullopt, content);
    endPicker_ = new CustomDatePicker(QString(), QDateTime(), kDatePattern, std::nullopt, content);
    grid->addWidget(startPicker_, 2, 0, Qt::AlignTop);
    grid->addWidget(endPicker_, 2, 1, Qt::AlignTop);
    // The pickers report into the setters, which store the value and redraw. The members, not the
    // pickers, are what input() reads, because only the optionals can say "not set".
    connect(startPicker_, &CustomDatePicker::changed, this, [this](const QDateTime& v) { setStartsAt(v); });
    connect(endPicker_, &CustomDatePicker::changed, this, [this](const QDateTime& v) { setEndsAt(v); });

    auto* clearRow = new QHBoxLayout();
    clearStart_ = new QPushButton(content);
    clearEnd_ = new QPushButton(content);
    clearRow->addWidget(clearStart_);
    clearRow->addStretch(1);
    clearRow->addWidget(clearEnd_);
    column->addLayout(clearRow);
    connect(clearStart_, &QPushButton::clicked, this, [this] { setStartsAt(std::nullopt); });
    connect(clearEnd_, &QPushButton::clicked, this, [this] { setEndsAt(std::nullopt); });
    datesError_ = errorLabel(content);
    datesError_->setObjectName(QStringLiteral("datesError"));
    column->addWidget(datesError_);

    priority_ = new CustomTextFormBox(QString(), [this](const QString&) { return shown_.priorityError; }, 1, content);
    priority_->lineEdit()->setInputMethodHints(Qt::ImhDigitsOnly);
    column->addWidget(priority_);

    applyHeading_ = new QLabel(content);
    applyHeading_->setProperty("role", "subtitle");
    column->addWidget(applyHeading_);
    auto* rule = new QFrame(content);
    rule->setFrameShape(QFrame::HLine);
    column->addWidget(rule);

    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        modes_[i] = new QRadioButton(content);
        group->addButton(modes_[i], i);
    }
    // A change of mode is reported twice, once for the button going off and once for the one going
    // on; only the second carries the new mode.
    connect(group, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            setAppliesTo(kModes[id]);
    });
    // Each field gets a holder of its own that provides the indent. showMode hides that holder
    // through parentWidget(), so the margin goes along with the field.
    auto indented = [content](QWidget* w) {
        auto* holder = new QWidget(content);
        auto* h = new QHBoxLayout(holder);
        h->setContentsMargins(28, 0, 0, 0);
        h->addWidget(w);
        return holder;
    };
    brand_ = new QComboBox(content);
    // A brand without an id is listed with an invalid value; input() then leaves brandId unset,
    // and submitting in brand mode asks for a brand.
    for (const Brand& b : data_.brands)
        brand_->addItem(b.name, b.id ? QVariant(*b.id) : QVariant());
    brand_->setCurrentIndex(-1);
    category_ = new QComboBox(content);
    for (const Category& cat : data_.categories)
        category_->addItem(cat.name.value_or(QString()), cat.id);
    category_->setCurrentIndex(-1);

    // The callbacks below can run late, after the dialog has been destroyed, so they hold a
    // QPointer and test it instead of trusting a plain pointer.
    QPointer<DiscountFormScreenDesktop> self(this);
    chips_ = new VariationChips(
        container_, productVariationSearchProvider, QString(),
        [self](const SimpleProductVariation& v, QWidget* parent) {
            auto* chip = new QPushButton(v.displayName.value_or(QString()) + QStringLiteral("  \u00D7"), parent);
            chip->setObjectName(QStringLiteral("chip"));
            const int id = v.id;
            // Queued: the chips are rebuilt when one goes, this one included.
            QObject::connect(chip, &QPushButton::clicked, chip, [self, id] {
                QMetaObject::invokeMethod(
                    self.data(), [self, id] { if (self) self->removeVariation(id); }, Qt::QueuedConnection);
            });
            return chip;
        },
        [](const SimpleProductVariation& v, QWidget* parent) {
            return new QLabel(v.displayName.value_or(QString()), parent);
        },
        content);
    // The text is kept as well as passed on, because a change of location later needs it to search
    // again.
    chips_->setOnQueryChanged([this](const QString& text) {
        searchText_ = text;
        refreshVariationSearch();
    });
    chips_->setOnSelected([this](const SimpleProductVariation& v) {
        QPointer<DiscountFormScreenDesktop> guard(this);
        // After the result view has finished with its press.
        QMetaObject::invokeMethod(this, [guard, v] {
            if (guard)
                guard->addVariation(v);
        }, Qt::QueuedConnection);
    });

    column->addWidget(modes_[0]);
    column->addWidget(modes_[1]);
    column->addWidget(indented(brand_));
    column->addWidget(modes_[2]);
    column->addWidget(indented(category_));
    column->addWidget(modes_[3]);
    column->addWidget(indented(chips_));
    targetError_ = errorLabel(content);
    targetError_->setObjectName(QStringLiteral("targetError"));
    column->addWidget(targetError_);

    otherHeading_ = new QLabel(content);
    otherHeading_->setProperty("role", "subtitle");
    column->addWidget(otherHeading_);
    auto* rule2 = new QFrame(content);
    rule2->setFrameShape(QFrame::HLine);
    column->addWidget(rule2);
    priceGroup_ = new QComboBox(content);
    // The first entry means no price group, so every real group sits one place further down than
    // in data_.priceGroups. Its text is set in retranslate.
    priceGroup_->addItem(QString(), QVariant());
    for (const SellingPriceGroupMinimal& g : data_.priceGroups)
        priceGroup_->addItem(g.name, g.id);
    priceGroup_->setCurrentIndex(-1);
    priceGroupLabel_ = fieldLabel(content);
    column->addWidget(labelled(priceGroupLabel_, priceGroup_, content));
    active_ = new QCheckBox(content);
    customerGroup_ = new QCheckBox(content);
    column->addWidget(active_);
    column->addWidget(customerGroup_);
    column->addStretch(1);

    footer_ = new FormFooter(this, outer, {.ring = 16, .submitMinWidth = 0});
    cancel_ = footer_->cancelButton();
    save_ = footer_->submitButton();
    // submit() is a coroutine; its task is handed to calls_ instead of being dropped here while
    // the request is still running.
    connect(footer_, &FormFooter::submitPressed, this, [this] { calls_.start(submit()); });
}

// Copies the rule being edited into widgets and members, or sets the defaults of a new one:
// percentage, active, first location. It expects build to have filled the combo boxes, since
// choices are made by index or by stored id.
void DiscountFormScreenDesktop::fillInitialValues()
{
    const bool editing = discount_.has_value();
    if (editing) {
        const DiscountProducts& d = *discount_;
        name_->setText(d.name);
        amount_->setText(amountText(d.discountAmount));
        priority_->setText(d.priority ? QString::number(*d.priority) : QString());
        type_->setCurrentIndex(d.discountType == DiscountType::fixed ? 1 : 0);
        // What the pickers show is what is sent: local time, as the user reads it.
        startsAt_ = d.startsAt ? std::optional<QDateTime>(d.startsAt->toLocalTime()) : std::nullopt;
        endsAt_ = d.endsAt ? std::optional<QDateTime>(d.endsAt->toLocalTime()) : std::nullopt;
        active_->setChecked(d.isActive);
        customerGroup_->setChecked(d.applicableInCustomerGroup.value_or(false));
        const int at = indexOfId(data_.locations, d.locationId);
        location_->setCurrentIndex(at >= 0 ? at : (data_.locations.isEmpty() ? -1 : 0));
        // The first kind of target found decides the mode: variations, then brand, then category.
        // A rule with none of them keeps the mode the member started with.
        if (d.appliesToVariations && !d.appliesToVariations->isEmpty()) {
            appliesTo_ = DiscountAppliesTo::specificVariations;
            variations_.assign(d.appliesToVariations->cbegin(), d.appliesToVariations->cend());
        } else if (d.brandId) {
            appliesTo_ = DiscountAppliesTo::brand;
        } else if (d.categoryId) {
            appliesTo_ = DiscountAppliesTo::category;
        }
        // Filled whatever the mode is, so the choice is there if the user switches to it. findData
        // gives -1 for an id that is not listed, which leaves the box without a choice.
        if (d.brandId)
            brand_->setCurrentIndex(brand_->findData(*d.brandId));
        if (d.categoryId)
            category_->setCurrentIndex(category_->findData(*d.categoryId));
        if (d.sellingPriceGroupId) {
            const int group = indexOfId(data_.priceGroups, qint64(*d.sellingPriceGroupId));
            // One is added for the "none" entry at index 0: the group at position 2 of the list is
            // entry 3 of the box. A group that is not listed gives -1, which input() treats like
            // "none".
            priceGroup_->setCurrentIndex(group >= 0 ? group + 1 : -1);
        }
    } else {
        type_->setCurrentIndex(0);
        active_->setChecked(true);
        customerGroup_->setChecked(false);
        location_->setCurrentIndex(data_.locations.isEmpty() ? -1 : 0);
    }
    // Checking the button also runs setAppliesTo through the group's signal, which by then finds
    // the mode already set.
    modes_[modeIndex(appliesTo_)]->setChecked(true);
    chips_->setSelected(variations_);
    // Connected only after the first location has been chosen, so filling the form does not start
    // searches of its own; the call below then sets the argument once.
    connect(location_, &QComboBox::currentIndexChanged, this, [this] { refreshVariationSearch(); });
    refreshVariationSearch();
    showMode();
    showDates();
}

// Writes every translated text again and leaves the user's entries alone. It runs at the end of
// construction and at each language change, so it must give the same result however often it is
// called.
void DiscountFormScreenDesktop::retranslate()
{
    const S& s = S::of(this);
    setWindowTitle(discount_ ? s.discounts_form_editTitle() : s.discounts_form_addTitle());
    title_->setText(windowTitle());
    setCaption(name_, s.discounts_form_nameLabel(), s.discounts_form_namePlaceholder());
    locationLabel_->setText(s.discounts_form_locationLabel());
    location_->setPlaceholderText(s.discounts_form_locationPlaceholder());
    typeLabel_->setText(s.discounts_form_discountTypeLabel());
    type_->setItemText(0, s.discounts_form_discountTypePercentage());
    type_->setItemText(1, s.discounts_form_discountTypeFixed());
    setCaption(amount_, s.discounts_form_discountAmountLabel(), s.discounts_form_discountAmountPlaceholder());
    // The pickers have no setter in use here for the caption, so their label is found by name at
    // whatever depth it sits.
    if (auto* caption = startPicker_->findChild<QLabel*>(QStringLiteral("fieldLabel")))
        caption->setText(s.discounts_form_startsAtLabel());
    if (auto* caption = endPicker_->findChild<QLabel*>(QStringLiteral("fieldLabel")))
        caption->setText(s.discounts_form_endsAtLabel());
    clearStart_->setText(s.discounts_form_clearStartDate());
    clearEnd_->setText(s.discounts_form_clearEndDate());
    setCaption(priority_, s.discounts_form_priorityLabel(), s.discounts_form_priorityPlaceholder());
    applyHeading_->setText(s.discounts_form_applyToSection());
    modes_[0]->setText(s.discounts_form_applyToAll());
    modes_[1]->setText(s.discounts_form_applyToBrand());
    modes_[2]->setText(s.discounts_form_applyToCategory());
    modes_[3]->setText(s.discounts_form_applyToProducts());
    brand_->setPlaceholderText(s.discounts_form_brandPlaceholder());
    category_->setPlaceholderText(s.discounts_form_categoryPlaceholder());
    chips_->searchBox()->setPlaceholderText(s.discounts_form_searchProductsPlaceholder());
    // The picker's own line says it, once and in the user's language.
    chips_->setNoSelectionText(s.discounts_form_noProductsYet());
    otherHeading_->setText(s.common_otherOptions());
    priceGroupLabel_->setText(s.discounts_form_sellingPriceGroupLabel());
    priceGroup_->setItemText(0, s.common_none());
    priceGroup_->setPlaceholderText(s.discounts_form_spgPlaceholder());
    active_->setText(s.discounts_form_isActiveCheckbox());
    customerGroup_->setText(s.discounts_form_applicableInCgCheckbox());
    footer_->setTexts(s.common_cancel(), discount_ ? s.common_saveChanges() : s.common_add());
    // The wording for an unset date is translated too, and it is showDates that writes it.
    showDates();
    // The messages come from a new check of the present input, so one whose field has been
    // corrected since the last submit disappears here instead of being translated.
    if (shown_.formError) {
        // The messages on show, again in the new language.
        showOutcome(buildDiscountBody(input(), s));
    }
}

QRadioButton* DiscountFormScreenDesktop::modeButton(DiscountAppliesTo mode) const { return modes_[modeIndex(mode)]; }

void DiscountFormScreenDesktop::setStartsAt(std::optional<QDateTime> value)
{
    startsAt_ = std::move(value);
    showDates();
}

void DiscountFormScreenDesktop::setEndsAt(std::optional<QDateTime> value)
{
    endsAt_ = std::move(value);
    showDates();
}

void DiscountFormScreenDesktop::showDates()
{
    // An unset date shows as such: what the picker shows is what is sent.
    const QString unset = S::of(this).discounts_form_dateNotSet();
    const std::pair<CustomDatePicker*, const std::optional<QDateTime>*> pickers[] = {{startPicker_, &startsAt_},
                                                                                     {endPicker_, &endsAt_}};
    for (const auto& [picker, value] : pickers) {
        // The value goes in first and the "not set" wording is written over the button afterwards,
        // to its text, tooltip and accessible name alike, so that a screen reader gets the same
        // answer as the eye.
        picker->setValue(*value ? **value : QDateTime());
        if (!*value) {
            if (auto* text = picker->button()->findChild<QLabel*>(QStringLiteral("dateText")))
                text->setText(unset);
            picker->button()->setToolTip(unset);
            picker->button()->setAccessibleName(unset);
        }
    }
    // A clear button is offered only while there is a date to clear.
    clearStart_->setVisible(startsAt_.has_value());
    clearEnd_->setVisible(endsAt_.has_value());
}

// Reached both from a click and from code. In the second case setChecked makes the group report
// the change, which calls this method once more; the isChecked test ends that round.
void DiscountFormScreenDesktop::setAppliesTo(DiscountAppliesTo mode)
{
    appliesTo_ = mode;
    if (!modes_[modeIndex(mode)]->isChecked())
        modes_[modeIndex(mode)]->setChecked(true);
    showMode();
}

void DiscountFormScreenDesktop::showMode()
{
    // Switching keeps every mode's choice; only the chosen mode's is sent.
    brand_->parentWidget()->setVisible(appliesTo_ == DiscountAppliesTo::brand);
    category_->parentWidget()->setVisible(appliesTo_ == DiscountAppliesTo::category);
    chips_->parentWidget()->setVisible(appliesTo_ == DiscountAppliesTo::specificVariations);
}

void DiscountFormScreenDesktop::addVariation(const SimpleProductVariation& variation)
{
    // Variations are told apart by id, so picking the same one twice keeps a single chip and sends
    // its id once. The search is cleared in both cases.
    const bool known = std::any_of(variations_.cbegin(), variations_.cend(),
                                   [&](const SimpleProductVariation& v) { return v.id == variation.id; });
    if (!known)
        variations_.push_back(variation);
    chips_->setSelected(variations_);
    chips_->setQuery(QString());
    searchText_.clear();
    // The empty term is below the two characters a search needs, so the old results are dropped
    // without a request.
    refreshVariationSearch();
    showMode();
}

void DiscountFormScreenDesktop::removeVariation(int id)
{
    // An id that is no longer in the list changes nothing, so a second queued press on the same
    // chip does no harm.
    std::erase_if(variations_, [id](const SimpleProductVariation& v) { return v.id == id; });
    chips_->setSelected(variations_);
    showMode();
}

// The search depends on location and text together, so this runs when either changes. Without a
// chosen location the text goes out alone.
void DiscountFormScreenDesktop::refreshVariationSearch()
{
    const QVariant location = location_->currentData();
    chips_->setSearchArgument(ProductVariationSearch{location.isValid() ? std::optional<int>(location.toInt()) : std::nullopt,
                                                     searchText_});
}

// A snapshot of the form as it stands, with nothing checked or trimmed. Brand, category and
// variations are all included whatever the mode; buildDiscountBody takes only those of the chosen
// one.
DiscountFormInput DiscountFormScreenDesktop::input() const
{
    DiscountFormInput in;
    in.name = name_->text();
    const QVariant location = location_->currentData();
    if (location.isValid())
        in.locationId = location.toInt();
    in.discountType = type_->currentIndex() == 1 ? DiscountType::fixed : DiscountType::percentage;
    in.amount = amount_->text();
    in.priority = priority_->text();
    in.startsAt = startsAt_;
    in.endsAt = endsAt_;
    in.isActive = active_->checkState() != Qt::Unchecked;
    in.applicableInCustomerGroup = customerGroup_->checkState() == Qt::Checked;
    in.appliesTo = appliesTo_;
    if (brand_->currentIndex() >= 0 && brand_->currentData().isValid())
        in.brandId = brand_->currentData().toInt();
    if (category_->currentIndex() >= 0)
        in.categoryId = category_->currentData().toInt();
    for (const SimpleProductVariation& v : variations_)
        in.variationIds.push_back(v.id);
    // Both -1 (no choice) and 0 ("none") leave the price group unset, which is sent as null.
    if (priceGroup_->currentIndex() > 0)
        in.priceGroupId = priceGroup_->currentData().toLongLong();
    return in;
}

void DiscountFormScreenDesktop::setFormError(const std::optional<QString>& text)
{
    formError_->setText(text.value_or(QString()));
    formError_->setVisible(text.has_value());
}

void DiscountFormScreenDesktop::showOutcome(const DiscountFormOutcome& outcome)
{
    // Stored before the validate() calls, because the validators take their messages from shown_.
    // An outcome without errors clears earlier messages by the same route.
    shown_ = outcome;
    setFormError(outcome.formError);
    name_->validate();
    amount_->validate();
    priority_->validate();
    targetError_->setText(outcome.targetError.value_or(QString()));
    targetError_->setVisible(outcome.targetError.has_value());
    datesError_->setText(outcome.datesError.value_or(QString()));
    datesError_->setVisible(outcome.datesError.has_value());
    // The first refused field into view: the brand, category or products may be far below.
    const std::pair<bool, QWidget*> order[] = {{outcome.nameError.has_value(), name_},
                                               {outcome.amountError.has_value(), amount_},
                                               {outcome.datesError.has_value(), datesError_},
                                               {outcome.priorityError.has_value(), priority_},
                                               {outcome.targetError.has_value(), targetError_}};
    // The list follows the layout from top to bottom, so the view moves to the highest refused
    // field: with both name and target refused, it goes to the name. A missing location sets only
    // the form error, and the view stays put.
    for (const auto& [refused, widget] : order)
        if (refused) {
            scroll_->ensureWidgetVisible(widget);
            break;
        }
}

// The flag stops a second submit and the footer shows the waiting; they are changed together so
// that they cannot disagree.
void DiscountFormScreenDesktop::setSubmitting(bool on)
{
    submitting_ = on;
    footer_->setBusy(on);
}

QCoro::Task<void> DiscountFormScreenDesktop::submit()
{
    // The request is awaited, so the event loop keeps running and another press can arrive
    // meanwhile; it ends here instead of sending the rule twice.
    if (submitting_)
        co_return;
    const S& s = S::of(this);
    setFormError(std::nullopt);
    const DiscountFormOutcome outcome = buildDiscountBody(input(), s);
    showOutcome(outcome);
    if (!outcome.body)
        co_return;
    const QJsonObject body = *outcome.body;
    setSubmitting(true);
    logger().info(QStringLiteral("Submitting Discount Form Data: ") + jsonfields::compactText(body));
    // The dialog may be destroyed during the await. What is needed across it is copied into
    // locals, which live in the coroutine's own frame, and self tells afterwards whether members
    // may still be touched.
    QPointer<DiscountFormScreenDesktop> self(this);
    QWidget* anchor = parentWidget();
    DiscountRepository& repository = container_.read(discountRepositoryProvider);
    const std::optional<int> id = discount_ ? discount_->id : std::nullopt;
    const bool editing = discount_.has_value();
    QString failure;
    bool done = false;
    try {
        if (editing)
            co_await repository.updateDiscount(id.value_or(0), body);
        else
            co_await repository.createDiscount(body);
        done = true;
    } catch (const std::exception& e) {
        // Only the text is kept here; the rest of the failure is handled after the block, once the
        // dialog is known to exist.
        failure = QString::fromUtf8(e.what());
        logger().error(QStringLiteral("Error submitting discount form: ") + failure);
    }
    if (!self)
        co_return;
    setSubmitting(false);
    // Fetched again, since the language may have changed while the request was running.
    const S& now = S::of(this);
    if (done) {
        const QString message = editing ? now.discounts_form_success_edit() : now.discounts_form_success_add();
        // Closing comes before the message, which is why the bar is attached to the parent: on the
        // dialog it would vanish with it. The dialog serves only when there is no parent.
        accept();
        AppUtils::showInfoBar(anchor ? anchor : this, message, InfoBarSeverity::success);
        co_return;
    }
    const QString text = now.discounts_form_error_submitting(failure);
    // After a failure the dialog stays open with everything the user entered, ready for another
    // try. The text is set directly and not through shown_, since no field was refused.
    setFormError(text);
    AppUtils::showInfoBar(this, text, InfoBarSeverity::error);
}

#include "moc_discount_form_screen_desktop.cpp"
