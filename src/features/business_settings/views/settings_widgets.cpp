/*
 * Builds the parts that the settings tabs are made of: a number box, the scrolling column of a
 * tab, and helpers that fill text and selection boxes without disturbing the user. The number box
 * keeps its last settled number in last_; typing leaves that alone until report() or step()
 * settles a new one and emits it, while setValue() brings one in without emitting. The column
 * takes its controls from top to bottom in the order they are added. Writes into a box block its
 * signals, so that a refresh is not taken for an edit.
 */
#include "features/business_settings/views/settings_widgets.h"

#include "core/widgets/font_scale.h"
#include "core/keyboard/force_virtual_keyboard_provider.h"
#include "core/keyboard/virtual_keyboard_util.h"
#include "core/connectivity/connectivity_service.h"
#include "core/providers/provider_container.h"
#include "core/widgets/virtual_keyboard_focus.h"
#include "features/business_settings/providers/business_settings_providers.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QJsonValue>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

// The buttons, the arrow and page keys and the wheel all end in step(); leaving the box ends in
// report(). The two buttons take no focus, so clicking one leaves the focus where it is.
SettingsNumberBox::SettingsNumberBox(bool integer, double minimum, std::optional<double> maximum, QWidget* parent)
    : QWidget(parent), integer_(integer), minimum_(minimum), maximum_(maximum)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    edit_ = new QLineEdit(this);
    edit_->setClearButtonEnabled(true);
    edit_->installEventFilter(this);
    row->addWidget(edit_, 1);
    up_ = new QToolButton(this);
    up_->setObjectName(QStringLiteral("stepUp"));
    up_->setText(QStringLiteral("▲"));
    up_->setFocusPolicy(Qt::NoFocus);
    down_ = new QToolButton(this);
    down_->setObjectName(QStringLiteral("stepDown"));
    down_->setText(QStringLiteral("▼"));
    down_->setFocusPolicy(Qt::NoFocus);
    row->addWidget(up_);
    row->addWidget(down_);
    setFocusProxy(edit_);
    connect(up_, &QToolButton::clicked, this, [this] { step(1); });
    connect(down_, &QToolButton::clicked, this, [this] { step(-1); });
    connect(edit_, &QLineEdit::editingFinished, this, &SettingsNumberBox::report);
    // An emptied box (its clear button, or every character deleted) is reported at once.
    connect(edit_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty())
            report();
    });
}

QString SettingsNumberBox::format(double value) const
{
    if (integer_)
        return QString::number(qint64(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

void SettingsNumberBox::setValue(std::optional<double> value)
{
    // Kept even while the box has focus, so that the next step, or the fallback from unreadable
    // text, starts from the newest value. Only the text waits.
    last_ = value;
    if (edit_->hasFocus())
        return;
    const QString text = value ? format(*value) : QString();
    if (edit_->text() != text) {
        // Setting an empty text would otherwise run the textChanged handler and report a value
        // that nobody entered.
        const QSignalBlocker block(edit_);
        edit_->setText(text);
    }
}

// Settles the typed text into a number, or none, and emits it. An integer box bounded by 0 and 100
// turns "12,9" into 12, "-3" into 0 and "250" into 100. "abc" brings back the last value, and if
// there was none the box is emptied.
void SettingsNumberBox::report()
{
    const QString text = edit_->text().trimmed();
    std::optional<double> value;
    if (!text.isEmpty()) {
        bool ok = false;
        double d = QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok || !std::isfinite(d)) {
            value = last_;
        } else {
            if (integer_)
                d = std::trunc(d);
            d = std::max(d, minimum_);
            if (maximum_)
                d = std::min(d, *maximum_);
            value = d;
        }
    }
    last_ = value;
    const QString shown = value ? format(*value) : QString();
    if (edit_->text() != shown) {
        // Without the block, replacing unreadable text by none would empty the box, and the
        // textChanged handler would call report() a second time.
        const QSignalBlocker block(edit_);
        edit_->setText(shown);
    }
    edit_->setModified(false);
    Q_EMIT reported(value);
}

// Counts from last_, an empty box from 0, and reports at once. With a maximum of 100, ten more
// than 95 gives 100. setValue() applies no bounds, so a number outside them is brought inside
// here.
void SettingsNumberBox::step(double by)
{
    double d = last_.value_or(0.0) + by;
    d = std::max(d, minimum_);
    if (maximum_)
        d = std::min(d, *maximum_);
    last_ = d;
    const QSignalBlocker block(edit_);
    edit_->setText(format(d));
    Q_EMIT reported(d);
}

// Returning true keeps a handled key or wheel turn from the line edit, which would otherwise act
// on it too.
bool SettingsNumberBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Up: step(1); return true;
        case Qt::Key_Down: step(-1); return true;
        case Qt::Key_PageUp: step(10); return true;
        case Qt::Key_PageDown: step(-10); return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter takes the value and the focus away.
            report();
            edit_->clearFocus();
            return true;
        default: break;
        }
    }
    // Without focus the wheel is not used here, so scrolling the tab with the pointer over a box
    // does not change its number.
    if (watched == edit_ && event->type() == QEvent::Wheel && edit_->hasFocus()) {
        step(static_cast<QWheelEvent*>(event)->angleDelta().y() > 0 ? 1 : -1);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// The container is held by reference and its address goes into the keyboard callback, so it must
// outlive the tab. The callback reads both providers each time it is called, so a changed mode
// counts without building the tab again. column_ is ready before the constructor of a derived tab
// adds its controls.
SettingsTabBase::SettingsTabBase(ProviderContainer& container, QWidget* parent) : QWidget(parent), container_(container)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* body = new QWidget(scroll);
    column_ = new QVBoxLayout(body);
    column_->setContentsMargins(24, 16, 24, 16);
    column_->setSpacing(16);
    column_->setAlignment(Qt::AlignTop);
    scroll->setWidget(body);
    outer->addWidget(scroll);
    ProviderContainer* c = &container_;
    new VirtualKeyboardFocus(this, [c] {
        return keyboardWanted(c->read(isTouchModeProvider).state(), c->read(forceVirtualKeyboardProvider).state());
    });
}

