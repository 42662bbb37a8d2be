/*
 * Builds the page on which a payroll group is put together, with the group's details on top and
 * one foldable card per employee below, and sends the whole as one request. Coroutines read the
 * money format, the locations and the catalogue through replaceable sources; picking a location
 * unlocks adding employees, and changing it empties the cards. Each card keeps its own row data,
 * read from its boxes shortly after the last keystroke, and asks the page by signal for new lines,
 * since the page holds the catalogues and opens the dialogs. Edits still waiting are flushed
 * before the request is built. A shared flag, cleared by the destructor, tells a resuming
 * coroutine that the page is gone.
 */
#include "modules/essentials/payroll/views/payroll_form_screen.h"

#include "core/keyboard/force_virtual_keyboard_provider.h"
#include "core/keyboard/virtual_keyboard_util.h"
#include "core/l10n/retranslate.h"
#include "core/logging/logger.h"
#include "core/online_resource/online_write.h"
#include "core/navigation/app_navigator.h"
#include "core/online_resource/online_service.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/direction_icon.h"
#include "core/widgets/font_scale.h"
#include "core/widgets/info_bar.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/virtual_keyboard_focus.h"
#include "core/widgets/widget_icons.h"
#include "core/widgets/text_lines.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/users/providers/user_providers.h"
#include "features/users/repositories/user_repository.h"
#include "generated/l10n/s.h"
#include "modules/essentials/providers/essentials_providers.h"
#include "core/online_resource/online_repository.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr char16_t kAddPersonGlyph = 0xe7fe; // person_add
constexpr char16_t kPlusGlyph = 0xe147;      // add_circle
constexpr char16_t kMinusGlyph = 0xe15c;     // remove_circle
// How long a card waits after the last change in its boxes before it reads them. The timer
// restarts at each change, so keystrokes at 0, 200 and 400 ms lead to one read at 900 ms.
constexpr int kReadDelayMs = 500;

QLabel* formLabel(QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setProperty("role", "caption");
    return l;
}

// Starts hidden, so a field without an error takes no room in the grid; setFieldError() brings it
// up.
QLabel* fieldError(QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setStyleSheet(QStringLiteral("QLabel { color: #c42b1c; font-size: 11pt; }"));
    l->setWordWrap(true);
    l->hide();
    return l;
}

// Text and visibility change together: an empty text hides the label, so clearing an error and
// hiding it are the same call. The page's error getters read the text back from these labels.
void setFieldError(QLabel* label, const QString& text)
{
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

// Hands back a title label without text, which the caller's retranslate() fills in, and an empty
// column for the caller's content. The column is nested in the card's own layout and goes with the
// card.
QFrame* sectionCard(QWidget* parent, QLabel*& title, QVBoxLayout*& body)
{
    auto* card = new QFrame(parent);
    card->setProperty("card", true);
    card->setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(card);
    // No side margins here: the tinted strip has to reach the card's edges, and the content column
    // brings its own inset of 14 pixels.
    column->setContentsMargins(0, 0, 0, 12);
    auto* strip = new QFrame(card);
    strip->setObjectName(QStringLiteral("sectionStrip"));
    // The rule names the strip because QLabel derives from QFrame: a plain QFrame rule would also
    // paint the icon and the title, laying the translucent tint on twice.
    strip->setStyleSheet(QStringLiteral("QFrame#sectionStrip { background: rgba(37, 99, 235, 0.12); }"));
    auto* stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(14, 8, 14, 8);
    auto* icon = new QLabel(strip);
    icon->setPixmap(WidgetIcons::glyph(u'\uE7EF').pixmap(18, 18)); // groups
    stripRow->addWidget(icon);
    title = new QLabel(strip);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    stripRow->addWidget(title, 1);
    column->addWidget(strip);
    body = new QVBoxLayout;
    body->setContentsMargins(14, 4, 14, 0);
    column->addLayout(body);
    return card;
}

// Holds the box to `filter`'s beginning of what was typed.
void holdTo(QLineEdit* box, QString (*filter)(const QString&))
{
    // textEdited fires for the user's edits but not for setText(), so the correction below cannot
    // call this handler again. setText() does emit textChanged, the signal that starts a card's
    // delay timer.
    QObject::connect(box, &QLineEdit::textEdited, box, [box, filter](const QString& text) {
        const QString kept = filter(text);
        if (kept != text) {
            // setText() moves the cursor to the end, so the old place is put back, cut to the new
            // length. With the cursor at 6 and four characters kept, it lands at 4.
            const int cursor = std::min<int>(box->cursorPosition(), kept.size());
            box->setText(kept);
            box->setCursorPosition(cursor);
        }
    });
}

void followKeyboard(QWidget* form, ProviderContainer& container)
{
    // The closure keeps the container's address, so the container has to outlive the form. Both
    // providers are read each time the closure runs, so a change of touch mode or of the forced
    // keyboard counts while the form is open.
    ProviderContainer* c = &container;
    new VirtualKeyboardFocus(form, [c] {
        return keyboardWanted(c->read(isTouchModeProvider).state(), c->read(forceVirtualKeyboardProvider).state());
    });
}

QString payrollFailureText(const std::exception& e)
{
    // No answer came: the program's own words, in the user's language.
    if (dynamic_cast<const NoAnswerError*>(&e))
        return onlineFailureText(e);
    // Each prefix is cut once, where it first stands in the text, in the order of the list.
    // "Exception: ApiError: Name taken" becomes "ApiError: Name taken" and then "Name taken".
    QString text = QString::fromUtf8(e.what());
    for (const QString& prefix : {QStringLiteral("Exception: "), QStringLiteral("ApiError: ")}) {
        const qsizetype at = text.indexOf(prefix);
        if (at >= 0)
            text.remove(at, prefix.size());
    }
    return text;
}

} // namespace

// --- the card ---------------------------------------------------------------

struct EmployeePayrollCard::Section {
    // The section's key, payroll::kAllowance or payroll::kDeduction. It begins the object names of
    // the two buttons and travels with the signals they cause.
    QString kind;
    QLabel* title = nullptr;
    QPushButton* choose = nullptr;
    QPushButton* add = nullptr;
    // Shown in place of rows while the section has no lines.
    QLabel* none = nullptr;
    QVBoxLayout* lines = nullptr;
    // The row widgets in the order of the matching list in row_: rows[i] displays line i. The
    // delete button relies on this to turn its widget into a list index.
    QList<QWidget*> rows;
};

// Takes the row and the money format by value, so later changes to the page's copies do not reach
// the card. The order of the calls counts: build() makes the widgets that retranslate(),
// recalculate() and setExpanded() write to.
EmployeePayrollCard::EmployeePayrollCard(EmployeePayrollFormData row, MoneyFormat money, QWidget* parent)
    : QFrame(parent), row_(std::move(row)), money_(std::move(money))
{
    setObjectName(QStringLiteral("employee_%1").arg(row_.employeeId));
    setProperty("card", true);
    setFrameShape(QFrame::StyledPanel);
    timer_.setSingleShot(true);
    timer_.setInterval(kReadDelayMs);
    connect(&timer_, &QTimer::timeout, this, [this] { readBoxes(); });
    build();
    l10n::onLanguageChange(this, [this] { retranslate(); });
    retranslate();
    recalculate();
    setExpanded(false);
}

