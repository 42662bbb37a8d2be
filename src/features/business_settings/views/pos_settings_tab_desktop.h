#pragma once

#include "features/business_settings/views/settings_widgets.h"

#include <QMap>

class QCheckBox;
class QComboBox;

// The point-of-sale options of posSettings: six switches, the cash
// denominations and where they are offered. Other entries stay as they are.
class PosSettingsTabDesktop : public SettingsTabBase
{
    Q_OBJECT
public:
    explicit PosSettingsTabDesktop(ProviderContainer& container, QWidget* parent = nullptr);
    void refresh(const BusinessSettings& edited) override;

    QCheckBox* flagSwitch(const QString& key) const { return switches_.value(key); }
    QLineEdit* cashDenominationsBox() const { return denominations_; }
    QComboBox* denominationsOnBox() const { return enableOn_; }

    static const QStringList& flagKeys();

private:
    QMap<QString, QCheckBox*> switches_;
    QLineEdit* denominations_ = nullptr;
    QComboBox* enableOn_ = nullptr;
};
