#pragma once

#include <QToolButton>

// Switches every data table between compact and comfortable rows
// (TablePrefs::compact) and follows the preference when it changes elsewhere.
class DensityToggle : public QToolButton
{
    Q_OBJECT
public:
    explicit DensityToggle(QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh(bool compact);
};