// Fills the boxes from row_ before their signals are connected, so the starting values do not set
// off the timer. Labels and buttons stay without text until retranslate() runs.
void EmployeePayrollCard::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 6, 10, 8);
    header_ = new QToolButton(this);
    header_->setCheckable(true);
    header_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    header_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    header_->setAutoRaise(true);
    header_->setText(row_.employeeName);
    QFont hf = header_->font();
    hf.setBold(true);
    header_->setFont(hf);
    connect(header_, &QToolButton::toggled, this, [this](bool on) { setExpanded(on); });
    column->addWidget(header_);

    content_ = new QWidget(this);
    auto* body = new QVBoxLayout(content_);
    body->setContentsMargins(4, 4, 4, 0);
    auto* grid = new QGridLayout;
    durationLabel_ = formLabel(content_);
    unitLabel_ = formLabel(content_);
    rateLabel_ = formLabel(content_);
    duration_ = new QLineEdit(QStringLiteral("30"), content_);
    duration_->setObjectName(QStringLiteral("duration"));
    duration_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    holdTo(duration_, &payroll::decimalPrefix);
    unit_ = new QComboBox(content_);
    unit_->setObjectName(QStringLiteral("unit"));
    // Index 0 is days and index 1 is hours; retranslate() writes the item texts by these
    // positions. The item data holds the untranslated key that goes into row_.durationUnit.
    unit_->addItem(QString(), QStringLiteral("days"));
    unit_->addItem(QString(), QStringLiteral("hours"));
    unit_->setCurrentIndex(row_.durationUnit == QLatin1String("hours") ? 1 : 0);
    rate_ = new QLineEdit(QStringLiteral("0.00"), content_);
    rate_->setObjectName(QStringLiteral("rate"));
    rate_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    rate_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    holdTo(rate_, &payroll::decimalPrefix);
    // The 'g' format with 15 digits adds no trailing zeros: 22.5 shows as "22.5" and 22 as "22". A
    // duration of 30 is already in the box.
    if (row_.duration != 30)
        duration_->setText(QString::number(row_.duration, 'g', 15));
    if (row_.amountPerUnitDuration != 0)
        rate_->setText(payroll::twoDecimals(row_.amountPerUnitDuration));
    grid->addWidget(durationLabel_, 0, 0);
    grid->addWidget(unitLabel_, 0, 1);
    grid->addWidget(rateLabel_, 0, 2);
    grid->addWidget(duration_, 1, 0);
    grid->addWidget(unit_, 1, 1);
    grid->addWidget(rate_, 1, 2);
    grid->setColumnStretch(0, 2);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 2);
    body->addLayout(grid);

    allowances_ = std::make_unique<Section>();
    deductions_ = std::make_unique<Section>();
    allowances_->kind = payroll::kAllowance;
    deductions_->kind = payroll::kDeduction;
    for (Section* s : {allowances_.get(), deductions_.get()}) {
        auto* head = new QHBoxLayout;
        s->title = new QLabel(content_);
        QFont tf = s->title->font();
        tf = scaledFont(tf, 1.1);
        tf.setBold(true);
        s->title->setFont(tf);
        head->addWidget(s->title, 1);
        s->choose = new QPushButton(content_);
        s->choose->setObjectName(s->kind + QStringLiteral("Choose"));
        s->add = new QPushButton(content_);
        s->add->setObjectName(s->kind + QStringLiteral("New"));
        head->addWidget(s->choose);
        head->addWidget(s->add);
        body->addLayout(head);
        s->none = new QLabel(content_);
        body->addWidget(s->none);
        s->lines = new QVBoxLayout;
        s->lines->setSpacing(2);
        body->addLayout(s->lines);
        // A copy of the key for both closures. The card opens no dialog itself: it sends the
        // employee's id and this key to the page, which knows the catalogue to offer.
        const QString kind = s->kind;
        connect(s->choose, &QPushButton::clicked, this, [this, kind] { Q_EMIT chooseRequested(row_.employeeId, kind); });
        connect(s->add, &QPushButton::clicked, this, [this, kind] { Q_EMIT newRequested(row_.employeeId, kind); });
    }

    auto* bottom = new QGridLayout;
    noteLabel_ = formLabel(content_);
    netDueLabel_ = formLabel(content_);
    note_ = new QPlainTextEdit(content_);
    note_->setObjectName(QStringLiteral("note"));
    setTextLines(note_, 2);
    netDue_ = new QLineEdit(QStringLiteral("0.00"), content_);
    netDue_->setObjectName(QStringLiteral("netDue"));
    // Read-only because the amount is derived from the rest of the card; recalculate() keeps it up
    // to date.
    netDue_->setReadOnly(true);
    netDue_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont nf = netDue_->font();
    nf.setBold(true);
    netDue_->setFont(nf);
    bottom->addWidget(noteLabel_, 0, 0);
    bottom->addWidget(netDueLabel_, 0, 1);
    bottom->addWidget(note_, 1, 0);
    bottom->addWidget(netDue_, 1, 1, Qt::AlignTop);
    bottom->setColumnStretch(0, 2);
    bottom->setColumnStretch(1, 1);
    body->addLayout(bottom);
    column->addWidget(content_);

    // Each card waits for its own boxes: an edit here never drops one waiting elsewhere.
    const auto typed = [this] { timer_.start(); };
    // textChanged also fires when a value is set by code, unlike textEdited, so such a change
    // reaches row_ through the same timer as typing.
    connect(duration_, &QLineEdit::textChanged, this, typed);
    connect(rate_, &QLineEdit::textChanged, this, typed);
    connect(note_, &QPlainTextEdit::textChanged, this, typed);
    // activated fires for the user's choice and not for setCurrentIndex(), so setUnit() can move
    // the box without being called back. The unit goes into row_ at once, without the delay of the
    // text boxes.
    connect(unit_, &QComboBox::activated, this, [this](int index) {
        const QString unit = unit_->itemData(index).toString();
        if (!unit.isEmpty())
            setUnit(unit);
    });
    renderLines(payroll::kAllowance);
    renderLines(payroll::kDeduction);
}

// Runs once from the constructor and again at each change of language, which is why build() leaves
// these texts empty. Neither row_ nor what was typed is touched.
void EmployeePayrollCard::retranslate()
{
    const S& s = S::of(this);
    durationLabel_->setText(s.payrollForm_durationLabel());
    unitLabel_->setText(s.hrScreens_unit());
    rateLabel_->setText(s.payrollForm_rateLabel());
    noteLabel_->setText(s.hrScreens_notes());
    netDueLabel_->setText(s.payrollForm_netDueLabel());
    unit_->setItemText(0, s.payrollForm_unit_days());
    unit_->setItemText(1, s.payrollForm_unit_hours());
    allowances_->title->setText(s.payrollForm_section_allowances());
    deductions_->title->setText(s.payrollForm_section_deductions());
    for (Section* sec : {allowances_.get(), deductions_.get()}) {
        sec->choose->setText(s.payrollForm_button_choose());
        sec->add->setText(s.payrollForm_button_new());
        sec->none->setText(s.payrollForm_info_noItems());
    }
    renderLines(payroll::kAllowance);
    renderLines(payroll::kDeduction);
}


// A key other than kDeduction yields the allowances. addLine(), removeLine() and renderLines()
// pick the list in row_ by the same test, so the widgets and the data of one key stay paired.
EmployeePayrollCard::Section& EmployeePayrollCard::section(const QString& kind)
{
    return kind == payroll::kDeduction ? *deductions_ : *allowances_;
}
const EmployeePayrollCard::Section& EmployeePayrollCard::section(const QString& kind) const
{
    return kind == payroll::kDeduction ? *deductions_ : *allowances_;
}

QPushButton* EmployeePayrollCard::chooseButton(const QString& kind) const { return section(kind).choose; }
QPushButton* EmployeePayrollCard::newButton(const QString& kind) const { return section(kind).add; }
QList<QWidget*> EmployeePayrollCard::lineRows(const QString& kind) const { return section(kind).rows; }

void EmployeePayrollCard::setExpanded(bool expanded)
{
    // setChecked() would emit toggled, which is connected to this very method. The blocker keeps a
    // call from code from coming back in.
    const QSignalBlocker block(header_);
    header_->setChecked(expanded);
    // A folded card's arrow points in the reading direction, so it is mirrored in a right-to-left
    // layout.
    header_->setArrowType(expanded ? Qt::DownArrow : (layoutDirection() == Qt::RightToLeft ? Qt::LeftArrow : Qt::RightArrow));
    content_->setVisible(expanded);
}

