/*
 * Builds the form for the business's general settings and keeps it in step with the edited record.
 * A changed field goes out through notifier().updateSettings, which gets a function that copies
 * the settings with that one field replaced, and refresh carries values the other way, from the
 * settings into the widgets. The logo takes its own path: pickLogo stores a file path in
 * selectedLogoProvider, the listener set up in the constructor calls refresh, and buildLogoImage
 * redraws the preview. The constructor creates the widgets that refresh relies on, so none of them
 * may be created later.
 */
#include "features/business_settings/views/general_settings_tab_desktop.h"

#include "core/providers/provider_container.h"
#include "core/widgets/custom_date_picker.h"
#include "core/widgets/widget_icons.h"
#include "features/business_settings/providers/business_settings_providers.h"
#include "features/business_settings/providers/settings_logo_loader.h"
#include "generated/l10n/s.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QComboBox* combo(QWidget* parent, const QString& placeholder = {})
{
    auto* box = new QComboBox(parent);
    box->setPlaceholderText(placeholder);
    return box;
}

// Tries ISO text with milliseconds first, then plain ISO, then a shortened copy. No text, or text
// that none of the attempts can read, gives an invalid QDateTime.
QDateTime readDate(const std::optional<QString>& text)
{
    if (!text)
        return {};
    QDateTime d = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!d.isValid())
        d = QDateTime::fromString(*text, Qt::ISODate);
    // The form yyyy-MM-ddTHH:mm:ss.zzz is 23 characters long, so longer text is cut there to drop
    // extra fraction digits: 2024-03-05T10:20:30.123456Z becomes 2024-03-05T10:20:30.123Z. The Z
    // is put back because the cut removes it.
    if (!d.isValid() && text->size() > 23)
        d = QDateTime::fromString(text->left(23) + (text->endsWith(QLatin1Char('Z')) ? QStringLiteral("Z") : QString()),
                                  Qt::ISODateWithMs);
    // The day as written, in local time.
    return d.isValid() ? QDateTime(d.date(), d.time()) : QDateTime();
}

} // namespace

// Returns exactly twelve entries, which lets the constructor index 0 to 11 without checking. With
// three names given, entries 1 to 3 use them and entry 4 onwards uses the numbered fallback; names
// after the twelfth are ignored.
QStringList GeneralSettingsTabDesktop::monthTexts(const QStringList& months)
{
    QStringList out;
    for (int i = 1; i <= 12; ++i)
        out.append(i <= months.size() ? months.at(i - 1) : S::of(nullptr).settings_monthFallback(QString::number(i)));
    return out;
}

