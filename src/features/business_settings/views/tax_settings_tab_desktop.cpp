/*
 * Builds the tax tab and ties each control to one field of the edited settings. An edit goes
 * straight to the notifier as a changed copy of the record, and refresh() brings the record back
 * into the controls. The two directions stay apart: the slots listen to signals that setting a
 * value from code does not raise, and refresh() leaves a text box alone while it is being edited.
 */
#include "features/business_settings/views/tax_settings_tab_desktop.h"

#include "features/business_settings/providers/business_settings_providers.h"
#include "generated/l10n/s.h"

#include <QCheckBox>
#include <QComboBox>

TaxSettingsTabDesktop::TaxSettingsTabDesktop(ProviderContainer& container, QWidget* parent) : SettingsTabBase(container, parent)
{
    setObjectName(QStringLiteral("TaxSettingsTab"));
    const S& s = S::of(this);
    using Settings = BusinessSettings;
    auto textBox = [this](const QString& name, const QString& label, std::optional<QString> Settings::*field) {
        auto* box = new QLineEdit(this);
        box->setObjectName(name);
        addLabelled(label, box);
        // An emptied box stores an empty text rather than none; refresh() shows both alike. The
        // inner functions hold the typed text by reference, so they have to run before this slot
        // returns.
        connect(box, &QLineEdit::textEdited, this, [this, field](const QString& text) {
            notifier().updateSettings([&](const Settings& e) { return e.copyWith([&](Settings& c) { c.*field = text; }); });
        });
        return box;
    };
    number1_ = textBox(QStringLiteral("taxNumber1"), s.settings_tax_taxNumber1_label(), &Settings::taxNumber1);
    label1_ = textBox(QStringLiteral("taxLabel1"), s.settings_tax_taxLabel1_label(), &Settings::taxLabel1);
    addDivider();
    number2_ = textBox(QStringLiteral("taxNumber2"), s.settings_tax_taxNumber2_label(), &Settings::taxNumber2);
    label2_ = textBox(QStringLiteral("taxLabel2"), s.settings_tax_taxLabel2_label(), &Settings::taxLabel2);
    addDivider();
    defaultTax_ = new QComboBox(this);
    defaultTax_->setObjectName(QStringLiteral("defaultSalesTax"));
    defaultTax_->setPlaceholderText(s.common_none());
    // Item 0 carries no data, which the slot below turns into "no default tax". refresh() relies
    // on it staying first.
    defaultTax_->addItem(s.common_none(), QVariant());
    addLabelled(s.settings_tax_defaultSalesTax_label(), defaultTax_);
    connect(defaultTax_, &QComboBox::activated, this, [this](int index) {
        const QVariant v = defaultTax_->itemData(index);
        const std::optional<qint64> id = v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
        notifier().updateSettings([id](const Settings& e) { return e.copyWith([&](Settings& c) { c.defaultSalesTax = id; }); });
    });
    inline_ = addSwitch(s.settings_tax_enableInlineTax_label());
    inline_->setObjectName(QStringLiteral("enableInlineTax"));
    connect(inline_, &QCheckBox::clicked, this, [this](bool on) {
        notifier().updateSettings([on](const Settings& e) { return e.copyWith([&](Settings& c) { c.enableInlineTax = on; }); });
    });
}

void TaxSettingsTabDesktop::refresh(const BusinessSettings& e)
{
    using namespace settings_widgets;
    setTextIfIdle(number1_, e.taxNumber1.value_or(QString()));
    setTextIfIdle(label1_, e.taxLabel1.value_or(QString()));
    setTextIfIdle(number2_, e.taxNumber2.value_or(QString()));
    setTextIfIdle(label2_, e.taxLabel2.value_or(QString()));
    // The rates go in before the choice is made below, because that looks for its id among them:
    // with ids 3 and 7, a default of 7 selects index 2. Equal rates leave the list untouched.
    if (shownRates_ != e.taxRates) {
        shownRates_ = e.taxRates;
        const QSignalBlocker block(defaultTax_);
        while (defaultTax_->count() > 1)
            defaultTax_->removeItem(1);
        for (const TaxRateOption& rate : e.taxRates)
            defaultTax_->addItem(rate.name, rate.id);
    }
    if (!e.defaultSalesTax) {
        const QSignalBlocker block(defaultTax_);
        defaultTax_->setCurrentIndex(0);
    } else {
        // An id that no rate has gives index -1: the box shows its placeholder, the same word as
        // item 0, while the stored id stays as it is.
        selectData(defaultTax_, QVariant(*e.defaultSalesTax));
    }
    if (inline_->isChecked() != e.enableInlineTax) {
        const QSignalBlocker block(inline_);
        inline_->setChecked(e.enableInlineTax);
    }
}

#include "moc_tax_settings_tab_desktop.cpp"
