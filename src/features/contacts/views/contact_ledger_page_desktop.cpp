/*
 * Loads one contact's statement and shows it as a table with two totals above it. Changing the
 * range, pressing refresh and constructing the page all go through load(), which asks the
 * repository, parses the answer and hands it to showReport(). A stacked widget holds the loading,
 * error and table pages in that order, and its current index is the page's state: load(),
 * showReport(), retranslate() and stateName() all read it. Loads may overlap, so each takes a
 * number from seq_ and an outdated one drops its result.
 */
#include "features/contacts/views/contact_ledger_page_desktop.h"

#include "core/l10n/interface_locale.h"

#include "core/widgets/bidi_text.h"

#include "core/l10n/retranslate.h"
#include "core/navigation/app_navigator.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/widget_icons.h"
#include "features/contacts/providers/contacts_providers.h"
#include "features/business_details/providers/business_details_provider.h"
#include "features/contacts/views/contact_glyphs.h"
#include "generated/l10n/s.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>


ContactLedgerPageDesktop::ContactLedgerPageDesktop(ProviderContainer& container, Contact contact, QWidget* parent)
    : QWidget(parent), container_(container), contact_(std::move(contact))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 16);
    auto* header = new QHBoxLayout();
    back_ = new QPushButton(WidgetIcons::glyph(contact_glyphs::kBack), QString(), this);
    auto* back = back_;
    auto* title = new QLabel(S::of(this).ledger_title(bidi::embed(contact_.displayName(), this)), this);
    title->setProperty("role", "title");
    header->addWidget(back);
    header->addWidget(title, 1);
    ranged_ = new QCheckBox(this);
    from_ = new QDateEdit(QDate::currentDate().addMonths(-1), this);
    to_ = new QDateEdit(QDate::currentDate(), this);
    // Both editors start disabled to match the unticked box. The first load therefore covers all
    // time, with start_ and end_ empty, although the editors already show the last month.
    for (QDateEdit* e : {from_, to_}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        e->setEnabled(false);
    }
    refresh_ = new QPushButton(WidgetIcons::glyph(glyphs::kRefresh), QString(), this);
    auto* refresh = refresh_;
    header->addWidget(ranged_);
    header->addWidget(from_);
    header->addWidget(to_);
    header->addWidget(refresh);
    column->addLayout(header);

    auto* totals = new QHBoxLayout();
    opening_ = new QLabel(this);
    due_ = new QLabel(this);
    totals->addWidget(opening_);
    totals->addStretch(1);
    totals->addWidget(due_);
    column->addLayout(totals);

    stack_ = new QStackedWidget(this);
    auto* loading = new QWidget(stack_);
    (new QVBoxLayout(loading))->addWidget(new ProgressRing(loading, 32), 0, Qt::AlignCenter);
    stack_->addWidget(loading);
    error_ = new QLabel(stack_);
    error_->setProperty("role", "error");
    error_->setAlignment(Qt::AlignCenter);
    error_->setWordWrap(true);
    stack_->addWidget(error_);
    // The server answers the whole statement at once: searched, sorted, paged
    // and exported here, in the order the server gives until a header is
    // clicked (the running balance reads top to bottom).
    const S& s = S::of(this);
    // An absent, zero or negative amount becomes a dash, so a row with debit 12.5 and credit 0
    // shows a figure on one side and "-" on the other. The balance column instead shows an absent
    // value as zero.
    auto debitOrCredit = [this](std::optional<double> v) { return v && *v > 0 ? amount(*v) : QStringLiteral("-"); };
    // The order here is the column index used by setColumnPainter below and by the title list in
    // retranslate(); moving a column means changing those too.
    std::vector<LocalColumn<LedgerEntry>> columns{
        {s.ledger_date(), 130, [this](const LedgerEntry& e) { return dateText(e); }},
        {s.ledger_particulars(), 320, [](const LedgerEntry& e) { return e.particulars(); }},
        {s.ledger_debit(), 130, [debitOrCredit](const LedgerEntry& e) { return debitOrCredit(e.debit); }, true},
        {s.ledger_credit(), 130, [debitOrCredit](const LedgerEntry& e) { return debitOrCredit(e.credit); }, true},
        {s.ledger_balance(), 140, [this](const LedgerEntry& e) { return amount(e.balance.value_or(0)); }, true},
    };
    table_ = new LocalListTable<LedgerEntry>(QStringLiteral("contact_ledger"), std::move(columns), stack_);
    table_->keepGivenOrder();
    // A movement's type over its reference.
    table_->setColumnPainter(1, [](QPainter* p, const QStyleOptionViewItem& o, const LedgerEntry& e) { paintCellLines(p, o, e.particulars()); });
    // Rows as high as those two lines in the table's font (another language's may be taller).
    table_->table()->setRowLines(2);
    stack_->addWidget(table_);
    column->addWidget(stack_, 1);

    connect(back, &QPushButton::clicked, this, [this] { container_.read(appNavigatorProvider).pop(); });
    connect(refresh, &QPushButton::clicked, this, [this] { calls_.start(load()); });
    // Ticking applies the dates already in the editors at once, and unticking goes back to the
    // whole statement. Either way setRange() starts a new load.
    connect(ranged_, &QCheckBox::toggled, this, [this](bool on) {
        from_->setEnabled(on);
        to_->setEnabled(on);
        if (on)
            setRange(from_->date(), to_->date());
        else
            setRange(std::nullopt, std::nullopt);
    });
    // Date changes count only while the box is ticked, so a change to a disabled editor from code
    // starts no load.
    auto dateChanged = [this] {
        if (ranged_->isChecked())
            setRange(from_->date(), to_->date());
    };
    connect(from_, &QDateEdit::dateChanged, this, dateChanged);
    connect(to_, &QDateEdit::dateChanged, this, dateChanged);
    retranslate();
    l10n::onLanguageChange(this, [this] { retranslate(); });
    // Comes last because load() uses the stack and the table built above.
    calls_.start(load());
}

