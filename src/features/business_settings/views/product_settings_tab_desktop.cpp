/*
 * Builds the product options form and maps it to the edited settings. Most switches are tied to a
 * settings field by its JSON name: toggle registers the switch and writes the field, and refresh
 * turns the whole record into JSON and looks each name up. The combo and number boxes set their
 * fields directly through copyWith. The expiry fields share one container, which refresh shows or
 * hides according to enableProductExpiry.
 */
#include "features/business_settings/views/product_settings_tab_desktop.h"

#include "features/business_settings/providers/business_settings_providers.h"
#include "generated/l10n/s.h"

#include <QCheckBox>
#include <QComboBox>
#include <QVBoxLayout>

// The key must be the field's name in the settings JSON, because refresh finds the value by it.
// With invert set, the switch shows the opposite of what is stored, and both directions have to
// apply it.
QCheckBox* ProductSettingsTabDesktop::toggle(const QString& label, const QString& key, bool invert)
{
    QCheckBox* box = addSwitch(label);
    box->setObjectName(key);
    switches_.insert(key, box);
    inverted_.insert(key, invert);
    connect(box, &QCheckBox::clicked, this, [this, key, invert](bool on) {
        // Sends an object with just this one key. For an inverted switch, turning it on sends
        // false.
        notifier().updateSettingsFromJson(QJsonObject{{key, invert ? !on : on}});
    });
    return box;
}