BusinessSettingsNotifier& SettingsTabBase::notifier() const { return container_.read(businessSettingsNotifierProvider); }

QLabel* SettingsTabBase::addHeading(const QString& text)
{
    auto* label = new QLabel(text, this);
    label->setProperty("role", QStringLiteral("subtitle"));
    QFont f = label->font();
    f = scaledFont(f, 1.2);
    f.setBold(true);
    label->setFont(f);
    column_->addWidget(label);
    return label;
}

// Only builds the box; the caller places it, for instance with addPair(). It does not track a line
// edit, so one shown through here needs its own trackEditing() call to carry the editing mark.
QWidget* SettingsTabBase::labelled(const QString& label, QWidget* control)
{
    auto* box = new QWidget(this);
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    auto* l = new QLabel(label, box);
    l->setBuddy(control);
    v->addWidget(l);
    v->addWidget(control);
    return box;
}

QWidget* SettingsTabBase::addLabelled(const QString& label, QWidget* control, QVBoxLayout* into)
{
    // A SettingsNumberBox is no QLineEdit and is passed over; it holds its text back itself in
    // setValue().
    if (auto* edit = qobject_cast<QLineEdit*>(control))
        settings_widgets::trackEditing(edit);
    QWidget* box = labelled(label, control);
    (into ? into : column_)->addWidget(box);
    return box;
}

QCheckBox* SettingsTabBase::addSwitch(const QString& label, QVBoxLayout* into)
{
    auto* box = new QCheckBox(settings_widgets::captionText(label), this);
    box->setProperty("switch", true);
    (into ? into : column_)->addWidget(box);
    return box;
}

void SettingsTabBase::addDivider(QVBoxLayout* into)
{
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    (into ? into : column_)->addWidget(line);
}

void SettingsTabBase::addPair(QWidget* left, QWidget* right)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    // Aligned at the bottom so that the controls stay level when one side is taller.
    row->addWidget(left, 1, Qt::AlignBottom);
    row->addWidget(right, 1, Qt::AlignBottom);
    column_->addLayout(row);
}

namespace settings_widgets {

// textEdited comes from the user's typing and not from setText(), so a refresh never sets the
// mark.
void trackEditing(QLineEdit* edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit] { edit->setProperty("editing", true); });
    QObject::connect(edit, &QLineEdit::editingFinished, edit, [edit] { edit->setProperty("editing", false); });
}

void setTextIfIdle(QLineEdit* edit, const QString& text)
{
    // A line edit can lose focus without editingFinished, when its window is deactivated or a
    // popup opens; the editing mark covers that gap. Equal text is left alone because setText()
    // would move the caret.
    if (edit->hasFocus() || edit->property("editing").toBool() || edit->text() == text)
        return;
    const QSignalBlocker block(edit);
    edit->setText(text);
}

void selectData(QComboBox* box, const QVariant& value)
{
    const int index = value.isValid() ? box->findData(value) : -1;
    if (box->currentIndex() != index) {
        const QSignalBlocker block(box);
        box->setCurrentIndex(index);
    }
}

// Null, true, false, lists and objects read as empty too; the number 2.50 reads as "2.5".
QString entryText(const QJsonObject& map, const QString& key)
{
    const QJsonValue v = map.value(key);
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    return QString();
}

// Meant to be applied once, to the raw text: a second pass would turn "&&" into "&&&&", which
// shows two signs.
QString captionText(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

} // namespace settings_widgets

#include "moc_settings_widgets.cpp"