// Brings a waiting edit into row_ at once. An inactive timer means that no change has come since
// the last read, so there is nothing to do. Without this call the request would miss what was
// typed in the last 500 ms.
void EmployeePayrollCard::flush()
{
    if (!timer_.isActive())
        return;
    timer_.stop();
    readBoxes();
}

void EmployeePayrollCard::readBoxes()
{
    timer_.stop();
    const double duration = payroll::boxNumber(duration_->text());
    const double rate = payroll::boxNumber(rate_->text());
    const QString note = note_->toPlainText();
    // A text that changed but reads as the same number, such as "30" turned into "30.0", ends here
    // without a new calculation.
    if (duration == row_.duration && rate == row_.amountPerUnitDuration && row_.staffNote == note)
        return;
    row_.duration = duration;
    row_.amountPerUnitDuration = rate;
    row_.staffNote = note;
    recalculate();
}

// The total comes from row_ and not from the boxes, so whatever changes row_ has to call this
// afterwards, as readBoxes(), addLine(), removeLine() and setUnit() do.
void EmployeePayrollCard::recalculate()
{
    row_.calculatedTotal = payroll::netDue(row_);
    netDue_->setText(payroll::twoDecimals(row_.calculatedTotal));
}

// Data first, widgets second: renderLines() rebuilds the section from row_, so the item has to be
// in the list before that call.
void EmployeePayrollCard::addLine(const QString& kind, const AllowanceDeductionItem& item)
{
    (kind == payroll::kDeduction ? row_.deductions : row_.allowances).append(item);
    renderLines(kind);
    recalculate();
}

// Checks the index before use, which also catches the -1 that indexOf() gives for a widget that is
// not among the rows. An invalid index is logged and leaves the card as it was.
void EmployeePayrollCard::removeLine(const QString& kind, int index)
{
    QList<AllowanceDeductionItem>& lines = kind == payroll::kDeduction ? row_.deductions : row_.allowances;
    if (index < 0 || index >= lines.size()) {
        logger().warning(QStringLiteral("[PayrollForm] _removeItem: Invalid %1 index: %2").arg(kind).arg(index));
        return;
    }
    lines.removeAt(index);
    renderLines(kind);
    recalculate();
}

// Numbers typed within the delay are not in row_ yet, so this total may still use the old ones;
// the running timer then reads the boxes and calculates again.
void EmployeePayrollCard::setUnit(const QString& unit)
{
    row_.durationUnit = unit;
    const int index = unit_->findData(unit);
    if (index >= 0 && unit_->currentIndex() != index)
        unit_->setCurrentIndex(index);
    recalculate();
}

// Locks the card while the group is being sent. The state is also kept in saving_, because rows
// built later by renderLines() take the state of their delete button from it.
void EmployeePayrollCard::setSaving(bool saving)
{
    saving_ = saving;
    duration_->setReadOnly(saving);
    rate_->setReadOnly(saving);
    note_->setReadOnly(saving);
    unit_->setEnabled(!saving);
    for (Section* s : {allowances_.get(), deductions_.get()}) {
        s->choose->setEnabled(!saving);
        s->add->setEnabled(!saving);
        for (QWidget* r : s->rows)
            if (auto* remove = r->findChild<QToolButton*>())
                remove->setEnabled(!saving);
    }
}

// Rebuilds one section from row_ rather than patching single rows, which keeps rows[i] and line i
// in step after a removal in the middle. It has to run after each change to the list.
void EmployeePayrollCard::renderLines(const QString& kind)
{
    Section& s = section(kind);
    for (QWidget* r : s.rows)
        delete r;
    s.rows.clear();
    const QList<AllowanceDeductionItem>& lines = kind == payroll::kDeduction ? row_.deductions : row_.allowances;
    s.none->setVisible(lines.isEmpty());
    const bool plus = kind == payroll::kAllowance;
    for (int i = 0; i < lines.size(); ++i) {
        const AllowanceDeductionItem& item = lines.at(i);
        auto* r = new QWidget(content_);
        auto* h = new QHBoxLayout(r);
        h->setContentsMargins(0, 0, 0, 0);
        auto* icon = new QLabel(r);
        icon->setPixmap(WidgetIcons::glyph(plus ? kPlusGlyph : kMinusGlyph, QColor(plus ? "#107c10" : "#c42b1c")).pixmap(16, 16));
        h->addWidget(icon);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(0);
        auto* title = new QLabel(item.name && !item.name->isEmpty() ? *item.name : QStringLiteral("-"), r);
        // A line is shown as a percentage when its type says so and the value is there. Otherwise
        // it is shown as money, with 0 standing in for a missing amount.
        const bool percent = item.type == payroll::kPercent && item.percent;
        auto* subtitle = new QLabel(percent ? payroll::twoDecimals(*item.percent) + QLatin1Char('%')
                                            : money_.format(item.amount.value_or(0)),
                                    r);
        subtitle->setProperty("role", "caption");
        texts->addWidget(title);
        texts->addWidget(subtitle);
        h->addLayout(texts);
        h->addStretch(1);
        auto* remove = new QToolButton(r);
        remove->setIcon(WidgetIcons::glyph(glyphs::kDelete));
        remove->setAutoRaise(true);
        remove->setEnabled(!saving_);
        h->addWidget(remove);
        // The widget identifies the line, and its place in rows gives the index: in a list of
        // three, the middle widget yields 1 and removes the second line.
        connect(remove, &QToolButton::clicked, this, [this, kind, r] {
            const int index = int(section(kind).rows.indexOf(r));
            removeLine(kind, index);
        });
        s.lines->addWidget(r);
        s.rows.append(r);
    }
}

// --- the line dialog ----------------------------------------------------------

AddAllowanceDeductionDialog::AddAllowanceDeductionDialog(ProviderContainer& container, QString kind, QWidget* parent)
    : QDialog(parent), kind_(std::move(kind))
{
    setObjectName(QStringLiteral("AddAllowanceDeductionDialog"));
    setMaximumWidth(400);
    setMinimumWidth(360);
    auto* column = new QVBoxLayout(this);
    title_ = new QLabel(this);
    title_->setProperty("role", "subtitle");
    QFont tf = title_->font();
    tf.setBold(true);
    tf = scaledFont(tf, 1.2);
    title_->setFont(tf);
    column->addWidget(title_);
    nameLabel_ = formLabel(this);
    name_ = new QLineEdit(this);
    typeLabel_ = formLabel(this);
    type_ = new QComboBox(this);
    // retranslate() writes the item texts by these positions, fixed first and percent second. The
    // item data is the key that confirm() passes on to payroll::lineOf().
    type_->addItem(QString(), payroll::kFixed);
    type_->addItem(QString(), payroll::kPercent);
    amountLabel_ = formLabel(this);
    amount_ = new QLineEdit(this);
    amount_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    holdTo(amount_, &payroll::amountPrefix);
    for (QWidget* w : std::initializer_list<QWidget*>{nameLabel_, name_, typeLabel_, type_, amountLabel_, amount_})
        column->addWidget(w);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancel_ = new QPushButton(this);
    add_ = new QPushButton(this);
    add_->setDefault(true);
    add_->setProperty("accent", true);
    buttons->addWidget(cancel_);
    buttons->addWidget(add_);
    column->addLayout(buttons);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(add_, &QPushButton::clicked, this, [this] { confirm(); });
    // The placeholder of the amount depends on the chosen type, so a new choice runs retranslate()
    // again. The connection is made after the items were added, so filling the box does not set it
    // off, and setItemText() leaves the index alone, so there is no loop.
    connect(type_, &QComboBox::currentIndexChanged, this, [this] { retranslate(); });
    followKeyboard(this, container);
    l10n::onLanguageChange(this, [this] { retranslate(); });
    retranslate();
}

