/*
 * Builds the widgets of a declared form and moves values between them and one JSON object. build()
 * makes one Input per field, after which values are read through valueOf() and written through
 * setValueOf(). What the user changes arrives in fieldChanged(), which settles the shown cells and
 * the help lines before it emits valueChanged. Choice lists can be refilled by a load, a live
 * source or a change of language; fillChoices() reads the value first and sets it again after.
 * Loaded and live choices appear only once loadChoices() has been called.
 */
#include "core/forms/form_field_grid.h"

#include "core/forms/line_suffix.h"
#include "core/logging/logger.h"
#include "core/widgets/custom_date_picker.h"
#include "core/widgets/custom_text_form_box.h"
#include "core/widgets/progress_ring.h"
#include "generated/l10n/s.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QStyle>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace form_fields {

QString textOf(const QJsonValue& value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 15);
    return QString();
}

// Replaces one character with one, so the text keeps its length and a cursor position in it stays
// valid. U+0663 becomes "3" (0x0663 - 0x0660 = 3); characters outside the two digit ranges and the
// decimal mark pass through.
QString latinDigits(QString text)
{
    for (QChar& c : text) {
        const char16_t u = c.unicode();
        if (u >= 0x0660 && u <= 0x0669)
            c = QChar(u'0' + (u - 0x0660));
        else if (u >= 0x06F0 && u <= 0x06F9)
            c = QChar(u'0' + (u - 0x06F0));
        else if (u == 0x066B)
            c = QLatin1Char('.');
    }
    return text;
}

// False and 0 are not blank, so `required` on a toggle passes while the switch is off; a rule that
// it must be on belongs in `check`.
bool isBlank(const QJsonValue& value)
{
    if (value.isNull() || value.isUndefined())
        return true;
    if (value.isString())
        return value.toString().trimmed().isEmpty();
    if (value.isArray())
        return value.toArray().isEmpty();
    return false;
}

} // namespace form_fields

namespace {

// The date picker's minimum stands for "no date".
const QDate kFormNoDate(1900, 1, 1);
// The online forms' text areas stand this many lines high.
constexpr int kFormAreaLines = 4;

// A number box takes the digits of other scripts as typed and holds them as
// 0-9, so that what the form reads is a number its rules can parse.
class FormNumberValidator : public QRegularExpressionValidator
{
public:
    FormNumberValidator(const QString& pattern, QObject* parent)
        : QRegularExpressionValidator(QRegularExpression(pattern), parent)
    {
    }
    // The text is rewritten in place before the pattern sees it, so a pattern such as "\\d*" need
    // only allow 0-9, and the line edit takes over the converted text. `pos` needs no change, as
    // the length stays the same.
    State validate(QString& input, int& pos) const override
    {
        input = form_fields::latinDigits(input);
        return QRegularExpressionValidator::validate(input, pos);
    }
};

// A toggle that is on is drawn as the accent button, so the days picked stand out.
void markFormToggle(QPushButton* button, bool on)
{
    if (button->property("accent").toBool() == on)
        return;
    button->setProperty("accent", on);
    button->style()->unpolish(button);
    button->style()->polish(button);
}

QLabel* formFieldError(QWidget* parent)
{
    // Drawn as the text boxes draw theirs.
    auto* error = new QLabel(parent);
    error->setObjectName(QStringLiteral("fieldError"));
    error->setProperty("severity", QStringLiteral("error"));
    QPalette p = error->palette();
    p.setColor(QPalette::WindowText, QColor(0xc4, 0x2b, 0x1c));
    error->setPalette(p);
    error->setWordWrap(true);
    error->hide();
    return error;
}

// Page numbers of `liveSlot`. build() and setChoiceStatus() both add the ring, the problem and the
// drop-down in this order; another order there would show the wrong page.
enum FormLivePage { kLiveLoading, kLiveProblem, kLiveChoice };

} // namespace

// The widgets of one field and the state they cannot hold themselves. Pointers a kind has no use
// for stay null, and the code tests them to tell the kinds apart. The signal handlers keep the
// address of an Input, so it must not move: `inputs_` holds unique_ptrs. The widgets belong to
// their Qt parents.
struct FormFieldGrid::Input {
    FormField field;
    QWidget* cell = nullptr;
    QLabel* label = nullptr;
    QLabel* error = nullptr; // kinds without a text box
    QWidget* widget = nullptr;
    CustomTextFormBox* box = nullptr;
    QLineEdit* line = nullptr;
    QPlainTextEdit* multi = nullptr;
    QComboBox* combo = nullptr;
    QLabel* unitLabel = nullptr; // duration
    QLineEdit* search = nullptr;
    QListWidget* list = nullptr;
    QDateEdit* date = nullptr;
    CustomDatePicker* picker = nullptr; // a date with a `display`
    QTimeEdit* time = nullptr;
    bool timeUnset = false; // an optional time not picked: drawn blank, read as null
    bool settingTime = false;
    QCheckBox* toggle = nullptr;
    std::vector<QPushButton*> buttons; // toggles, one per choice
    QJsonArray picked;                 // toggles: the codes on, in the order they were switched on
    QLabel* failed = nullptr;          // the loaded choices could not be read
    bool loadFailed = false;
    FormChoiceItems loaded;
    bool hasLoaded = false;
    QStackedWidget* liveSlot = nullptr; // parentChoice: ring, problem, box
    QLabel* liveProblem = nullptr;
    // A value the choices do not hold, given back unless another is chosen.
    QJsonValue kept;
    QLabel* help = nullptr; // the line under the input that reads the values
};

