/*
 * A dialog, or an embedded page, for picking the receipt printer from those that discovery
 * reports. Two providers drive it: a change in the stored setting or in the discovery state calls
 * render, which shows the ring, a message or the list. A choice in the box goes the other way, to
 * the settings notifier, in a task owned by the screen. Save stores nothing; it confirms and, in
 * the dialog, closes.
 */
#include "core/printing/views/printer_settings_screen.h"

#include "core/logging/logger.h"
#include "core/providers/provider_container.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/info_bar.h"
#include "core/widgets/progress_ring.h"
#include "core/printing/providers/printing_providers.h"
#include "generated/l10n/s.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// The values are the page indexes of area_, so their order has to follow the addWidget calls in
// the constructor.
enum Page { kDiscovering, kMessage, kList };

// The message in place of the list wears its severity's colours of the theme,
// as the info bars do.
void showSeverityColours(QLabel* label, InfoBarSeverity severity)
{
    // A style sheet rule that tests a property is not evaluated anew when the property changes;
    // taking the style off and putting it on again makes the new colours appear.
    label->setProperty("severity", severityName(severity));
    label->style()->unpolish(label);
    label->style()->polish(label);
}
} // namespace

PrinterSettingsScreen::PrinterSettingsScreen(ProviderContainer& container, QWidget* parent, bool embedded)
    : QDialog(parent), container_(container), embedded_(embedded)
{
    // QDialog makes itself a window even when it has a parent; the plain widget flag lets it sit
    // inside the main window.
    if (embedded_)
        setWindowFlags(Qt::Widget);
    setObjectName(QStringLiteral("printerSettings"));
    setMaximumWidth(500);
    setMinimumSize(380, 300);
    auto* root = new QVBoxLayout(this);
    instructions_ = new QLabel(this);
    instructions_->setWordWrap(true);
    root->addWidget(instructions_);
    root->addSpacing(16);

    area_ = new QStackedWidget(this);
    auto* ringPage = new QWidget(area_);
    auto* ringLayout = new QHBoxLayout(ringPage);
    ringLayout->addStretch();
    ringLayout->addWidget(new ProgressRing(ringPage, 28));
    ringLayout->addStretch();
    message_ = new QLabel(area_);
    message_->setObjectName(QStringLiteral("printerSettingsMessage"));
    message_->setWordWrap(true);
    message_->setMargin(10);
    auto* listPage = new QWidget(area_);
    auto* listLayout = new QVBoxLayout(listPage);
    listLayout->setContentsMargins(0, 0, 0, 0);
    availableLabel_ = new QLabel(listPage);
    box_ = new QComboBox(listPage);
    box_->setObjectName(QStringLiteral("printerSettingsBox"));
    listLayout->addWidget(availableLabel_);
    listLayout->addWidget(box_);
    area_->addWidget(ringPage);
    area_->addWidget(message_);
    area_->addWidget(listPage);
    root->addWidget(area_);
    root->addSpacing(16);
    rescan_ = new QPushButton(this);
    rescan_->setObjectName(QStringLiteral("printerSettingsRescan"));
    auto* rescanRow = new QHBoxLayout;
    rescanRow->addWidget(rescan_);
    rescanRow->addStretch();
    root->addLayout(rescanRow);
    root->addStretch();

    auto* actions = new QHBoxLayout;
    actions->addStretch();
    cancel_ = new QPushButton(this);
    save_ = new QPushButton(this);
    save_->setDefault(true);
    save_->setProperty("accent", true);
    actions->addWidget(cancel_);
    actions->addWidget(save_);
    root->addLayout(actions);

    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    cancel_->setVisible(!embedded_);
    // Lifts the 500 set above, so that the page can fill its pane.
    if (embedded_)
        setMaximumWidth(QWIDGETSIZE_MAX);
    connect(save_, &QPushButton::clicked, this, [this] {
        // The dialog closes right after this and would take a bar shown on it along, so the bar
        // goes to the parent. The embedded page stays open and shows the bar itself.
        QWidget* host = parentWidget() ? parentWidget() : this;
        showInfoBar(embedded_ ? this : host, S::of(this).common_success(), S::of(this).settings_printer_saveSuccess(),
                    InfoBarSeverity::success);
        if (!embedded_)
            accept();
    });
    connect(rescan_, &QPushButton::clicked, this, [this] { container_.read(discoveredPrintersProvider).rediscover(); });
    connect(box_, &QComboBox::activated, this, [this](int index) {
        if (filling_)
            return;
        const QVariant value = box_->itemData(index);
        std::optional<QString> name;
        // The first entry carries an empty QVariant, which becomes nullopt: no printer. The others
        // carry the printer's name.
        if (value.isValid() && !value.isNull())
            name = value.toString();
        PrinterSettingsNotifier* settings = &container_.read(printerSettingsProvider);
        // The lambda captures nothing and takes its values as parameters, because those are copied
        // into the coroutine's frame. Captures would live in the lambda object, which is gone
        // after this statement while the task may still be waiting.
        calls_.start([](PrinterSettingsNotifier* settings, std::optional<QString> name) -> QCoro::Task<void> {
            try {
                co_await settings->setPrinter(name);
            } catch (const std::exception& e) {
                // Nobody awaits the task, so a failed write ends here, in the log.
                logger().error(QStringLiteral("[PrinterSettings] Could not store the printer: "), e);
            }
        }(settings, name));
    });

    container_.listen(printerSettingsProvider, this, std::function<void(PrinterSettingsNotifier&)>([this](PrinterSettingsNotifier&) { render(); }));
    container_.listen(discoveredPrintersProvider, this,
                      std::function<void(DiscoveredPrintersNotifier&)>([this](DiscoveredPrintersNotifier&) { render(); }), true);
    // Sets the texts and, through render, the first page; it needs the widgets created above.
    retranslate();
    fitToScreen(this);
}