void AddAllowanceDeductionDialog::retranslate()
{
    const S& s = S::of(this);
    title_->setText(kind_ == payroll::kAllowance ? s.addAllowanceDeduction_title_allowance()
                                                 : s.addAllowanceDeduction_title_deduction());
    setWindowTitle(title_->text());
    nameLabel_->setText(s.addAllowanceDeduction_nameLabel());
    typeLabel_->setText(s.addAllowanceDeduction_amountTypeLabel());
    amountLabel_->setText(s.addAllowanceDeduction_amountLabel());
    type_->setItemText(0, s.hrScreens_fixedAmount());
    type_->setItemText(1, s.hrScreens_percentage());
    amount_->setPlaceholderText(type_->currentData().toString() == payroll::kPercent ? QStringLiteral("0.00 %")
                                                                                    : QStringLiteral("0.00"));
    cancel_->setText(s.common_cancel());
    add_->setText(s.hrScreens_add());
}

// Stores the line in item_ before accept(), because the page reads item() as soon as the dialog
// has finished. A refused input leaves the dialog open with its texts in place, and item_ is not
// written.
void AddAllowanceDeductionDialog::confirm()
{
    if (QWidget* f = focusWidget())
        f->clearFocus();
    const QString name = name_->text().trimmed();
    const double value = payroll::boxNumber(amount_->text());
    // Written as a negated test so that 0, a negative number and a NaN are all refused; value <= 0
    // would let a NaN pass.
    if (name.isEmpty() || !(value > 0)) {
        const S& s = S::of(this);
        showInfoBar(this, s.common_error(), s.addAllowanceDeduction_validationError(), InfoBarSeverity::warning);
        return;
    }
    item_ = payroll::lineOf(name, type_->currentData().toString(), value);
    accept();
}

// --- sources ------------------------------------------------------------------

PayrollFormSources PayrollFormSources::of(ProviderContainer& container)
{
    // The closures below store this address, so the container has to outlive the sources and the
    // calls still running.
    ProviderContainer* c = &container;
    PayrollFormSources s;
    // This lambda is a coroutine, and its captures live in the lambda object, not in the
    // coroutine's frame. The caller has to keep the callable alive until the task is done, which
    // is why the page copies a source into a local before awaiting it.
    s.money = [c]() -> QCoro::Task<MoneyFormat> {
        // The profile is awaited first because currentMoneyFormat() is a plain call that cannot
        // wait for it.
        co_await c->read(businessDetailsProvider).future();
        co_return currentMoneyFormat(*c);
    };
    s.locations = [c]() -> QCoro::Task<std::vector<std::pair<int, QString>>> {
        const QList<BusinessLocation> locations = co_await c->read(businessLocationsProvider).future();
        std::vector<std::pair<int, QString>> out;
        // A location with no name, or an empty one, is listed by its number: id 7 shows as "ID 7",
        // so it can still be told apart and picked.
        for (const BusinessLocation& l : locations)
            out.emplace_back(l.id, l.name && !l.name->isEmpty() ? *l.name : QStringLiteral("ID %1").arg(l.id));
        co_return out;
    };
    s.employees = [c](int locationId) -> QCoro::Task<QList<User>> {
        // Who works at the location: placed there, allowed there, or allowed everywhere
        // (the stored users seldom carry a location of their own).
        const QList<User> all = co_await c->read(userRepositoryProvider).getUsers(std::nullopt, -1);
        QList<User> here;
        for (const User& u : all)
            if (u.locationId == locationId || u.locationPermissions.contains(locationId) || u.accessAllLocations)
                here.append(u);
        co_return here;
    };
    s.catalogue = [c]() -> QCoro::Task<QList<AllowanceDeduction>> {
        // Every page of the catalogue: the server pages it by its own size.
        const OnlineRepository& repository = c->read(essentialsRepositoryProvider);
        QList<AllowanceDeduction> all;
        // Starts at 1 so that the first page is fetched; each answer then sets the bound anew. If
        // lastPage() gives 3, pages 1, 2 and 3 are read; if it gives 500, reading ends after page
        // 100.
        int last = 1;
        for (int page = 1; page <= last && page <= 100; ++page) {
            OnlinePage<AllowanceDeduction> p = co_await repository.page<AllowanceDeduction>(allowance_endpoints::list(page));
            all += p.data;
            last = p.lastPage();
        }
        co_return all;
    };
    s.store = [c](QJsonObject body) -> QCoro::Task<void> {
        co_await c->read(essentialsRepositoryProvider).write(payroll_endpoints::store(), std::move(body));
    };
    // Not a coroutine itself: it passes on the task that page() returns. save() uses it to look
    // for the group among the stored ones.
    s.groups = [c](int page) {
        return c->read(essentialsRepositoryProvider).page<PayrollGroup>(payroll_endpoints::groups(page));
    };
    return s;
}

// --- the page -----------------------------------------------------------------

PayrollFormScreen::PayrollFormScreen(ProviderContainer& container, QWidget* parent)
    : PayrollFormScreen(container, PayrollFormSources::of(container), parent)
{
}

// Takes the sources from the caller, while the other constructor fills them from the container.
// start() goes last: a QCoro task runs at once up to its first suspension, so the widgets it
// touches have to exist by then.
PayrollFormScreen::PayrollFormScreen(ProviderContainer& container, PayrollFormSources sources, QWidget* parent)
    : QWidget(parent), container_(container), sources_(std::move(sources))
{
    setObjectName(QStringLiteral("PayrollFormScreen"));
    build();
    l10n::onLanguageChange(this, [this] { retranslate(); });
    retranslate();
    followKeyboard(this, container_);
    calls_.start(start());
}

// The flag lies on the heap and is shared. A coroutine holding its own pointer can still read it
// after the page is gone, which a plain member would not allow.
PayrollFormScreen::~PayrollFormScreen() { *alive_ = false; }

