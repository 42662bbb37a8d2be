/*
 * Lists the payments of one contact, with three summary cards, and opens the dialog that adds one.
 * The data belongs to a ContactPaymentsNotifier, one per contact id, which starts loading when it
 * is created; the screen listens to its changed signal and render() picks the loading, error,
 * empty or data page from its state. An accepted dialog and the retry button both call reload() on
 * the notifier, and the new state comes back through render(). The first payment in the list is
 * taken as the latest one, so the code depends on the order the repository returns.
 */
#include "features/contacts/views/contact_payments_screen_desktop.h"

#include "core/export/widgets/export_buttons.h"
#include "core/l10n/interface_locale.h"
#include "core/l10n/retranslate.h"
#include "core/navigation/app_navigator.h"
#include "core/utils/app_exception.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/widget_icons.h"
#include "features/contacts/views/contact_glyphs.h"
#include "features/business_details/models/money_format.h"
#include "features/contacts/views/contact_payment_dialog_desktop.h"
#include "generated/l10n/s.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Accepts the plain "2024-03-05 14:30:00" form first, then ISO text such as "2024-03-05T14:30:00".
// Text that fits neither gives the current time, so callers can format the result without checking
// it.
QDateTime paidOnTime(const QString& text)
{
    QDateTime t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!t.isValid())
        t = QDateTime::fromString(text, Qt::ISODate);
    return t.isValid() ? t : QDateTime::currentDateTime();
}

// The amount as every other amount of the program is written, without a symbol.
QString money(const QLocale& locale, double value)
{
    // Two decimals are fixed here and the symbol is empty; the separators come from the locale
    // passed in.
    return MoneyFormat{QString(), 2, l10n::interfaceLocale(locale)}.formatNumber(value);
}

// The card has no text yet when it is returned. It hands its two labels back through the reference
// parameters, so that retranslate() can fill the caption and render() the value.
QFrame* summaryCard(QLabel*& caption, const QColor& color, char16_t glyph, QLabel*& value, QWidget* parent)
{
    auto* card = new QFrame(parent);
    card->setProperty("card", true);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 14, 16, 14);
    auto* icon = new QLabel(card);
    icon->setPixmap(WidgetIcons::glyph(glyph, color).pixmap(28, 28));
    row->addWidget(icon);
    auto* texts = new QVBoxLayout();
    auto* label = new QLabel(card);
    label->setProperty("role", "caption");
    caption = label;
    value = new QLabel(card);
    QFont f = value->font();
    f.setPixelSize(20);
    f.setBold(true);
    value->setFont(f);
    texts->addWidget(label);
    texts->addWidget(value);
    row->addLayout(texts, 1);
    return card;
}

} // namespace

ContactPaymentsNotifier::ContactPaymentsNotifier(CustomerRepository& repository, qint64 contactId)
    : repository_(repository), contactId_(contactId)
{
    // Creating the notifier is what sends the first request, so the screen has no load call of its
    // own.
    calls_.start(reload());
}

QCoro::Task<void> ContactPaymentsNotifier::reload()
{
    // The work captures the repository's address and the id by value instead of this, so the
    // callable does not depend on the notifier's fields. The repository is held by reference and
    // has to outlive the notifier.
    CustomerRepository* repository = &repository_;
    const qint64 id = contactId_;
    std::function<QCoro::Task<QList<ContactPayment>>()> work = [repository, id] { return repository->getContactPayments(id); };
    co_await load(work);
}

// Payments of 10.5 and 4.5 give a total of 15, a count of 2 and the first of them as lastPayment.
// With no payments the total and count are 0 and lastPayment is JSON null.
QJsonObject contactPaymentsSummary(const QList<ContactPayment>& payments)
{
    double total = 0;
    for (const ContactPayment& p : payments)
        total += p.amount;
    return QJsonObject{{QStringLiteral("total"), total},
                       {QStringLiteral("count"), double(payments.size())},
                       {QStringLiteral("lastPayment"), payments.isEmpty() ? QJsonValue() : QJsonValue(payments.first().toJson())}};
}

QColor paymentMethodColor(const QString& method)
{
    // The comparison ignores case, so "CARD" and "card" share a colour. A method not named below
    // gets the neutral grey.
    const QString m = method.toLower();
    if (m == QLatin1String("cash"))
        return QColor(0x10, 0x7C, 0x10);
    if (m == QLatin1String("card"))
        return QColor(0x00, 0x67, 0xC0);
    if (m == QLatin1String("bank"))
        return QColor(0x88, 0x17, 0x98);
    if (m == QLatin1String("check"))
        return QColor(0xCA, 0x50, 0x10);
    return QColor(0x80, 0x80, 0x80);
}

