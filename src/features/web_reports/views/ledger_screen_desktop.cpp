/*
 * Shows one contact's ledger in three stacked pages, ring, error and data, switched by the state
 * of the provider for key(), that is the contact and the two dates. watch() subscribes to that key
 * and draws what it holds; setRange() changes the dates and watches again, refresh() invalidates
 * the key, and both lead to showState(), which fills the page and emits stateChanged. The date
 * dialog edits its own copy of the range, which the screen takes over only when it is accepted.
 * locale_ is shared by the amounts and the table's column functions.
 */
#include "features/web_reports/views/ledger_screen_desktop.h"

#include "core/widgets/optional_date_box.h"

#include "core/l10n/interface_locale.h"
#include "core/l10n/language.h"
#include "core/l10n/retranslate.h"
#include "generated/phrases.h"
#include "core/navigation/app_navigator.h"
#include "core/utils/app_exception.h"
#include "core/widgets/bidi_text.h"
#include "core/widgets/direction_icon.h"
#include "core/widgets/widget_icons.h"
#include "features/business_details/models/money_format.h"
#include "features/web_reports/views/report_state_pages.h"
#include "generated/l10n/s.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// A short numeric date with the full year (3/14/2024 in English).
QString ledgerDateText(const std::optional<QString>& text, const QLocale& locale)
{
    // Tries the formats from most to least exact: ISO, then date and time, then the day alone. An
    // absent or empty date gives "-", and text that fits none of them comes back unchanged.
    if (!text || text->isEmpty())
        return QStringLiteral("-");
    QDateTime at = QDateTime::fromString(*text, Qt::ISODateWithMs);
    // Cutting at 19 characters, the length of "yyyy-MM-dd HH:mm:ss", drops whatever follows the
    // seconds, such as a fraction, which this exact pattern would otherwise refuse.
    if (!at.isValid())
        at = QDateTime::fromString(text->left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!at.isValid()) {
        const QDate day = QDate::fromString(text->left(10), QStringLiteral("yyyy-MM-dd"));
        if (!day.isValid())
            return *text; // shown as the server wrote it
        at = QDateTime(day, QTime(0, 0));
    }
    // A locale whose short format is "M/d/yy" yields "M/d/yyyy". The check comes first because
    // replace() changes each "yy" it finds and would turn "yyyy" into eight letters.
    QString pattern = locale.dateFormat(QLocale::ShortFormat);
    if (!pattern.contains(QLatin1String("yyyy")))
        pattern.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    // The day is taken in the time zone the text gives, with no conversion to local time, so
    // "2024-03-14T23:30:00Z" stays on 14 March everywhere.
    return locale.toString(at.date(), pattern);
}

} // namespace

// ---- the date-range dialog

DateRangePickerDialog::DateRangePickerDialog(std::optional<QDate> start, std::optional<QDate> end, QWidget* parent)
    : QDialog(parent), start_(start), end_(end)
{
    setObjectName(QStringLiteral("ledgerDateRangeDialog"));
    const S& s = S::of(parent);
    setWindowTitle(s.common_filterByDate());
    auto* root = new QVBoxLayout(this);
    auto* heading = new QLabel(s.common_filterByDate(), this);
    heading->setProperty("role", "subtitle");
    root->addWidget(heading);
    auto* row = new QHBoxLayout;
    const auto picker = [this, row](const QString& caption, const std::optional<QDate>& value) {
        auto* column = new QVBoxLayout;
        auto* label = new QLabel(caption, this);
        label->setProperty("role", "caption");
        column->addWidget(label);
        auto* edit = new OptionalDateBox(QStringLiteral("dd/MM/yyyy"), value, this);
        edit->setMinimumWidth(170);
        column->addWidget(edit);
        row->addLayout(column);
        return edit;
    };
    from_ = picker(l10n::tr(parent, QStringLiteral("From")), start_);
    to_ = picker(s.common_to(), end_);
    from_->setObjectName(QStringLiteral("ledgerFrom"));
    to_->setObjectName(QStringLiteral("ledgerTo"));
    root->addLayout(row);
    // An empty optional from a box is stored too, so removing a date makes Apply do nothing until
    // one is set again.
    connect(from_, &OptionalDateBox::dateChanged, this, [this](std::optional<QDate> d) { start_ = d; });
    connect(to_, &OptionalDateBox::dateChanged, this, [this](std::optional<QDate> d) { end_ = d; });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cancel_ = new QPushButton(l10n::tr(parent, QStringLiteral("Cancel")), this);
    cancel_->setObjectName(QStringLiteral("ledgerRangeCancel"));
    apply_ = new QPushButton(l10n::tr(parent, QStringLiteral("Apply")), this);
    apply_->setObjectName(QStringLiteral("ledgerRangeApply"));
    apply_->setProperty("accent", true);
    buttons->addWidget(cancel_);
    buttons->addWidget(apply_);
    root->addLayout(buttons);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // Both dates or nothing: the dialog stays open. Their order is the user's.
    connect(apply_, &QPushButton::clicked, this, [this] {
        if (start_ && end_)
            accept();
    });
}

