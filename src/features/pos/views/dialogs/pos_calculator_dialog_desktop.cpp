/*
 * Turns key presses into a calculator's display text and shows it in a dialog. Button clicks and
 * keyboard events meet in the dialog's press(), which hands the key to PosCalculator and then
 * copies its display into the label. The calculator works on text: input_ is the number being
 * typed, display_ is what is shown, and first_ and operator_ wait for "=". Text becomes a number
 * when an operator or "=" arrives. The widget keys_ holds the keyboard focus, and the on-screen
 * keyboard is shown or hidden as that focus comes and goes.
 */
#include "features/pos/views/dialogs/pos_calculator_dialog_desktop.h"

#include "generated/l10n/s.h"

#include "core/keyboard/virtual_keyboard_util.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/dialog_title.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

// --- the arithmetic ------------------------------------------------------------

QString PosCalculator::formatResult(double value)
{
    // Has to come first: infinity equals its own floor, so it would pass the whole-number test
    // below and be printed as "inf".
    if (!std::isfinite(value))
        return QStringLiteral("Error");
    if (value == std::floor(value)) {
        // Whole numbers beyond the 64-bit range keep their plain digits.
        if (std::fabs(value) < 9.2e18)
            return QString::number(qint64(value));
        return QString::number(value, 'f', 0);
    }
    // Two decimals are rounded in the text itself, and calculateResult() feeds that text into the
    // next sum: 1 / 3 shows "0.33", and times 3 then gives "0.99".
    QString text = QString::number(value, 'f', 2);
    // Matches a decimal part made of zeros alone, so "13.00" becomes "13" while "0.10" keeps both
    // its decimals.
    static const QRegularExpression zeros(QStringLiteral("\\.0+$"));
    text.remove(zeros);
    // A tiny negative value such as -0.001 is printed as "-0.00" and cut to "-0"; the sign is
    // dropped here.
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

void PosCalculator::press(const QString& key)
{
    if (key.size() == 1 && (key[0].isDigit() || key[0] == u'.') && key[0].unicode() < 128)
        numberInput(key[0]);
    else if (key == QLatin1String("+") || key == QLatin1String("-") || key == QLatin1String("*")
             || key == QLatin1String("/"))
        operatorInput(key);
    else if (key == QLatin1String("C"))
        clearAll();
    else if (key == QLatin1String("="))
        calculateResult();
    else if (key == QStringLiteral("⌫"))
        backspace();
}

void PosCalculator::numberInput(QChar c)
{
    // A second decimal point is ignored, so "1.5" followed by "." stays "1.5".
    if (c == u'.' && input_.contains(u'.'))
        return;
    // The lone "0" is a placeholder that the first digit replaces: "0" then "7" gives "7", not
    // "07". A point is appended instead, giving "0.".
    if (input_ == QLatin1String("0") && c != u'.')
        input_ = c;
    else
        input_ += c;
    display_ = input_;
}

void PosCalculator::operatorInput(const QString& op)
{
    if (display_ == QLatin1String("Error"))
        return;
    // Taken from display_, not input_, so a result just shown can be the first operand: after 2 +
    // 3 =, pressing "*" and 4 works out 5 * 4.
    first_ = display_.toDouble();
    operator_ = op;
    // display_ is left alone, so the first number stays visible until the next digit. Pressing "="
    // straight away uses this 0 as the second operand: 5 + = gives 5.
    input_ = QStringLiteral("0");
}

void PosCalculator::calculateResult()
{
    second_ = input_.toDouble();
    // Without a pending operator there is nothing to work out, so a second "=" leaves the display
    // as it is.
    if (operator_.isEmpty())
        return;
    double result = 0.0;
    if (operator_ == QLatin1String("+")) {
        result = first_ + second_;
    } else if (operator_ == QLatin1String("-")) {
        result = first_ - second_;
    } else if (operator_ == QLatin1String("*")) {
        result = first_ * second_;
    } else {
        if (second_ == 0.0) {
            display_ = QStringLiteral("Error");
            input_ = QStringLiteral("0");
            first_ = 0.0;
            return; // "/" stays pending
        }
        result = first_ / second_;
    }
    display_ = formatResult(result);
    // An overflow shows "Error" and starts again from 0, as a division by zero does.
    input_ = display_ == QLatin1String("Error") ? QStringLiteral("0") : display_;
    // The operation is used up, which is why a repeated "=" does not apply it again. The result
    // lives on in display_ and input_, so Backspace can edit it: 12 becomes 1.
    operator_.clear();
    first_ = 0.0;
}

void PosCalculator::backspace()
{
    // The last character gives way to "0" rather than to an empty text, so the display never goes
    // blank. Right after an operator input_ is already "0": 12 + then Backspace shows "0", while
    // first_ keeps the 12.
    if (input_.size() <= 1)
        input_ = QStringLiteral("0");
    else
        input_.chop(1);
    display_ = input_;
}

void PosCalculator::clearAll()
{
    display_ = QStringLiteral("0");
    input_ = QStringLiteral("0");
    first_ = 0.0;
    second_ = 0.0;
    operator_.clear();
}

// --- the dialog --------------------------------------------------------------------

namespace {

// The keys' colours: orange for clearing, green for "=", blue for operators.
QString keyStyle(const QString& key)
{
    QString background;
    if (key == QLatin1String("C") || key == QStringLiteral("⌫"))
        background = QStringLiteral("#E67E22");
    else if (key == QLatin1String("="))
        background = QStringLiteral("#2E9D4A");
    else if (key == QLatin1String("+") || key == QLatin1String("-") || key == QLatin1String("*")
             || key == QLatin1String("/"))
        background = QStringLiteral("#0078D4");
    // Digits and the point have no colour of their own and keep the ordinary button background.
    if (background.isEmpty())
        return QStringLiteral("QPushButton { font-weight: bold; font-size: 18px; min-height: 44px; }");
    return QStringLiteral("QPushButton { font-weight: bold; font-size: 18px; min-height: 44px; color: white; "
                          "background: %1; border: none; border-radius: 4px; } QPushButton:pressed { background: %1; "
                          "padding-top: 2px; }")
        .arg(background);
}

// Tapping the display gives the keyboard back to the keys.
class DisplayLabel : public QLabel
{
public:
    DisplayLabel(QWidget* keys, QWidget* parent) : QLabel(parent), keys_(keys) {}

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (!keys_->hasFocus())
            keys_->setFocus(Qt::MouseFocusReason);
        QLabel::mousePressEvent(event);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        updateText();
    }

public:
    // The way to change the text: a plain setText() would be overwritten from full_ at the next
    // resize.
    void setFull(const QString& text)
    {
        full_ = text;
        updateText();
    }
    const QString& full() const { return full_; }

private:
    void updateText()
    {
        const int room = std::max(0, contentsRect().width());
        // Shortening works on a copy, so a number cut to fit comes back whole when the label
        // grows. The base class is called by name because only the shortened text belongs there.
        QLabel::setText(fontMetrics().elidedText(full_, Qt::ElideRight, room));
    }
    QWidget* keys_;
    QString full_;
};

} // namespace

