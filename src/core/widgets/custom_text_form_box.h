#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

// A labelled text box with validation. The box itself (editor()) is the
// focus handle a caller watches, for example to drive the on-screen keyboard.
class CustomTextFormBox : public QWidget
{
    Q_OBJECT
public:
    using Validator = std::function<std::optional<QString>(const QString&)>;

    CustomTextFormBox(const QString& label, Validator validator = {}, int maxLines = 1, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    // Runs the validator and shows its message under the box; true when valid.
    bool validate();
    std::optional<QString> errorText() const;
    // The focusable editor: a QLineEdit for one line, else a QPlainTextEdit.
    QWidget* editor() const;
    QLineEdit* lineEdit() const { return line_; }

Q_SIGNALS:
    void textChanged(const QString& text);

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Holds a box of several lines to the height that shows them all, once
    // the style sheet has given it its frame, padding and font.
    void fitLines();

    Validator validator_;
    int maxLines_ = 1;
    QLabel* label_ = nullptr;
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* multi_ = nullptr;
    QLabel* error_ = nullptr;
};
