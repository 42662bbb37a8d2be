/*
 * Builds the modal dialog that adds or edits a barcode setting, and runs its save. The constructor
 * lays out the boxes, fills them from BarcodeForm::initialValues and lets showFeed fit them to the
 * continuous feed switch. The number rules stay in BarcodeForm; the validators here ask it and
 * word the answer. Pressing save starts submitForm, which validates, hands values() to form_ and
 * then either accepts the dialog or shows the error bar. The dialog may be destroyed during that
 * wait, so code that can run later holds a QPointer to it.
 */
#include "features/barcodes/views/barcode_form_screen_desktop.h"

#include "core/connectivity/connectivity_service.h"
#include "core/forms/form_footer.h"
#include "core/keyboard/force_virtual_keyboard_provider.h"
#include "core/keyboard/virtual_keyboard_util.h"
#include "core/widgets/custom_text_form_box.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/virtual_keyboard_focus.h"
#include "core/widgets/widget_icons.h"
#include "features/barcodes/providers/barcode_providers.h"
#include "features/barcodes/views/section_parts.h"
#include "generated/l10n/s.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Without a default case a compiler can warn when a NumberProblem is added and not worded here.
// The empty return only serves a value outside the enum.
QString problemText(const S& s, NumberProblem problem, const QString& label)
{
    switch (problem) {
    case NumberProblem::required:
        return s.common_validation_required_barcode(label);
    case NumberProblem::invalid:
        return s.common_validation_invalidNumber(label);
    case NumberProblem::notPositive:
        return s.common_validation_mustBePositive(label);
    case NumberProblem::negative:
        return s.common_validation_cannotBeNegative(label);
    }
    return {};
}

} // namespace