ProductSettingsTabDesktop::ProductSettingsTabDesktop(ProviderContainer& container, QWidget* parent)
    : SettingsTabBase(container, parent)
{
    setObjectName(QStringLiteral("ProductSettingsTab"));
    const S& s = S::of(this);
    using Settings = BusinessSettings;
    addHeading(s.settings_products_generalOptions());
    toggle(s.settings_products_enableBrands_label(), QStringLiteral("enableBrand"));
    toggle(s.settings_products_enableCategory_label(), QStringLiteral("enableCategory"));
    toggle(s.settings_products_enableSubCategory_label(), QStringLiteral("enableSubCategory"));
    toggle(s.settings_products_enablePriceTax_label(), QStringLiteral("enablePriceTax"));
    toggle(s.settings_products_enableLotNumber_label(), QStringLiteral("enableLotNumber"));
    toggle(s.settings_products_enableSubUnits_label(), QStringLiteral("enableSubUnits"));
    addDivider();
    addHeading(s.settings_products_productLocation());
    toggle(s.settings_products_enableRacks_label(), QStringLiteral("enableRacks"));
    toggle(s.settings_products_enableRow_label(), QStringLiteral("enableRow"));
    toggle(s.settings_products_enablePosition_label(), QStringLiteral("enablePosition"));
    addDivider();
    addHeading(s.settings_products_otherOptions());
    toggle(s.settings_products_enableEditingFromPurchase_label(), QStringLiteral("enableEditingProductFromPurchase"));
    // The one inverted switch here: on means that itemAdditionMethod is stored as false.
    toggle(s.settings_products_itemAdditionMethod_label(), QStringLiteral("itemAdditionMethod"), true);
    // Gets its items in refresh, as the units arrive with the settings.
    unit_ = new QComboBox(this);
    unit_->setObjectName(QStringLiteral("defaultUnit"));
    unit_->setPlaceholderText(s.common_choose());
    addLabelled(s.settings_products_defaultUnit_label(), unit_);
    connect(unit_, &QComboBox::activated, this, [this](int index) {
        const qint64 id = unit_->itemData(index).toLongLong();
        notifier().updateSettings([id](const Settings& e) { return e.copyWith([&](Settings& c) { c.defaultUnit = id; }); });
    });
    addDivider();
    addHeading(s.settings_products_expiry_title());
    toggle(s.settings_products_enableExpiry_label(), QStringLiteral("enableProductExpiry"));

    // One parent for the expiry fields, so a single setVisible call covers them all. Fields added
    // to it must be given the rows layout, or they would land in the tab's main column and stay
    // visible.
    expiryRows_ = new QWidget(this);
    expiryRows_->setObjectName(QStringLiteral("expiryRows"));
    auto* rows = new QVBoxLayout(expiryRows_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(16);
    column()->addWidget(expiryRows_);
    expiryType_ = new QComboBox(expiryRows_);
    expiryType_->setPlaceholderText(s.common_choose());
    expiryType_->addItem(s.settings_products_expiryType_addExpiry(), QStringLiteral("add_expiry"));
    expiryType_->addItem(s.settings_products_expiryType_addManufacturing(), QStringLiteral("add_manufacturing"));
    addLabelled(s.settings_products_expiryType_label(), expiryType_, rows);
    connect(expiryType_, &QComboBox::activated, this, [this](int index) {
        const QString v = expiryType_->itemData(index).toString();
        notifier().updateSettings([v](const Settings& e) { return e.copyWith([&](Settings& c) { c.expiryType = v; }); });
    });
    onExpiry_ = new QComboBox(expiryRows_);
    onExpiry_->setPlaceholderText(s.common_choose());
    onExpiry_->addItem(s.settings_products_onExpiry_keepSelling(), QStringLiteral("keep_selling"));
    onExpiry_->addItem(s.settings_products_onExpiry_stopSelling(), QStringLiteral("stop_selling"));
    addLabelled(s.settings_products_onExpiry_label(), onExpiry_, rows);
    connect(onExpiry_, &QComboBox::activated, this, [this](int index) {
        const QString v = onExpiry_->itemData(index).toString();
        notifier().updateSettings([v](const Settings& e) { return e.copyWith([&](Settings& c) { c.onProductExpiry = v; }); });
    });
    stopBefore_ = new SettingsNumberBox(true, 0, std::nullopt, expiryRows_);
    stopBefore_->setObjectName(QStringLiteral("stopSellingBefore"));
    addLabelled(s.settings_products_stopSellingBefore_label(), stopBefore_, rows);
    connect(stopBefore_, &SettingsNumberBox::reported, this, [this](std::optional<double> v) {
        // An empty box is stored as 0, and the alert days below follow the same rule.
        const qint64 n = qint64(v.value_or(0.0));
        notifier().updateSettings([n](const Settings& e) { return e.copyWith([&](Settings& c) { c.stopSellingBefore = n; }); });
    });
    alertDays_ = new SettingsNumberBox(true, 0, std::nullopt, expiryRows_);
    alertDays_->setObjectName(QStringLiteral("stockExpiryAlertDays"));
    addLabelled(s.settings_products_alertDays_label(), alertDays_, rows);
    connect(alertDays_, &SettingsNumberBox::reported, this, [this](std::optional<double> v) {
        const qint64 n = qint64(v.value_or(0.0));
        notifier().updateSettings([n](const Settings& e) { return e.copyWith([&](Settings& c) { c.stockExpiryAlertDays = n; }); });
    });
}

void ProductSettingsTabDesktop::refresh(const BusinessSettings& e)
{
    using namespace settings_widgets;
    // Converted once for the loop, which needs to look fields up by name.
    const QJsonObject json = e.toJson();
    for (auto it = switches_.begin(); it != switches_.end(); ++it) {
        // Comparing with != flips the value only for inverted keys: stored false with invert true
        // gives on, stored true with invert true gives off, and without invert the stored value is
        // used as it is. A missing value reads as false.
        const bool on = json.value(it.key()).toBool() != inverted_.value(it.key());
        if (it.value()->isChecked() != on) {
            const QSignalBlocker block(it.value());
            it.value()->setChecked(on);
        }
    }
    // The list is rebuilt only when the units differ from those last shown, so an ordinary edit
    // does not empty the box. At the start both lists are empty and so is the box, which is
    // already correct.
    if (shownUnits_ != e.units) {
        shownUnits_ = e.units;
        const QSignalBlocker block(unit_);
        unit_->clear();
        // A unit reads as "Kilogram (kg)" and carries its id. Passing both names in one arg call
        // means that a percent sign and digit inside the first name is not taken for a
        // placeholder.
        for (const UnitOption& u : e.units)
            unit_->addItem(QStringLiteral("%1 (%2)").arg(u.actualName, u.shortName), u.id);
    }
    unit_->setEnabled(!e.units.isEmpty());
    // Must come after the rebuild, which removes the selection. With no default unit an empty
    // QVariant is passed, so no unit's id is matched.
    selectData(unit_, e.defaultUnit ? QVariant(*e.defaultUnit) : QVariant());
    // The fields below are filled even while hidden, so they are up to date as soon as expiry is
    // switched on.
    expiryRows_->setVisible(e.enableProductExpiry);
    selectData(expiryType_, e.expiryType ? QVariant(*e.expiryType) : QVariant());
    selectData(onExpiry_, e.onProductExpiry ? QVariant(*e.onProductExpiry) : QVariant());
    stopBefore_->setValue(double(e.stopSellingBefore));
    alertDays_->setValue(double(e.stockExpiryAlertDays));
}

#include "moc_product_settings_tab_desktop.cpp"
