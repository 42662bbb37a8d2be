#include "core/online_resource/online_form.h"

#include "core/connectivity/connectivity_service.h"
#include "core/keyboard/force_virtual_keyboard_provider.h"
#include "core/keyboard/virtual_keyboard_util.h"
#include "core/logging/logger.h"
#include "core/online_resource/online_service.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/form_frame.h"
#include "core/widgets/info_bar.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/virtual_keyboard_focus.h"
#include "generated/l10n/s.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimeEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The date picker's minimum stands for "no date".
const QDate kNoDate(1900, 1, 1);

// A toggle that is on is drawn as the accent button, so the days picked stand out.
void markPicked(QPushButton* button, bool on)
{
    if (button->property("accent").toBool() == on)
        return;
    button->setProperty("accent", on);
    button->style()->unpolish(button);
    button->style()->polish(button);
}

QString failureMessage(const std::exception& e)
{
    if (const auto* app = dynamic_cast<const AppException*>(&e))
        return app->message();
    return QString::fromUtf8(e.what());
}
} // namespace

struct OnlineFormDialog::Input {
    OnlineField field;
    QLabel* label = nullptr;
    QWidget* widget = nullptr;
    QLineEdit* line = nullptr;
    QPlainTextEdit* multi = nullptr;
    QComboBox* combo = nullptr;
    QLineEdit* search = nullptr;
    QListWidget* list = nullptr;
    QDateEdit* date = nullptr;
    QTimeEdit* time = nullptr;
    bool timeUnset = false; // an optional time not picked: drawn blank, read as null
    bool settingTime = false;
    QCheckBox* toggle = nullptr;
    std::vector<QPushButton*> buttons; // toggles, one per choice
    QJsonArray picked;                 // toggles: the codes on, in the order they were switched on
    QWidget* cell = nullptr;
    QLabel* failed = nullptr; // the choices could not be read
    bool loadFailed = false;
    OnlineChoiceItems loaded;
    bool hasLoaded = false;
    // A value the choices do not hold, sent back unless another is chosen.
    QJsonValue kept;
};

OnlineFormDialog::OnlineFormDialog(ProviderContainer& container, OnlineFormSpec spec, QWidget* parent)
    : QDialog(parent), container_(container), spec_(std::move(spec))
{
    setObjectName(spec_.objectName);
    build();
    for (const auto& input : inputs_)
        setValue(input->field.key, spec_.values.value(input->field.key));
    retranslate();
    // Asked for once the form stands with its values: choices that come at
    // once (an answer at hand) find their input and keep its value.
    for (const auto& input : inputs_)
        loadChoices(*input);
    ProviderContainer* c = &container_;
    new VirtualKeyboardFocus(this, [c] {
        return keyboardWanted(c->read(isTouchModeProvider).state(), c->read(forceVirtualKeyboardProvider).state());
    });
    fitToScreen(this);
}

OnlineFormDialog::~OnlineFormDialog() { *alive_ = false; }

