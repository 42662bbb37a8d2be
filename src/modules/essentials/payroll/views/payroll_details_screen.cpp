/*
 * Fetches one payroll and shows it read only, rebuilding the page body from the stored result.
 * reload() runs at construction and on each press of the refresh button: it awaits the payroll
 * together with the money format, stores both in members, calls render() and emits loaded().
 * render() fetches nothing, so a language change can call it again on the data in hand. The body
 * is in one of three states: a progress ring, an error text, or a scrolling column of cards. The
 * small helpers turn raw server values into text or an empty optional, which then prints as a
 * placeholder.
 */
#include "modules/essentials/payroll/views/payroll_details_screen.h"

#include "core/l10n/interface_locale.h"

#include "core/l10n/retranslate.h"
#include "core/logging/logger.h"
#include "core/navigation/app_navigator.h"
#include "core/widgets/font_scale.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/widget_icons.h"
#include "features/business_details/providers/business_details_provider.h"
#include "generated/l10n/s.h"
#include "modules/essentials/payroll/payroll_calc.h"
#include "modules/essentials/payroll/views/payroll_details_widgets.h"
#include "modules/essentials/providers/essentials_providers.h"
#include "core/online_resource/online_repository.h"

#include <cmath>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
// The stored duration with its unit in the catalogue's words ("22 days",
// "7.5 hours"): the count chooses the plural form, a fractional count the
// form of many.
QString payrollDurationText(const S& s, const Payroll& p)
{
    if (!p.essentialsDuration)
        return QStringLiteral("-");
    const double value = *p.essentialsDuration;
    // Infinity, NaN and counts of 1e9 or more must not reach the int casts below, where the result
    // would be undefined; they take the fractional path instead.
    const bool whole = std::isfinite(value) && value == std::floor(value) && std::abs(value) < 1e9;
    const int count = whole ? int(value) : 100;
    const QString text = whole ? QString::number(int(value)) : payroll::withPointZero(value);
    const QString unit = p.essentialsDurationUnit.value_or(QString()).trimmed().toLower();
    if (unit == QLatin1String("days") || unit == QLatin1String("day"))
        return s.payrollDetails_durationDays(count, text);
    if (unit == QLatin1String("hours") || unit == QLatin1String("hour"))
        return s.payrollDetails_durationHours(count, text);
    // A unit the catalogue has no words for is shown in the server's own spelling, not the
    // lowercased copy; without a unit the number stands alone.
    return p.essentialsDurationUnit ? text + QLatin1Char(' ') + *p.essentialsDurationUnit : text;
}

// Tries an ISO date and time, then the form with a space, then a bare date. "2024-03-05 14:30:00"
// keeps its time, while "2024-03-05" becomes midnight of that day. Text that fits none gives
// nullopt, which dateTimeText() prints as "--".
std::optional<QDateTime> readDateTime(const QString& text)
{
    QDateTime d = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!d.isValid())
        d = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!d.isValid()) {
        const QDate day = QDate::fromString(text, Qt::ISODate);
        if (day.isValid())
            d = QDateTime(day, QTime(0, 0));
    }
    return d.isValid() ? std::optional<QDateTime>(d) : std::nullopt;
}

// Accepts an amount sent as a JSON number or as a string, so 150.5 and " 150.50 " give the same
// value. The string is read in the C locale whatever the interface language; "1,500.00" fails
// because of its group separator. Null, an empty string and other types give nullopt rather than
// 0, so an unreadable amount is not shown as a payment of nothing.
std::optional<double> lineAmount(const QJsonValue& v)
{
    if (v.isDouble())
        return v.toDouble();
    if (v.isString()) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok)
            return d;
    }
    return std::nullopt;
}
} // namespace