BarcodeFormScreenDesktop::BarcodeFormScreenDesktop(ProviderContainer& container, std::optional<Barcode> barcode,
                                                   QWidget* parent)
    : QDialog(parent), container_(container), barcode_(std::move(barcode))
{
    setObjectName(QStringLiteral("BarcodeFormScreenDesktop"));
    setModal(true);
    // form_ is a child of the dialog and goes with it. It keeps a reference to the repository it
    // gets from the container, so the repository has to outlive the dialog.
    form_ = new BarcodeForm(container_.read(barcodeRepositoryProvider), barcode_, this);
    const S& s = S::of(parent ? parent : this);
    setWindowTitle(isEditing() ? s.barcodes_form_editTitle() : s.barcodes_form_addTitle());
    // At least 400 wide, at most half of the window it opens over.
    const QWidget* window = parent ? parent->window() : nullptr;
    // Over a window 1366 wide half is 683, so the dialog opens at 560 and can grow to 683. Over
    // one 1000 wide it opens at 500, its maximum. Over one 700 wide half is 350, and the floor of
    // 400 wins in all three calls, which keeps the maximum from dropping below the minimum.
    const int half = (window ? window->width() : availableAreaFor(this).width()) / 2;
    setMinimumWidth(400);
    setMaximumWidth(std::max(400, half));
    resize(std::max(400, std::min(560, half)), height());

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 20, 20, 16);
    outer->setSpacing(10);
    auto* title = new QLabel(windowTitle(), this);
    title->setProperty("role", "title");
    outer->addWidget(title);

    errorBar_ = new QFrame(this);
    errorBar_->setObjectName(QStringLiteral("formErrorBar"));
    errorBar_->setProperty("severity", QStringLiteral("error"));
    // The selector names the frame, because a bare rule would also reach the labels and the button
    // inside it and draw the border around each.
    errorBar_->setStyleSheet(QStringLiteral("#formErrorBar { background: rgba(196, 43, 28, 0.12); border: 1px solid #C42B1C; border-radius: 4px; }"));
    auto* errorRow = new QHBoxLayout(errorBar_);
    errorRow->setContentsMargins(10, 6, 6, 6);
    auto* errorIcon = new QLabel(errorBar_);
    errorIcon->setPixmap(WidgetIcons::glyph(glyphs::kError, QColor(0xC4, 0x2B, 0x1C)).pixmap(18, 18));
    auto* errorText = new QVBoxLayout();
    auto* errorTitle = new QLabel(s.common_error(), errorBar_);
    QFont bold = errorTitle->font();
    bold.setBold(true);
    errorTitle->setFont(bold);
    errorMessage_ = new QLabel(errorBar_);
    errorMessage_->setObjectName(QStringLiteral("formErrorMessage"));
    errorMessage_->setWordWrap(true);
    errorMessage_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    errorText->addWidget(errorTitle);
    errorText->addWidget(errorMessage_);
    errorClose_ = new QPushButton(WidgetIcons::glyph(glyphs::kClose), QString(), errorBar_);
    errorClose_->setObjectName(QStringLiteral("formErrorClose"));
    errorClose_->setFlat(true);
    errorRow->addWidget(errorIcon, 0, Qt::AlignTop);
    errorRow->addLayout(errorText, 1);
    errorRow->addWidget(errorClose_, 0, Qt::AlignTop);
    errorBar_->hide();
    outer->addWidget(errorBar_);
    // Nothing here ties the bar to form_, so closing it clears both: the error the form holds and
    // the text on show.
    connect(errorClose_, &QPushButton::clicked, this, [this] {
        form_->dismissError();
        showError(std::nullopt);
    });

    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(8);

    const QString nameLabel = s.barcodes_form_nameLabel();
    // The validators run later, when a box decides to check itself. The QPointer turns null once
    // the dialog is destroyed, and the check then passes instead of touching a dead object.
    QPointer<BarcodeFormScreenDesktop> self(this);
    name_ = new CustomTextFormBox(nameLabel, [self, nameLabel](const QString& t) -> std::optional<QString> {
        if (!self || !BarcodeForm::nameMissing(t))
            return std::nullopt;
        return S::of(self).common_validation_required_barcode(nameLabel);
    }, 1, content);
    name_->setObjectName(QStringLiteral("nameBox"));
    description_ = new CustomTextFormBox(s.barcodes_gridHeader_description(), {}, 2, content);
    description_->setObjectName(QStringLiteral("descriptionBox"));
    column->addWidget(name_);
    column->addWidget(description_);

    column->addWidget(sectionDivider(content));
    column->addWidget(sectionHeading(s.barcodes_form_stickerDimensions(), content));
    // numberBox gives its boxes the dialog as parent; adding them to a layout of content moves
    // them under content, so they scroll with the rest.
    width_ = numberBox(s.barcodes_form_widthLabel(), BarcodeForm::Rule::positiveReal, QStringLiteral("0.0"));
    height_ = numberBox(s.barcodes_form_heightLabel(), BarcodeForm::Rule::positiveReal, QStringLiteral("0.0"));
    auto* sizes = new QHBoxLayout();
    sizes->addWidget(width_);
    sizes->addWidget(height_);
    column->addLayout(sizes);
    stickersInOneRow_ = numberBox(s.barcodes_form_stickersInOneRowLabel(), BarcodeForm::Rule::positiveInteger,
                                  QStringLiteral("1"));
    column->addWidget(stickersInOneRow_);

    column->addWidget(sectionDivider(content));
    column->addWidget(sectionHeading(s.barcodes_form_paperTypeAndDimensions(), content));
    // Made before the sticker count box, whose validator reads continuous_ without testing it for
    // null.
    continuous_ = new QCheckBox(s.barcodes_form_isContinuousCheckbox(), content);
    continuous_->setObjectName(QStringLiteral("continuousBox"));
    column->addWidget(continuous_);
    paperWidth_ = numberBox(s.barcodes_form_paperWidthLabel(), BarcodeForm::Rule::positiveReal, QStringLiteral("0.0"));
    column->addWidget(paperWidth_);
    paperHeight_ = numberBox(s.barcodes_form_paperHeightLabel(), BarcodeForm::Rule::nonNegativeReal, QStringLiteral("0.0"));
    column->addWidget(paperHeight_);
    // The last argument lets this one field stay blank while the feed is continuous.
    stickersInOneSheet_ = numberBox(s.barcodes_form_stickersPerSheetLabel(), BarcodeForm::Rule::positiveInteger,
                                    QStringLiteral("1"), true);
    // showFeed rewords this label and the validator quotes it. The search stops at the box's
    // direct children and gives null when none has the name, so both users test it first.
    stickersInOneSheetLabel_ = stickersInOneSheet_->findChild<QLabel*>(QStringLiteral("fieldLabel"), Qt::FindDirectChildrenOnly);
    column->addWidget(stickersInOneSheet_);

    column->addWidget(sectionDivider(content));
    column->addWidget(sectionHeading(s.barcodes_form_marginsAndDistances(), content));
    topMargin_ = numberBox(s.barcodes_form_topMarginLabel(), BarcodeForm::Rule::nonNegativeReal, QStringLiteral("0.0"));
    leftMargin_ = numberBox(s.barcodes_form_leftMarginLabel(), BarcodeForm::Rule::nonNegativeReal, QStringLiteral("0.0"));
    rowDistance_ = numberBox(s.barcodes_form_rowDistanceLabel(), BarcodeForm::Rule::nonNegativeReal, QStringLiteral("0.0"));
    colDistance_ = numberBox(s.barcodes_form_colDistanceLabel(), BarcodeForm::Rule::nonNegativeReal, QStringLiteral("0.0"));
    auto* margins = new QGridLayout();
    margins->addWidget(topMargin_, 0, 0);
    margins->addWidget(leftMargin_, 0, 1);
    margins->addWidget(rowDistance_, 1, 0);
    margins->addWidget(colDistance_, 1, 1);
    column->addLayout(margins);

    column->addWidget(sectionDivider(content));
    default_ = new QCheckBox(s.barcodes_form_isDefaultCheckbox(), content);
    default_->setObjectName(QStringLiteral("defaultBox"));
    column->addWidget(default_);
    column->addStretch(1);
    outer->addWidget(new DialogScrollBody(content, this), 1);

    footer_ = new FormFooter(this, outer, {.ring = 18, .submitMinWidth = 0});
    footer_->setTexts(s.common_cancel(), s.common_save());
    cancel_ = footer_->cancelButton();
    save_ = footer_->submitButton();

    // The fields are filled before any signal is connected below, so filling them does not call
    // showFeed.
    const BarcodeFormValues initial = BarcodeForm::initialValues(barcode_);
    name_->setText(initial.name);
    description_->setText(initial.description);
    width_->setText(initial.width);
    height_->setText(initial.height);
    paperWidth_->setText(initial.paperWidth);
    paperHeight_->setText(initial.paperHeight);
    topMargin_->setText(initial.topMargin);
    leftMargin_->setText(initial.leftMargin);
    rowDistance_->setText(initial.rowDistance);
    colDistance_->setText(initial.colDistance);
    stickersInOneRow_->setText(initial.stickersInOneRow);
    stickersInOneSheet_->setText(initial.stickersInOneSheet);
    continuous_->setChecked(initial.isContinuous);
    default_->setChecked(initial.isDefault);
    // The default stays the default until another one is chosen.
    default_->setEnabled(!(barcode_ && barcode_->isDefault));
    // Called by hand for the first state: toggled is not connected yet, and setChecked(false) on
    // an unticked box would emit nothing anyway.
    showFeed();

    connect(continuous_, &QCheckBox::toggled, this, [this] { showFeed(); });
    // A slot cannot await, so the task of submitForm is handed to calls_.
    connect(footer_, &FormFooter::submitPressed, this, [this] { calls_.start(submitForm()); });
    // The lambda holds the container, not the dialog, and reads both states when it is asked, so a
    // mode switched while the dialog is open counts. The container must outlive the dialog.
    ProviderContainer* c = &container_;
    new VirtualKeyboardFocus(this, [c] {
        return keyboardWanted(c->read(isTouchModeProvider).state(), c->read(forceVirtualKeyboardProvider).state());
    });
    fitToScreen(this);
}

