/*
 * Shows the dialog for adding or editing a unit, with a base unit section that appears when its
 * checkbox is on. The widgets hold the typed text, while chosen_ holds the picked base unit and
 * candidates_ the units behind the combo box rows. Changes in the units provider or the language
 * lead to showBaseUnits, which refills the combo box and ends in showHelp. On submit, values
 * gathers the widgets into one UnitFormValues and UnitForm checks and saves it.
 */
#include "features/units/views/unit_form_screen_desktop.h"

#include "core/l10n/retranslate.h"
#include "core/widgets/custom_text_form_box.h"
#include "core/widgets/progress_ring.h"
#include "features/units/providers/unit_providers.h"
#include "generated/l10n/s.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// Page numbers of baseSlot_; they must match the order in which the constructor adds the ring, the
// problem label and the choice.
enum BasePage { kLoading, kProblem, kChoice };

// Server ids must be equal, and when neither unit has one the local ids decide. Two unsent units
// with local ids 4 and 5 therefore stay apart although both server ids are empty.
bool sameUnitShown(const Unit& a, const Unit& b) { return a.id == b.id && (a.id || a.localId == b.localId); }
} // namespace

UnitFormScreenDesktop::UnitFormScreenDesktop(ProviderContainer& container, std::optional<Unit> unit, QWidget* parent)
    : MasterDataFormDialog(container, parent), form_(container.read(unitRepositoryProvider), std::move(unit), this)
{
    bind(form_);
    setObjectName(QStringLiteral("UnitForm"));
    // Read from form_, because the unit parameter was moved into it above.
    const UnitFormValues initial = UnitForm::initialValues(form_.unit());
    // The message is looked up when the check runs, so it comes in the language of that moment.
    actualName_ = addField([this](const QString& t) -> std::optional<QString> {
        if (t.trimmed().isEmpty())
            return S::of(this).units_form_actualNameRequired();
        return std::nullopt;
    });
    shortName_ = addField([this](const QString& t) -> std::optional<QString> {
        if (t.trimmed().isEmpty())
            return S::of(this).units_form_shortNameRequired();
        return std::nullopt;
    });
    allowDecimal_ = new QCheckBox(this);
    body()->addWidget(allowDecimal_);
    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    body()->addWidget(divider);
    defineBase_ = new QCheckBox(this);
    body()->addWidget(defineBase_);

    relation_ = new QWidget(this);
    auto* relation = new QVBoxLayout(relation_);
    relation->setContentsMargins(0, 0, 0, 0);
    baseSlot_ = new QStackedWidget(relation_);
    baseSlot_->addWidget(new ProgressRing(baseSlot_, 20));
    baseProblem_ = new QLabel(baseSlot_);
    baseProblem_->setWordWrap(true);
    baseSlot_->addWidget(baseProblem_);
    auto* choice = new QWidget(baseSlot_);
    auto* choiceColumn = new QVBoxLayout(choice);
    choiceColumn->setContentsMargins(0, 0, 0, 0);
    baseLabel_ = new QLabel(choice);
    baseUnit_ = new QComboBox(choice);
    choiceColumn->addWidget(baseLabel_);
    choiceColumn->addWidget(baseUnit_);
    baseSlot_->addWidget(choice);
    relation->addWidget(baseSlot_);
    // The check reads defineBase_, which is why that checkbox is created earlier.
    multiplier_ = new CustomTextFormBox(QString(), [this](const QString& t) { return multiplierError(t); }, 1, relation_);
    multiplier_->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    relation->addWidget(multiplier_);
    help_ = new QLabel(relation_);
    help_->setWordWrap(true);
    help_->setProperty("role", "caption");
    relation->addWidget(help_);
    body()->addWidget(relation_);

    // The fields are filled before the signals are connected, so opening a unit runs none of the
    // handlers below.
    actualName_->setText(initial.actualName);
    shortName_->setText(initial.shortName);
    allowDecimal_->setChecked(initial.allowDecimal);
    defineBase_->setChecked(initial.defineBaseUnit);
    multiplier_->setText(initial.multiplier);
    chosen_ = initial.baseUnit;
    relation_->setVisible(initial.defineBaseUnit);

    connect(defineBase_, &QCheckBox::toggled, this, [this](bool on) {
        // Switching the relation off forgets the base unit and the multiplier. Switching it on
        // again starts blank, even for a unit that was opened with "12.0".
        if (!on) {
            chosen_.reset();
            multiplier_->setText(QString());
        }
        relation_->setVisible(on);
        showBaseUnits();
        adjustSize();
    });
    // Qt emits activated only for a pick by the user, so clearing and refilling the combo box in
    // showBaseUnits can't overwrite chosen_.
    connect(baseUnit_, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && index < candidates_.size())
            chosen_ = candidates_.at(index);
        showHelp();
    });
    connect(multiplier_, &CustomTextFormBox::textChanged, this, [this] { showHelp(); });
    connect(shortName_, &CustomTextFormBox::textChanged, this, [this] { showHelp(); });
    // The list can arrive or change while the dialog is open; the rows are then rebuilt and the
    // choice is found again by its ids.
    container_.listen<FetchNotifier<QList<Unit>>>(unitsProvider, this, [this](FetchNotifier<QList<Unit>>&) { showBaseUnits(); },
                                                  true);
    retranslate();
    l10n::onLanguageChange(this, [this] { retranslate(); });
}