void PayrollFormScreen::build()
{
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(24, 16, 24, 16);
    auto* header = new QHBoxLayout;
    back_ = new QPushButton(this);
    direction_icon::followBack(back_);
    back_->setFixedWidth(36);
    header->addWidget(back_);
    title_ = new QLabel(this);
    title_->setProperty("role", "title");
    QFont tf = title_->font();
    tf.setBold(true);
    tf = scaledFont(tf, 1.5);
    title_->setFont(tf);
    header->addWidget(title_, 1);
    page->addLayout(header);
    loading_ = new QLabel(this);
    loading_->setAlignment(Qt::AlignCenter);
    loading_->setWordWrap(true);
    page->addWidget(loading_, 1);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    body_ = new QWidget(scroll);
    auto* column = new QVBoxLayout(body_);
    column->setContentsMargins(0, 8, 8, 8);
    column->setSpacing(12);

    errorBar_ = new QFrame(body_);
    errorBar_->setObjectName(QStringLiteral("payrollFormError"));
    // Bound to the object name because QLabel is a QFrame too: an open rule would draw the red
    // border around the icon and both texts as well.
    errorBar_->setStyleSheet(QStringLiteral("QFrame#payrollFormError { background: rgba(196, 43, 28, 0.12); border: 1px solid #c42b1c; border-radius: 4px; }"));
    auto* barRow = new QHBoxLayout(errorBar_);
    auto* barIcon = new QLabel(errorBar_);
    barIcon->setPixmap(WidgetIcons::glyph(glyphs::kError, QColor("#c42b1c")).pixmap(18, 18));
    barRow->addWidget(barIcon, 0, Qt::AlignTop);
    auto* barTexts = new QVBoxLayout;
    barTexts->setSpacing(2);
    errorTitle_ = new QLabel(errorBar_);
    QFont barTitle = errorTitle_->font();
    barTitle.setBold(true);
    errorTitle_->setFont(barTitle);
    barTexts->addWidget(errorTitle_);
    errorText_ = new QLabel(errorBar_);
    errorText_->setWordWrap(true);
    errorText_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    barTexts->addWidget(errorText_);
    barRow->addLayout(barTexts, 1);
    errorClose_ = new QToolButton(errorBar_);
    errorClose_->setIcon(WidgetIcons::glyph(glyphs::kClose));
    errorClose_->setAutoRaise(true);
    barRow->addWidget(errorClose_, 0, Qt::AlignTop);
    errorBar_->hide();
    column->addWidget(errorBar_);
    connect(errorClose_, &QToolButton::clicked, this, [this] { setGeneralError(QString()); });

    QVBoxLayout* details = nullptr;
    column->addWidget(sectionCard(body_, detailsTitle_, details));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(16);
    nameLabel_ = formLabel(body_);
    name_ = new QLineEdit(body_);
    name_->setObjectName(QStringLiteral("groupName"));
    nameError_ = fieldError(body_);
    locationLabel_ = formLabel(body_);
    location_ = new QComboBox(body_);
    location_->setObjectName(QStringLiteral("location"));
    locationNote_ = new QLabel(body_);
    locationNote_->hide();
    locationError_ = fieldError(body_);
    monthLabel_ = formLabel(body_);
    month_ = new QDateEdit(body_);
    month_->setObjectName(QStringLiteral("payrollMonth"));
    month_->setCalendarPopup(true);
    month_->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    const QDate today = QDate::currentDate();
    // Starts on the first of the current month, so on 17 May the box shows 1 May. The user may
    // pick another day, and body() hands on the date as it stands.
    month_->setDate(QDate(today.year(), today.month(), 1));
    monthError_ = fieldError(body_);
    statusLabel_ = formLabel(body_);
    status_ = new QComboBox(body_);
    status_->setObjectName(QStringLiteral("status"));
    // retranslate() names these items by position, draft first. The item data is the status that
    // body() puts into the group.
    status_->addItem(QString(), QStringLiteral("draft"));
    status_->addItem(QString(), QStringLiteral("final"));
    notify_ = new QCheckBox(body_);
    notify_->setObjectName(QStringLiteral("notify"));
    auto* locationCell = new QVBoxLayout;
    locationCell->addWidget(location_);
    locationCell->addWidget(locationNote_);
    grid->addWidget(nameLabel_, 0, 0);
    grid->addWidget(locationLabel_, 0, 1);
    grid->addWidget(name_, 1, 0);
    grid->addLayout(locationCell, 1, 1);
    grid->addWidget(nameError_, 2, 0);
    grid->addWidget(locationError_, 2, 1);
    grid->addWidget(monthLabel_, 3, 0);
    grid->addWidget(statusLabel_, 3, 1);
    grid->addWidget(month_, 4, 0);
    grid->addWidget(status_, 4, 1);
    grid->addWidget(monthError_, 5, 0);
    grid->addWidget(notify_, 6, 0, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    details->addLayout(grid);

    auto* divider = new QFrame(body_);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    column->addWidget(divider);

    auto* employeesHead = new QHBoxLayout;
    employeesTitle_ = new QLabel(body_);
    QFont ef = employeesTitle_->font();
    ef.setBold(true);
    ef = scaledFont(ef, 1.2);
    employeesTitle_->setFont(ef);
    employeesHead->addWidget(employeesTitle_, 1);
    addEmployee_ = new QPushButton(body_);
    addEmployee_->setObjectName(QStringLiteral("addEmployee"));
    addEmployee_->setIcon(WidgetIcons::glyph(kAddPersonGlyph));
    employeesHead->addWidget(addEmployee_);
    column->addLayout(employeesHead);
    hint_ = new QLabel(body_);
    hint_->setAlignment(Qt::AlignCenter);
    hint_->setProperty("role", "caption");
    hint_->setMinimumHeight(60);
    column->addWidget(hint_);
    cardsLayout_ = new QVBoxLayout;
    cardsLayout_->setSpacing(8);
    column->addLayout(cardsLayout_);
    column->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cancel_ = new QPushButton(body_);
    save_ = new QPushButton(body_);
    save_->setObjectName(QStringLiteral("savePayrollGroup"));
    save_->setProperty("accent", true);
    save_->setDefault(true);
    // The layout inside the button centres the ring on it. setSaving() empties the button's text
    // while the ring shows, so the two do not overlap.
    auto* saveLayout = new QHBoxLayout(save_);
    saveLayout->setContentsMargins(0, 0, 0, 0);
    ring_ = new ProgressRing(save_, 16);
    saveLayout->addWidget(ring_, 0, Qt::AlignCenter);
    ring_->hide();
    buttons->addWidget(cancel_);
    buttons->addWidget(save_);
    column->addLayout(buttons);

    scroll->setWidget(body_);
    page->addWidget(scroll, 1);
    // Hidden until start() has the money format; until then loading_ fills the page, first with
    // the ring and, after a failure, with the message.
    scroll->hide();
    // start() finds the scroll area through this property to show it. The body's direct parent
    // would not do, because setWidget() puts the body into the viewport.
    body_->setProperty("scroll", QVariant::fromValue<QObject*>(scroll));

    connect(back_, &QPushButton::clicked, this, [this] { finish(Left); });
    connect(cancel_, &QPushButton::clicked, this, [this] { finish(Left); });
    // A slot cannot await, so it starts the coroutine through calls_ and returns. The buttons for
    // adding an employee or a line work the same way.
    connect(save_, &QPushButton::clicked, this, [this] { calls_.start(save()); });
    connect(addEmployee_, &QPushButton::clicked, this, [this] { calls_.start(addEmployee()); });
    // The error goes as soon as the name holds more than blanks, by the same trimmed test that
    // save() applies.
    connect(name_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (nameError_->isVisible() && !text.trimmed().isEmpty())
            setFieldError(nameError_, QString());
    });
    // An item without data means no location. Without the isValid() test, toInt() would turn it
    // into a location with id 0.
    connect(location_, &QComboBox::activated, this, [this](int index) {
        const QVariant id = location_->itemData(index);
        setLocation(id.isValid() ? std::optional<int>(id.toInt()) : std::nullopt);
    });
    connect(month_, &QDateEdit::dateChanged, this, [this] { setFieldError(monthError_, QString()); });
    // Comes after the widgets are made because it writes to the hint and the add button. With no
    // location chosen yet, it disables the button and asks for one.
    renderEmployees();
}

void PayrollFormScreen::retranslate()
{
    const S& s = S::of(this);
    title_->setText(s.payrollForm_title_add());
    errorTitle_->setText(s.common_error());
    detailsTitle_->setText(s.payrollForm_section_groupDetails());
    nameLabel_->setText(s.payrollForm_groupNameLabel());
    locationLabel_->setText(s.payrollForm_locationLabel());
    location_->setPlaceholderText(s.payrollForm_locationPlaceholder());
    monthLabel_->setText(s.payrollForm_monthDateLabel());
    statusLabel_->setText(s.payrollForm_statusLabel());
    status_->setItemText(0, s.payrollForm_status_draft());
    status_->setItemText(1, s.payrollForm_status_final());
    notify_->setText(s.payrollForm_notifyEmployee());
    employeesTitle_->setText(s.payrollForm_section_employeePayrolls());
    addEmployee_->setText(s.payrollForm_addEmployeeButton());
    cancel_->setText(s.common_cancel());
    // While a save runs the button carries the ring instead of its text, and a change of language
    // at that moment must not bring the text back.
    save_->setText(saving_ ? QString() : s.payrollList_addButton());
    if (locationNote_->isVisible())
        locationNote_->setText(s.hrScreens_errorLoadingLocations());
    renderEmployees();
}


