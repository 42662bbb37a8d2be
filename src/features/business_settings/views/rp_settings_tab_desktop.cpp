/*
 * Builds the reward point form and ties its number boxes to settings fields. decimalField and
 * integerField take a JSON key and a pointer to a settings member: the pointer is used to write
 * the user's input, the key to read the value back in refresh, so the two must name the same
 * field. rows_ and its layout have to exist before either helper is called. The whole group is
 * visible only while enableRp is on.
 */
#include "features/business_settings/views/rp_settings_tab_desktop.h"

#include "features/business_settings/providers/business_settings_providers.h"
#include "generated/l10n/s.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QRegularExpression>
#include <QVBoxLayout>

// Keeps the longest allowed start of the text: digits, one point or comma, then up to four digits.
// "12,34567" becomes "12,3456" and "1.2.3" becomes "1.2". Each part is optional, so the rule still
// matches on "abc" and gives an empty string.
QString RpSettingsTabDesktop::decimalInput(const QString& text)
{
    static const QRegularExpression rule(QStringLiteral("^\\d*[\\.,]?\\d{0,4}"));
    return rule.match(text).captured(0);
}

double RpSettingsTabDesktop::decimalValue(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty() || t == QStringLiteral("."))
        return 0.0;
    if (t.startsWith(QLatin1Char('.')))
        t.prepend(QLatin1Char('0'));
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok ? d : 0.0;
}

QLineEdit* RpSettingsTabDesktop::decimalField(const QString& key, const QString& label, double BusinessSettings::*field)
{
    using Settings = BusinessSettings;
    auto* box = new QLineEdit(rows_);
    box->setObjectName(key);
    box->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    decimals_.insert(key, box);
    // The cast relies on rows_ having a QVBoxLayout, which the constructor installs before the
    // first field.
    addLabelled(label, box, static_cast<QVBoxLayout*>(rows_->layout()));
    connect(box, &QLineEdit::textEdited, this, [this, box, field](const QString& text) {
        const QString kept = decimalInput(text);
        if (kept != text) {
            // setText moves the cursor to the end, so its place is saved first and limited to the
            // shorter text. Typing a letter after "12" puts the cursor at 3, and it returns to 2.
            // setText sends no textEdited, so this handler is not entered again.
            const int caret = std::min<int>(box->cursorPosition(), kept.size());
            box->setText(kept);
            box->setCursorPosition(caret);
        }
        const double value = decimalValue(kept);
        notifier().updateSettings([&](const Settings& e) { return e.copyWith([&](Settings& c) { c.*field = value; }); });
    });
    // Formatted when left, never while typing.
    connect(box, &QLineEdit::editingFinished, this, [this, box, field] {
        // Takes the number from the settings rather than from the box, so the user sees what was
        // actually stored.
        if (const BusinessSettingsState* st = notifier().current())
            box->setText(decimalText(st->editedSettings.*field));
    });
    return box;
}

// An emptied box clears the field, or stores 0 if emptyStoresZero is set. With an empty label the
// box is not placed in the layout, and the caller has to do that.
SettingsNumberBox* RpSettingsTabDesktop::integerField(const QString& key, const QString& label,
                                                      std::optional<qint64> BusinessSettings::*field, bool emptyStoresZero)
{
    using Settings = BusinessSettings;
    auto* box = new SettingsNumberBox(true, 0, std::nullopt, rows_);
    box->setObjectName(key);
    integers_.insert(key, box);
    connect(box, &SettingsNumberBox::reported, this, [this, field, emptyStoresZero](std::optional<double> v) {
        std::optional<qint64> stored;
        if (v)
            stored = qint64(*v);
        else if (emptyStoresZero)
            stored = 0;
        notifier().updateSettings([&](const Settings& e) { return e.copyWith([&](Settings& c) { c.*field = stored; }); });
    });
    if (!label.isEmpty())
        addLabelled(label, box, static_cast<QVBoxLayout*>(rows_->layout()));
    return box;
}