FormFieldGrid::FormFieldGrid(ProviderContainer& container, std::vector<FormField> fields, QWidget* parent, Spacing spacing)
    : QWidget(parent), container_(container), fields_(std::move(fields))
{
    build(spacing);
    // Has to wait until build() is done: setValueOf() ends in refreshShown(), and the conditions
    // there read the values of all fields. This pass also puts optional times into their unset
    // state and hides the cells whose condition fails on an empty form.
    for (const auto& in : inputs_)
        setValueOf(*in, QJsonValue());
    retranslate();
}

// A choice load still waiting shares this flag and stops when it reads false, before it touches
// the deleted grid.
FormFieldGrid::~FormFieldGrid() { *alive_ = false; }

void FormFieldGrid::build(Spacing spacing)
{
    grid_ = new QGridLayout(this);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setHorizontalSpacing(spacing.column);
    grid_->setVerticalSpacing(spacing.row);
    int row = 0;
    int col = 0;
    for (const FormField& field : fields_) {
        auto input = std::make_unique<Input>();
        Input* in = input.get();
        in->field = field;
        hasConditions_ = hasConditions_ || bool(field.shownWhen);
        auto* cell = new QWidget(this);
        auto* cellLayout = new QVBoxLayout(cell);
        cellLayout->setContentsMargins(0, 0, 0, spacing.underCell);
        cellLayout->setSpacing(4);
        in->cell = cell;
        if (field.ruleAbove) {
            auto* rule = new QFrame(cell);
            rule->setFrameShape(QFrame::HLine);
            cellLayout->addWidget(rule);
        }
        // The text handed in is ignored: the rules take the value from the whole form's values, so
        // a `check` can compare fields. The values are gathered when the rule runs, not when the
        // box is built.
        const auto validator = [this, in](const QString&) { return failureOf(*in, values()); };
        const bool boxed = field.kind == FormField::Kind::text || field.kind == FormField::Kind::number
                           || field.kind == FormField::Kind::multiline || field.kind == FormField::Kind::duration;
        if (boxed) {
            const int lines = field.kind == FormField::Kind::multiline ? (field.lines > 0 ? field.lines : kFormAreaLines) : 1;
            in->box = new CustomTextFormBox(QString(), validator, lines, cell);
            in->label = in->box->findChild<QLabel*>(QStringLiteral("fieldLabel"), Qt::FindDirectChildrenOnly);
            in->line = in->box->lineEdit();
            in->multi = qobject_cast<QPlainTextEdit*>(in->box->editor());
            in->widget = in->box->editor();
            if (in->line && (field.kind == FormField::Kind::number || field.kind == FormField::Kind::duration)) {
                if (!field.pattern.isEmpty())
                    in->line->setValidator(new FormNumberValidator(field.pattern, in->line));
                in->line->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            }
            if (in->line && field.obscure)
                in->line->setEchoMode(QLineEdit::Password);
            if (in->line && !field.suffix.isEmpty())
                addLineSuffix(in->line, field.suffix);
            connect(in->box, &CustomTextFormBox::textChanged, this, [this, in] { fieldChanged(*in); });
        } else if (field.kind == FormField::Kind::date && !field.display.isEmpty()) {
            // The picker carries its caption, as a text box does.
            in->picker = new CustomDatePicker(QString(), QDateTime(), field.display,
                                              QDateTime(kFormNoDate, QTime(0, 0)), cell);
            in->label = in->picker->findChild<QLabel*>(QStringLiteral("fieldLabel"), Qt::FindDirectChildrenOnly);
            connect(in->picker, &CustomDatePicker::changed, this, [this, in] { fieldChanged(*in); });
        } else {
            in->label = new QLabel(cell);
            in->label->setObjectName(QStringLiteral("fieldLabel"));
            cellLayout->addWidget(in->label);
        }
        // A long label wraps rather than being cut; held at the bottom of its
        // cell so that two half-width boxes side by side stay level.
        in->label->setWordWrap(true);
        in->label->setAlignment(Qt::AlignLeading | Qt::AlignBottom);

        switch (field.kind) {
        case FormField::Kind::text:
        case FormField::Kind::number:
        case FormField::Kind::multiline:
            cellLayout->addWidget(in->box);
            break;
        case FormField::Kind::duration: {
            // The amount and its unit side by side, the unit's box spaced as
            // the labelled box beside it so that the two line up.
            auto* row = new QHBoxLayout();
            row->setSpacing(8);
            auto* unitColumn = new QVBoxLayout();
            unitColumn->setSpacing(4);
            in->unitLabel = new QLabel(cell);
            in->unitLabel->setObjectName(QStringLiteral("fieldLabel"));
            in->combo = new QComboBox(cell);
            in->combo->setObjectName(field.unitKey);
            unitColumn->addWidget(in->unitLabel);
            unitColumn->addWidget(in->combo);
            unitColumn->addStretch(1);
            row->addWidget(in->box, 2);
            row->addLayout(unitColumn, 3);
            cellLayout->addLayout(row);
            break;
        }
        case FormField::Kind::choice:
            in->combo = new QComboBox(cell);
            in->widget = in->combo;
            break;
        case FormField::Kind::parentChoice: {
            in->liveSlot = new QStackedWidget(cell);
            in->liveSlot->addWidget(new ProgressRing(in->liveSlot, 20));
            in->liveProblem = new QLabel(in->liveSlot);
            in->liveProblem->setObjectName(QStringLiteral("loadFailed"));
            in->liveProblem->setWordWrap(true);
            in->liveSlot->addWidget(in->liveProblem);
            in->combo = new QComboBox(in->liveSlot);
            in->liveSlot->addWidget(in->combo);
            in->liveSlot->setCurrentIndex(kLiveLoading);
            in->widget = in->combo;
            break;
        }
        case FormField::Kind::multiChoice: {
            auto* box = new QWidget(cell);
            auto* boxLayout = new QVBoxLayout(box);
            boxLayout->setContentsMargins(0, 0, 0, 0);
            in->search = new QLineEdit(box);
            in->search->setClearButtonEnabled(true);
            in->list = new QListWidget(box);
            in->list->setMaximumHeight(150);
            boxLayout->addWidget(in->search);
            boxLayout->addWidget(in->list);
            QListWidget* list = in->list;
            // Rows are hidden, not removed, so one ticked before the search stays ticked and
            // valueOf() still counts it. Blanks around the text are dropped, and an empty search
            // shows every row.
            connect(in->search, &QLineEdit::textChanged, list, [list](const QString& text) {
                for (int i = 0; i < list->count(); ++i)
                    list->item(i)->setHidden(!list->item(i)->text().contains(text.trimmed(), Qt::CaseInsensitive));
            });
            connect(list, &QListWidget::itemChanged, this, [this, in] { fieldChanged(*in); });
            in->widget = box;
            break;
        }
        case FormField::Kind::date:
            if (in->picker) {
                in->widget = in->picker;
                break;
            }
            in->date = new QDateEdit(cell);
            in->date->setCalendarPopup(true);
            in->date->setMinimumDate(kFormNoDate);
            // A date edit draws this text in place of its minimum, so 1900-01-01 looks empty, and
            // valueOf() reads it as null. The text is a space because an empty one switches the
            // feature off.
            in->date->setSpecialValueText(QStringLiteral(" "));
            // The program's style turns it left to right in every language.
            in->date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
            connect(in->date, &QDateEdit::dateChanged, this, [this, in] { fieldChanged(*in); });
            in->widget = in->date;
            break;
        case FormField::Kind::time:
            in->time = new QTimeEdit(cell);
            in->time->setDisplayFormat(field.display.isEmpty() ? QStringLiteral("HH:mm") : field.display);
            in->widget = in->time;
            // Unset, an optional picker stands at midnight drawn blank; the
            // first step the user takes sets it.
            connect(in->time, &QTimeEdit::timeChanged, this, [this, in] {
                // setValueOf() may move the time itself: setting null over 10:30 goes to 00:00 and
                // fires this signal, which without the flag would mark the time as picked.
                if (in->settingTime)
                    return;
                if (in->timeUnset) {
                    in->timeUnset = false;
                    // The special text is drawn at the picker's minimum, which is midnight; once
                    // it is cleared, a picked 00:00 shows as a time.
                    in->time->setSpecialValueText(QString());
                }
                fieldChanged(*in);
            });
            break;
        case FormField::Kind::toggles: {
            // Four to a row: a week of day names fits a form's width in every language.
            auto* box = new QWidget(cell);
            auto* rows = new QGridLayout(box);
            rows->setContentsMargins(0, 0, 0, 0);
            rows->setSpacing(6);
            for (const FormChoice& c : field.choices) {
                auto* button = new QPushButton(box);
                button->setCheckable(true);
                button->setObjectName(c.value.toString());
                const int at = int(in->buttons.size());
                rows->addWidget(button, at / 4, at % 4);
                in->buttons.push_back(button);
                const QJsonValue code = c.value;
                connect(button, &QPushButton::toggled, this, [this, in, code, button](bool on) {
                    markFormToggle(button, on);
                    // `picked` can hold codes no button stands for, so it is edited rather than
                    // rebuilt from the buttons. Switching mon and wed on, then mon off and on
                    // again, gives wed, mon.
                    const qsizetype at = in->picked.toVariantList().indexOf(code.toVariant());
                    if (on && at < 0)
                        in->picked.append(code);
                    else if (!on && at >= 0)
                        in->picked.removeAt(at);
                    fieldChanged(*in);
                });
            }
            in->widget = box;
            break;
        }
        case FormField::Kind::toggle:
            in->toggle = new QCheckBox(cell);
            in->widget = in->toggle;
            in->label->hide(); // the switch carries its own text
            connect(in->toggle, &QCheckBox::toggled, this, [this, in] { fieldChanged(*in); });
            break;
        }
        if (in->combo)
            connect(in->combo, &QComboBox::currentIndexChanged, this, [this, in] { fieldChanged(*in); });
        if (in->widget)
            in->widget->setObjectName(field.key);
        // Boxed kinds were laid out in the switch and show their message in their own box. For the
        // others the slot goes into the cell where there is one, since the drop-down is already
        // one of its pages.
        if (!boxed) {
            cellLayout->addWidget(in->liveSlot ? static_cast<QWidget*>(in->liveSlot) : in->widget);
            in->error = formFieldError(cell);
            cellLayout->addWidget(in->error);
        }
        if (spacing.plainErrors)
            for (QLabel* error : cell->findChildren<QLabel*>(QStringLiteral("fieldError"))) {
                error->setProperty("severity", QVariant());
                error->setProperty("role", QStringLiteral("error"));
            }
        if (field.help) {
            in->help = new QLabel(cell);
            in->help->setWordWrap(true);
            in->help->setProperty("role", "caption");
            cellLayout->addWidget(in->help);
        }
        if (field.loadFailed) {
            in->failed = new QLabel(cell);
            in->failed->setObjectName(QStringLiteral("loadFailed"));
            in->failed->hide();
            cellLayout->addWidget(in->failed);
        }
        // Half, full, half fills (0,0), then the whole of row 1, then (2,0): a full field never
        // shares a row, and the place beside a lone half stays empty. The places are fixed here;
        // hiding a cell later does not give the others new ones.
        if (field.half) {
            grid_->addWidget(cell, row, col);
            col = col == 0 ? 1 : 0;
            if (col == 0)
                ++row;
        } else {
            if (col == 1)
                ++row;
            grid_->addWidget(cell, row++, 0, 1, 2);
            col = 0;
        }
        inputs_.push_back(std::move(input));
    }
    grid_->setColumnStretch(0, 1);
    grid_->setColumnStretch(1, 1);
}