ContactPaymentsScreenDesktop::ContactPaymentsScreenDesktop(ProviderContainer& container, Contact contact, QWidget* parent)
    : QWidget(parent), container_(container), contact_(std::move(contact))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(12);

    auto* header = new QHBoxLayout();
    back_ = new QPushButton(WidgetIcons::glyph(contact_glyphs::kBack), QString(), this);
    auto* titles = new QVBoxLayout();
    title_ = new QLabel(this);
    title_->setProperty("role", "title");
    subtitle_ = new QLabel(this);
    subtitle_->setProperty("role", "caption");
    titles->addWidget(title_);
    titles->addWidget(subtitle_);
    add_ = new QPushButton(WidgetIcons::glyph(contact_glyphs::kAdd), QString(), this);
    add_->setProperty("accent", true);
    header->addWidget(back_, 0, Qt::AlignTop);
    header->addLayout(titles, 1);
    header->addWidget(add_, 0, Qt::AlignTop);
    column->addLayout(header);

    // The pages must be added in the order of the numbers noted below, because render() selects
    // them by index and stateName() uses the index to look up a name.
    stack_ = new QStackedWidget(this);
    column->addWidget(stack_, 1);

    // 0: loading
    auto* loading = new QWidget(stack_);
    auto* lc = new QVBoxLayout(loading);
    lc->addStretch(1);
    lc->addWidget(new ProgressRing(loading, 32), 0, Qt::AlignHCenter);
    loadingText_ = new QLabel(loading);
    lc->addWidget(loadingText_, 0, Qt::AlignHCenter);
    lc->addStretch(1);
    stack_->addWidget(loading);

    // 1: error
    auto* error = new QWidget(stack_);
    auto* ec = new QVBoxLayout(error);
    ec->addStretch(1);
    auto* errorIcon = new QLabel(error);
    errorIcon->setPixmap(WidgetIcons::glyph(glyphs::kError, QColor(0xC4, 0x2B, 0x1C)).pixmap(40, 40));
    ec->addWidget(errorIcon, 0, Qt::AlignHCenter);
    errorTitle_ = new QLabel(error);
    errorTitle_->setProperty("role", "title");
    ec->addWidget(errorTitle_, 0, Qt::AlignHCenter);
    errorText_ = new QLabel(error);
    errorText_->setWordWrap(true);
    ec->addWidget(errorText_, 0, Qt::AlignHCenter);
    retry_ = new QPushButton(WidgetIcons::glyph(glyphs::kRefresh), QString(), error);
    retry_->setProperty("accent", true);
    ec->addWidget(retry_, 0, Qt::AlignHCenter);
    ec->addStretch(1);
    stack_->addWidget(error);

    // 2: empty
    auto* empty = new QWidget(stack_);
    auto* mc = new QVBoxLayout(empty);
    mc->addStretch(1);
    auto* emptyIcon = new QLabel(empty);
    emptyIcon->setPixmap(WidgetIcons::glyph(contact_glyphs::kPayments).pixmap(40, 40));
    mc->addWidget(emptyIcon, 0, Qt::AlignHCenter);
    emptyTitle_ = new QLabel(empty);
    emptyTitle_->setProperty("role", "title");
    mc->addWidget(emptyTitle_, 0, Qt::AlignHCenter);
    emptyText_ = new QLabel(empty);
    emptyText_->setWordWrap(true);
    emptyText_->setAlignment(Qt::AlignCenter);
    mc->addWidget(emptyText_);
    first_ = new QPushButton(WidgetIcons::glyph(contact_glyphs::kAdd), QString(), empty);
    first_->setProperty("accent", true);
    mc->addWidget(first_, 0, Qt::AlignHCenter);
    mc->addStretch(1);
    stack_->addWidget(empty);

    // 3: data
    auto* data = new QWidget(stack_);
    auto* dc = new QVBoxLayout(data);
    dc->setContentsMargins(0, 0, 0, 0);
    // The labels inside these cards are set as members by summaryCard(), so this has to run before
    // retranslate() uses them.
    auto* cards = new QHBoxLayout();
    cards->addWidget(summaryCard(totalCaption_, QColor(0x10, 0x7C, 0x10), contact_glyphs::kPayments, totalValue_, data), 1);
    cards->addWidget(summaryCard(countCaption_, QColor(0x00, 0x67, 0xC0), contact_glyphs::kLedger, countValue_, data), 1);
    cards->addWidget(summaryCard(lastCaption_, QColor(0xCA, 0x50, 0x10), glyphs::kCalendar, lastValue_, data), 1);
    dc->addLayout(cards);
    const S& s = S::of(this);
    // The locale is looked up at each call rather than captured once, so the same column function
    // follows a change of language.
    const auto when = [this](const NumberedPayment& n) {
        const QLocale locale(S::of(this).localeName());
        const QDateTime at = paidOnTime(n.payment.paidOn);
        return locale.toString(at.date(), QLocale::ShortFormat) + QLatin1Char(' ') + locale.toString(at.time(), QLocale::ShortFormat);
    };
    // The positions are used again as indices by the painters and export functions below and by
    // the title list in retranslate(), so a new or moved column has to be reflected in all of
    // them.
    std::vector<LocalColumn<NumberedPayment>> columns{
        {QStringLiteral("#"), 60, [](const NumberedPayment& n) { return QString::number(n.number); }, true},
        {s.common_amount(), 160, [this](const NumberedPayment& n) { return money(QLocale(S::of(this).localeName()), n.payment.amount); }, true},
        {s.payment_method(), 160, [](const NumberedPayment& n) { return n.payment.method.toUpper(); }},
        {s.ledger_date(), 200, when},
        {s.payment_refNo(), 200,
         [this](const NumberedPayment& n) { return n.payment.paymentRefNo.value_or(S::of(this).common_notSpecified()); }},
    };
    table_ = new LocalListTable<NumberedPayment>(QStringLiteral("contact_payments"), std::move(columns), data);
    // Rows stay as the repository gave them, which keeps the running number in the first column
    // counting down the page.
    table_->keepGivenOrder();
    // The status colours are dark; on a dark table they take their lighter tone.
    const auto dark = [](const QStyleOptionViewItem& o) { return o.palette.color(QPalette::Base).lightness() < 128; };
    // The painter formats the amount itself, in the same way as the column's text function, and
    // adds the colour; a change to one format belongs in the other too. Both capture this, which
    // holds because the table is a descendant of the screen and goes away with it.
    table_->setColumnPainter(1, [this, dark](QPainter* p, const QStyleOptionViewItem& o, const NumberedPayment& n) {
        paintCellLines(p, o, money(QLocale(S::of(this).localeName()), n.payment.amount),
                       dark(o) ? QColor(0x6C, 0xCB, 0x5F) : QColor(0x10, 0x7C, 0x10));
    });
    // A lightness under 128 of 255 counts as a dark table, where lighter(160) brightens the
    // method's colour by a factor of 1.6.
    table_->setColumnPainter(2, [dark](QPainter* p, const QStyleOptionViewItem& o, const NumberedPayment& n) {
        const QColor colour = paymentMethodColor(n.payment.method);
        paintCellLines(p, o, n.payment.method.toUpper(), dark(o) ? colour.lighter(160) : colour);
    });
    // The export writes the number and the amount as numbers and an absent reference as nothing.
    table_->setColumnExport(0, [](const NumberedPayment& n) { return QVariant(n.number); });
    table_->setColumnExport(1, [](const NumberedPayment& n) { return QVariant(n.payment.amount); });
    // The cell shows a translated "not specified" text for a missing reference, which would be
    // noise in an exported sheet.
    table_->setColumnExport(4, [](const NumberedPayment& n) {
        return n.payment.paymentRefNo ? QVariant(*n.payment.paymentRefNo) : QVariant();
    });
    dc->addWidget(table_, 1);
    stack_->addWidget(data);

    // The provider is declared autoDispose, so the screen registers its interest before reading
    // it. notifier_ is a plain pointer to an object the screen does not own, and it is used for as
    // long as the screen lives.
    container_.keepAlive(contactPaymentsProvider(contact_.id), this);
    notifier_ = &container_.read(contactPaymentsProvider(contact_.id));
    connect(notifier_, &NotifierBase::changed, this, [this] { render(); });
    // Listeners of closed hear about it before the navigator removes the page, while the screen is
    // still in place.
    connect(back_, &QPushButton::clicked, this, [this] {
        Q_EMIT closed();
        container_.read(appNavigatorProvider).pop();
    });
    connect(add_, &QPushButton::clicked, this, &ContactPaymentsScreenDesktop::showAddPaymentDialog);
    connect(first_, &QPushButton::clicked, this, &ContactPaymentsScreenDesktop::showAddPaymentDialog);
    // The reload runs in the screen's own task scope; its outcome arrives through the changed
    // signal, not through this call.
    connect(retry_, &QPushButton::clicked, this, [this] { calls_.start(notifier_->reload()); });
    // Has to follow the reading of the notifier, because retranslate() ends in render(), which
    // uses notifier_. That call also picks the first page to show, so a contact whose payments are
    // already loaded appears without waiting for a signal.
    retranslate();
    l10n::onLanguageChange(this, [this] { retranslate(); });
}