// The options are moved into options_ before the body runs, so the body must read options_ and not
// the parameter, which no longer holds them.
GeneralSettingsTabDesktop::GeneralSettingsTabDesktop(ProviderContainer& container, BusinessSettingsOptions options, QWidget* parent)
    : SettingsTabBase(container, parent), options_(std::move(options))
{
    setObjectName(QStringLiteral("GeneralSettingsTab"));
    const S& s = S::of(this);
    using Settings = BusinessSettings;

    addHeading(s.settings_general_businessInfo());
    name_ = new QLineEdit(this);
    name_->setObjectName(QStringLiteral("businessName"));
    name_->setPlaceholderText(s.settings_general_name_placeholder());
    addLabelled(s.settings_general_name_label(), name_);
    // textEdited fires for typing but not for setText, so refresh can fill the box without the
    // text coming back here as a user's edit. The combo boxes get the same effect from activated.
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
        notifier().updateSettings([text](const Settings& e) { return e.copyWith([&](Settings& c) { c.name = text; }); });
    });

    // The logo box and its buttons.
    auto* logoRow = new QWidget(this);
    auto* logoLayout = new QHBoxLayout(logoRow);
    logoLayout->setContentsMargins(0, 0, 0, 0);
    logoLayout->setSpacing(12);
    preview_ = new QLabel(logoRow);
    preview_->setObjectName(QStringLiteral("logoPreview"));
    preview_->setFixedSize(150, 80);
    preview_->setAlignment(Qt::AlignCenter);
    preview_->setStyleSheet(QStringLiteral("QLabel#logoPreview { border: 1px solid gray; border-radius: 4px; }"));
    logoLayout->addWidget(preview_);
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(4);
    buttons->addStretch(1);
    changeLogo_ = new QPushButton(s.settings_general_logo_changeButton(), logoRow);
    clearLogo_ = new QPushButton(s.settings_general_logo_clearSelection(), logoRow);
    clearLogo_->setFlat(true);
    clearLogo_->setObjectName(QStringLiteral("clearLogo"));
    buttons->addWidget(changeLogo_);
    buttons->addWidget(clearLogo_);
    logoLayout->addLayout(buttons);
    logoLayout->addStretch(1);
    addLabelled(s.settings_general_logo_label(), logoRow);
    connect(changeLogo_, &QPushButton::clicked, this, &GeneralSettingsTabDesktop::pickLogo);
    // Clearing only drops the picked file. The logo stored in the settings is untouched, and the
    // preview goes back to it through the listener below.
    connect(clearLogo_, &QPushButton::clicked, this, [this] { container_.read(selectedLogoProvider).set(std::nullopt); });
    // The pick is not part of the edited settings, so a change to it needs its own trigger to
    // redraw the preview and the clear button. Before any settings are loaded there is nothing to
    // show, and the event is passed over.
    container_.listen<ValueNotifier<std::optional<QString>>>(selectedLogoProvider, this, [this](auto&) {
        if (const BusinessSettingsState* st = notifier().current())
            refresh(st->editedSettings);
    });

    startDate_ = new CustomDatePicker(QString(), QDateTime(), QStringLiteral("yyyy-MM-dd"), std::nullopt, this);
    startDate_->setObjectName(QStringLiteral("startDate"));
    // Labelled like the other fields: the picker's own caption would only leave a gap.
    if (auto* caption = startDate_->findChild<QLabel*>(QStringLiteral("fieldLabel")))
        caption->hide();
    addLabelled(s.settings_general_startDate_label(), startDate_);
    // A pick of 5 March 2024 at midnight is stored as 2024-03-05T00:00:00.000, which is a form the
    // first attempt in readDate understands, so the day survives the round trip through refresh.
    connect(startDate_, &CustomDatePicker::changed, this, [this](const QDateTime& picked) {
        // The picked local day and time, without a zone.
        const QString text = QDateTime(picked.date(), picked.time()).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
        notifier().updateSettings([text](const Settings& e) { return e.copyWith([&](Settings& c) { c.startDate = text; }); });
    });

    month_ = combo(this);
    month_->setObjectName(QStringLiteral("fyStartMonth"));
    // The list position runs from 0 to 11 while the stored month runs from 1 to 12, so the item
    // carries i + 1 as its data. April is item 3 with data 4.
    const QStringList months = monthTexts(options_.months);
    for (int i = 0; i < 12; ++i)
        month_->addItem(months.at(i), i + 1);
    addLabelled(s.settings_general_fyStartMonth_label(), month_);
    connect(month_, &QComboBox::activated, this, [this](int index) {
        const qint64 m = month_->itemData(index).toLongLong();
        notifier().updateSettings([m](const Settings& e) { return e.copyWith([&](Settings& c) { c.fyStartMonth = m; }); });
    });

    addDivider();
    addHeading(s.settings_general_financial());
    // Left without items here, because the currency to offer comes with the settings; refresh
    // fills the box.
    currency_ = combo(this);
    placement_ = combo(this);
    placement_->addItem(s.settings_general_currencyPlacement_before(), QStringLiteral("before"));
    placement_->addItem(s.settings_general_currencyPlacement_after(), QStringLiteral("after"));
    addPair(labelled(s.settings_general_currency_label(), currency_), labelled(s.settings_general_currencyPlacement_label(), placement_));
    connect(currency_, &QComboBox::activated, this, [this](int index) {
        const qint64 id = currency_->itemData(index).toLongLong();
        notifier().updateSettings([id](const Settings& e) { return e.copyWith([&](Settings& c) { c.currencyId = id; }); });
    });
    connect(placement_, &QComboBox::activated, this, [this](int index) {
        const QString v = placement_->itemData(index).toString();
        notifier().updateSettings([v](const Settings& e) { return e.copyWith([&](Settings& c) { c.currencySymbolPlacement = v; }); });
    });

    profit_ = new SettingsNumberBox(false, 0, 100, this);
    profit_->setObjectName(QStringLiteral("profitMargin"));
    profit_->setPlaceholder(QStringLiteral("0.00"));
    addLabelled(s.settings_general_profitMargin_label(), profit_);
    connect(profit_, &SettingsNumberBox::reported, this, [this](std::optional<double> v) {
        // A box with no number in it is stored as 0, so the margin field is never left unset.
        const double value = v.value_or(0.0);
        notifier().updateSettings([value](const Settings& e) { return e.copyWith([&](Settings& c) { c.defaultProfitPercent = value; }); });
    });

    accounting_ = combo(this);
    // The map's value is what the user reads and its key is what gets stored. The date formats
    // further down work the same way.
    for (auto it = options_.accountingMethods.begin(); it != options_.accountingMethods.end(); ++it)
        accounting_->addItem(it.value(), it.key());
    addLabelled(s.settings_general_accountingMethod_label(), accounting_);
    connect(accounting_, &QComboBox::activated, this, [this](int index) {
        const QString v = accounting_->itemData(index).toString();
        notifier().updateSettings([v](const Settings& e) { return e.copyWith([&](Settings& c) { c.accountingMethod = v; }); });
    });

    addDivider();
    addHeading(s.settings_general_localization());
    dateFormat_ = combo(this);
    for (auto it = options_.dateFormats.begin(); it != options_.dateFormats.end(); ++it)
        dateFormat_->addItem(it.value(), it.key());
    timeFormat_ = combo(this);
    timeFormat_->addItem(s.settings_general_timeFormat_12hr(), 12);
    timeFormat_->addItem(s.settings_general_timeFormat_24hr(), 24);
    addPair(labelled(s.settings_general_dateFormat_label(), dateFormat_), labelled(s.settings_general_timeFormat_label(), timeFormat_));
    connect(dateFormat_, &QComboBox::activated, this, [this](int index) {
        const QString v = dateFormat_->itemData(index).toString();
        notifier().updateSettings([v](const Settings& e) { return e.copyWith([&](Settings& c) { c.dateFormat = v; }); });
    });
    connect(timeFormat_, &QComboBox::activated, this, [this](int index) {
        const qint64 v = timeFormat_->itemData(index).toLongLong();
        notifier().updateSettings([v](const Settings& e) { return e.copyWith([&](Settings& c) { c.timeFormat = v; }); });
    });

    timeZone_ = combo(this);
    // The zone name serves as both text and data, so this box can be read and selected by data
    // like the others.
    for (const QString& zone : options_.timezones)
        timeZone_->addItem(zone, zone);
    addLabelled(s.settings_general_timeZone_label(), timeZone_);
    connect(timeZone_, &QComboBox::activated, this, [this](int index) {
        const QString v = timeZone_->itemData(index).toString();
        notifier().updateSettings([v](const Settings& e) { return e.copyWith([&](Settings& c) { c.timeZone = v; }); });
    });

    editDays_ = new SettingsNumberBox(true, 0, std::nullopt, this);
    editDays_->setObjectName(QStringLiteral("transactionEditDays"));
    addLabelled(s.settings_general_transactionEditDays_label(), editDays_);
    connect(editDays_, &SettingsNumberBox::reported, this, [this](std::optional<double> v) {
        // An empty box is stored as 0 days, and the conversion to qint64 drops any fraction.
        const qint64 value = qint64(v.value_or(0.0));
        notifier().updateSettings([value](const Settings& e) { return e.copyWith([&](Settings& c) { c.transactionEditDays = value; }); });
    });
}