// A duration answers to two keys, its amount's and its unit's, so callers that need the unit
// compare the key with `unitKey` again. Among equal keys the first declared field wins; an unknown
// key gives null.
FormFieldGrid::Input* FormFieldGrid::find(const QString& key) const
{
    for (const auto& in : inputs_)
        if (in->field.key == key || (in->field.kind == FormField::Kind::duration && in->field.unitKey == key))
            return in.get();
    return nullptr;
}

QWidget* FormFieldGrid::input(const QString& key) const
{
    Input* in = find(key);
    if (!in)
        return nullptr;
    if (in->field.kind == FormField::Kind::duration && key == in->field.unitKey)
        return in->combo;
    return in->widget;
}

CustomTextFormBox* FormFieldGrid::textBox(const QString& key) const
{
    Input* in = find(key);
    return in ? in->box : nullptr;
}

QWidget* FormFieldGrid::cell(const QString& key) const
{
    Input* in = find(key);
    return in ? in->cell : nullptr;
}

QString FormFieldGrid::errorText(const QString& key) const
{
    Input* in = find(key);
    if (!in)
        return QString();
    if (in->box)
        return in->box->errorText().value_or(QString());
    return in->error->isHidden() ? QString() : in->error->text();
}

// Starts both kinds of run-time choices: live ones are followed and shown at once, `load` ones are
// read in a coroutine each. Every call registers the listeners anew, so it is meant to be called
// once per grid.
void FormFieldGrid::loadChoices()
{
    for (const auto& owned : inputs_) {
        Input* in = owned.get();
        if (in->field.live.read) {
            if (in->field.live.listen)
                in->field.live.listen(container_, this, [this, in] { showLive(*in); });
            showLive(*in);
        }
        if (!in->field.load)
            continue;
        const std::shared_ptr<bool> alive = alive_;
        const QString key = in->field.key;
        // The lambda captures nothing and gets everything as parameters, because a coroutine keeps
        // its parameters but not the captures of a lambda that is gone by the time it resumes.
        calls_.start([](FormFieldGrid* self, std::shared_ptr<bool> alive, FormChoiceLoader load, ProviderContainer* c, Input* in,
           QString key) -> QCoro::Task<void> {
            FormChoiceItems items;
            bool failed = false;
            try {
                items = co_await load(*c);
            } catch (const std::exception& e) {
                logger().warning(QStringLiteral("[OnlineForm] The choices of %1 could not be read: %2")
                                     .arg(key, QString::fromUtf8(e.what())));
                failed = true;
            }
            // Comes before the first use of `self` and `in`, which are gone with the grid.
            if (!*alive)
                co_return;
            // Until its list came the input held nothing: the value given stands.
            const QJsonValue current = self->valueOf(*in);
            in->loaded = std::move(items);
            // The value above has to be read before this turns true: from then on a multiChoice
            // reads its ticks, and a list still empty would give []. With ["a","b"] given early,
            // retranslate() fills the list unticked and the last line ticks both.
            in->hasLoaded = true;
            in->loadFailed = failed;
            self->retranslate();
            self->setValueOf(*in, current);
        }(this, alive, in->field.load, &container_, in, key));
    }
}