void OnlineFormDialog::build()
{
    setMaximumWidth(spec_.maxWidth);
    setMinimumWidth(std::min(spec_.maxWidth, 420));
    const FormTop top = addFormTop(this);
    QBoxLayout* column = top.column;
    title_ = top.title;
    errorBar_ = top.error.bar;
    error_ = top.error.text;
    errorClose_ = top.error.close;
    connect(errorClose_, &QToolButton::clicked, errorBar_, &QWidget::hide);

    grid_ = new QGridLayout();
    grid_->setHorizontalSpacing(12);
    grid_->setVerticalSpacing(4);
    column->addLayout(grid_);
    int row = 0;
    int col = 0;
    for (const OnlineField& field : spec_.fields) {
        auto input = std::make_unique<Input>();
        input->field = field;
        input->label = new QLabel(this);
        input->label->setObjectName(QStringLiteral("fieldLabel"));
        // A long label wraps rather than being cut; held at the bottom of its
        // cell so that two half-width boxes side by side stay level.
        input->label->setWordWrap(true);
        input->label->setAlignment(Qt::AlignLeading | Qt::AlignBottom);
        auto* cell = new QWidget(this);
        auto* cellLayout = new QVBoxLayout(cell);
        cellLayout->setContentsMargins(0, 0, 0, 6);
        cellLayout->setSpacing(4);
        cellLayout->addWidget(input->label);
        switch (field.kind) {
        case OnlineField::Kind::text:
        case OnlineField::Kind::number:
            input->line = new QLineEdit(cell);
            if (field.kind == OnlineField::Kind::number) {
                input->line->setValidator(new QRegularExpressionValidator(QRegularExpression(field.pattern), input->line));
                input->line->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
            }
            input->widget = input->line;
            break;
        case OnlineField::Kind::multiline:
            input->multi = new QPlainTextEdit(cell);
            input->multi->setTabChangesFocus(true);
            input->multi->setMaximumHeight(110);
            input->widget = input->multi;
            break;
        case OnlineField::Kind::choice:
            input->combo = new QComboBox(cell);
            input->widget = input->combo;
            break;
        case OnlineField::Kind::multiChoice: {
            auto* box = new QWidget(cell);
            auto* boxLayout = new QVBoxLayout(box);
            boxLayout->setContentsMargins(0, 0, 0, 0);
            input->search = new QLineEdit(box);
            input->search->setClearButtonEnabled(true);
            input->list = new QListWidget(box);
            input->list->setMaximumHeight(150);
            boxLayout->addWidget(input->search);
            boxLayout->addWidget(input->list);
            QListWidget* list = input->list;
            connect(input->search, &QLineEdit::textChanged, list, [list](const QString& text) {
                for (int i = 0; i < list->count(); ++i)
                    list->item(i)->setHidden(!list->item(i)->text().contains(text.trimmed(), Qt::CaseInsensitive));
            });
            input->widget = box;
            break;
        }
        case OnlineField::Kind::date:
            input->date = new QDateEdit(cell);
            input->date->setCalendarPopup(true);
            input->date->setMinimumDate(kNoDate);
            input->date->setSpecialValueText(QStringLiteral(" "));
            input->date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
            input->widget = input->date;
            break;
        case OnlineField::Kind::time:
        {
            input->time = new QTimeEdit(cell);
            input->time->setDisplayFormat(field.display.isEmpty() ? QStringLiteral("HH:mm") : field.display);
            input->widget = input->time;
            if (field.optional) {
                // Unset, the picker stands at midnight drawn blank; the first
                // step the user takes sets it.
                Input* in = input.get();
                connect(input->time, &QTimeEdit::timeChanged, this, [in] {
                    if (in->settingTime || !in->timeUnset)
                        return;
                    in->timeUnset = false;
                    in->time->setSpecialValueText(QString());
                });
            }
            break;
        }
        case OnlineField::Kind::toggles: {
            // Four to a row: a week of day names fits a form's width in every language.
            auto* box = new QWidget(cell);
            auto* rows = new QGridLayout(box);
            rows->setContentsMargins(0, 0, 0, 0);
            rows->setSpacing(6);
            Input* in = input.get();
            for (const OnlineChoice& c : field.choices) {
                auto* button = new QPushButton(box);
                button->setCheckable(true);
                button->setObjectName(c.value.toString());
                const int at = int(in->buttons.size());
                rows->addWidget(button, at / 4, at % 4);
                in->buttons.push_back(button);
                const QJsonValue code = c.value;
                connect(button, &QPushButton::toggled, this, [this, in, code, button](bool on) {
                    markPicked(button, on);
                    const qsizetype at = in->picked.toVariantList().indexOf(code.toVariant());
                    if (on && at < 0)
                        in->picked.append(code);
                    else if (!on && at >= 0)
                        in->picked.removeAt(at);
                    fieldChanged(*in);
                });
            }
            input->widget = box;
            break;
        }
        case OnlineField::Kind::toggle:
            input->toggle = new QCheckBox(cell);
            input->widget = input->toggle;
            input->label->hide(); // the switch carries its own text
            break;
        }
        input->widget->setObjectName(field.key);
        cellLayout->addWidget(input->widget);
        input->cell = cell;
        if (field.loadFailed) {
            input->failed = new QLabel(cell);
            input->failed->setObjectName(QStringLiteral("loadFailed"));
            input->failed->hide();
            cellLayout->addWidget(input->failed);
        }
        {
            Input* in = input.get();
            if (input->combo)
                connect(input->combo, &QComboBox::currentIndexChanged, this, [this, in] { fieldChanged(*in); });
            if (input->toggle)
                connect(input->toggle, &QCheckBox::toggled, this, [this, in] { fieldChanged(*in); });
        }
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
    column->addStretch(1);

    const FormButtons buttons = addFormButtons(this, column);
    cancel_ = buttons.cancel;
    save_ = buttons.submit;
    ring_ = buttons.ring;
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(save_, &QPushButton::clicked, this, [this] { submit(); });
}

void OnlineFormDialog::loadChoices(Input& input)
{
    if (!input.field.load)
        return;
    QPointer<OnlineFormDialog> self(this);
    const QString key = input.field.key;
    [](QPointer<OnlineFormDialog> self, OnlineChoiceLoader load, ProviderContainer* c, QString key) -> QCoro::Task<void> {
        OnlineChoiceItems items;
        bool failed = false;
        try {
            items = co_await load(*c);
        } catch (const std::exception& e) {
            logger().warning(QStringLiteral("[OnlineForm] The choices of %1 could not be read: %2")
                                 .arg(key, QString::fromUtf8(e.what())));
            failed = true;
        }
        if (!self)
            co_return;
        for (const auto& in : self->inputs_) {
            if (in->field.key != key)
                continue;
            const QJsonValue current = self->valueOf(*in);
            in->loaded = std::move(items);
            in->hasLoaded = true;
            in->loadFailed = failed;
            self->retranslate();
            self->setValue(key, current);
        }
    }(self, input.field.load, &container_, key);
}

QWidget* OnlineFormDialog::input(const QString& key) const
{
    for (const auto& in : inputs_)
        if (in->field.key == key)
            return in->widget;
    return nullptr;
}

namespace {
// The choices of a field in the language at `place`.
OnlineChoiceItems choiceItemsOf(const OnlineField& field, const OnlineChoiceItems& loaded, const S& s)
{
    OnlineChoiceItems items;
    for (const OnlineChoice& c : field.choices)
        items.emplace_back(c.value, c.label ? (s.*c.label)() : c.value.toVariant().toString());
    items.insert(items.end(), loaded.begin(), loaded.end());
    return items;
}
} // namespace

void OnlineFormDialog::retranslate()
{
    const S& s = S::of(this);
    setWindowTitle(spec_.title ? (s.*spec_.title)() : QString());
    title_->setText(windowTitle());
    cancel_->setText(s.common_cancel());
    if (!saving_)
        save_->setText(spec_.button ? (s.*spec_.button)() : s.common_saveChanges());
    for (const auto& in : inputs_) {
        const QString label = in->field.label ? (s.*in->field.label)() : QString();
        in->label->setText(label);
        const QString placeholder = in->field.placeholder ? (s.*in->field.placeholder)() : QString();
        if (in->line)
            in->line->setPlaceholderText(placeholder);
        if (in->multi)
            in->multi->setPlaceholderText(placeholder);
        if (in->search)
            in->search->setPlaceholderText(placeholder);
        if (in->toggle)
            in->toggle->setText(label);
        for (size_t i = 0; i < in->buttons.size() && i < in->field.choices.size(); ++i) {
            const OnlineChoice& c = in->field.choices[i];
            in->buttons[i]->setText(c.label ? (s.*c.label)() : c.value.toString());
        }
        if (in->failed) {
            in->failed->setText(in->field.loadFailed ? (s.*in->field.loadFailed)() : QString());
            in->failed->setVisible(in->loadFailed);
            in->widget->setVisible(!in->loadFailed);
        }
        if (in->combo || in->list) {
            const QJsonValue current = valueOf(*in);
            const OnlineChoiceItems items = choiceItemsOf(in->field, in->loaded, s);
            if (in->combo) {
                const QSignalBlocker block(in->combo);
                in->combo->clear();
                for (const auto& [value, text] : items)
                    in->combo->addItem(text, value.toVariant());
                in->combo->setPlaceholderText(placeholder);
            } else {
                in->list->clear();
                for (const auto& [value, text] : items) {
                    auto* item = new QListWidgetItem(text, in->list);
                    item->setData(Qt::UserRole, value.toVariant());
                    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
                    item->setCheckState(Qt::Unchecked);
                }
            }
            setValue(in->field.key, current);
        }
    }
}

void OnlineFormDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::LocaleChange)
        retranslate();
    QDialog::changeEvent(event);
}