void ContactLedgerPageDesktop::retranslate()
{
    const S& s = S::of(this);
    back_->setText(s.common_back());
    ranged_->setText(s.ledger_date());
    refresh_->setText(s.common_refresh());
    table_->setColumnTitles({s.ledger_date(), s.ledger_particulars(), s.ledger_debit(), s.ledger_credit(), s.ledger_balance()});
    table_->table()->setEmptyText(s.dataTable_noData());
    table_->setTitle(s.ledger_title(contact_.displayName()));
    // The server's message is kept in failure_ without the translated prefix, so the line can be
    // put together again in the new language. Index 1 is the error page.
    if (stack_->currentIndex() == 1 && !failure_.isEmpty())
        error_->setText(s.common_error() + QStringLiteral(": ") + failure_);
}

QString ContactLedgerPageDesktop::amount(double value) const
{
    // The business's precision in the UI language's format; the page shows no currency symbol.
    return listMoneyFormat(container_).formatNumber(value);
}

void ContactLedgerPageDesktop::setRange(std::optional<QDate> start, std::optional<QDate> end)
{
    // The range is stored before the load starts, since load() reads it from these fields; refresh
    // then repeats the same range.
    start_ = start;
    end_ = end;
    calls_.start(load());
}

QString ContactLedgerPageDesktop::stateName() const
{
    // The numbers follow the order in which the constructor added the pages. An empty statement
    // shares the table page with a filled one and is told apart by its rows.
    switch (stack_->currentIndex()) {
    case 0:
        return QStringLiteral("loading");
    case 1:
        return QStringLiteral("error");
    default:
        return table_->rows().empty() ? QStringLiteral("empty") : QStringLiteral("data");
    }
}

QCoro::Task<void> ContactLedgerPageDesktop::load()
{
    // Marks this load as the newest. If a range change starts load 5 while load 4 is waiting, the
    // answer to 4 finds seq_ at 5 and is dropped, whichever arrives first.
    const quint64 seq = ++seq_;
    QPointer<ContactLedgerPageDesktop> self(this);
    // A table that already has rows stays in view during a reload, which avoids a flash of the
    // ring. From the error page or an empty table the ring is shown.
    if (stack_->currentIndex() != 2 || table_->rows().empty())
        stack_->setCurrentIndex(0);
    std::optional<LedgerReport> report;
    QString failure;
    try {
        // A failure while parsing the answer is caught with the request's own failures and ends on
        // the same error page.
        const LedgerAnswer answer = co_await container_.read(customerRepositoryProvider).getLedger(contact_.id, start_, end_);
        report = LedgerReport::fromJson(answer.data);
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // The page may have been destroyed during the wait, so self is tested first; reading seq_
    // before that would touch a deleted object.
    if (!self || seq != seq_)
        co_return;
    if (!report) {
        failure.remove(QStringLiteral("Exception: "));
        failure_ = failure;
        error_->setText(S::of(this).common_error() + QStringLiteral(": ") + failure);
        // The error page must be current before showReport() runs. With the empty report it then
        // sets both totals to zero and returns, instead of filling the table and switching to it.
        stack_->setCurrentIndex(1);
        const LedgerReport nothing;
        showReport(nothing);
        co_return;
    }
    showReport(*report);
}

void ContactLedgerPageDesktop::showReport(const LedgerReport& report)
{
    opening_->setText(S::of(this).ledger_openingBalanceValue(bidi::embed(amount(report.beginningBalance.value_or(0)), this)));
    due_->setText(S::of(this).ledger_balanceDueValue(bidi::embed(amount(report.balanceDue.value_or(0)), this)));
    // On failure the table keeps its earlier rows, out of view behind the error page.
    if (stack_->currentIndex() == 1)
        return;
    table_->setRows(std::vector<LedgerEntry>(report.entries.begin(), report.entries.end()));
    stack_->setCurrentIndex(2);
}

QString ContactLedgerPageDesktop::dateText(const LedgerEntry& e) const
{
    if (!e.transactionDate)
        return QStringLiteral("-");
    // Tries three readings, from strict to loose. The second keeps 19 characters, which cuts off
    // anything after the seconds, and the third keeps just the day: "2024-03-05 later" fails the
    // first two and still gives 5 March 2024. If none fits, the cell shows a dash.
    QDateTime t = QDateTime::fromString(*e.transactionDate, Qt::ISODateWithMs);
    if (!t.isValid())
        t = QDateTime::fromString(e.transactionDate->left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!t.isValid())
        t = QDateTime(QDate::fromString(e.transactionDate->left(10), Qt::ISODate), QTime(0, 0));
    return t.isValid() ? l10n::interfaceLocale(locale()).toString(t.date(), QLocale::ShortFormat) : QStringLiteral("-");
}

#include "moc_contact_ledger_page_desktop.cpp"