PayrollDetailsScreen::PayrollDetailsScreen(ProviderContainer& container, int payrollId, QWidget* parent)
    : QWidget(parent), container_(container), payrollId_(payrollId)
{
    setObjectName(QStringLiteral("PayrollDetailsScreen"));
    // The frame's pointers must be stored before the first reload() below, because that call
    // renders the ring at once, through title_, refresh_ and stack_.
    const payroll_view::DetailsFrame frame = payroll_view::detailsFrame(this, container_);
    back_ = frame.back;
    title_ = frame.title;
    refresh_ = frame.refresh;
    stack_ = frame.body;
    connect(refresh_, &QPushButton::clicked, this, [this] { calls_.start(reload()); });
    // Labels hold text that was translated when they were built, so a new language needs the whole
    // body built again.
    l10n::onLanguageChange(this, [this] { render(); });
    calls_.start(reload());
}

// A reload() still waiting holds its own reference to this flag and reads false from it after the
// screen is gone.
PayrollDetailsScreen::~PayrollDetailsScreen() { *alive_ = false; }


// Uses a 12-hour clock with the locale's AM/PM text: 14:30 on 5 March 2024 reads "05/03/2024 02:30
// PM" in English. An invalid date is treated like a missing one.
QString PayrollDetailsScreen::dateTimeText(const std::optional<QDateTime>& at, const QLocale& locale)
{
    if (!at || !at->isValid())
        return QStringLiteral("--");
    return locale.toString(*at, QStringLiteral("dd/MM/yyyy hh:mm AP"));
}

QCoro::Task<void> PayrollDetailsScreen::reload()
{
    // A local copy keeps the flag readable after the await even if the screen, and alive_ with it,
    // has been destroyed.
    const std::shared_ptr<bool> alive = alive_;
    // The ring appears only while there is no payroll to show; a refresh leaves the present
    // details in place until the answer arrives.
    if (!payroll_) {
        loading_ = true;
        render();
    }
    logger().info(QStringLiteral("[payrollDetailsProvider] Fetching details for transaction ID: %1").arg(payrollId_));
    ProviderContainer* c = &container_;
    const int id = payrollId_;
    // The lambda captures the container and the id by value, not this, so the fetch itself does
    // not depend on the screen.
    payroll_view::DetailsRead<Payroll> read = co_await payroll_view::readWithProfile<Payroll>(
        container_, [c, id] { return c->read(essentialsRepositoryProvider).whole<Payroll>(payroll_endpoints::show(id)); });
    // This check must come before the first use of a member after the await.
    if (!*alive)
        co_return;
    loading_ = false;
    money_ = read.money;
    // A failed read leaves this empty, so a failed refresh replaces the earlier details with the
    // error, and the next reload() starts with the ring again. The line below tests the new
    // payroll_, so it has to follow this assignment.
    payroll_ = std::move(read.value);
    error_ = payroll_ ? QString() : read.failure;
    render();
    Q_EMIT loaded();
}

// Searches below stack_, so the page title and the refresh button's text are not part of the
// result.
QStringList PayrollDetailsScreen::shownTexts() const
{
    QStringList out;
    for (const QLabel* l : stack_->findChildren<QLabel*>())
        if (!l->text().isEmpty())
            out << l->text();
    return out;
}

