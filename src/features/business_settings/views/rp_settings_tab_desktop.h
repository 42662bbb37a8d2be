#pragma once

#include "features/business_settings/views/settings_widgets.h"

#include <QMap>

class QCheckBox;
class QComboBox;

// The loyalty point rules: on or off, the name, earning, redeeming and
// expiry. Only the switch shows while the points are off. Decimal fields keep
// at most four decimals and store every edit at once; they show four
// decimals again only when left.
class RpSettingsTabDesktop : public SettingsTabBase
{
    Q_OBJECT
public:
    explicit RpSettingsTabDesktop(ProviderContainer& container, QWidget* parent = nullptr);
    void refresh(const BusinessSettings& edited) override;

    QCheckBox* enableSwitch() const { return enable_; }
    QWidget* rows() const { return rows_; }
    QLineEdit* decimalBox(const QString& jsonKey) const { return decimals_.value(jsonKey); }
    SettingsNumberBox* integerBox(const QString& jsonKey) const { return integers_.value(jsonKey); }
    QLineEdit* nameBox() const { return name_; }

    // The input rule of the decimal fields: the longest leading part of
    // digits, one decimal mark and at most four digits.
    static QString decimalInput(const QString& text);
    // The number a decimal text stores (0 when empty or a lone mark).
    static double decimalValue(const QString& text);
    static QString decimalText(double value) { return QString::number(value, 'f', 4); }

private:
    QLineEdit* decimalField(const QString& key, const QString& label, double BusinessSettings::*field);
    SettingsNumberBox* integerField(const QString& key, const QString& label, std::optional<qint64> BusinessSettings::*field,
                                    bool emptyStoresZero);

    QCheckBox* enable_ = nullptr;
    QWidget* rows_ = nullptr;
    QLineEdit* name_ = nullptr;
    QComboBox* expiryType_ = nullptr;
    QMap<QString, QLineEdit*> decimals_;
    QMap<QString, SettingsNumberBox*> integers_;
};