void DateRangePickerDialog::setStartDate(std::optional<QDate> date) { from_->setDate(date); }
void DateRangePickerDialog::setEndDate(std::optional<QDate> date) { to_->setDate(date); }

// ---- the screen

LedgerScreenDesktop::LedgerScreenDesktop(ProviderContainer& container, Contact contact, QWidget* parent)
    : QWidget(parent), container_(container), contact_(std::move(contact))
{
    setObjectName(QStringLiteral("ledgerScreen"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(24, 16, 24, 16);
    root->setSpacing(12);
    auto* header = new QHBoxLayout;
    back_ = new QPushButton(this);
    back_->setObjectName(QStringLiteral("ledgerBack"));
    direction_icon::followBack(back_);
    header->addWidget(back_);
    auto* titles = new QVBoxLayout;
    title_ = new QLabel(this);
    title_->setProperty("role", "title");
    titles->addWidget(title_);
    auto* name = new QLabel(this);
    name->setProperty("role", "caption");
    bidi::setText(name, contact_.displayName());
    titles->addWidget(name);
    header->addLayout(titles, 1);
    offlineNote_ = new QLabel(this);
    offlineNote_->setObjectName(QStringLiteral("ledgerOfflineNote"));
    offlineNote_->setStyleSheet(QStringLiteral("color: #F7630C;"));
    offlineNote_->hide();
    header->addWidget(offlineNote_);
    filter_ = new QPushButton(WidgetIcons::glyph(glyphs::kFilter), QString(), this);
    filter_->setObjectName(QStringLiteral("ledgerFilter"));
    clear_ = new QPushButton(WidgetIcons::glyph(glyphs::kClose), QString(), this);
    clear_->setObjectName(QStringLiteral("ledgerClearFilter"));
    clear_->hide();
    refresh_ = new QPushButton(WidgetIcons::glyph(glyphs::kRefresh), QString(), this);
    refresh_->setObjectName(QStringLiteral("ledgerRefresh"));
    header->addWidget(filter_);
    header->addWidget(clear_);
    header->addWidget(refresh_);
    root->addLayout(header);
    connect(back_, &QPushButton::clicked, this, [this] { container_.read(appNavigatorProvider).pop(); });
    connect(filter_, &QPushButton::clicked, this, &LedgerScreenDesktop::openPicker);
    connect(clear_, &QPushButton::clicked, this, &LedgerScreenDesktop::clearDateFilter);
    connect(refresh_, &QPushButton::clicked, this, &LedgerScreenDesktop::refresh);

    stack_ = new QStackedWidget(this);
    root->addWidget(stack_, 1);
    // Asked for without a Retry button, so states.retry is null and not kept; the header's Refresh
    // does that work on the error page.
    const ReportStatePages states = addReportStatePages(stack_, QStringLiteral("ledger"), false);
    ringPage_ = states.ring;
    errorPage_ = states.error;
    error_ = states.errorText;
    dataPage_ = new QWidget(stack_);
    auto* data = new QVBoxLayout(dataPage_);
    data->setContentsMargins(0, 0, 0, 0);
    data->setSpacing(12);

    auto* summary = new QFrame(dataPage_);
    summary->setObjectName(QStringLiteral("ledgerSummary"));
    summary->setProperty("card", true);
    auto* tiles = new QHBoxLayout(summary);
    tiles->setContentsMargins(20, 14, 20, 14);
    // Takes the label pointers by reference because it creates the labels and stores them in the
    // members passed in; the captions stay empty until retranslate().
    const auto tile = [summary, tiles](QLabel*& caption, QLabel*& value) {
        auto* column = new QVBoxLayout;
        caption = new QLabel(summary);
        caption->setProperty("role", "caption");
        value = new QLabel(summary);
        value->setProperty("role", "title");
        column->addWidget(caption);
        column->addWidget(value);
        tiles->addLayout(column, 1);
    };
    tile(openingCaption_, opening_);
    tile(dueCaption_, due_);
    opening_->setObjectName(QStringLiteral("ledgerOpening"));
    due_->setObjectName(QStringLiteral("ledgerBalanceDue"));
    data->addWidget(summary);

    auto* transactions = new QFrame(dataPage_);
    transactions->setProperty("card", true);
    auto* list = new QVBoxLayout(transactions);
    list->setContentsMargins(12, 12, 12, 12);
    // The server answers the whole statement at once: searched, sorted, paged
    // and exported here, in the order the server gives until a header is
    // clicked (the running balance reads top to bottom).
    const auto debitOrCredit = [this](const std::optional<double>& v) {
        return v && *v > 0 ? moneyText(*v, locale_) : QStringLiteral("-");
    };
    // Titles are left empty for retranslate(). The position of a column is its number in
    // setColumnPainter, setColumnExport and setColumnTitles, so inserting or moving one means
    // changing those calls too. The functions read locale_ when called, not when made, which lets
    // a language change reach them without new columns.
    std::vector<LocalColumn<LedgerEntry>> columns{
        {QString(), 120, [this](const LedgerEntry& e) { return ledgerDateText(e.transactionDate, locale_); }},
        {QString(), 320, [](const LedgerEntry& e) { return e.particulars(); }},
        {QString(), 120, [debitOrCredit](const LedgerEntry& e) { return debitOrCredit(e.debit); }, true},
        {QString(), 120, [debitOrCredit](const LedgerEntry& e) { return debitOrCredit(e.credit); }, true},
        {QString(), 140, [this](const LedgerEntry& e) { return moneyText(e.balance.value_or(0), locale_); }, true},
    };
    table_ = new LocalListTable<LedgerEntry>(QStringLiteral("ledger"), std::move(columns), transactions);
    table_->setObjectName(QStringLiteral("ledgerGrid"));
    table_->keepGivenOrder();
    // A movement's type over its reference, in rows as high as those two
    // lines in the table's font (which another language may make taller).
    table_->setColumnPainter(1, [](QPainter* p, const QStyleOptionViewItem& o, const LedgerEntry& e) {
        paintCellLines(p, o, e.particulars());
    });
    table_->table()->setRowLines(2);
    // The export has the amounts as numbers, an absent debit or credit as nothing.
    const auto positive = [](const std::optional<double>& v) { return v && *v > 0 ? QVariant(*v) : QVariant(); };
    table_->setColumnExport(2, [positive](const LedgerEntry& e) { return positive(e.debit); });
    table_->setColumnExport(3, [positive](const LedgerEntry& e) { return positive(e.credit); });
    // Unlike debit and credit, an absent balance is exported as 0, matching the grid, which shows
    // it as the amount 0.
    table_->setColumnExport(4, [](const LedgerEntry& e) { return QVariant(e.balance.value_or(0)); });
    list->addWidget(table_);
    data->addWidget(transactions, 1);

    stack_->addWidget(dataPage_);
    l10n::onLanguageChange(this, [this] { retranslate(); });
    // The captions come before watch(): state_ is still "loading" here, so retranslate() sets
    // texts without reading the provider, and watch() then draws the first state.
    retranslate();
    watch();
}

LedgerScreenDesktop::~LedgerScreenDesktop() = default;

QString LedgerScreenDesktop::moneyText(double amount, const QLocale& locale)
{
    return MoneyFormat{QString(), 2, locale}.formatNumber(amount);
}

// Repeats the rules of the grid's column functions for a given locale, so a change to one needs
// the same change in the other. A debit or credit that is absent, zero or negative reads "-",
// while an absent balance reads as the amount 0.
QStringList LedgerScreenDesktop::cellsOf(const LedgerEntry& entry, const QLocale& locale)
{
    const auto amount = [&locale](const std::optional<double>& v) {
        return v && *v > 0 ? moneyText(*v, locale) : QStringLiteral("-");
    };
    return {ledgerDateText(entry.transactionDate, locale), entry.particulars(), amount(entry.debit), amount(entry.credit),
            moneyText(entry.balance.value_or(0), locale)};
}

void LedgerScreenDesktop::setRange(std::optional<QDate> start, std::optional<QDate> end)
{
    // An unchanged range keeps the subscription, so accepting the dialog with the same dates asks
    // for nothing new.
    if (start == start_ && end == end_)
        return;
    start_ = start;
    end_ = end;
    watch();
}

// Only the key on show is invalidated; the new state arrives through the listener that watch()
// registered.
void LedgerScreenDesktop::refresh() { container_.invalidate(ledgerReportProvider(key())); }

// Runs at construction and after each change of range. Assigning subscription_ replaces the
// listener on the previous key, so a late answer for the old dates no longer reaches this page.
void LedgerScreenDesktop::watch()
{
    clear_->setVisible(start_ || end_);
    // The old key's answer goes once nothing watches it.
    subscription_ = container_.listen<LedgerReportNotifier>(
        ledgerReportProvider(key()), [this](LedgerReportNotifier& n) { showState(n); }, false);
    showState(container_.read(ledgerReportProvider(key())));
}

void LedgerScreenDesktop::showState(const LedgerReportNotifier& notifier)
{
    const AsyncValue<LedgerReportCopy>& state = notifier.state();
    // value() is read only after isData() holds, so the loading and error states hide the note
    // without touching a value they may lack.
    offlineNote_->setVisible(state.isData() && state.value().savedAt.has_value());
    if (state.isLoading()) {
        state_ = QStringLiteral("loading");
        stack_->setCurrentWidget(ringPage_);
    } else if (state.hasError()) {
        state_ = QStringLiteral("error");
        error_->setText(S::of(this).common_error() + QStringLiteral(": ") + withoutExceptionPrefix(state.error()));
        stack_->setCurrentWidget(errorPage_);
    } else {
        state_ = QStringLiteral("data");
        const LedgerReport& report = state.value().report;
        const std::optional<QDateTime>& savedAt = state.value().savedAt;
        if (savedAt)
            offlineNote_->setText(S::of(this).webReport_offlineCopyFrom(l10n::copyTimeText(*savedAt, l10n::localeAt(this))));
        // Comes before the amounts and setRows() because the column functions read locale_ too;
        // set later, the table could still format in the old language.
        locale_ = l10n::interfaceLocale(this->locale()); // the language's own numbers and dates
        // Amounts start under their Arabic captions in a right-to-left page.
        bidi::setText(opening_, moneyText(report.beginningBalance.value_or(0), locale_));
        bidi::setText(due_, moneyText(report.balanceDue.value_or(0), locale_));
        table_->setRows(std::vector<LedgerEntry>(report.entries.begin(), report.entries.end()));
        stack_->setCurrentWidget(dataPage_);
    }
    // Emitted after state_, the texts and the page are set, so a listener reading stateName() or
    // openingText() sees the new state. It is also emitted when the state name is the same as
    // before.
    Q_EMIT stateChanged();
}

void LedgerScreenDesktop::openPicker()
{
    // Starts from the range in force. The dialog deletes itself when closed, so picker_ has to be
    // cleared below or it would dangle.
    auto* dialog = new DateRangePickerDialog(start_, end_, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    picker_ = dialog;
    connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
        // Cleared only if it still names this dialog, so the end of an earlier one can't wipe the
        // pointer to a later one.
        if (picker_ == dialog)
            picker_ = nullptr;
        // The dates can still be read here: WA_DeleteOnClose deletes through the event loop, after
        // this handler.
        if (result == QDialog::Accepted)
            setRange(dialog->startDate(), dialog->endDate());
    });
    dialog->open();
}

QString LedgerScreenDesktop::stateName() const { return state_; }
// showState() doesn't empty the label, so after a recovery this is still the last failure;
// stateName() tells whether it applies.
QString LedgerScreenDesktop::errorText() const { return error_->text(); }
QString LedgerScreenDesktop::openingText() const { return bidi::plain(opening_->text()); }
QString LedgerScreenDesktop::balanceDueText() const { return bidi::plain(due_->text()); }

void LedgerScreenDesktop::retranslate()
{
    const S& s = S::of(this);
    title_->setText(s.contact_action_ledger());
    filter_->setText(s.common_filter());
    clear_->setText(s.common_clearFilter());
    refresh_->setText(l10n::tr(this, QStringLiteral("Refresh")));
    openingCaption_->setText(s.ledger_openingBalance());
    dueCaption_->setText(s.ledger_balanceDue());
    table_->table()->setEmptyText(s.common_noDataAvailable());
    table_->setColumnTitles({s.ledger_date(), s.ledger_particulars(), s.ledger_debit(), s.ledger_credit(), s.ledger_balance()});
    table_->setTitle(s.ledger_title(contact_.displayName()));
    // A redraw is needed because the labels hold their amounts as finished text. It goes through
    // showState(), so a language change also emits stateChanged; while loading there is nothing to
    // redraw.
    if (state_ != QLatin1String("loading"))
        showState(container_.read(ledgerReportProvider(key()))); // the amounts and dates in the new language
}

#include "moc_ledger_screen_desktop.cpp"