// The items replace the earlier run-time ones and follow the field's fixed choices. A value they
// do not hold goes to `kept` and is still read back. A field without a drop-down, multiChoice
// included, is left alone.
void FormFieldGrid::setChoices(const QString& key, FormChoiceItems items)
{
    Input* in = find(key);
    if (!in || !in->combo)
        return;
    const QJsonValue current = valueOf(*in);
    in->loaded = std::move(items);
    in->hasLoaded = true;
    fillChoices(*in);
    setValueOf(*in, current);
}

// A problem wins over `loading`; with neither, the drop-down shows. Only the page changes: the
// items and the value stay, so the field still reads as before.
void FormFieldGrid::setChoiceStatus(const QString& key, bool loading, const QString& problem)
{
    Input* in = find(key);
    if (!in || !in->combo)
        return;
    if (!in->liveSlot) {
        // Made at the first call: the drop-down moves into a slot of three pages.
        QLayout* layout = in->cell->layout();
        // Only a drop-down lying directly in the cell's layout can be swapped. A duration's unit
        // sits in a column of its own, so for it the call does nothing.
        if (!layout || layout->indexOf(in->combo) < 0)
            return;
        in->liveSlot = new QStackedWidget(in->cell);
        in->liveSlot->setObjectName(key + QStringLiteral("Slot"));
        auto* ring = new ProgressRing(in->liveSlot, 16);
        ring->setObjectName(QStringLiteral("loadingRing"));
        in->liveSlot->addWidget(ring);
        in->liveProblem = new QLabel(in->liveSlot);
        in->liveProblem->setObjectName(QStringLiteral("loadFailed"));
        in->liveProblem->setProperty("role", "error");
        in->liveProblem->setWordWrap(true);
        in->liveSlot->addWidget(in->liveProblem);
        // The slot takes the drop-down's place; the layout hands back the
        // drop-down's item, which is ours to free.
        delete layout->replaceWidget(in->combo, in->liveSlot);
        // After the swap, not before: a stacked widget takes a widget out of the layout it is in,
        // and replaceWidget() would then find nothing to replace. The drop-down becomes the third
        // page, kLiveChoice.
        in->liveSlot->addWidget(in->combo);
    }
    if (!problem.isEmpty()) {
        in->liveProblem->setText(problem);
        in->liveSlot->setCurrentIndex(kLiveProblem);
    } else {
        in->liveSlot->setCurrentIndex(loading ? kLiveLoading : kLiveChoice);
    }
    // The slot is as tall as what it shows: a ring or a line of text, not the drop-down.
    for (int i = 0; i < in->liveSlot->count(); ++i)
        in->liveSlot->widget(i)->setSizePolicy(QSizePolicy::Preferred,
                                               i == in->liveSlot->currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored);
    in->liveSlot->adjustSize();
}