std::optional<QString> UnitFormScreenDesktop::multiplierError(const QString& text) const
{
    if (!defineBase_->isChecked())
        return std::nullopt;
    UnitFormValues v;
    // Dummy names keep the name errors out of the result, so the shared check reports on the
    // multiplier alone: "0" gives multiplierInvalid, "" gives multiplierRequired. A missing base
    // unit is not noticed here; submit reports it as incomplete.
    v.actualName = v.shortName = QStringLiteral("-");
    v.defineBaseUnit = true;
    v.multiplier = text;
    const QList<UnitForm::FieldError> errors = UnitForm::fieldErrors(v);
    const S& s = S::of(this);
    if (errors.contains(UnitForm::FieldError::multiplierRequired))
        return s.units_form_multiplierRequired();
    if (errors.contains(UnitForm::FieldError::multiplierInvalid))
        return s.units_form_multiplierInvalid();
    return std::nullopt;
}

void UnitFormScreenDesktop::retranslate()
{
    const S& s = S::of(this);
    setTexts(form_.editing() ? s.units_form_editTitle() : s.units_form_addTitle(),
             form_.editing() ? s.common_saveChanges() : s.units_addUnitButton());
    setFieldTexts(actualName_, s.units_form_actualNameLabel(), s.units_form_actualNamePlaceholder());
    setFieldTexts(shortName_, s.units_form_shortNameLabel(), s.units_form_shortNamePlaceholder());
    setFieldTexts(multiplier_, s.units_form_multiplierLabel(), s.units_form_multiplierPlaceholder());
    allowDecimal_->setText(s.units_form_allowDecimalCheckbox());
    defineBase_->setText(s.units_form_defineBaseCheckbox());
    baseLabel_->setText(s.units_form_baseUnitLabel());
    baseUnit_->setPlaceholderText(s.units_form_baseUnitPlaceholder());
    // The problem text and the help line are translated too, and this call rebuilds both.
    showBaseUnits();
}

void UnitFormScreenDesktop::showBaseUnits()
{
    const auto& state = container_.read(unitsProvider).state();
    // An error replaces the choice only when there is no list at all; if a reload fails but
    // earlier units are still held, they stay selectable.
    if (state.hasError() && !state.hasValue()) {
        baseProblem_->setText(S::of(this).units_form_error_loadingBaseUnits(state.error()));
        baseSlot_->setCurrentIndex(kProblem);
        showHelp();
        return;
    }
    const QList<Unit>* units = state.valueOrNull();
    if (!units) {
        baseSlot_->setCurrentIndex(kLoading);
        showHelp();
        return;
    }
    // Replaced together with the combo box rows, so that row i always stands for candidates_ at i,
    // as the activated handler expects.
    candidates_ = UnitForm::baseUnitCandidates(*units, form_.unit());
    baseUnit_->clear();
    // Stays -1 when nothing is chosen or the choice is not among the candidates; the combo box
    // then shows its placeholder. chosen_ itself is not changed here.
    int current = -1;
    for (int i = 0; i < candidates_.size(); ++i) {
        baseUnit_->addItem(UnitForm::baseUnitItemText(candidates_.at(i)));
        if (chosen_ && sameUnitShown(candidates_.at(i), *chosen_))
            current = i;
    }
    baseUnit_->setCurrentIndex(current);
    baseSlot_->setCurrentIndex(kChoice);
    showHelp();
}

void UnitFormScreenDesktop::showHelp()
{
    const S& s = S::of(this);
    // With the relation off, values carries no base unit, so the general helper text is shown.
    const std::optional<UnitMultiplierMeaning> meaning = UnitForm::multiplierMeaning(values());
    help_->setText(meaning ? s.units_form_multiplierMeaning(meaning->shortName, meaning->multiplier, meaning->baseShortName)
                           : s.units_form_multiplierHelper());
}

UnitFormValues UnitFormScreenDesktop::values() const
{
    UnitFormValues v;
    v.actualName = actualName_->text();
    v.shortName = shortName_->text();
    v.allowDecimal = allowDecimal_->isChecked();
    v.defineBaseUnit = defineBase_->isChecked();
    // Base unit and multiplier are handed over only while the relation is on. The texts go out as
    // typed; UnitForm trims them when it checks and when it builds the record.
    if (v.defineBaseUnit) {
        v.baseUnit = chosen_;
        v.multiplier = multiplier_->text();
    }
    return v;
}

QString UnitFormScreenDesktop::errorMessage(const FormError& error) const
{
    const S& s = S::of(this);
    switch (error.kind) {
    case FormError::Kind::invalidFields:
        return s.contacts_correctFormErrors();
    case FormError::Kind::incomplete:
        // The text names the base unit because a missing multiplier has already been refused as an
        // invalid field.
        return s.units_form_error_baseUnitRequired();
    default:
        return s.units_form_error_submitting(error.detail);
    }
}

QCoro::Task<void> UnitFormScreenDesktop::submitForm()
{
    // These calls make each field show its own message. Their results don't stop the submission;
    // form_.submit checks the values again and refuses them itself.
    actualName_->validate();
    shortName_->validate();
    multiplier_->validate();
    const S& s = S::of(this);
    const QString success = form_.editing() ? s.units_form_success_edit() : s.units_form_success_add();
    // The values are read from the widgets before the wait, so edits made while the save runs
    // don't reach it.
    QCoro::Task<FormSubmitResult> running = form_.submit(values());
    co_await submitWith(std::move(running), success);
}

#include "moc_unit_form_screen_desktop.cpp"