PosCalculatorDialogDesktop::PosCalculatorDialogDesktop(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("posCalculatorDialog"));
    setWindowTitle(S::of(this).posHeader_action_calculator());
    setMaximumWidth(320);
    setMinimumWidth(300);
    auto* column = new QVBoxLayout(this);

    auto* title = dialogTitleLabel(S::of(this).posHeader_action_calculator(), this);
    column->addWidget(title);

    keys_ = new QWidget(this);
    keys_->setObjectName(QStringLiteral("calculatorKeys"));
    keys_->setFocusPolicy(Qt::StrongFocus);
    // A plain QWidget does nothing with typed keys, so the dialog picks them up in eventFilter()
    // before keys_ sees them.
    keys_->installEventFilter(this);
    auto* keysColumn = new QVBoxLayout(keys_);
    keysColumn->setContentsMargins(0, 0, 0, 0);
    auto* displayLabel = new DisplayLabel(keys_, keys_);
    display_ = displayLabel;
    display_->setObjectName(QStringLiteral("calculatorDisplay"));
    // Numbers read left to right in every language.
    display_->setLayoutDirection(Qt::LeftToRight);
    display_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    display_->setMinimumHeight(56);
    display_->setStyleSheet(QStringLiteral("#calculatorDisplay { font-size: 28px; padding: 6px 12px; border-radius: 8px; "
                                           "background: palette(alternate-base); border: 1px solid palette(mid); }"));
    keysColumn->addWidget(display_);

    const QList<QStringList> rows{{QStringLiteral("C"), QStringLiteral("⌫"), QStringLiteral("/")},
                                  {QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"), QStringLiteral("*")},
                                  {QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("-")},
                                  {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("+")},
                                  {QStringLiteral("0"), QStringLiteral("."), QStringLiteral("=")}};
    auto* grid = new QWidget(keys_);
    grid->setLayoutDirection(Qt::LeftToRight); // a keypad keeps its layout in Arabic too
    auto* gridColumn = new QVBoxLayout(grid);
    gridColumn->setContentsMargins(0, 0, 0, 0);
    for (const QStringList& row : rows) {
        auto* line = new QHBoxLayout;
        for (const QString& key : row) {
            auto* button = new QPushButton(key, grid);
            button->setObjectName(QStringLiteral("calculatorKey"));
            button->setProperty("key", key);
            button->setFocusPolicy(Qt::NoFocus); // the keyboard stays with the keys
            button->setStyleSheet(keyStyle(key));
            button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            connect(button, &QPushButton::clicked, this, [this, key] { press(key); });
            // "0" is twice as wide, so the last row has 2 + 1 + 1 = 4 shares and lines up with the
            // rows of four keys.
            line->addWidget(button, key == QLatin1String("0") ? 2 : 1);
        }
        gridColumn->addLayout(line);
    }
    keysColumn->addWidget(grid);
    column->addWidget(keys_);

    auto* actions = new QHBoxLayout;
    actions->addStretch();
    auto* close = new QPushButton(S::of(this).common_close(), this);
    close->setObjectName(QStringLiteral("calculatorClose"));
    // With autoDefault on, a focused Close button would take Enter as a click; with it off, Enter
    // goes on to keyPressEvent() and counts as "=".
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    actions->addWidget(close);
    column->addLayout(actions);

    // Looks at both sides of the change, since keys_ losing the focus matters as much as gaining
    // it. Moves between other widgets are passed over.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        if (old == keys_ || now == keys_)
            keyFocusChanged();
    });
    displayLabel->setFull(calculator_.display());
    fitToScreen(this);
}