// Runs for each change of the source and from retranslate(). A failure is shown before anything
// else; the ring only when there are no items, so a reload that still has some keeps the drop-down
// up. Both early returns leave the items and the value untouched.
void FormFieldGrid::showLive(Input& in)
{
    const FormChoiceState state = in.field.live.read(container_, S::of(this));
    if (state.problem) {
        in.liveProblem->setText(*state.problem);
        in.liveSlot->setCurrentIndex(kLiveProblem);
        return;
    }
    if (state.loading && state.items.empty()) {
        in.liveSlot->setCurrentIndex(kLiveLoading);
        return;
    }
    // If 7 was chosen and the new list lacks it, the drop-down shows nothing but `kept` holds 7;
    // the field still reads 7, and a later list with 7 selects it again.
    const QJsonValue current = valueOf(in);
    in.loaded = state.items;
    in.hasLoaded = true;
    fillChoices(in);
    setValueOf(in, current);
    in.liveSlot->setCurrentIndex(kLiveChoice);
    refreshHelp();
}

void FormFieldGrid::fillChoices(Input& in)
{
    const S& s = S::of(this);
    const QJsonValue current = valueOf(in);
    // A duration's unit stays as it was chosen (or kept) across a refill.
    QJsonValue unit;
    // Here `current` is the amount; the unit is chosen in the very drop-down that is about to be
    // cleared, so it is saved on its own.
    if (in.field.kind == FormField::Kind::duration && in.combo)
        unit = in.combo->currentIndex() < 0 ? in.kept : QJsonValue::fromVariant(in.combo->currentData());
    FormChoiceItems items;
    for (const FormChoice& c : in.field.choices)
        items.emplace_back(c.value, c.label ? (s.*c.label)() : !c.text.isEmpty() ? c.text : c.value.toVariant().toString());
    items.insert(items.end(), in.loaded.begin(), in.loaded.end());
    if (in.combo) {
        // Clearing and adding move the current index; unblocked, each move would reach
        // fieldChanged() as if the user had chosen.
        const QSignalBlocker block(in.combo);
        in.combo->clear();
        for (const auto& [value, text] : items)
            in.combo->addItem(text, value.toVariant());
    } else if (in.list) {
        const QSignalBlocker block(in.list);
        in.list->clear();
        for (const auto& [value, text] : items) {
            auto* item = new QListWidgetItem(text, in.list);
            item->setData(Qt::UserRole, value.toVariant());
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(Qt::Unchecked);
        }
    }
    setValueOf(in, current);
    if (!unit.isNull() && !unit.isUndefined())
        setValue(in.field.unitKey, unit);
}