BarcodeFormScreenDesktop::~BarcodeFormScreenDesktop() = default;

// Makes a box whose validator puts the text through BarcodeForm::checkNumber with the given rule
// and returns the wording of the problem, or nothing when the text is fine.
CustomTextFormBox* BarcodeFormScreenDesktop::numberBox(const QString& label, BarcodeForm::Rule rule,
                                                       const QString& placeholder, bool optionalWhenContinuous)
{
    QPointer<BarcodeFormScreenDesktop> self(this);
    // The label is read when the check runs: the sticker count's changes with the feed.
    auto* box = new CustomTextFormBox(label, [self, rule, optionalWhenContinuous, label](const QString& t) -> std::optional<QString> {
        if (!self)
            return std::nullopt;
        // Only a blank is let off, and BarcodeForm::body then sends 30. A typed "0" still goes to
        // the rule below and is refused, whatever the feed.
        if (optionalWhenContinuous && self->continuous_->isChecked() && t.trimmed().isEmpty())
            return std::nullopt;
        const std::optional<NumberProblem> problem = BarcodeForm::checkNumber(t, rule);
        if (!problem)
            return std::nullopt;
        QString shown = label;
        if (optionalWhenContinuous && self->stickersInOneSheetLabel_)
            shown = self->stickersInOneSheetLabel_->text();
        return problemText(S::of(self), *problem, shown);
    }, 1, this);
    box->lineEdit()->setPlaceholderText(placeholder);
    // The hints only steer an on-screen keyboard; letters can still be typed or pasted, so the
    // validator remains the real check.
    box->lineEdit()->setInputMethodHints(rule == BarcodeForm::Rule::positiveInteger ? Qt::ImhDigitsOnly
                                                                                   : Qt::ImhFormattedNumbersOnly);
    return box;
}