QJsonValue OnlineFormDialog::valueOf(const Input& in) const
{
    switch (in.field.kind) {
    case OnlineField::Kind::text:
    case OnlineField::Kind::number:
        return in.line->text();
    case OnlineField::Kind::multiline:
        return in.multi->toPlainText();
    case OnlineField::Kind::choice:
        return in.combo->currentIndex() < 0 ? in.kept : QJsonValue::fromVariant(in.combo->currentData());
    case OnlineField::Kind::multiChoice: {
        QJsonArray chosen;
        for (int i = 0; i < in.list->count(); ++i)
            if (in.list->item(i)->checkState() == Qt::Checked)
                chosen.append(QJsonValue::fromVariant(in.list->item(i)->data(Qt::UserRole)));
        return chosen;
    }
    case OnlineField::Kind::date:
        return in.date->date() == kNoDate ? QJsonValue() : QJsonValue(in.date->date().toString(QStringLiteral("yyyy-MM-dd")));
    case OnlineField::Kind::time:
        if (in.timeUnset)
            return QJsonValue();
        return in.time->time().toString(QStringLiteral("HH:mm"));
    case OnlineField::Kind::toggle:
        return in.toggle->isChecked();
    case OnlineField::Kind::toggles:
        return in.picked;
    }
    return {};
}