// Loads in three steps. The money format is required: if it fails, the message stays in place of
// the form, ready_ stays false and becameReady is not sent. The locations and the catalogue may
// fail; that is logged and the form goes on without them.
QCoro::Task<void> PayrollFormScreen::start()
{
    const std::shared_ptr<bool> alive = alive_;
    QPointer<PayrollFormScreen> self(this);
    auto* ring = new ProgressRing(loading_, 32);
    ring->move(0, 0);
    try {
        // The copy in this coroutine's frame keeps the callable and its captures alive across the
        // await, even if the page and its sources_ are deleted in the meantime. The other sources
        // are copied for the same reason.
        auto money = sources_.money;
        MoneyFormat format = co_await money();
        // No member may be touched after the await until this flag has been read, which works
        // through the local pointer even when the page is gone.
        if (!*alive)
            co_return;
        money_ = format;
    } catch (const std::exception& e) {
        if (!*alive)
            co_return;
        delete ring;
        loading_->setText(S::of(this).sellReturn_businessLoadError(payrollFailureText(e)));
        co_return;
    }
    delete ring;
    loading_->hide();
    // From here on the user can work in the form while the locations and the catalogue are still
    // being read. Cards copy money_ when they are made, which is why the format had to come first.
    qobject_cast<QWidget*>(body_->property("scroll").value<QObject*>())->show();

    try {
        auto locations = sources_.locations;
        const std::vector<std::pair<int, QString>> list = co_await locations();
        if (!*alive)
            co_return;
        for (const auto& [id, name] : list)
            location_->addItem(name, id);
        // Leaves the box without a choice. Any other index would show a location that locationId_
        // does not hold, since a change made by code does not fire activated.
        location_->setCurrentIndex(-1);
    } catch (const std::exception& e) {
        if (!*alive)
            co_return;
        logger().warning(QStringLiteral("[PayrollForm] Error loading locations: ") + payrollFailureText(e));
        // The note takes the place of the box. With no location picked, the add button stays
        // disabled and save() refuses the form.
        location_->hide();
        locationNote_->setText(S::of(this).hrScreens_errorLoadingLocations());
        locationNote_->show();
    }

    try {
        auto catalogue = sources_.catalogue;
        const QList<AllowanceDeduction> entries = co_await catalogue();
        if (!*alive)
            co_return;
        // Split by type for the two sections of a card; an entry of another type is left out.
        for (const AllowanceDeduction& e : entries) {
            if (e.type == payroll::kAllowance)
                allowanceCatalogue_.append(e);
            else if (e.type == payroll::kDeduction)
                deductionCatalogue_.append(e);
        }
    } catch (const std::exception& e) {
        if (!*alive)
            co_return;
        logger().warning(QStringLiteral("[PayrollForm] Error fetching initial dropdown data: ") + payrollFailureText(e));
    }
    // Set even when the locations or the catalogue failed: it says that loading is over, not that
    // the lists are filled.
    ready_ = true;
    Q_EMIT becameReady();
}

QString PayrollFormScreen::generalError() const { return errorBar_->isVisible() || !errorText_->text().isEmpty() ? errorText_->text() : QString(); }
QString PayrollFormScreen::nameError() const { return nameError_->text(); }
QString PayrollFormScreen::locationError() const { return locationError_->text(); }
QString PayrollFormScreen::monthError() const { return monthError_->text(); }

void PayrollFormScreen::setGeneralError(const QString& text)
{
    errorText_->setText(text);
    errorBar_->setVisible(!text.isEmpty());
}

// Called for the user's choice and open to code as well. The same location again returns early and
// keeps the cards with all that was typed. A different one drops them, because their employees
// were offered for the old location.
void PayrollFormScreen::setLocation(std::optional<int> locationId)
{
    if (locationId == locationId_)
        return;
    locationId_ = locationId;
    setFieldError(locationError_, QString());
    // No location, or one the box does not list, gives -1, and the box then shows its placeholder.
    const int index = locationId ? location_->findData(*locationId) : -1;
    if (location_->currentIndex() != index)
        location_->setCurrentIndex(index);
    logger().info(QStringLiteral("[PayrollForm] Location changed to: %1. Clearing employee list.")
                      .arg(locationId ? QString::number(*locationId) : QStringLiteral("null")));
    clearEmployees();
}

// Deletes the cards with all that was typed in them; their waiting timers are members and go with
// them. A line dialog still open for such an employee ends without effect, because the card is
// looked up again by id.
void PayrollFormScreen::clearEmployees()
{
    for (EmployeePayrollCard* c : cards_)
        delete c;
    cards_.clear();
    renderEmployees();
}

// Derives the add button and the hint from locationId_, cards_ and saving_, so it has to run after
// a change to any of them. No location asks for one, a location without cards asks for employees,
// and with cards the hint is hidden.
void PayrollFormScreen::renderEmployees()
{
    const S& s = S::of(this);
    addEmployee_->setEnabled(!saving_ && locationId_.has_value());
    if (!locationId_)
        hint_->setText(s.payrollForm_info_selectLocation());
    else if (cards_.empty())
        hint_->setText(s.payrollForm_info_addEmployeesToStart());
    hint_->setVisible(!locationId_ || cards_.empty());
}

// Null when the employee has no card. Callers use this both to avoid a second card and to notice
// that a card was deleted while a dialog was open.
EmployeePayrollCard* PayrollFormScreen::card(int employeeId) const
{
    for (EmployeePayrollCard* c : cards_)
        if (c->employeeId() == employeeId)
            return c;
    return nullptr;
}

const QList<AllowanceDeduction>& PayrollFormScreen::catalogue(const QString& kind) const
{
    return kind == payroll::kDeduction ? deductionCatalogue_ : allowanceCatalogue_;
}

// An employee has at most one card: a call for an id that already has one does nothing. Ids are
// narrowed to int here and in the lookup of addEmployee(), so both compare the same value.
void PayrollFormScreen::addEmployeeRow(const User& user)
{
    if (card(int(user.id)))
        return;
    EmployeePayrollFormData row;
    row.employeeId = int(user.id);
    row.employeeName = user.fullName();
    auto* c = new EmployeePayrollCard(std::move(row), money_, body_);
    c->setSaving(saving_);
    // The signals carry the employee's id and not the card, since the card may be deleted while
    // the coroutine waits for its dialog.
    connect(c, &EmployeePayrollCard::chooseRequested, this, [this](int id, const QString& kind) { calls_.start(chooseLine(id, kind)); });
    connect(c, &EmployeePayrollCard::newRequested, this, [this](int id, const QString& kind) { calls_.start(newLine(id, kind)); });
    cards_.push_back(c);
    cardsLayout_->addWidget(c);
    renderEmployees();
}