// Writes the texts anew; runs at construction, on a change of language and after a load. It also
// refills the choices, so it relies on fillChoices() to leave the values as they are.
void FormFieldGrid::retranslate()
{
    const S& s = S::of(this);
    for (const auto& owned : inputs_) {
        Input& in = *owned;
        const FormField& f = in.field;
        const QString label = (f.label ? (s.*f.label)() : QString()) + (f.starred ? QStringLiteral("*") : QString());
        in.label->setText(label);
        const QString placeholder = f.placeholder ? (s.*f.placeholder)() : f.placeholderText;
        if (in.line)
            in.line->setPlaceholderText(placeholder);
        if (in.multi)
            in.multi->setPlaceholderText(placeholder);
        if (in.search)
            in.search->setPlaceholderText(placeholder);
        if (in.toggle)
            in.toggle->setText(label);
        if (in.unitLabel)
            in.unitLabel->setText(f.unitLabel ? (s.*f.unitLabel)() : QString());
        for (size_t i = 0; i < in.buttons.size() && i < f.choices.size(); ++i) {
            const FormChoice& c = f.choices[i];
            in.buttons[i]->setText(c.label ? (s.*c.label)() : c.value.toString());
        }
        if (in.failed) {
            in.failed->setText(f.loadFailed ? (s.*f.loadFailed)() : QString());
            in.failed->setVisible(in.loadFailed);
            in.widget->setVisible(!in.loadFailed);
        }
        if (in.combo || in.list) {
            fillChoices(in);
            if (in.combo)
                in.combo->setPlaceholderText(f.kind == FormField::Kind::duration
                                                 ? (f.unitPlaceholder ? (s.*f.unitPlaceholder)() : QString())
                                                 : placeholder);
        }
        if (in.liveSlot && in.hasLoaded && in.field.live.read)
            showLive(in);
        // A message shown stays, in the new language.
        if (!errorText(f.key).isEmpty()) {
            // The rule is run again for its new wording. A text box shows its own message, so it
            // validates itself; elsewhere only the text changes, and it becomes empty if the value
            // has been put right meanwhile.
            const std::optional<QString> failure = failureOf(in, values());
            if (in.box)
                in.box->validate();
            else
                in.error->setText(failure.value_or(QString()));
        }
    }
    refreshHelp();
}

void FormFieldGrid::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
    QWidget::changeEvent(event);
}

// Reads a field whether it is shown or not. Text kinds give their text unparsed, so an empty
// number is "" and not null.
QJsonValue FormFieldGrid::valueOf(const Input& in) const
{
    const auto chosen = [&in] {
        return in.combo->currentIndex() < 0 ? in.kept : QJsonValue::fromVariant(in.combo->currentData());
    };
    switch (in.field.kind) {
    case FormField::Kind::text:
    case FormField::Kind::number:
    case FormField::Kind::duration:
        return in.line->text();
    case FormField::Kind::multiline:
        return in.multi->toPlainText();
    case FormField::Kind::choice:
    case FormField::Kind::parentChoice:
        return chosen();
    case FormField::Kind::multiChoice: {
        // Until its list comes the record's own values stand.
        if (in.field.load && !in.hasLoaded)
            return in.kept.isArray() ? in.kept : QJsonValue(QJsonArray());
        // Goes through the rows, so the values come in the list's order, not in the order they
        // were ticked.
        QJsonArray picked;
        for (int i = 0; i < in.list->count(); ++i)
            if (in.list->item(i)->checkState() == Qt::Checked)
                picked.append(QJsonValue::fromVariant(in.list->item(i)->data(Qt::UserRole)));
        return picked;
    }
    case FormField::Kind::date:
        if (in.picker)
            return in.picker->value().isValid() ? QJsonValue(in.picker->value().date().toString(QStringLiteral("yyyy-MM-dd")))
                                                : QJsonValue();
        return in.date->date() == kFormNoDate ? QJsonValue() : QJsonValue(in.date->date().toString(QStringLiteral("yyyy-MM-dd")));
    case FormField::Kind::time:
        if (in.timeUnset)
            return QJsonValue();
        return in.time->time().toString(QStringLiteral("HH:mm"));
    case FormField::Kind::toggle:
        return in.toggle->isChecked();
    case FormField::Kind::toggles:
        return in.picked;
    }
    return {};
}