void ContactPaymentsScreenDesktop::retranslate()
{
    const S& s = S::of(this);
    back_->setText(s.common_back());
    title_->setText(s.contact_paymentsTitle(contact_.name.value_or(QString())));
    subtitle_->setText(s.payment_managementSubtitle());
    add_->setText(s.contact_addPayment());
    loadingText_->setText(s.payment_loadingPayments());
    errorTitle_->setText(s.payment_errorTitle());
    retry_->setText(s.common_retry());
    emptyTitle_->setText(s.payment_noPaymentsFound());
    emptyText_->setText(s.payment_noPaymentsDescription());
    first_->setText(s.payment_addFirstPayment());
    totalCaption_->setText(s.payment_totalAmount());
    countCaption_->setText(s.payment_totalCount());
    lastCaption_->setText(s.payment_lastPayment());
    table_->setColumnTitles({QStringLiteral("#"), s.common_amount(), s.payment_method(), s.ledger_date(), s.payment_refNo()});
    table_->setTitle(s.contact_paymentsTitle(contact_.name.value_or(QString())));
    render(); // amounts and dates follow the language too
}

TableExportData ContactPaymentsScreenDesktop::exportData() const { return table_->exportData(); }

QWidget* ContactPaymentsScreenDesktop::exportButtons() const { return table_->exportButtons(); }