RpSettingsTabDesktop::RpSettingsTabDesktop(ProviderContainer& container, QWidget* parent) : SettingsTabBase(container, parent)
{
    setObjectName(QStringLiteral("RpSettingsTab"));
    const S& s = S::of(this);
    using Settings = BusinessSettings;
    enable_ = addSwitch(s.settings_rp_enable_label());
    enable_->setObjectName(QStringLiteral("enableRp"));
    connect(enable_, &QCheckBox::clicked, this, [this](bool on) {
        notifier().updateSettings([on](const Settings& e) { return e.copyWith([&](Settings& c) { c.enableRp = on; }); });
    });
    rows_ = new QWidget(this);
    rows_->setObjectName(QStringLiteral("rpRows"));
    auto* rows = new QVBoxLayout(rows_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(16);
    column()->addWidget(rows_);
    addDivider(rows);
    name_ = new QLineEdit(rows_);
    name_->setObjectName(QStringLiteral("rpName"));
    addLabelled(s.settings_rp_name_label(), name_, rows);
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
        notifier().updateSettings([&](const Settings& e) { return e.copyWith([&](Settings& c) { c.rpName = text; }); });
    });
    decimalField(QStringLiteral("amountForUnitRp"), s.settings_rp_amountForUnit_label(), &Settings::amountForUnitRp);
    decimalField(QStringLiteral("minOrderTotalForRp"), s.settings_rp_minOrderForPoint_label(), &Settings::minOrderTotalForRp);
    integerField(QStringLiteral("maxRpPerOrder"), s.settings_rp_maxPointsPerOrder_label(), &Settings::maxRpPerOrder, false);
    addDivider(rows);
    decimalField(QStringLiteral("redeemAmountPerUnitRp"), s.settings_rp_redeemAmountPerPoint_label(),
                 &Settings::redeemAmountPerUnitRp);
    decimalField(QStringLiteral("minOrderTotalForRedeem"), s.settings_rp_minOrderToRedeem_label(),
                 &Settings::minOrderTotalForRedeem);
    integerField(QStringLiteral("minRedeemPoint"), s.settings_rp_minPointsToRedeem_label(), &Settings::minRedeemPoint, false);
    integerField(QStringLiteral("maxRedeemPoint"), s.settings_rp_maxPointsToRedeem_label(), &Settings::maxRedeemPoint, true);
    addDivider(rows);
    // Given no label so that it can be placed beside the expiry type in the last row.
    SettingsNumberBox* period = integerField(QStringLiteral("rpExpiryPeriod"), QString(), &Settings::rpExpiryPeriod, false);
    expiryType_ = new QComboBox(rows_);
    expiryType_->setObjectName(QStringLiteral("rpExpiryType"));
    expiryType_->setPlaceholderText(s.common_none());
    expiryType_->addItem(s.settings_rp_expiryType_month(), QStringLiteral("month"));
    expiryType_->addItem(s.settings_rp_expiryType_year(), QStringLiteral("year"));
    connect(expiryType_, &QComboBox::activated, this, [this](int index) {
        const QString v = expiryType_->itemData(index).toString();
        notifier().updateSettings([v](const Settings& e) { return e.copyWith([&](Settings& c) { c.rpExpiryType = v; }); });
    });
    auto* last = new QHBoxLayout;
    last->setSpacing(16);
    last->addWidget(labelled(s.settings_rp_expiryPeriod_label(), period), 1, Qt::AlignBottom);
    last->addWidget(labelled(s.settings_rp_expiryType_label(), expiryType_), 1, Qt::AlignBottom);
    rows->addLayout(last);
}

void RpSettingsTabDesktop::refresh(const BusinessSettings& e)
{
    using namespace settings_widgets;
    if (enable_->isChecked() != e.enableRp) {
        const QSignalBlocker block(enable_);
        enable_->setChecked(e.enableRp);
    }
    rows_->setVisible(e.enableRp);
    setTextIfIdle(name_, e.rpName.value_or(QString()));
    const QJsonObject json = e.toJson();
    for (auto it = decimals_.begin(); it != decimals_.end(); ++it)
        setTextIfIdle(it.value(), decimalText(json.value(it.key()).toDouble()));
    for (auto it = integers_.begin(); it != integers_.end(); ++it) {
        const QJsonValue v = json.value(it.key());
        std::optional<double> shown;
        // A JSON null means that no number is stored, and the box is then left empty, except for
        // the key handled next.
        if (!v.isNull())
            shown = v.toDouble();
        else if (it.key() == QStringLiteral("minRedeemPoint"))
            shown = 0.0; // shown as 0 while the record holds none
        it.value()->setValue(shown);
    }
    selectData(expiryType_, e.rpExpiryType ? QVariant(*e.rpExpiryType) : QVariant());
}

#include "moc_rp_settings_tab_desktop.cpp"