QJsonObject OnlineFormDialog::values() const
{
    QJsonObject out;
    for (const auto& in : inputs_)
        out.insert(in->field.key, valueOf(*in));
    return out;
}

void OnlineFormDialog::setValue(const QString& key, const QJsonValue& value)
{
    for (const auto& owned : inputs_) {
        Input& in = *owned;
        if (in.field.key != key)
            continue;
        const QString text = value.isString() ? value.toString()
                             : value.isDouble() ? QString::number(value.toDouble(), 'g', 15)
                                                : QString();
        switch (in.field.kind) {
        case OnlineField::Kind::text:
        case OnlineField::Kind::number:
            in.line->setText(text);
            break;
        case OnlineField::Kind::multiline:
            in.multi->setPlainText(text);
            break;
        case OnlineField::Kind::choice: {
            int found = -1;
            for (int i = 0; i < in.combo->count(); ++i)
                if (QJsonValue::fromVariant(in.combo->itemData(i)) == value)
                    found = i;
            in.combo->setCurrentIndex(found);
            in.kept = found < 0 ? value : QJsonValue();
            break;
        }
        case OnlineField::Kind::multiChoice: {
            const QJsonArray chosen = value.toArray();
            for (int i = 0; i < in.list->count(); ++i)
                in.list->item(i)->setCheckState(
                    chosen.contains(QJsonValue::fromVariant(in.list->item(i)->data(Qt::UserRole))) ? Qt::Checked : Qt::Unchecked);
            break;
        }
        case OnlineField::Kind::date: {
            const QDate day = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
            in.date->setDate(day.isValid() ? day : kNoDate);
            break;
        }
        case OnlineField::Kind::time: {
            const QTime at = QTime::fromString(text.left(5), QStringLiteral("HH:mm"));
            in.settingTime = true;
            in.timeUnset = in.field.optional && !at.isValid();
            in.time->setSpecialValueText(in.timeUnset ? QStringLiteral(" ") : QString());
            in.time->setTime(at.isValid() ? at : QTime(0, 0));
            in.settingTime = false;
            break;
        }
        case OnlineField::Kind::toggle:
            in.toggle->setChecked(value.toBool());
            break;
        case OnlineField::Kind::toggles: {
            // Codes without a button stay in the list and go back as they came.
            in.picked = value.toArray();
            for (size_t i = 0; i < in.buttons.size() && i < in.field.choices.size(); ++i) {
                const QSignalBlocker block(in.buttons[i]);
                in.buttons[i]->setChecked(in.picked.contains(in.field.choices[i].value));
                markPicked(in.buttons[i], in.buttons[i]->isChecked());
            }
            break;
        }
        }
        refreshShown();
    }
}