// Sets the header texts, then replaces the body. Until a payroll with a reference number is
// stored, the title carries "..." in its place.
void PayrollDetailsScreen::render()
{
    const S& s = S::of(this);
    const QLocale locale = l10n::interfaceLocale(this->locale());
    title_->setText(s.payrollDetails_title(payroll_ && payroll_->refNo && !payroll_->refNo->isEmpty() ? *payroll_->refNo
                                                                                                      : QStringLiteral("...")));
    refresh_->setText(s.common_refresh());
    if (loading_) {
        payroll_view::showRing(stack_);
        return;
    }
    // The old page has to leave the stack first: a widget added to a stack that already has a page
    // does not become the current one.
    payroll_view::clearBody(stack_);
    if (!payroll_) {
        auto* text = new QLabel(s.common_error() + QStringLiteral(": ") + error_, stack_);
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        stack_->addWidget(text);
        return;
    }
    const Payroll& p = *payroll_;
    auto* scroll = new QScrollArea(stack_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setSpacing(12);
    const auto dash = [](const std::optional<QString>& v) { return v && !v->isEmpty() ? *v : QStringLiteral("-"); };
    // Tells zero from missing: 0 prints "0", an empty optional prints "-".
    const auto count = [](const std::optional<int>& v) { return v ? QString::number(*v) : QStringLiteral("-"); };

    QVBoxLayout* employee = nullptr;
    QLabel* employeeTitle = nullptr;
    column->addWidget(payroll_view::card(content, employee, &employeeTitle));
    // Without a name the employee is identified by the number in expenseFor, or by the bare
    // catalogue text when that is missing too.
    employeeTitle->setText(p.employeeName && !p.employeeName->isEmpty()
                               ? *p.employeeName
                               : s.payrollDetails_employeeName(p.expenseFor ? QString::number(*p.expenseFor) : QString()));
    employee->addWidget(payroll_view::detailRow(s.payrollDetails_departmentLabel(), dash(p.department), content));
    employee->addWidget(payroll_view::detailRow(s.payrollDetails_designationLabel(), dash(p.designation), content));
    employee->addWidget(payroll_view::detailRow(s.payrollDetails_locationLabel(), dash(p.workLocation), content));
    // The month arrives as text and is parsed here; missing or unreadable text gives "--", unlike
    // the "-" of the plain text rows.
    employee->addWidget(payroll_view::detailRow(s.payrollDetails_monthYearLabel(),
                                                dateTimeText(p.payrollMonthYear ? readDateTime(*p.payrollMonthYear) : std::nullopt, locale),
                                                content));
    employee->addWidget(payroll_view::detailRow(s.payrollDetails_creationDateLabel(), dateTimeText(p.transactionDate, locale), content));
    employee->addWidget(payroll_view::detailRow(s.payrollDetails_refNoLabel(), dash(p.refNo), content));

    QVBoxLayout* salary = nullptr;
    QLabel* salaryTitle = nullptr;
    column->addWidget(payroll_view::card(content, salary, &salaryTitle));
    salaryTitle->setText(s.payrollDetails_detailsTitle());
    salary->addWidget(payroll_view::detailRow(s.payrollDetails_baseSalaryLabel(),
                                              payroll_view::money(money_, p.essentialsAmountPerUnitDuration), content));
    salary->addWidget(payroll_view::detailRow(s.payrollDetails_durationLabel(), payrollDurationText(s, p), content));
    // Adds a heading and one indented row per item to the salary card; an empty list adds neither.
    // It captures by reference, so it must not outlive this call.
    const auto lines = [&](const QList<AllowanceDeductionItem>& items, bool allowance) {
        if (items.isEmpty())
            return;
        salary->addWidget(new QLabel(allowance ? s.payrollDetails_allowancesLabel() : s.payrollDetails_deductionsLabel(), content));
        for (const AllowanceDeductionItem& i : items) {
            const QString name = i.name ? *i.name : (allowance ? s.allowanceListItem_type_allowance() : s.allowanceListItem_type_deduction());
            // Only what the server sent: a line without its amount reads "N/A"
            // (a share worked out here could differ from what the server booked).
            QString value = (allowance ? QStringLiteral("+ ") : QStringLiteral("- ")) + payroll_view::money(money_, i.amount) + QLatin1Char(' ');
            // The percentage is added beside the amount and never used to compute it; a percent
            // item without its percentage reads "(-%)".
            if (i.type == payroll::kPercent)
                value += QLatin1Char('(') + (i.percent ? payroll::withPointZero(*i.percent) : QStringLiteral("-")) + QStringLiteral("%)");
            // An invalid QColor tells detailRow() to keep the default text colour, so deductions
            // alone are tinted.
            QWidget* row = payroll_view::detailRow(s.payrollDetails_deductionItem(name), value, content,
                                                   allowance ? QColor() : QColor("#d13438"));
            row->setContentsMargins(16, 0, 0, 0);
            salary->addWidget(row);
        }
    };
    lines(p.allowancesDetails.value_or(QList<AllowanceDeductionItem>{}), true);
    lines(p.deductionsDetails.value_or(QList<AllowanceDeductionItem>{}), false);
    auto* divider = new QFrame(content);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    salary->addWidget(divider);
    salary->addWidget(payroll_view::detailRow(s.payrollDetails_finalTotalLabel(), payroll_view::money(money_, p.finalTotal), content, {}, true));

    QVBoxLayout* payments = nullptr;
    // No title is requested from card() here, because this heading shares its line with the status
    // pill and is laid out by hand.
    column->addWidget(payroll_view::card(content, payments));
    auto* paymentHead = new QHBoxLayout;
    auto* paymentTitle = new QLabel(s.payrollDetails_paymentTitle(), content);
    QFont pf = paymentTitle->font();
    pf.setBold(true);
    pf = scaledFont(pf, 1.15);
    paymentTitle->setFont(pf);
    paymentHead->addWidget(paymentTitle);
    paymentHead->addStretch(1);
    paymentHead->addWidget(payroll_view::pill(payroll_view::paymentStatus(s, p.paymentStatus), content));
    payments->addLayout(paymentHead);
    auto* paymentLine = new QFrame(content);
    paymentLine->setFrameShape(QFrame::HLine);
    paymentLine->setFrameShadow(QFrame::Sunken);
    payments->addWidget(paymentLine);
    if (p.paymentLines.isEmpty())
        payments->addWidget(new QLabel(s.payrollDetails_noPayments(), content));
    for (const PaymentLine& line : p.paymentLines) {
        // Each part falls back by itself: an unreadable date gives "--" and an unreadable amount
        // the "not applicable" text, so the payment still gets its line.
        QString text = dateTimeText(readDateTime(line.paidOn), locale) + QStringLiteral(" - ")
                       + payroll_view::money(money_, lineAmount(line.amount)) + QStringLiteral(" - ") + line.method;
        if (line.paymentRefNo && !line.paymentRefNo->isEmpty())
            text += QStringLiteral(" (") + *line.paymentRefNo + QLatin1Char(')');
        payments->addWidget(new QLabel(text, content));
    }

    // The number of days present decides whether the card appears; the other two counts may be
    // missing and then show "-".
    if (p.totalDaysPresent) {
        QVBoxLayout* attendance = nullptr;
        QLabel* attendanceTitle = nullptr;
        column->addWidget(payroll_view::card(content, attendance, &attendanceTitle));
        attendanceTitle->setText(s.payrollDetails_attendanceSummaryTitle());
        attendance->addWidget(payroll_view::detailRow(s.payrollDetails_workDaysLabel(), count(p.daysInMonth), content));
        attendance->addWidget(payroll_view::detailRow(s.payrollDetails_presentDaysLabel(), count(p.totalDaysPresent), content, QColor("#107c10")));
        attendance->addWidget(payroll_view::detailRow(s.payrollDetails_leaveDaysLabel(), count(p.totalLeavesApproved), content, QColor("#c42b1c")));
    }
    if (p.staffNote && !p.staffNote->isEmpty()) {
        QVBoxLayout* note = nullptr;
        QLabel* noteTitle = nullptr;
        column->addWidget(payroll_view::card(content, note, &noteTitle));
        noteTitle->setText(s.hrScreens_staffNoteLabel());
        auto* text = new QLabel(*p.staffNote, content);
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        note->addWidget(text);
    }
    // Takes up the spare height, so a short payroll keeps its cards at the top instead of
    // spreading them.
    column->addStretch(1);
    // The scroll area takes ownership of content, whose layout must already be installed at this
    // point for it to be shown.
    scroll->setWidget(content);
    stack_->addWidget(scroll);
}

#include "moc_payroll_details_screen.cpp"
