#include "features/home/views/calculator_dialog_desktop.h"

#include "generated/l10n/s.h"
#include "core/widgets/dialog_fit.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <QRegularExpression>

#include <cmath>

namespace {
const QString kTimes = QStringLiteral("×");
const QString kDivide = QStringLiteral("÷");
const QString kBack = QStringLiteral("⌫");
const QString kSign = QStringLiteral("±");
constexpr int kMaxDigits = 15;
} // namespace

QString CalculatorEngine::format(double value)
{
    if (!std::isfinite(value))
        return QStringLiteral("Error");
    QString text = QString::number(value, 'g', kMaxDigits);
    if (text == QStringLiteral("-0"))
        text = QStringLiteral("0");
    return text;
}

void CalculatorEngine::applyPending()
{
    const double current = display_.toDouble();
    if (!accumulator_ || pending_.isEmpty()) {
        accumulator_ = current;
        return;
    }
    double result = *accumulator_;
    if (pending_ == QStringLiteral("+"))
        result += current;
    else if (pending_ == QStringLiteral("-"))
        result -= current;
    else if (pending_ == kTimes)
        result *= current;
    else if (pending_ == kDivide) {
        if (current == 0) {
            error_ = true;
            display_ = QStringLiteral("Error");
            accumulator_.reset();
            pending_.clear();
            return;
        }
        result /= current;
    }
    accumulator_ = result;
    display_ = format(result);
}

void CalculatorEngine::press(const QString& key)
{
    if (key == QStringLiteral("C")) {
        *this = CalculatorEngine();
        return;
    }
    if (error_) {
        // After an error only a fresh number (or a clear) goes on.
        *this = CalculatorEngine();
        if (!(key.size() == 1 && (key[0].isDigit() || key == QStringLiteral("."))))
            return;
    }
    if (key.size() == 1 && key[0].isDigit()) {
        if (startNew_) {
            display_ = key;
            startNew_ = false;
        } else if (display_.count(QRegularExpression(QStringLiteral("\\d"))) < kMaxDigits) {
            display_ = display_ == QStringLiteral("0") ? key : display_ + key;
        }
        return;
    }
    if (key == QStringLiteral(".")) {
        if (startNew_) {
            display_ = QStringLiteral("0.");
            startNew_ = false;
        } else if (!display_.contains(QLatin1Char('.'))) {
            display_ += QLatin1Char('.');
        }
        return;
    }
    if (key == kBack) {
        if (startNew_)
            return;
        display_.chop(1);
        if (display_.isEmpty() || display_ == QStringLiteral("-"))
            display_ = QStringLiteral("0");
        return;
    }
    if (key == kSign) {
        if (display_ != QStringLiteral("0"))
            display_ = display_.startsWith(QLatin1Char('-')) ? display_.mid(1) : QStringLiteral("-") + display_;
        return;
    }
    if (key == QStringLiteral("+") || key == QStringLiteral("-") || key == kTimes || key == kDivide) {
        if (!startNew_ || !accumulator_)
            applyPending();
        if (error_)
            return;
        pending_ = key;
        startNew_ = true;
        return;
    }
    if (key == QStringLiteral("=")) {
        applyPending();
        pending_.clear();
        accumulator_.reset();
        startNew_ = true;
    }
}

CalculatorDialogDesktop::CalculatorDialogDesktop(QWidget* parent) : QDialog(parent), display_(new QLabel(this))
{
    setObjectName(QStringLiteral("calculatorDialog"));
    setWindowTitle(S::of(this).posHeader_action_calculator());
    auto* layout = new QVBoxLayout(this);
    display_->setObjectName(QStringLiteral("calculatorDisplay"));
    display_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    display_->setMinimumHeight(56);
    QFont font = display_->font();
    font.setPixelSize(28);
    font.setBold(true);
    display_->setFont(font);
    display_->setLayoutDirection(Qt::LeftToRight);
    layout->addWidget(display_);

    auto* grid = new QGridLayout();
    grid->setSpacing(6);
    const QStringList keys{QStringLiteral("C"), kBack, kSign, kDivide, QStringLiteral("7"), QStringLiteral("8"),
                           QStringLiteral("9"), kTimes, QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),
                           QStringLiteral("-"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                           QStringLiteral("+"), QStringLiteral("0"), QStringLiteral("."), QStringLiteral("=")};
    for (int i = 0; i < keys.size(); ++i) {
        auto* button = new QPushButton(keys[i], this);
        button->setMinimumSize(56, 44);
        button->setFocusPolicy(Qt::NoFocus);
        if (keys[i] == QStringLiteral("="))
            button->setProperty("accent", true);
        connect(button, &QPushButton::clicked, this, [this, key = keys[i]] { press(key); });
        const int row = i / 4;
        const int col = i % 4;
        // The last row: "0" spans two columns.
        if (i >= 16)
            grid->addWidget(button, 4, i == 16 ? 0 : i - 15, 1, i == 16 ? 2 : 1);
        else
            grid->addWidget(button, row, col);
    }
    // Digits read left to right in every language.
    auto* pad = new QWidget(this);
    pad->setLayoutDirection(Qt::LeftToRight);
    pad->setLayout(grid);
    layout->addWidget(pad);
    display_->setText(engine_.display());
    fitToScreen(this);
}

QString CalculatorDialogDesktop::displayText() const { return display_->text(); }

void CalculatorDialogDesktop::press(const QString& key)
{
    engine_.press(key);
    display_->setText(engine_.display());
}

void CalculatorDialogDesktop::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    if (event->key() == Qt::Key_Escape) {
        QDialog::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Backspace)
        press(kBack);
    else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || text == QStringLiteral("="))
        press(QStringLiteral("="));
    else if (text == QStringLiteral("*"))
        press(kTimes);
    else if (text == QStringLiteral("/"))
        press(kDivide);
    else if (text == QStringLiteral(",") || text == QStringLiteral("."))
        press(QStringLiteral("."));
    else if (text.size() == 1 && (text[0].isDigit() || text == QStringLiteral("+") || text == QStringLiteral("-")))
        press(text);
    else if (event->key() == Qt::Key_Delete)
        press(QStringLiteral("C"));
    else
        QDialog::keyPressEvent(event);
}

#include "moc_calculator_dialog_desktop.cpp"
