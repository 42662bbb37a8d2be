/*
 * Declares the product options tab, whose switches are kept in maps by JSON field name so that one
 * loop can refresh them all.
 */
#pragma once

#include "features/business_settings/views/settings_widgets.h"

#include <QMap>

class QCheckBox;
class QComboBox;

// The catalogue switches, the default unit and the expiry rules; the
// expiry rows show only while product expiry is on.
class ProductSettingsTabDesktop : public SettingsTabBase
{
    Q_OBJECT
public:
    explicit ProductSettingsTabDesktop(ProviderContainer& container, QWidget* parent = nullptr);
    void refresh(const BusinessSettings& edited) override;

    // Gives null for a key that has no switch.
    QCheckBox* fieldSwitch(const QString& jsonKey) const { return switches_.value(jsonKey); }
    QComboBox* defaultUnitBox() const { return unit_; }
    QWidget* expiryRows() const { return expiryRows_; }
    SettingsNumberBox* stopSellingBeforeBox() const { return stopBefore_; }

private:
    QCheckBox* toggle(const QString& label, const QString& key, bool invert = false);

    QMap<QString, QCheckBox*> switches_;
    // Holds an entry for every key in switches_; true means the switch shows the opposite of the
    // stored value.
    QMap<QString, bool> inverted_;
    QComboBox* unit_ = nullptr;
    QWidget* expiryRows_ = nullptr;
    QComboBox* expiryType_ = nullptr;
    QComboBox* onExpiry_ = nullptr;
    SettingsNumberBox* stopBefore_ = nullptr;
    SettingsNumberBox* alertDays_ = nullptr;
    // The units now listed in unit_, kept to tell whether the box needs rebuilding.
    QList<UnitOption> shownUnits_;
};