void OnlineFormDialog::fieldChanged(const Input& input)
{
    if (input.toggle && !input.toggle->isChecked())
        for (const QString& key : input.field.clearsWhenOff)
            setValue(key, QJsonValue());
    refreshShown();
}

void OnlineFormDialog::refreshShown()
{
    bool any = false;
    for (const auto& in : inputs_)
        any = any || bool(in->field.shownWhen);
    if (!any)
        return;
    const QJsonObject current = values();
    bool changed = false;
    for (const auto& in : inputs_) {
        if (!in->field.shownWhen || !in->cell)
            continue;
        const bool show = in->field.shownWhen(current);
        if (in->cell->isHidden() == show) {
            in->cell->setVisible(show);
            changed = true;
        }
    }
    if (changed && isVisible())
        adjustSize();
}

QString OnlineFormDialog::errorText() const { return errorBar_->isHidden() ? QString() : error_->text(); }

void OnlineFormDialog::showError(const QString& text)
{
    error_->setText(text);
    errorBar_->setVisible(!text.isEmpty());
}

void OnlineFormDialog::setSaving(bool saving)
{
    saving_ = saving;
    for (const auto& in : inputs_) {
        if (in->line)
            in->line->setReadOnly(saving);
        else if (in->multi)
            in->multi->setReadOnly(saving);
        else
            in->widget->setEnabled(!saving);
    }
    FormButtons{cancel_, save_, ring_}.setBusy(saving, save_->text());
    if (!saving)
        retranslate();
}

QCoro::Task<void> OnlineFormDialog::submit()
{
    if (saving_)
        co_return;
    showError(QString());
    // Taking the focus away closes the on-screen keyboard first.
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    const QJsonObject current = values();
    const S& s = S::of(this);
    if (spec_.refusal) {
        if (const std::optional<QString> refused = spec_.refusal(s, current)) {
            showError(*refused);
            Q_EMIT submitEnded();
            co_return;
        }
    }
    setSaving(true);
    ++sends_;
    const std::shared_ptr<bool> alive = alive_;
    QJsonObject body = spec_.body ? spec_.body(current) : current;
    std::optional<QString> failure;
    bool lost = false;
    try {
        QCoro::Task<void> saving = spec_.save(std::move(body));
        co_await saving;
    } catch (const LostAnswerError& e) {
        lost = true;
        failure = e.message();
    } catch (const std::exception& e) {
        failure = failureMessage(e);
    }
    if (!*alive)
        co_return;
    setSaving(false);
    if (lost) {
        logger().warning(QStringLiteral("[OnlineForm] %1: the answer was lost (%2); the list is read again.")
                             .arg(objectName(), *failure));
        done(kMaybeSaved);
    } else if (failure) {
        logger().error(QStringLiteral("[OnlineForm] Error saving %1: %2").arg(objectName(), *failure));
        showError(*failure);
    } else {
        QPointer<QWidget> page(parentWidget());
        const QString message = spec_.saved ? (s.*spec_.saved)() : QString();
        accept();
        if (page)
            showInfoBar(page, s.common_success(), message, InfoBarSeverity::success);
    }
    Q_EMIT submitEnded();
}

#include "moc_online_form.cpp"
