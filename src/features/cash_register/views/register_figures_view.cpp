/*
 * Lays out the figures of one register as rows in a single vertical layout. The constructor adds
 * the fixed rows from top to bottom, and later calls of section(), detail() and divider() append
 * below them, so the order of calls is the order on screen. Rows with text are also recorded in
 * texts_, which rowTexts() returns; dividers leave no entry. Amounts use the money format given at
 * construction and the labels are never refreshed, so a changed register needs a new view.
 */
#include "features/cash_register/views/register_figures_view.h"

#include "core/l10n/interface_locale.h"

#include "generated/l10n/s.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The text can be selected with the mouse, so that a user can copy an amount or a name.
QLabel* label(const QString& text, QWidget* parent, bool bold = false)
{
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(bold);
    l->setFont(f);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

} // namespace

// Text that cannot be parsed comes back unchanged, so a row is never blank because of an odd
// format. A parsed 14:30 on 5 March 2024 reads "Tuesday، 5 Mar 2024، 02:30 PM" in English.
QString RegisterFiguresView::dialogTime(const QString& text, const QLocale& locale)
{
    const std::optional<QDateTime> t = parseRegisterTime(text);
    if (!t)
        return text;
    // Shown as written, without turning it into local time.
    const QDateTime wall(t->date(), t->time());
    return locale.toString(wall, QStringLiteral("dddd\u060C d MMM yyyy\u060C hh:mm AP"));
}

// The opening cash counts as a receipt: 100 initial, 250 cash, 80 card, 20 other and 50 old
// payments give 500.
double RegisterFiguresView::totalReceipts(const CashRegister& r)
{
    return r.initialCash + r.totalCashSales + r.totalCardSales + r.totalOtherSales + r.totalCashOldPayments;
}

// Credit sales are counted here although no money leaves the drawer: 40 credit, 10 returns, 25
// expenses and 5 advances give 80.
double RegisterFiguresView::totalPayments(const CashRegister& r)
{
    return r.totalCreditSales + r.totalCashSellReturns + r.totalCashExpenses + r.totalCashAdvances;
}

RegisterFiguresView::RegisterFiguresView(const CashRegister& reg, Options options, QWidget* parent)
    : QWidget(parent), layout_(new QVBoxLayout(this)), money_(options.money)
{
    const S& s = S::of(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(6);
    // The fallback replaces only a name that is not set; a name that is set but empty is shown as
    // it is.
    info(s.cashRegisterDetails_userLabel(), reg.userName.value_or(options.userFallback));
    info(s.cashRegisterDetails_fromLabel(), dialogTime(reg.createdAt, l10n::interfaceLocale(locale())));
    // The row needs the option, the closed status and a closing time together; a register that is
    // still open has no "to" row.
    if (options.showClosingTime && reg.status == CashRegister::kStatusClose && reg.closedAt)
        info(s.cashRegisterDetails_toLabel(), dialogTime(*reg.closedAt, l10n::interfaceLocale(locale())));
    divider();
    section(s.cashRegisterDetails_receiptsTitle());
    detail(s.cashRegisterDetails_initialCash(), reg.initialCash);
    detail(s.cashRegisterDetails_cashSales(), reg.totalCashSales);
    detail(s.cashRegisterDetails_cardSales(), reg.totalCardSales);
    detail(s.cashRegisterDetails_otherSales(), reg.totalOtherSales);
    detail(s.cashRegisterDetails_cashOldPayments(), reg.totalCashOldPayments);
    detail(s.cashRegisterDetails_totalReceipts(), totalReceipts(reg), 1);
    divider();
    section(s.cashRegisterDetails_paymentsTitle());
    detail(s.cashRegisterDetails_creditSales(), reg.totalCreditSales);
    detail(s.cashRegisterDetails_cashSellReturns(), reg.totalCashSellReturns);
    detail(s.cashRegisterDetails_cashExpenses(), reg.totalCashExpenses);
    detail(s.cashRegisterDetails_cashAdvances(), reg.totalCashAdvances);
    detail(s.cashRegisterDetails_totalPayments(), totalPayments(reg), 1);
    divider();
    // Taken from the register as it stands, not computed as receipts minus payments: those totals
    // also hold card and credit amounts, which are not cash in the drawer.
    detail(s.cashRegisterDetails_expectedCash(), reg.expectedCash, 2);
}

QStringList RegisterFiguresView::rowTexts() const { return texts_; }

void RegisterFiguresView::info(const QString& title, const QString& value)
{
    auto* row = new QHBoxLayout;
    row->addWidget(label(title, this, true));
    auto* v = label(value, this);
    v->setObjectName(QStringLiteral("value"));
    // Beside its label also when a Latin name stands on a right-to-left page.
    v->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter | (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    row->addWidget(v, 1);
    layout_->addLayout(row);
    texts_ << title + QLatin1Char(' ') + value;
}

void RegisterFiguresView::section(const QString& title)
{
    auto* l = label(title, this, true);
    l->setProperty("accent", true);
    l->setStyleSheet(QStringLiteral("color: palette(highlight);"));
    layout_->addWidget(l);
    texts_ << title;
}

// Emphasis 0 is plain, 1 makes both labels bold, and 2 adds the highlight colour.
void RegisterFiguresView::detail(const QString& title, double amount, int emphasis)
{
    auto* row = new QHBoxLayout;
    auto* name = label(title, this, emphasis > 0);
    auto* value = label(money_.format(amount), this, emphasis > 0);
    value->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    if (emphasis == 2) {
        for (QLabel* l : {name, value})
            l->setStyleSheet(QStringLiteral("color: palette(highlight); font-weight: bold;"));
    }
    // The same 3 to 2 stretch in each amount row keeps the amounts in one column, although every
    // row is a layout of its own.
    row->addWidget(name, 3);
    row->addWidget(value, 2);
    layout_->addLayout(row);
    texts_ << title + QLatin1Char(' ') + value->text();
}

void RegisterFiguresView::divider()
{
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout_->addWidget(line);
}

#include "moc_register_figures_view.cpp"