// Reads the location's employees, offers those without a card in a searchable dialog and adds the
// one clicked. It keeps its own copy of the location id, to notice after each wait that another
// location has been chosen.
QCoro::Task<void> PayrollFormScreen::addEmployee()
{
    const S& s = S::of(this);
    if (!locationId_) {
        showInfoBar(this, s.infoBar_warning(), s.payrollForm_info_selectLocation(), InfoBarSeverity::warning);
        co_return;
    }
    const std::shared_ptr<bool> alive = alive_;
    const int location = *locationId_;
    QList<User> users;
    try {
        auto employees = sources_.employees;
        users = co_await employees(location);
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("[PayrollForm] Error loading employees: ") + payrollFailureText(e));
    }
    // Employees of one location must not be offered for another. The comparison with the optional
    // also ends the call when the location was cleared, and the flag is tested first because
    // locationId_ belongs to the page.
    if (!*alive || locationId_ != location)
        co_return;
    QList<User> candidates;
    for (const User& u : users)
        if (!card(int(u.id)))
            candidates.append(u);
    if (candidates.isEmpty()) {
        showInfoBar(this, s.infoBar_info(),
                    users.isEmpty() ? s.payrollForm_dialog_noEmployeesInLocation() : s.payrollForm_info_allEmployeesAdded(),
                    InfoBarSeverity::info);
        co_return;
    }
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("SelectEmployeeDialog"));
    dialog->setWindowTitle(s.payrollForm_dialog_selectEmployeeTitle());
    dialog->setMaximumSize(400, 500);
    dialog->resize(380, 460);
    auto* column = new QVBoxLayout(dialog);
    auto* title = new QLabel(s.payrollForm_dialog_selectEmployeeTitle(), dialog);
    QFont tf = title->font();
    tf.setBold(true);
    title->setFont(tf);
    column->addWidget(title);
    auto* search = new QLineEdit(dialog);
    search->setPlaceholderText(s.hrScreens_search());
    column->addWidget(search);
    auto* list = new QListWidget(dialog);
    column->addWidget(list, 1);
    // Rebuilds the list at each change of the search text. The match is any part of the full name,
    // regardless of case, so "ann" finds "Hanna"; an empty search lists everyone. The closure has
    // its own copy of the candidates.
    const auto fill = [list, candidates](const QString& typed) {
        list->clear();
        const QString needle = typed.toLower();
        for (const User& u : candidates) {
            if (!needle.isEmpty() && !u.fullName().toLower().contains(needle))
                continue;
            auto* item = new QListWidgetItem(u.fullName() + QLatin1Char('\n') + S::of(list).common_idValue(QString::number(u.id)), list);
            // The id goes with the item because the search changes the row numbers: row 0 of a
            // filtered list need not be the first candidate.
            item->setData(Qt::UserRole, qint64(u.id));
        }
    };
    fill(QString());
    connect(search, &QLineEdit::textChanged, dialog, fill);
    auto* cancel = new QPushButton(s.common_cancel(), dialog);
    column->addWidget(cancel, 0, Qt::AlignRight);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    // Lives in the coroutine's frame, so the click handler can write to it while this coroutine is
    // suspended in awaitDialog().
    std::optional<qint64> chosen;
    connect(list, &QListWidget::itemClicked, dialog, [dialog, &chosen](QListWidgetItem* item) {
        chosen = item->data(Qt::UserRole).toLongLong();
        dialog->accept();
    });
    followKeyboard(dialog, container_);
    dialog_ = dialog;
    const int result = co_await awaitDialog(dialog);
    dialog->deleteLater();
    if (!*alive || result != QDialog::Accepted || !chosen || locationId_ != location)
        co_return;
    for (const User& u : candidates)
        if (u.id == *chosen)
            addEmployeeRow(u);
}

// Turns the catalogue entry into a line with the entry's own type and amount. If the card is gone
// by now, the choice is dropped.
void PayrollFormScreen::appendDefinition(int employeeId, const QString& kind, const AllowanceDeduction& d)
{
    if (EmployeePayrollCard* c = card(employeeId))
        c->addLine(kind, payroll::lineOf(d.description, d.amountType, d.amount));
}

// Puts the new line on the card and then into the page's catalogue of that kind. With the card
// gone neither happens.
void PayrollFormScreen::appendNewLine(int employeeId, const QString& kind, const AllowanceDeductionItem& item)
{
    EmployeePayrollCard* c = card(employeeId);
    if (!c)
        return;
    c->addLine(kind, item);
    QList<AllowanceDeduction>& list = kind == payroll::kDeduction ? deductionCatalogue_ : allowanceCatalogue_;
    // A line keeps its value in amount or in percent according to its type, whereas a catalogue
    // entry has a single amount for both. A line of 5 percent becomes an entry with amount 5 and
    // the percent type.
    const double value = item.type == payroll::kFixed ? item.amount.value_or(0) : item.percent.value_or(0);
    // An entry is a repeat when name, type and value all agree, so "Transport" fixed 50 and
    // "Transport" fixed 60 are two entries. Once a card has a line of that name, chooseLine()
    // hides both, as it compares by name alone.
    const bool known = std::any_of(list.cbegin(), list.cend(), [&](const AllowanceDeduction& d) {
        return d.description == item.name.value_or(QString()) && d.amountType == item.type.value_or(QString()) && d.amount == value;
    });
    if (known)
        return;
    // Offered by Choose on the other cards of this form; never sent as a definition.
    AllowanceDeduction d;
    // The remainder has at most nine digits and so fits an int, and the sign makes it negative:
    // 1700000123456 gives -123456.
    d.id = -int(QDateTime::currentMSecsSinceEpoch() % 1000000000);
    d.businessId = 0;
    d.description = item.name.value_or(QStringLiteral("new"));
    d.type = kind;
    d.amount = value;
    d.amountType = item.type.value_or(payroll::kFixed);
    d.createdBy = 0;
    list.append(d);
}

// Offers the entries whose names the card does not use yet, or explains why there are none. The
// key is taken by value, so the coroutine's frame keeps it across the wait, where a reference to
// the signal's argument could dangle.
QCoro::Task<void> PayrollFormScreen::chooseLine(int employeeId, QString kind)
{
    EmployeePayrollCard* c = card(employeeId);
    if (!c)
        co_return;
    const S& s = S::of(this);
    const QList<AllowanceDeduction>& all = catalogue(kind);
    QSet<QString> used;
    for (const AllowanceDeductionItem& i : kind == payroll::kDeduction ? c->data().deductions : c->data().allowances)
        used.insert(i.name.value_or(QString()));
    QList<AllowanceDeduction> candidates;
    for (const AllowanceDeduction& d : all)
        if (!used.contains(d.description))
            candidates.append(d);
    const QString word = (kind == payroll::kDeduction ? s.payrollForm_section_deductions() : s.payrollForm_section_allowances()).toLower();
    const std::shared_ptr<bool> alive = alive_;
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("ChooseLineDialog"));
    auto* column = new QVBoxLayout(dialog);
    auto* title = new QLabel(dialog);
    QFont tf = title->font();
    tf.setBold(true);
    title->setFont(tf);
    column->addWidget(title);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    std::optional<AllowanceDeduction> chosen;
    bool addNew = false;
    if (!candidates.isEmpty()) {
        title->setText(s.payrollForm_dialog_chooseItemTitle(word));
        auto* list = new QListWidget(dialog);
        list->setFixedSize(300, 300);
        for (const AllowanceDeduction& d : candidates) {
            const QString value = d.amountType == payroll::kPercent
                                      ? payroll::withPointZero(d.amount) + s.payrollForm_item_percent()
                                      : payroll::withPointZero(d.amount) + QLatin1Char(' ') + s.payrollForm_item_fixed();
            auto* item = new QListWidgetItem(d.description + QLatin1Char('\n') + value, list);
            item->setData(Qt::UserRole, d.id);
        }
        column->addWidget(list);
        // The row number indexes candidates directly because the list is filled in that order and
        // is neither sorted nor filtered. The closure has its own copy, which stays the same if
        // the catalogue grows meanwhile.
        connect(list, &QListWidget::itemClicked, dialog, [dialog, list, &chosen, candidates](QListWidgetItem* item) {
            chosen = candidates.at(list->row(item));
            dialog->accept();
        });
        auto* cancel = new QPushButton(s.common_cancel(), dialog);
        connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
        buttons->addWidget(cancel);
    } else {
        title->setText(s.payrollForm_dialog_noItemsTitle());
        auto* text = new QLabel(all.isEmpty() ? s.payrollForm_dialog_noItemsContent_predefined(word)
                                              : s.payrollForm_dialog_noItemsContent_allAdded(word),
                                dialog);
        text->setWordWrap(true);
        column->addWidget(text);
        auto* close = new QPushButton(s.common_close(), dialog);
        connect(close, &QPushButton::clicked, dialog, &QDialog::reject);
        buttons->addWidget(close);
        // The offer to make a new line stands when the catalogue has nothing of this kind. When
        // the card already uses every name, Close is the sole button.
        if (all.isEmpty()) {
            auto* now = new QPushButton(s.payrollForm_dialog_addNewNowButton(), dialog);
            now->setProperty("accent", true);
            connect(now, &QPushButton::clicked, dialog, [dialog, &addNew] {
                addNew = true;
                dialog->accept();
            });
            buttons->addWidget(now);
        }
    }
    column->addLayout(buttons);
    dialog_ = dialog;
    const int result = co_await awaitDialog(dialog);
    dialog->deleteLater();
    if (!*alive || result != QDialog::Accepted)
        co_return;
    // The catalogue is looked at again because start() may have filled it while the dialog was
    // open, the form being usable before loading ends. In that case no dialog for a new line
    // follows.
    if (chosen)
        appendDefinition(employeeId, kind, *chosen);
    else if (addNew && catalogue(kind).isEmpty())
        co_await newLine(employeeId, kind);
}

