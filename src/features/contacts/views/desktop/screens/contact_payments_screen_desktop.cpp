/*
 * Shows one contact's payments as three summary cards and a table, and lets the user add a
 * payment. The notifier loads the list from the repository as soon as it is constructed, and a
 * change of its state leads to render(), which picks one of four stacked pages: loading, error,
 * empty or data. The add dialog and the retry button do not touch the table; they call reload()
 * and let the new state flow back through render(). The back button announces closed() before it
 * pops the page, so a listener can refresh its own list.
 */
#include "features/contacts/views/desktop/screens/contact_payments_screen_desktop.h"

#include "core/navigation/app_navigator.h"
#include "core/widgets/app_utils.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/widget_icons.h"
#include "features/contacts/views/desktop/contact_glyphs.h"
#include "features/contacts/views/desktop/widgets/contact_payment_dialog_desktop.h"
#include "generated/l10n/s.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Removes the first "Exception: " from an error text so the user sees only the message:
// "Exception: Not found" becomes "Not found". Text without the marker comes back unchanged.
QString stripException(QString text)
{
    const int at = text.indexOf(QLatin1String("Exception: "));
    // 11 is the length of "Exception: " with its trailing space; the two must change together.
    if (at >= 0)
        text.remove(at, 11);
    return text;
}

// Reads a payment time such as "2024-03-05 14:07:09", then tries ISO format if that fails. A text
// neither format can read, an empty one included, gives the current time, so callers can format
// the result without testing it.
QDateTime paidOnTime(const QString& text)
{
    QDateTime t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!t.isValid())
        t = QDateTime::fromString(text, Qt::ISODate);
    return t.isValid() ? t : QDateTime::currentDateTime();
}

QString money(const QLocale& locale, double value) { return locale.toCurrencyString(value, QString()).trimmed(); }

// Builds one card with an icon, a caption and a large value. The value label is handed back
// through the reference parameter and stays blank until render() fills it; the card owns it, so
// the caller must not delete it.
QFrame* summaryCard(const QString& caption, const QColor& color, char16_t glyph, QLabel*& value, QWidget* parent)
{
    auto* card = new QFrame(parent);
    card->setProperty("card", true);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 14, 16, 14);
    auto* icon = new QLabel(card);
    icon->setPixmap(WidgetIcons::glyph(glyph, color).pixmap(28, 28));
    row->addWidget(icon);
    auto* texts = new QVBoxLayout();
    auto* label = new QLabel(caption, card);
    label->setProperty("role", "caption");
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

// The first load starts here, so whoever creates the notifier gets a list without calling reload()
// first.
ContactPaymentsNotifier::ContactPaymentsNotifier(CustomerRepository& repository, qint64 contactId)
    : repository_(repository), contactId_(contactId)
{
    reload();
}

// Runs the read through load(), which turns its progress and result into the state that render()
// looks at. The constructor, the retry button and the accepted add dialog all come through here.
QCoro::Task<void> ContactPaymentsNotifier::reload()
{
    // The work function captures a copy of the pointer and the id instead of the notifier itself,
    // so running it reads none of the notifier's members.
    CustomerRepository* repository = &repository_;
    const qint64 id = contactId_;
    std::function<QCoro::Task<QList<ContactPayment>>()> work = [repository, id] { return repository->getContactPayments(id); };
    co_await load(work);
}

// Adds up the amounts and describes the list as JSON. Payments of 100 and 50.5 give a total of
// 150.5 and a count of 2. The first entry is reported as the last payment, which relies on the
// list arriving newest first; for an empty list that field is null and the total is 0.
QJsonObject contactPaymentsSummary(const QList<ContactPayment>& payments)
{
    double total = 0;
    for (const ContactPayment& p : payments)
        total += p.amount;
    return QJsonObject{{QStringLiteral("total"), total},
                       {QStringLiteral("count"), double(payments.size())},
                       {QStringLiteral("lastPayment"), payments.isEmpty() ? QJsonValue() : QJsonValue(payments.first().toJson())}};
}

