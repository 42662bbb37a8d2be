#pragma once

#include "features/business_settings/models/business_settings.h"

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

#include <functional>
#include <optional>

class BusinessSettingsNotifier;
class ProviderContainer;
class QCheckBox;
class QLabel;
class QToolButton;
class QVBoxLayout;

// A number box of the settings tabs: any text may be typed; the number is
// reported when the box is left, on Enter, on a step (buttons, arrow keys,
// wheel, Page Up/Down by ten) and when cleared; text that is no number falls
// back to the last valid number, the bounds are applied, an empty box reports
// none. The text is formatted only when reported, never while typing.
class SettingsNumberBox : public QWidget
{
    Q_OBJECT
public:
    SettingsNumberBox(bool integer, double minimum, std::optional<double> maximum, QWidget* parent = nullptr);

    QLineEdit* edit() const { return edit_; }
    // Shows a value (none: empty) unless the box is being edited.
    void setValue(std::optional<double> value);
    std::optional<double> value() const { return last_; }
    void setPlaceholder(const QString& text) { edit_->setPlaceholderText(text); }
    // Steps as the buttons do.
    void step(double by);

Q_SIGNALS:
    void reported(std::optional<double> value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void report();
    QString format(double value) const;

    bool integer_;
    double minimum_;
    std::optional<double> maximum_;
    std::optional<double> last_;
    QLineEdit* edit_ = nullptr;
    QToolButton* up_ = nullptr;
    QToolButton* down_ = nullptr;
};

// The frame of one settings tab: a scrolling column, the keyboard focus rule
// over its text fields, and refresh() from the edited record after every
// change. Controls write their edits to the notifier at once.
class SettingsTabBase : public QWidget
{
    Q_OBJECT
public:
    SettingsTabBase(ProviderContainer& container, QWidget* parent = nullptr);
    virtual void refresh(const BusinessSettings& edited) = 0;

protected:
    BusinessSettingsNotifier& notifier() const;
    QVBoxLayout* column() const { return column_; }
    QLabel* addHeading(const QString& text);
    // The label above the control.
    QWidget* addLabelled(const QString& label, QWidget* control, QVBoxLayout* into = nullptr);
    QWidget* labelled(const QString& label, QWidget* control);
    QCheckBox* addSwitch(const QString& label, QVBoxLayout* into = nullptr);
    void addDivider(QVBoxLayout* into = nullptr);
    // Two controls side by side, each half of the width.
    void addPair(QWidget* left, QWidget* right);

    ProviderContainer& container_;

private:
    QVBoxLayout* column_ = nullptr;
};

namespace settings_widgets {
// Marks the box as being edited from its first typed change until editing ends.
void trackEditing(QLineEdit* edit);
// Sets the text unless the box has focus or is being edited (its caret and text stay).
void setTextIfIdle(QLineEdit* edit, const QString& text);
// Selects the item whose data equals `value`; none (the placeholder) when no item has it.
void selectData(QComboBox* box, const QVariant& value);
// The text of a nested entry (a missing or non-text entry reads empty; a number as its text).
QString entryText(const QJsonObject& map, const QString& key);
// A text for a check box, button or menu entry caption: its "&" shown as
// written ("Pay & Checkout"), not taken as the mark of a shortcut letter.
QString captionText(QString text);
} // namespace settings_widgets