// Hidden fields are included. A duration adds two entries: 12 months gives "12" under its `key`
// and the unit's value under its `unitKey`. With equal keys the later field's value stays.
QJsonObject FormFieldGrid::values() const
{
    QJsonObject out;
    for (const auto& in : inputs_) {
        out.insert(in->field.key, valueOf(*in));
        if (in->field.kind == FormField::Kind::duration) {
            const QJsonValue unit = in->combo->currentIndex() < 0 ? in->kept
                                                                   : QJsonValue::fromVariant(in->combo->currentData());
            out.insert(in->field.unitKey, unit);
        }
    }
    return out;
}

QJsonValue FormFieldGrid::value(const QString& key) const { return values().value(key); }

// Writes every field, so a key left out clears its field. The order is the declared one, and it
// matters with `clearsWhenOff`: a toggle going from on to off empties its fields at once, so a
// field declared after it still gets its given value, while one declared before it ends up empty.
void FormFieldGrid::setValues(const QJsonObject& values)
{
    for (const auto& in : inputs_) {
        setValueOf(*in, values.value(in->field.key));
        if (in->field.kind == FormField::Kind::duration)
            setValue(in->field.unitKey, values.value(in->field.unitKey));
    }
    refreshHelp();
}

void FormFieldGrid::setValue(const QString& key, const QJsonValue& given)
{
    // A key absent from the values given reads as null.
    const QJsonValue value = given.isUndefined() ? QJsonValue() : given;
    Input* in = find(key);
    if (!in)
        return;
    // The unit has no Input of its own: for a duration, `kept` holds the unit, and the amount
    // lives in the text box.
    if (in->field.kind == FormField::Kind::duration && key == in->field.unitKey) {
        const int found = in->combo->findData(value.toVariant());
        in->combo->setCurrentIndex(found);
        in->kept = found < 0 ? value : QJsonValue();
        refreshShown();
        return;
    }
    setValueOf(*in, value);
}

// A change made here can reach fieldChanged() through the widget's signal, so valueChanged does
// not prove that the user did something. Times and toggle buttons are set silently.
void FormFieldGrid::setValueOf(Input& in, const QJsonValue& given)
{
    const QJsonValue value = given.isUndefined() ? QJsonValue() : given;
    const QString text = form_fields::textOf(value);
    switch (in.field.kind) {
    case FormField::Kind::text:
    case FormField::Kind::number:
    case FormField::Kind::multiline:
    case FormField::Kind::duration:
        in.box->setText(text);
        break;
    case FormField::Kind::choice:
    case FormField::Kind::parentChoice: {
        // Compared as JSON, where the text "3" and the number 3 differ: a record must give its
        // value in the type the choices use. Of equal items the last is selected. Without a match
        // the index goes to -1 and `kept` takes the value.
        int found = -1;
        for (int i = 0; i < in.combo->count(); ++i)
            if (QJsonValue::fromVariant(in.combo->itemData(i)) == value)
                found = i;
        in.combo->setCurrentIndex(found);
        in.kept = found < 0 ? value : QJsonValue();
        break;
    }
    case FormField::Kind::multiChoice: {
        in.kept = value;
        const QJsonArray picked = value.toArray();
        for (int i = 0; i < in.list->count(); ++i)
            in.list->item(i)->setCheckState(
                picked.contains(QJsonValue::fromVariant(in.list->item(i)->data(Qt::UserRole))) ? Qt::Checked : Qt::Unchecked);
        break;
    }
    case FormField::Kind::date: {
        // The first ten characters are the day, so "2024-03-05T10:20:00" reads as 2024-03-05. A
        // text that is no date clears the field.
        const QDate day = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
        if (in.picker)
            in.picker->setValue(day.isValid() ? QDateTime(day, QTime(0, 0)) : QDateTime());
        else
            in.date->setDate(day.isValid() ? day : kFormNoDate);
        break;
    }
    case FormField::Kind::time: {
        // Takes hours and minutes only: "08:30:00" becomes 08:30.
        const QTime at = QTime::fromString(text.left(5), QStringLiteral("HH:mm"));
        in.settingTime = true;
        // Without `optional` a missing time cannot stay blank: it becomes 00:00 and is read back
        // as such.
        in.timeUnset = in.field.optional && !at.isValid();
        in.time->setSpecialValueText(in.timeUnset ? QStringLiteral(" ") : QString());
        in.time->setTime(at.isValid() ? at : QTime(0, 0));
        in.settingTime = false;
        break;
    }
    case FormField::Kind::toggle:
        // toBool() is true for JSON true alone; 1 or "true" leaves the switch off.
        in.toggle->setChecked(value.toBool());
        break;
    case FormField::Kind::toggles:
        // Codes without a button stay in the list and go back as they came.
        in.picked = value.toArray();
        for (size_t i = 0; i < in.buttons.size() && i < in.field.choices.size(); ++i) {
            // Unblocked, each button that changes would report it on its own. The blocked handler
            // also sets the accent, so that is done by hand below.
            const QSignalBlocker block(in.buttons[i]);
            in.buttons[i]->setChecked(in.picked.contains(in.field.choices[i].value));
            markFormToggle(in.buttons[i], in.buttons[i]->isChecked());
        }
        break;
    }
    // Values set without a signal need this call, since a condition may depend on them.
    refreshShown();
}

