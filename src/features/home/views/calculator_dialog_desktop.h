#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QLabel;

// A four-function calculator that works as a pocket one: each operator
// applies the pending one first ("2 + 3 × 4 =" gives 20).
class CalculatorEngine
{
public:
    // Keys: "0"-"9", ".", "+", "-", "×", "÷", "=", "C" (clear), "⌫" (back), "±".
    void press(const QString& key);
    QString display() const { return display_; }
    bool hasError() const { return error_; }

    static QString format(double value);

private:
    void applyPending();

    QString display_ = QStringLiteral("0");
    std::optional<double> accumulator_;
    QString pending_;
    bool startNew_ = true;
    bool error_ = false;
};

// The app bar's calculator.
class CalculatorDialogDesktop : public QDialog
{
    Q_OBJECT
public:
    explicit CalculatorDialogDesktop(QWidget* parent = nullptr);

    CalculatorEngine& engine() { return engine_; }
    QString displayText() const;
    void press(const QString& key);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CalculatorEngine engine_;
    QLabel* display_ = nullptr;
};