QString PosCalculatorDialogDesktop::displayText() const
{
    // The cast holds because the constructor puts a DisplayLabel, and nothing else, into display_.
    // The full text is returned, even when the label shows it shortened.
    return static_cast<DisplayLabel*>(display_)->full();
}

void PosCalculatorDialogDesktop::press(const QString& key)
{
    calculator_.press(key);
    static_cast<DisplayLabel*>(display_)->setFull(calculator_.display());
}

void PosCalculatorDialogDesktop::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Waits for the next turn of the event loop, when showing the dialog is done. With keys_ as
    // the context object, the call is dropped if the widget is destroyed first.
    QTimer::singleShot(0, keys_, [k = keys_] { k->setFocus(Qt::OtherFocusReason); });
}

bool PosCalculatorDialogDesktop::handleKey(QKeyEvent* event)
{
    // This holds for whatever key is repeated: a held Backspace also removes a single character.
    if (event->isAutoRepeat())
        return true; // a key held down enters its character once
    const QString text = event->text();
    const int key = event->key();
    // The size is tested first because keys such as Shift carry no text. Digits are matched by
    // their text, so the number row and the keypad work alike.
    if (text.size() == 1 && ((text[0] >= u'0' && text[0] <= u'9') || text[0] == u'.')) {
        press(text);
    } else if (key == Qt::Key_Plus || text == QLatin1String("+")) {
        press(QStringLiteral("+"));
    } else if (key == Qt::Key_Minus || text == QLatin1String("-")) {
        press(QStringLiteral("-"));
    } else if (key == Qt::Key_Asterisk || text == QLatin1String("*")) {
        press(QStringLiteral("*"));
    } else if (key == Qt::Key_Slash || text == QLatin1String("/")) {
        press(QStringLiteral("/"));
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        press(QStringLiteral("="));
    } else if (key == Qt::Key_Backspace) {
        press(QStringLiteral("⌫"));
    } else if (key == Qt::Key_Escape) {
        reject();
    } else if (key == Qt::Key_Delete || text == QLatin1String("c") || text == QLatin1String("C")) {
        press(QStringLiteral("C"));
    } else {
        return false;
    }
    return true;
}

bool PosCalculatorDialogDesktop::eventFilter(QObject* watched, QEvent* event)
{
    // Returning true ends the event here. Passed on, it would climb from keys_ to the dialog's
    // keyPressEvent() and the same key would be entered twice.
    if (watched == keys_ && event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void PosCalculatorDialogDesktop::keyPressEvent(QKeyEvent* event)
{
    // Keys that reach the dialog itself (focus on the Close button) still count.
    if (!handleKey(event))
        QDialog::keyPressEvent(event);
}

// keyboardWanted is asked again at each change, so a new setting counts from the next focus move.
// While the function is not set, the on-screen keyboard stays hidden.
void PosCalculatorDialogDesktop::keyFocusChanged()
{
    // Without touch use the keyboard is closed: the calculator has its own keys.
    if (!keyboardWanted || !keyboardWanted() || !keys_->hasFocus())
        VirtualKeyboardService::hide();
    else
        VirtualKeyboardService::show(KeyboardMode::full);
}

PosCalculatorDialogDesktop::~PosCalculatorDialogDesktop()
{
    // QWidget's own destructor closes a top-level window; the focus leaving it
    // must not reach this one's slot once this part of it is gone.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

#include "moc_pos_calculator_dialog_desktop.cpp"