QCoro::Task<void> PayrollFormScreen::newLine(int employeeId, QString kind)
{
    const std::shared_ptr<bool> alive = alive_;
    auto* dialog = new AddAllowanceDeductionDialog(container_, kind, this);
    dialog_ = dialog;
    const int result = co_await awaitDialog(dialog);
    // Copied out while the dialog still exists. It holds a line once confirm() has accepted the
    // input.
    const std::optional<AllowanceDeductionItem> item = dialog->item();
    dialog->deleteLater();
    if (!*alive || result != QDialog::Accepted || !item)
        co_return;
    appendNewLine(employeeId, kind, *item);
}

// Copies the cards' data as last read from their boxes. Edits still waiting for the timer are not
// in it, so body() flushes the cards before it calls this.
std::vector<EmployeePayrollFormData> PayrollFormScreen::rows() const
{
    std::vector<EmployeePayrollFormData> out;
    out.reserve(cards_.size());
    for (const EmployeePayrollCard* c : cards_)
        out.push_back(c->data());
    return out;
}

QJsonObject PayrollFormScreen::body()
{
    // What was typed in the last half second is part of the group too.
    for (EmployeePayrollCard* c : cards_)
        c->flush();
    payroll::GroupDraft group;
    group.name = name_->text();
    // A missing status becomes "draft", so a group is never sent as final without that choice.
    group.status = status_->currentData().toString().isEmpty() ? QStringLiteral("draft") : status_->currentData().toString();
    group.locationId = locationId_;
    group.month = month_->date();
    group.notify = notify_->isChecked();
    return payroll::groupBody(group, rows());
}

// Locks or frees the whole form. saving_ is set first because renderEmployees() at the end reads
// it for the add button. Back and cancel are locked too, in line with finish(), which does not
// close the page during a save.
void PayrollFormScreen::setSaving(bool saving)
{
    saving_ = saving;
    name_->setReadOnly(saving);
    location_->setEnabled(!saving);
    month_->setEnabled(!saving);
    status_->setEnabled(!saving);
    notify_->setEnabled(!saving);
    back_->setEnabled(!saving);
    cancel_->setEnabled(!saving);
    save_->setEnabled(!saving);
    ring_->setVisible(saving);
    save_->setText(saving ? QString() : S::of(this).payrollList_addButton());
    for (EmployeePayrollCard* c : cards_)
        c->setSaving(saving);
    renderEmployees();
}

// Checks the form, sends the group and then closes the page or shows why it failed. The test of
// saving_ keeps a second run from starting while the first still waits for its answer.
QCoro::Task<void> PayrollFormScreen::save()
{
    if (saving_)
        co_return;
    if (QWidget* f = focusWidget())
        f->clearFocus();
    const S& s = S::of(this);
    setGeneralError(QString());
    setFieldError(nameError_, QString());
    setFieldError(locationError_, QString());
    setFieldError(monthError_, QString());
    // The checks all run before the return, so the user sees every missing entry at once and not
    // one per attempt.
    bool refused = false;
    if (name_->text().trimmed().isEmpty()) {
        setFieldError(nameError_, s.hrScreens_groupNameIsRequired());
        refused = true;
    }
    if (!locationId_) {
        setFieldError(locationError_, s.hrScreens_locationIsRequired());
        refused = true;
    }
    if (!month_->date().isValid()) {
        setFieldError(monthError_, s.payrollForm_validation_dateRequired());
        refused = true;
    }
    if (cards_.empty()) {
        setGeneralError(s.payrollForm_validation_addEmployees());
        refused = true;
    }
    if (refused)
        co_return;
    // A snapshot taken before the first wait. Both the sending and the search for the stored group
    // work on it, whatever happens to the boxes meanwhile.
    const QJsonObject request = body();
    setSaving(true);
    const std::shared_ptr<bool> alive = alive_;
    std::optional<QString> failure;
    bool lost = false;
    try {
        auto store = sources_.store;
        auto groups = sources_.groups;
        std::function<QCoro::Task<void>()> sending = [store, request] { return store(request); };
        // A group is told by its name and its location.
        OnlineBooked booked;
        // Without a source for groups, booked stays empty and run() is given nothing to look the
        // group up with.
        if (groups) {
            booked = [groups, request]() -> QCoro::Task<bool> {
                std::function<bool(const PayrollGroup&)> matches = [request](const PayrollGroup& g) {
                    // Compared with the values in the request and not with the boxes, so the
                    // search needs nothing from the page.
                    return online_write::sameText(g.name, request.value(QStringLiteral("payroll_group_name")))
                           && g.locationId == request.value(QStringLiteral("location_id")).toInt();
                };
                co_return co_await online_write::anyOnPages(groups, std::move(matches));
            };
        }
        QCoro::Task<OnlineWriteOutcome> running =
            online_write::run(container_, QStringLiteral("storePayroll"), request, std::move(sending), std::move(booked));
        const OnlineWriteOutcome outcome = co_await running;
        // Ending without an exception is not yet success. An outcome that is not done is kept
        // apart from a failure, because it leads to a different way out below.
        if (!outcome.done()) {
            lost = true;
            failure = outcome.detail;
        }
    } catch (const OnlineLookUpError& e) {
        failure = S::of(this).online_lookUpFailed(e.message());
    } catch (const std::exception& e) {
        failure = payrollFailureText(e);
    }
    if (!*alive)
        co_return;
    // The form has to be unlocked before finish(), which returns without closing while saving_ is
    // set.
    setSaving(false);
    // Tested first because failure is set in this case as well. A plain failure keeps the page
    // open with its text in the error bar and all input in place, so the user can correct it and
    // save again.
    if (lost) {
        // It may have been stored: the list is read again rather than the group sent twice.
        logger().warning(QStringLiteral("[PayrollForm] The answer to the save was lost: ") + *failure);
        finish(MaybeSaved);
    } else if (failure) {
        logger().error(QStringLiteral("[PayrollForm] API Error during save: ") + *failure);
        setGeneralError(*failure);
    } else {
        finish(Saved);
    }
}

// The way out for back, cancel and save, with Left, Saved or MaybeSaved as the outcome. closedWith
// is sent before the page is popped, so listeners hear of it while the page is still on the stack.
void PayrollFormScreen::finish(int outcome)
{
    if (saving_)
        return;
    for (EmployeePayrollCard* c : cards_)
        c->flush();
    Q_EMIT closedWith(outcome);
    AppNavigator& nav = container_.read(appNavigatorProvider);
    // Pops when this page is on top and another lies beneath it, so a page shown elsewhere does
    // not remove somebody else's. Otherwise the signal is all that happens.
    if (nav.depth() > 1 && nav.current() == this)
        nav.pop();
}

#include "moc_payroll_form_screen.cpp"