QString ContactPaymentsScreenDesktop::stateName() const
{
    // The names stand in the order of the stack's pages, and a new page needs a name at the same
    // position.
    static const char* const kNames[] = {"loading", "error", "empty", "data"};
    return QString::fromLatin1(kNames[stack_->currentIndex()]);
}

void ContactPaymentsScreenDesktop::render()
{
    const auto& state = notifier_->state();
    const QList<ContactPayment>* payments = state.valueOrNull();
    // The error is tested before the value, so a failed reload shows the error page even if the
    // state still holds an earlier list.
    if (state.hasError()) {
        errorText_->setText(withoutExceptionPrefix(state.error()));
        stack_->setCurrentIndex(1);
        return;
    }
    // Neither an error nor a list means that nothing has been loaded yet.
    if (!payments) {
        stack_->setCurrentIndex(0);
        return;
    }
    if (payments->isEmpty()) {
        stack_->setCurrentIndex(2);
        return;
    }
    const S& s = S::of(this);
    const QLocale locale(s.localeName());
    // The total is taken from the shared summary, while the count and the last date are read
    // straight from the list. Calling first() is allowed here because an empty list has already
    // returned above.
    const QJsonObject summary = contactPaymentsSummary(*payments);
    totalValue_->setText(money(locale, summary.value(QStringLiteral("total")).toDouble()));
    countValue_->setText(QString::number(payments->size()));
    lastValue_->setText(locale.toString(paidOnTime(payments->first().paidOn).date(), QLocale::ShortFormat));
    std::vector<NumberedPayment> rows;
    rows.reserve(size_t(payments->size()));
    // Numbers start at 1 and follow the list, so the payment at index 0 is row 1, the same one
    // shown as the last payment.
    for (int i = 0; i < payments->size(); ++i)
        rows.push_back({i + 1, payments->at(i)});
    table_->setRows(std::move(rows));
    // The page is switched after the cards and the table are filled, so the old figures are not
    // brought into view.
    stack_->setCurrentIndex(3);
}

void ContactPaymentsScreenDesktop::showAddPaymentDialog()
{
    // The dialog deletes itself when closed, so a new one is built for each payment and starts
    // with empty fields.
    auto* dialog = new ContactPaymentDialogDesktop(container_, contact_, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<ContactPaymentsScreenDesktop> self(this);
    // The reload is started in the screen's scope and not in the dialog's, because the dialog is
    // on its way out once it has been accepted. A cancelled dialog changes nothing and triggers no
    // reload.
    connect(dialog, &QDialog::accepted, this, [self] {
        if (self)
            self->calls_.start(self->notifier_->reload());
    });
    // open() returns at once and the dialog stays modal to its window, which is why the result is
    // handled in the connection above.
    dialog->open();
}

// The contact id is the key of the family, so screens for different contacts work with separate
// notifiers and lists. The repository is resolved here and passed in, which leaves the notifier
// independent of the container.
const ProviderFamily<ContactPaymentsNotifier, qint64> contactPaymentsProvider{
    QStringLiteral("contactPayments"),
    [](Ref& ref, const qint64& id) { return std::make_unique<ContactPaymentsNotifier>(ref.watch(customerRepositoryProvider), id); },
    ProviderOptions{.autoDispose = true}};

#include "moc_contact_payments_screen_desktop.cpp"