// Picks the text colour for a payment method. The comparison runs on a lower-case copy, so "Cash"
// and "CASH" get the same green; a method not listed here is shown in grey.
QColor paymentMethodColor(const QString& method)
{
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

// Builds all four pages up front, connects the notifier and the buttons, and ends with a first
// render(). The summary labels, the table and the export button must exist by then, because
// render() uses them without null checks.
ContactPaymentsScreenDesktop::ContactPaymentsScreenDesktop(ProviderContainer& container, Contact contact, QWidget* parent)
    : QWidget(parent), container_(container), contact_(std::move(contact))
{
    const S& s = S::of(parent ? parent : this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(12);

    auto* header = new QHBoxLayout();
    auto* back = new QPushButton(WidgetIcons::glyph(contact_glyphs::kBack), s.common_back(), this);
    auto* titles = new QVBoxLayout();
    auto* title = new QLabel(s.contact_paymentsTitle(contact_.name.value_or(QString())), this);
    title->setProperty("role", "title");
    auto* subtitle = new QLabel(s.payment_managementSubtitle(), this);
    subtitle->setProperty("role", "caption");
    titles->addWidget(title);
    titles->addWidget(subtitle);
    auto* add = new QPushButton(WidgetIcons::glyph(contact_glyphs::kAdd), s.contact_addPayment(), this);
    add->setProperty("accent", true);
    export_ = new QPushButton(WidgetIcons::glyph(contact_glyphs::kExport), s.payment_export(), this);
    header->addWidget(back, 0, Qt::AlignTop);
    header->addLayout(titles, 1);
    header->addWidget(add, 0, Qt::AlignTop);
    header->addWidget(export_, 0, Qt::AlignTop);
    column->addLayout(header);

    // Pages are addressed by the order in which they are added below: 0 loading, 1 error, 2 empty,
    // 3 data. render() and stateName() both depend on these numbers, so a new page belongs at the
    // end or all three places change.
    stack_ = new QStackedWidget(this);
    column->addWidget(stack_, 1);

    // 0: loading
    auto* loading = new QWidget(stack_);
    auto* lc = new QVBoxLayout(loading);
    lc->addStretch(1);
    lc->addWidget(new ProgressRing(loading, 32), 0, Qt::AlignHCenter);
    lc->addWidget(new QLabel(s.payment_loadingPayments(), loading), 0, Qt::AlignHCenter);
    lc->addStretch(1);
    stack_->addWidget(loading);

    // 1: error
    auto* error = new QWidget(stack_);
    auto* ec = new QVBoxLayout(error);
    ec->addStretch(1);
    auto* errorIcon = new QLabel(error);
    errorIcon->setPixmap(WidgetIcons::glyph(glyphs::kError, QColor(0xC4, 0x2B, 0x1C)).pixmap(40, 40));
    ec->addWidget(errorIcon, 0, Qt::AlignHCenter);
    auto* errorTitle = new QLabel(s.payment_errorTitle(), error);
    errorTitle->setProperty("role", "title");
    ec->addWidget(errorTitle, 0, Qt::AlignHCenter);
    errorText_ = new QLabel(error);
    errorText_->setWordWrap(true);
    ec->addWidget(errorText_, 0, Qt::AlignHCenter);
    auto* retry = new QPushButton(WidgetIcons::glyph(glyphs::kRefresh), s.common_retry(), error);
    retry->setProperty("accent", true);
    ec->addWidget(retry, 0, Qt::AlignHCenter);
    ec->addStretch(1);
    stack_->addWidget(error);

    // 2: empty
    auto* empty = new QWidget(stack_);
    auto* mc = new QVBoxLayout(empty);
    mc->addStretch(1);
    auto* emptyIcon = new QLabel(empty);
    emptyIcon->setPixmap(WidgetIcons::glyph(contact_glyphs::kPayments).pixmap(40, 40));
    mc->addWidget(emptyIcon, 0, Qt::AlignHCenter);
    auto* emptyTitle = new QLabel(s.payment_noPaymentsFound(), empty);
    emptyTitle->setProperty("role", "title");
    mc->addWidget(emptyTitle, 0, Qt::AlignHCenter);
    auto* emptyText = new QLabel(s.payment_noPaymentsDescription(), empty);
    emptyText->setWordWrap(true);
    emptyText->setAlignment(Qt::AlignCenter);
    mc->addWidget(emptyText);
    auto* first = new QPushButton(WidgetIcons::glyph(contact_glyphs::kAdd), s.payment_addFirstPayment(), empty);
    first->setProperty("accent", true);
    mc->addWidget(first, 0, Qt::AlignHCenter);
    mc->addStretch(1);
    stack_->addWidget(empty);

    // 3: data
    auto* data = new QWidget(stack_);
    auto* dc = new QVBoxLayout(data);
    dc->setContentsMargins(0, 0, 0, 0);
    auto* cards = new QHBoxLayout();
    // Each call stores the card's value label in the member passed as its fifth argument; render()
    // later writes the total, the count and the last date there.
    cards->addWidget(summaryCard(s.payment_totalAmount(), QColor(0x10, 0x7C, 0x10), contact_glyphs::kPayments, totalValue_, data), 1);
    cards->addWidget(summaryCard(s.payment_totalCount(), QColor(0x00, 0x67, 0xC0), contact_glyphs::kLedger, countValue_, data), 1);
    cards->addWidget(summaryCard(s.payment_lastPayment(), QColor(0xCA, 0x50, 0x10), glyphs::kCalendar, lastValue_, data), 1);
    dc->addLayout(cards);
    table_ = new QTableWidget(data);
    table_->setColumnCount(5);
    table_->setHorizontalHeaderLabels({QStringLiteral("#"), s.common_amount(), s.payment_method(), s.ledger_date(), s.payment_refNo()});
    table_->verticalHeader()->hide();
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // The row number column fits its content, and the other four share the remaining width
    // equally. The bound matches the column count set above.
    for (int c = 1; c < 5; ++c)
        table_->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);
    dc->addWidget(table_, 1);
    stack_->addWidget(data);

    // The provider is held for this screen before it is read, because notifier_ is a plain pointer
    // that the handlers below go on using for as long as the screen is open.
    container_.keepAlive(contactPaymentsProvider(contact_.id), this);
    notifier_ = &container_.read(contactPaymentsProvider(contact_.id));
    connect(notifier_, &NotifierBase::changed, this, [this] { render(); });
    // The signal goes out before the pop, while the page is still in place, so handlers of
    // closed() run on a live sender.
    connect(back, &QPushButton::clicked, this, [this] {
        Q_EMIT closed();
        container_.read(appNavigatorProvider).pop();
    });
    connect(add, &QPushButton::clicked, this, &ContactPaymentsScreenDesktop::showAddPaymentDialog);
    connect(first, &QPushButton::clicked, this, &ContactPaymentsScreenDesktop::showAddPaymentDialog);
    connect(retry, &QPushButton::clicked, this, [this] { notifier_->reload(); });
    connect(export_, &QPushButton::clicked, this, [this] {
        const S& s = S::of(this);
        AppUtils::showInfoBar(this, s.payment_exportDescription(), InfoBarSeverity::success, s.payment_exportStarted());
    });
    // The notifier may have begun or even finished loading before the connection above existed, so
    // its present state is drawn once by hand.
    render();
}

// Names the visible page. The array follows the order of the pages in the stack and must keep pace
// with it.
QString ContactPaymentsScreenDesktop::stateName() const
{
    static const char* const kNames[] = {"loading", "error", "empty", "data"};
    return QString::fromLatin1(kNames[stack_->currentIndex()]);
}

// Maps the notifier's state to a page. The order of the tests matters: an error wins even if a
// list is present, a missing list means loading, and only then is the list checked for being
// empty. Past those returns there is at least one payment, which makes the first() call below
// valid.
void ContactPaymentsScreenDesktop::render()
{
    const auto& state = notifier_->state();
    const QList<ContactPayment>* payments = state.valueOrNull();
    export_->setVisible(payments && !payments->isEmpty() && !state.hasError());
    if (state.hasError()) {
        errorText_->setText(stripException(state.error()));
        stack_->setCurrentIndex(1);
        return;
    }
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
    const QJsonObject summary = contactPaymentsSummary(*payments);
    totalValue_->setText(money(locale, summary.value(QStringLiteral("total")).toDouble()));
    countValue_->setText(QString::number(payments->size()));
    lastValue_->setText(locale.toString(paidOnTime(payments->first().paidOn).date(), QLocale::ShortFormat));
    // Sets the exact row count first, so rows left from a longer list disappear. The table owns
    // the items given to setItem() and deletes the ones they replace, so repeated renders do not
    // pile them up.
    table_->setRowCount(int(payments->size()));
    for (int i = 0; i < payments->size(); ++i) {
        const ContactPayment& p = payments->at(i);
        auto* number = new QTableWidgetItem(QString::number(i + 1));
        number->setTextAlignment(Qt::AlignCenter);
        table_->setItem(i, 0, number);
        auto* amount = new QTableWidgetItem(money(locale, p.amount));
        amount->setForeground(QColor(0x10, 0x7C, 0x10));
        table_->setItem(i, 1, amount);
        // Only the display text is put in capitals; the colour lookup gets the raw method and does
        // its own case folding.
        auto* method = new QTableWidgetItem(p.method.toUpper());
        method->setForeground(paymentMethodColor(p.method));
        table_->setItem(i, 2, method);
        const QDateTime when = paidOnTime(p.paidOn);
        table_->setItem(i, 3, new QTableWidgetItem(locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                                                   locale.toString(when.time(), QLocale::ShortFormat)));
        table_->setItem(i, 4, new QTableWidgetItem(p.paymentRefNo.value_or(s.common_notSpecified())));
    }
    // The page is switched last, once the cards and the table hold the new values.
    stack_->setCurrentIndex(3);
}

// Opens the add dialog without blocking. Only an accepted dialog reloads the payments; a cancelled
// one leaves the list as it is. The dialog deletes itself on close, so no pointer to it is kept.
void ContactPaymentsScreenDesktop::showAddPaymentDialog()
{
    auto* dialog = new ContactPaymentDialogDesktop(container_, contact_, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<ContactPaymentsScreenDesktop> self(this);
    connect(dialog, &QDialog::accepted, this, [self] {
        if (self)
            self->notifier_->reload();
    });
    dialog->open();
}
