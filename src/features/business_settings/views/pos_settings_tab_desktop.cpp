/*
 * Shows part of the posSettings JSON object as switches, a text box and a combo box. The
 * constructor makes one switch for each key in flagKeys and files it in switches_ under that key,
 * so the same string names the widget, the stored entry and the lookup in refresh. User changes go
 * out one entry at a time through updateNestedSetting, and refresh reads the entries back into the
 * widgets.
 */
#include "features/business_settings/views/pos_settings_tab_desktop.h"

#include "core/json/json_readers.h"
#include "features/business_settings/providers/business_settings_providers.h"
#include "generated/l10n/s.h"

#include <QCheckBox>
#include <QComboBox>

// The strings are the entry names used for both reading and writing, so they must be kept letter
// for letter; a respelled key would no longer find its stored value.
const QStringList& PosSettingsTabDesktop::flagKeys()
{
    static const QStringList keys{QStringLiteral("disable_pay_checkout"),     QStringLiteral("disable_express_checkout"),
                                  QStringLiteral("disable_discount"),         QStringLiteral("disable_order_tax"),
                                  QStringLiteral("disable_suspend"),          QStringLiteral("show_pricing_on_product_sugesstion")};
    return keys;
}

PosSettingsTabDesktop::PosSettingsTabDesktop(ProviderContainer& container, QWidget* parent) : SettingsTabBase(container, parent)
{
    setObjectName(QStringLiteral("PosSettingsTab"));
    const S& s = S::of(this);
    // Matched with flagKeys by position, so both lists need the same length and order. Index 2,
    // for example, joins the discount label to disable_discount.
    const QStringList labels{s.settings_pos_disablePay_label(),      s.settings_pos_disableExpress_label(),
                             s.settings_pos_disableDiscount_label(), s.settings_pos_disableTax_label(),
                             s.settings_pos_disableSuspend_label(),  s.settings_pos_showPricing_label()};
    const QString map = QStringLiteral("posSettings");
    for (int i = 0; i < flagKeys().size(); ++i) {
        const QString key = flagKeys().at(i);
        QCheckBox* box = addSwitch(labels.at(i));
        box->setObjectName(key);
        switches_.insert(key, box);
        // clicked is sent for the user's action and not for setChecked, so values loaded by
        // refresh are not written back.
        connect(box, &QCheckBox::clicked, this, [this, map, key](bool on) { notifier().updateNestedSetting(map, key, on); });
    }
    addDivider();
    denominations_ = new QLineEdit(this);
    denominations_->setObjectName(QStringLiteral("cash_denominations"));
    denominations_->setPlaceholderText(s.settings_pos_cashDenominations_placeholder());
    addLabelled(s.settings_pos_cashDenominations_label(), denominations_);
    connect(denominations_, &QLineEdit::textEdited, this, [this, map](const QString& text) {
        notifier().updateNestedSetting(map, QStringLiteral("cash_denominations"), text);
    });
    enableOn_ = new QComboBox(this);
    enableOn_->setObjectName(QStringLiteral("enable_cash_denomination_on"));
    enableOn_->setPlaceholderText(s.common_choose());
    enableOn_->addItem(s.settings_pos_enableDenominations_posScreen(), QStringLiteral("pos_screen"));
    enableOn_->addItem(s.settings_pos_enableDenominations_allScreens(), QStringLiteral("all_screens"));
    addLabelled(s.settings_pos_enableDenominationsOn_label(), enableOn_);
    connect(enableOn_, &QComboBox::activated, this, [this, map](int index) {
        notifier().updateNestedSetting(map, QStringLiteral("enable_cash_denomination_on"), enableOn_->itemData(index).toString());
    });
}

void PosSettingsTabDesktop::refresh(const BusinessSettings& e)
{
    const QJsonObject& pos = e.posSettings;
    for (auto it = switches_.begin(); it != switches_.end(); ++it) {
        const QJsonValue v = pos.value(it.key());
        // A missing entry counts as off and is settled here, before the strict reader is asked.
        const bool on = v.isUndefined() ? false : boolFromIntStrict(v);
        if (it.value()->isChecked() != on) {
            // Keeps the signals that setChecked does send, such as toggled, from reaching
            // listeners when the change comes from the settings.
            const QSignalBlocker block(it.value());
            it.value()->setChecked(on);
        }
    }
    settings_widgets::setTextIfIdle(denominations_, settings_widgets::entryText(pos, QStringLiteral("cash_denominations")));
    const QJsonValue on = pos.value(QStringLiteral("enable_cash_denomination_on"));
    // An entry that is missing or is not a string becomes an empty QVariant, which matches neither
    // of the two stored choices.
    settings_widgets::selectData(enableOn_, on.isString() ? QVariant(on.toString()) : QVariant());
}

#include "moc_pos_settings_tab_desktop.cpp"