// Fits the form to the feed; called once while the dialog is built and again at each toggle. The
// paper height is hidden, not cleared, so its text is back when the box is unticked.
void BarcodeFormScreenDesktop::showFeed()
{
    const S& s = S::of(this);
    const bool roll = continuous_->isChecked();
    paperHeight_->setVisible(!roll);
    if (stickersInOneSheetLabel_)
        stickersInOneSheetLabel_->setText(roll ? s.barcodes_form_stickersPerSheetContinuousLabel()
                                               : s.barcodes_form_stickersPerSheetLabel());
    // For a roll the placeholder is the very count that body sends when the field is left blank.
    // For sheets a blank is refused, so "1" is only an example.
    stickersInOneSheet_->lineEdit()->setPlaceholderText(roll ? QStringLiteral("30") : QStringLiteral("1"));
}

bool BarcodeFormScreenDesktop::isSaving() const { return form_->submitting(); }

std::optional<QString> BarcodeFormScreenDesktop::errorText() const
{
    // isHidden, not isVisible: the latter is also false while the dialog itself is not on screen,
    // and an error already set would go unreported.
    if (errorBar_->isHidden())
        return std::nullopt;
    return errorMessage_->text();
}

// Collects the texts exactly as typed; trimming and conversion are left to BarcodeForm::body.
BarcodeFormValues BarcodeFormScreenDesktop::values() const
{
    BarcodeFormValues v;
    v.name = name_->text();
    v.description = description_->text();
    v.width = width_->text();
    v.height = height_->text();
    v.paperWidth = paperWidth_->text();
    v.paperHeight = paperHeight_->text();
    v.topMargin = topMargin_->text();
    v.leftMargin = leftMargin_->text();
    v.rowDistance = rowDistance_->text();
    v.colDistance = colDistance_->text();
    v.stickersInOneRow = stickersInOneRow_->text();
    v.stickersInOneSheet = stickersInOneSheet_->text();
    v.isContinuous = continuous_->isChecked();
    // A disabled check box keeps its tick, so editing the current default still sends it as the
    // default.
    v.isDefault = default_->isChecked();
    return v;
}

void BarcodeFormScreenDesktop::showSaving(bool on)
{
    footer_->setBusy(on);
}

// Whether a text is given decides, not what it says: an empty one still shows the bar, and only
// nullopt hides it.
void BarcodeFormScreenDesktop::showError(const std::optional<QString>& text)
{
    errorMessage_->setText(text.value_or(QString()));
    errorBar_->setVisible(text.has_value());
}

// Validates, saves and reports. A QCoro task starts running at once, so everything up to the
// co_await, the busy state included, is done before the click handler returns.
QCoro::Task<void> BarcodeFormScreenDesktop::submitForm()
{
    // Focus leaves the field first, so whatever a box does when editing ends is done before the
    // texts are checked and read. A focused widget outside this dialog is left alone.
    if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused))
        focused->clearFocus();
    // A press during a running save has to end here, before it can clear the bar or touch the busy
    // state that belongs to the first one.
    if (form_->submitting())
        co_return;
    bool valid = true;
    // The description is absent because it was built without a validator.
    for (CustomTextFormBox* box : {name_, width_, height_, stickersInOneRow_, paperWidth_, paperHeight_, stickersInOneSheet_,
                                   topMargin_, leftMargin_, rowDistance_, colDistance_}) {
        // A field the feed hides is not asked for.
        if (box == paperHeight_ && continuous_->isChecked())
            continue;
        // validate() stands to the left of && so that it runs for each box asked. With an empty
        // name and a width of "0" both get marked; the other way round, checking would stop at the
        // name.
        valid = box->validate() && valid;
    }
    if (!valid)
        co_return;
    QPointer<BarcodeFormScreenDesktop> self(this);
    // The error of the last attempt goes before the new one starts, so it is not on show beside a
    // save still running.
    showError(std::nullopt);
    showSaving(true);
    QCoro::Task<FormSubmitResult> running = form_->submit(values());
    // The user may close the dialog during this wait and it may be destroyed. From here on no
    // member may be touched until self has been tested, and self has to be made before the await
    // for that.
    const FormSubmitResult result = co_await std::move(running);
    // The test of self comes first and ends the coroutine without using this. A closed result
    // leaves the footer as it is.
    if (!self || result == FormSubmitResult::closed)
        co_return;
    showSaving(false);
    if (result == FormSubmitResult::saved) {
        // accept() ends the dialog with the Accepted result, by which its opener can tell a save
        // from a cancel. The return follows directly, so nothing more is done to the dialog.
        accept();
        co_return;
    }
    // Reached with the footer already usable again and the typed texts untouched, so the user can
    // correct them and press save once more.
    if (result == FormSubmitResult::failed)
        showError(form_->error().detail);
}

#include "moc_barcode_form_screen_desktop.cpp"