// A cell hidden by its condition passes. `required` comes first, so `check` sees a blank value
// only in fields that may stay blank, and has to cope with it there. isHidden() is about the cell
// itself, so the rules also hold before the form is on screen.
std::optional<QString> FormFieldGrid::failureOf(const Input& in, const QJsonObject& values) const
{
    if (in.cell->isHidden())
        return std::nullopt;
    const S& s = S::of(this);
    const QJsonValue value = values.value(in.field.key);
    if (in.field.required && form_fields::isBlank(value))
        return (s.*in.field.required)();
    if (in.field.check)
        return in.field.check(s, value, values);
    return std::nullopt;
}

// Goes through all fields without stopping, so that every message appears at once, and returns the
// key of the first failing one in declared order.
std::optional<QString> FormFieldGrid::validate()
{
    const QJsonObject current = values();
    std::optional<QString> first;
    for (const auto& in : inputs_) {
        bool failed = false;
        if (in->box) {
            failed = !in->box->validate();
            // The style sheet draws an invalid box's underline in red once it reads the property again.
            in->widget->style()->unpolish(in->widget);
            in->widget->style()->polish(in->widget);
        } else {
            const std::optional<QString> failure = failureOf(*in, current);
            in->error->setText(failure.value_or(QString()));
            in->error->setVisible(failure.has_value());
            failed = failure.has_value();
        }
        if (failed && !first)
            first = in->field.key;
    }
    return first;
}

// The order counts: dependent fields are emptied first, then the cells and help lines follow, so
// that whoever hears valueChanged finds the form settled. Emptying a field can set off a
// fieldChanged() of its own, nested in this one. A duration's unit is announced under the amount's
// key.
void FormFieldGrid::fieldChanged(const Input& in)
{
    if (in.toggle && !in.toggle->isChecked())
        for (const QString& key : in.field.clearsWhenOff)
            setValue(key, QJsonValue());
    refreshShown();
    refreshHelp();
    Q_EMIT valueChanged(in.field.key);
}

void FormFieldGrid::refreshHelp()
{
    const QJsonObject current = values();
    for (const auto& in : inputs_)
        if (in->help)
            in->help->setText(in->field.help(container_, S::of(this), current));
}

// All conditions are judged on one reading of the values, and hidden fields count with the values
// they keep, so hiding one cell does not change the outcome for another. shownChanged is emitted
// once at the end, and only if a cell changed.
void FormFieldGrid::refreshShown()
{
    if (!hasConditions_)
        return;
    const QJsonObject current = values();
    bool changed = false;
    for (const auto& in : inputs_) {
        if (!in->field.shownWhen)
            continue;
        const bool show = in->field.shownWhen(current);
        if (in->cell->isHidden() == show) {
            in->cell->setVisible(show);
            changed = true;
        }
    }
    if (changed)
        Q_EMIT shownChanged();
}

// Text inputs turn read-only, so their text can still be selected; the other kinds are disabled
// whole, a set of buttons or a searchable list through its container.
void FormFieldGrid::setSaving(bool saving)
{
    for (const auto& in : inputs_) {
        if (in->line)
            in->line->setReadOnly(saving);
        else if (in->multi)
            in->multi->setReadOnly(saving);
        else
            in->widget->setEnabled(!saving);
        // The unit's drop-down is not the field's `widget`, so it is switched separately.
        if (in->field.kind == FormField::Kind::duration)
            in->combo->setEnabled(!saving);
    }
}

#include "moc_form_field_grid.cpp"