// Puts the chosen path in selectedLogoProvider and does nothing else; the listener in the
// constructor updates the view. imagePicker, when set, takes the place of the file dialog.
void GeneralSettingsTabDesktop::pickLogo()
{
    QString path;
    if (imagePicker)
        path = imagePicker(this);
    else
        path = QFileDialog::getOpenFileName(this, QString(), QString(),
                                            S::of(this).settings_logoImageFiles() + QStringLiteral(" (*.png *.jpg *.jpeg *.gif *.bmp *.webp *.svg)"));
    // A cancelled dialog returns an empty path. Skipping it keeps the earlier pick instead of
    // replacing it with nothing.
    if (!path.isEmpty())
        container_.read(selectedLogoProvider).set(path);
}

// Draws the picked file if there is one, else the stored logo, else a placeholder icon. It runs on
// every refresh, which can follow a single keystroke in another field, so it remembers what it
// last showed and returns early when that has not changed.
void GeneralSettingsTabDesktop::buildLogoImage(const std::optional<QString>& logo, const std::optional<QString>& picked)
{
    // The prefix keeps a picked file and a stored logo apart even if their texts are equal. It
    // also means the key is never empty, so the first call differs from the initial empty
    // shownLogoKey_ and does draw.
    const QString key = picked ? QStringLiteral("file:") + *picked : QStringLiteral("url:") + logo.value_or(QString());
    if (key == shownLogoKey_)
        return;
    // Set before loading starts, because the answer below is checked against it. A picture that
    // fails to load keeps its key too, so it is not tried again until the key changes.
    shownLogoKey_ = key;
    auto showIcon = [this](char16_t glyph, int size) {
        preview_->setPixmap(WidgetIcons::glyph(glyph, QColor(Qt::gray)).pixmap(size, size));
    };
    auto showPicture = [this](const QPixmap& picture) {
        // The preview is 150 by 80, so pictures are fitted into 146 by 76, clear of the border. A
        // square picture of 300 by 300 ends up 76 by 76.
        preview_->setPixmap(picture.scaled(preview_->size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    };
    if (picked) {
        // QPixmap is null when the file can't be read or decoded, and the error icon is shown
        // then.
        const QPixmap picture(*picked);
        if (picture.isNull())
            showIcon(glyphs::kError, 32);
        else
            showPicture(picture);
        return;
    }
    if (logo && !logo->isEmpty()) {
        // Stands in while the logo loads. QLabel holds either text or a pixmap, so this removes
        // the old picture, and the later setPixmap removes this text.
        preview_->setText(QStringLiteral("…"));
        QPointer<GeneralSettingsTabDesktop> self(this);
        container_.read(settingsLogoLoaderProvider).request(*logo, this, [self, key, showIcon, showPicture](const QPixmap& p) {
            // The answer may arrive after the tab is gone or after another logo took over. If the
            // user picks b.png while a stored logo loads, the key becomes file:b.png and the late
            // picture is dropped. The self test must stay first, since the key test and both show
            // functions use the object.
            if (!self || self->shownLogoKey_ != key)
                return;
            if (p.isNull())
                showIcon(glyphs::kError, 32);
            else
                showPicture(p);
        });
        return;
    }
    showIcon(0xe3f4 /* image */, 48);
}

// Copies the settings into the widgets and reads the pending logo pick from its provider. It is
// called again after changes, so it leaves alone what already shows the right value where that
// matters.
void GeneralSettingsTabDesktop::refresh(const BusinessSettings& e)
{
    using namespace settings_widgets;
    setTextIfIdle(name_, e.name);
    const std::optional<QString> picked = container_.read(selectedLogoProvider).state();
    clearLogo_->setVisible(picked.has_value());
    buildLogoImage(e.logo, picked);
    const QDateTime start = readDate(e.startDate);
    if (start != startDate_->value())
        startDate_->setValue(start);
    selectData(month_, QVariant(e.fyStartMonth));
    // The box offers a single currency, the one in the settings. It is rebuilt on the first call,
    // when the count is 0, and when the currency's id changes.
    if (currency_->count() != 1 || currency_->itemData(0).toLongLong() != e.currency.id) {
        const QSignalBlocker block(currency_);
        currency_->clear();
        currency_->addItem(e.currency.currency, e.currency.id);
    }
    // Has to follow the rebuild, because clear() also drops the current selection.
    selectData(currency_, QVariant(e.currencyId));
    selectData(placement_, e.currencySymbolPlacement);
    profit_->setValue(e.defaultProfitPercent);
    selectData(accounting_, e.accountingMethod);
    selectData(dateFormat_, e.dateFormat);
    selectData(timeFormat_, QVariant(e.timeFormat));
    selectData(timeZone_, e.timeZone);
    editDays_->setValue(double(e.transactionEditDays));
}

#include "moc_general_settings_tab_desktop.cpp"