QString PrinterSettingsScreen::discoveryState() const
{
    switch (area_->currentIndex()) {
    case kDiscovering: return QStringLiteral("discovering");
    case kList: return QStringLiteral("list");
    // The message page serves two states; render notes which one in the label's kind property.
    default: return message_->property("kind").toString();
    }
}

QString PrinterSettingsScreen::messageText() const { return message_->text(); }

void PrinterSettingsScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void PrinterSettingsScreen::retranslate()
{
    const S& s = S::of(this);
    setWindowTitle(s.settings_printer_title());
    instructions_->setText(s.settings_printer_select_instructions());
    availableLabel_->setText(s.settings_printer_available());
    box_->setPlaceholderText(s.settings_printer_select_placeholder());
    rescan_->setText(s.settings_printer_rediscover());
    cancel_->setText(s.common_cancel());
    save_->setText(s.common_save());
    // The messages and the entry for no printer are translated texts too, so the current state is
    // drawn again.
    render();
}

void PrinterSettingsScreen::render()
{
    const S& s = S::of(this);
    const AsyncValue<QList<DiscoveredPrinter>>& devices = container_.read(discoveredPrintersProvider).state();
    // Loading and error are ruled out first; value() is read only after both.
    if (devices.isLoading()) {
        area_->setCurrentIndex(kDiscovering);
        return;
    }
    if (devices.hasError()) {
        logger().error(QStringLiteral("[PrinterSettings] Error discovering printers: ") + devices.error());
        message_->setProperty("kind", QStringLiteral("error"));
        message_->setText(s.common_error() + QStringLiteral("\n") + s.settings_printer_discover_error(devices.error()));
        showSeverityColours(message_, InfoBarSeverity::error);
        area_->setCurrentIndex(kMessage);
        return;
    }
    const QList<DiscoveredPrinter>& list = devices.value();
    if (list.isEmpty()) {
        message_->setProperty("kind", QStringLiteral("none"));
        message_->setText(s.infoBar_info() + QStringLiteral("\n") + s.settings_printer_discover_none());
        showSeverityColours(message_, InfoBarSeverity::info);
        area_->setCurrentIndex(kMessage);
        return;
    }
    // Keeps the handler of box_ from storing anything while the entries are replaced.
    filling_ = true;
    box_->clear();
    box_->addItem(s.settings_printer_type_none(), QVariant());
    const PrinterConfig& config = container_.read(printerSettingsProvider).state();
    // Index 0 is the entry for no printer. It stays selected when the stored printer is not among
    // those found, and the stored setting is left as it is. If the second printer found is the
    // stored one, the box holds 3 entries once it is added, so selected becomes 2. Of several
    // printers with the same name the first is taken.
    int selected = 0;
    for (const DiscoveredPrinter& d : list) {
        const QString name = d.name.value_or(S::of(this).printers_unknownPrinter());
        box_->addItem(name + QStringLiteral(" (") + d.kindName() + QLatin1Char(')'), name);
        if (selected == 0 && config.hasPrinter() && *config.printerName == name)
            selected = box_->count() - 1;
    }
    box_->setCurrentIndex(selected);
    filling_ = false;
    area_->setCurrentIndex(kList);
}

#include "moc_printer_settings_screen.cpp"
