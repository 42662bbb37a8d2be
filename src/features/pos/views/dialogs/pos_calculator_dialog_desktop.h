#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QPushButton;

// The till's side-sum calculator: one operation on two numbers at a time, no
// precedence and no chaining ("2 + 3 + 4 =" gives 7: the second operator
// takes the display as its first operand and drops the pending one).
class PosCalculator
{
public:
    // Keys: "0"-"9", ".", "+", "-", "*", "/", "=", "C", "⌫"; anything else does nothing.
    void press(const QString& key);

    const QString& display() const { return display_; }
    const QString& pendingOperator() const { return operator_; }
    const QString& currentInput() const { return input_; }

    // A whole number without a decimal point, else two decimals with an
    // all-zero decimal part dropped (2.5 gives "2.50", 12.999 gives "13").
    static QString formatResult(double value);

private:
    void numberInput(QChar c);
    void operatorInput(const QString& op);
    void calculateResult();
    void backspace();
    void clearAll();

    QString display_ = QStringLiteral("0");
    QString operator_;
    double first_ = 0.0;
    double second_ = 0.0;
    QString input_ = QStringLiteral("0");
};

// The calculator of the selling screen, worked with its keys or the keyboard
// (digits, "." and the operators; Enter is "=", Backspace "⌫", Delete or "c"
// clears, Escape closes).
class PosCalculatorDialogDesktop : public QDialog
{
    Q_OBJECT
public:
    explicit PosCalculatorDialogDesktop(QWidget* parent = nullptr);
    ~PosCalculatorDialogDesktop() override;

    const PosCalculator& calculator() const { return calculator_; }
    QString displayText() const;
    // The widget that takes the keyboard; the on-screen keyboard follows it.
    QWidget* keyInput() const { return keys_; }
    // Whether the on-screen keyboard is wanted (touch mode or forced).
    std::function<bool()> keyboardWanted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void press(const QString& key);
    bool handleKey(QKeyEvent* event);
    void keyFocusChanged();

    PosCalculator calculator_;
    QWidget* keys_ = nullptr;
    QLabel* display_ = nullptr;
};
