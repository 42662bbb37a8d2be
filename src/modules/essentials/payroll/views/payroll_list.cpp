/*
 * Builds the payroll page from two list descriptions, one row per group or one per employee's
 * payroll, shown as two screens in one stack. The group screen is made with the page and the
 * individual one on the first switch to it; later switches read the chosen screen again. Row
 * actions and the create button push a details or form screen through the app navigator. What
 * happens there comes back through signals, whose callbacks check that the list still exists
 * before reading it again. Registration at the end ties the page to the pane, the offline reads
 * and the warm-up.
 */
#include "modules/essentials/payroll/views/payroll_list.h"

#include "core/feature_registry/feature_registry.h"
#include "core/navigation/app_navigator.h"
#include "features/business_details/providers/business_details_provider.h"
#include "modules/essentials/payroll/payroll_calc.h"
#include "modules/essentials/payroll/views/payroll_details_screen.h"
#include "modules/essentials/payroll/views/payroll_details_widgets.h"
#include "modules/essentials/payroll/views/payroll_form_screen.h"
#include "modules/essentials/payroll/views/payroll_group_details_screen.h"
#include "modules/essentials/providers/essentials_providers.h"
#include "core/online_resource/online_repository.h"
#include "core/widgets/info_bar.h"

#include <QCheckBox>
#include <QPointer>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

// The one place where the two list screens are instantiated: the header declares them `extern
// template`, so other units that include it rely on these lines to link.
template class OnlineListScreen<PayrollGroup>;
template class OnlineListScreen<Payroll>;

namespace {
const QString kCreatePayroll = QStringLiteral("essentials.create_payroll");
constexpr char16_t kViewGlyph = 0xe8f4; // visibility
// Room for the one button of a row and no more: the group view's eight
// columns need every pixel beside the pane of a 1366 wide window.
constexpr double kPayrollActionsWidth = 80;

// A missing value gives an empty cell, the same as an empty text from the server.
QString textOr(const std::optional<QString>& v) { return v.value_or(QString()); }

// The day a group was made, "dd/MM/yyyy" in local time as the other lists of
// the module write days: the server sends the moment in UTC
// ("2026-12-31T17:00:00.000000Z"), whose date part may name another day than
// the user's. A text that is no such moment is shown as it came.
QString createdDay(const std::optional<QString>& stamp)
{
    // For a user at UTC+7, "2026-12-31T17:00:00.000000Z" is midnight of the next day and shows as
    // "01/01/2027".
    if (!stamp || stamp->isEmpty())
        return {};
    // A text such as "2026-12-31 17:00:00" gets a "T" in place of the space before it is parsed.
    // The length test comes first because a bare date has only ten characters, and index 10 would
    // lie outside it.
    QString iso = *stamp;
    if (iso.size() > 10 && iso.at(10) == QLatin1Char(' '))
        iso[10] = QLatin1Char('T');
    // A stamp without "Z" or an offset is taken as local time, so the conversion below leaves its
    // day alone.
    const QDateTime at = QDateTime::fromString(iso, Qt::ISODateWithMs);
    return at.isValid() ? at.toLocalTime().toString(QStringLiteral("dd/MM/yyyy")) : *stamp;
}

// A status in the user's language; one the program has no word for reads as
// the server wrote it, capitalised; none stays empty.
QString payrollStatusWord(payroll_view::StatusDisplay (*words)(const S&, const std::optional<QString>&),
                          const std::optional<QString>& status)
{
    if (!status || status->isEmpty())
        return {};
    // A column's text function gets only the row, so there is no widget to take the language from.
    // `words` is passed in so that group and payment statuses share this fallback. Getting the raw
    // status back counts as "no word known", and that text then goes through payroll::statusText.
    const QString word = words(S::of(nullptr), status).text;
    return word == *status ? payroll::statusText(status) : word;
}

// Row can't be deduced from a lambda passed as a std::function, so callers name it:
// moneyColumn<Payroll>(...). Both lists build their amount column here and so keep the same
// settings.
template <class Row>
ListColumn<Row> moneyColumn(QString key, QString title, double width, std::function<QString(const Row&)> text)
{
    ListColumn<Row> column = listColumn<Row>(std::move(key), std::move(title), width, std::move(text), std::nullopt, true);
    column.money = true;
    return column;
}

// Serves as the create action of both lists. The form is connected before it is pushed, so its
// closing can't go unheard.
void createPayrollGroup(ProviderContainer& c, QWidget* page, std::function<void()> reload)
{
    auto* form = new PayrollFormScreen(c);
    followPayrollForm(form, page, std::move(reload));
    c.read(appNavigatorProvider).pushWidget(form);
}

OnlineRowAction<PayrollGroup> viewGroup()
{
    return {.text = QStringLiteral("View"), .glyph = kViewGlyph, .rights = {},
            .run = [](ProviderContainer& c, QWidget* page, const PayrollGroup& g, std::function<void()> reload) {
                // The details call back at some later time, when the list page may be gone. The
                // weak pointer turns that late call into a no-op.
                QPointer<QWidget> list(page);
                openPayrollGroupDetails(c, g.id, [list, reload] {
                    if (list)
                        reload();
                });
            },
            .always = true};
}

// Unlike the group action, this ignores the page and the reload callback: it asks for no news from
// the payroll it opens.
OnlineRowAction<Payroll> viewPayroll()
{
    return {.text = QStringLiteral("View"), .glyph = kViewGlyph, .rights = {},
            .run = [](ProviderContainer& c, QWidget*, const Payroll& p, std::function<void()>) { openPayrollDetails(c, p.id); },
            .always = true};
}
} // namespace

// `page` is the context of the connection, so the link ends when the page is destroyed, and the
// timer below is bound to it in the same way. A form closed as Left changes nothing; the other
// outcomes lead to a fresh read.
void followPayrollForm(PayrollFormScreen* form, QWidget* page, std::function<void()> reload)
{
    QPointer<QWidget> list(page);
    QObject::connect(form, &PayrollFormScreen::closedWith, page, [list, reload = std::move(reload)](int outcome) {
        if (outcome == PayrollFormScreen::Left || !list)
            return;
        // The form says how it closed before it leaves the screen: the list
        // speaks once it is on show again.
        QTimer::singleShot(0, list, [list, reload, outcome] {
            // No answer came: the group may be on the server, and the list read
            // again shows it if so; the user is told, once that read has ended,
            // whether it succeeded rather than left guessing.
            if (outcome == PayrollFormScreen::MaybeSaved) {
                // Called ahead of reload() because the message belongs to the read that is about
                // to start.
                online_list::sayLostAnswerOnceRead(list);
                reload();
                return;
            }
            // Outcomes other than Left and MaybeSaved end up here and are announced as a created
            // group. A new outcome of the form needs its own branch above if it means something
            // else.
            reload();
            const S& s = S::of(list);
            showInfoBar(list, s.common_success(), s.payrollList_success_groupCreated(), InfoBarSeverity::success);
        });
    });
}

// The columns of both lists fit the page beside the pane at 1366 wide: a
// list that scrolled sideways would show its amounts cut at the edge. A
// longer text is cut with an ellipsis, an amount fits its column.
OnlineList<PayrollGroup> payrollGroupList(ProviderContainer& container)
{
    // The amount column's function outlives this call and gets only the row, so it carries a
    // pointer to the container. The container must therefore outlive the returned list. The money
    // format is looked up for each text instead of being captured once.
    ProviderContainer* money = &container;
    return {
        .phrase = QStringLiteral("Payroll groups"),
        .title = &S::payrollList_title,
        .columns = {listColumn<PayrollGroup>("name", "Name", 140, [](const PayrollGroup& g) { return textOr(g.name); }),
                    listColumn<PayrollGroup>("monthYear", "Month / Year", 110, [](const PayrollGroup& g) {
                        // Joining only the parts that are there avoids a stray space: "March" and
                        // "2026" give "March 2026", a year alone gives "2026", and neither gives
                        // an empty cell.
                        QStringList parts;
                        if (g.payrollMonth)
                            parts << *g.payrollMonth;
                        if (g.payrollYear)
                            parts << *g.payrollYear;
                        return parts.join(QLatin1Char(' '));
                    }),
                    listColumn<PayrollGroup>("locationName", "Business Location", 120,
                                             [](const PayrollGroup& g) { return textOr(g.locationName); }),
                    listColumn<PayrollGroup>("status", "Status", 80, [](const PayrollGroup& g) { return payrollStatusWord(payroll_view::groupStatus, g.status); }),
                    listColumn<PayrollGroup>("paymentStatus", "Payment Status", 100,
                                             [](const PayrollGroup& g) { return payrollStatusWord(payroll_view::paymentStatus, g.paymentStatus); }),
                    moneyColumn<PayrollGroup>("grossTotal", "Total Gross Amount", 120, [money](const PayrollGroup& g) {
                        // A group without a total shows a formatted zero, not an empty cell.
                        return listMoneyFormat(*money).format(g.grossTotal.value_or(0));
                    }),
                    listColumn<PayrollGroup>("addedBy", "Added By", 100, [](const PayrollGroup& g) { return textOr(g.addedBy); }),
                    listColumn<PayrollGroup>("createdAt", "Created At", 100, [](const PayrollGroup& g) { return createdDay(g.createdAt); })},
        .paged = [](ProviderContainer& c, ListRequest r, OnlineFilterValues) {
            // Only the page number goes into the request and filter values are ignored. The page
            // size is stated separately, in serverPageSize.
            return c.read(essentialsRepositoryProvider).page<PayrollGroup>(payroll_endpoints::groups(r.page));
        },
        .serverPageSize = 25,
        .access = essentialsAccess(),
        .add = {kCreatePayroll},
        .addText = &S::payrollList_addButton,
        .actions = {viewGroup()},
        .actionsWidth = kPayrollActionsWidth,
        .create = createPayrollGroup,
        .open = [](ProviderContainer& c, QWidget* page, const PayrollGroup& g) {
            // The open callback gets the page as a plain QWidget and no reload function, so it
            // casts to the screen type to reach readAgain(). The cast is unchecked: this
            // description may only be used by an OnlineListScreen<PayrollGroup>.
            QPointer<OnlineListScreen<PayrollGroup>> list(static_cast<OnlineListScreen<PayrollGroup>*>(page));
            openPayrollGroupDetails(c, g.id, [list] {
                if (list)
                    list->readAgain();
            });
        },
    };
}

OnlineList<Payroll> individualPayrollList(ProviderContainer& container)
{
    ProviderContainer* money = &container;
    return {
        .phrase = QStringLiteral("Payroll"),
        .title = &S::payrollList_title,
        .columns = {listColumn<Payroll>("employee", "Employee", 170, [](const Payroll& p) {
                        // The name on the payroll itself wins; the linked person's full name is
                        // the fallback, and with neither the cell is empty.
                        if (p.employeeName)
                            return *p.employeeName;
                        return p.transactionFor ? p.transactionFor->fullName() : QString();
                    }),
                    listColumn<Payroll>("department", "Department", 110, [](const Payroll& p) { return textOr(p.department); }),
                    listColumn<Payroll>("designation", "Designation", 110, [](const Payroll& p) { return textOr(p.designation); }),
                    listColumn<Payroll>("monthYear", "Month / Year", 120, [](const Payroll& p) { return textOr(p.payrollMonthYear); }),
                    listColumn<Payroll>("refNo", "Reference No", 130, [](const Payroll& p) { return textOr(p.refNo); }),
                    moneyColumn<Payroll>("finalTotal", "Total Amount", 130, [money](const Payroll& p) {
                        return listMoneyFormat(*money).format(p.finalTotal.value_or(0));
                    }),
                    listColumn<Payroll>("paymentStatus", "Payment Status", 110,
                                        [](const Payroll& p) { return payrollStatusWord(payroll_view::paymentStatus, p.paymentStatus); })},
        .paged = [](ProviderContainer& c, ListRequest r, OnlineFilterValues) {
            return c.read(essentialsRepositoryProvider).page<Payroll>(payroll_endpoints::individual(r.page));
        },
        .serverPageSize = 25,
        .access = essentialsAccess(),
        .add = {kCreatePayroll},
        .addText = &S::payrollList_addButton,
        .actions = {viewPayroll()},
        .actionsWidth = kPayrollActionsWidth,
        .create = createPayrollGroup,
        .open = [](ProviderContainer& c, QWidget*, const Payroll& p) { openPayrollDetails(c, p.id); },
    };
}

PayrollListScreen::PayrollListScreen(ProviderContainer& container, QWidget* parent) : QWidget(parent), container_(container)
{
    setObjectName(QStringLiteral("PayrollListScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    stack_ = new QStackedWidget(this);
    layout->addWidget(stack_);
    groups_ = new OnlineListScreen<PayrollGroup>(container_, payrollGroupList(container_), stack_);
    stack_->addWidget(groups_);
    // The switch is a child of the list it sits on, so it can only be made after that list.
    groupSwitch_ = makeSwitch(groups_);
    groups_->addHeaderItem(groupSwitch_);
    // The individual view is read the first time it is shown.
    container_.listen<IsConnectedNotifier>(isConnectedProvider, this, [this](IsConnectedNotifier&) { render(); }, false);
    // The first call gives the switch its text, tick and visibility without waiting for the
    // connection to change.
    render();
}

// Each list carries its own checkbox, since a widget can sit in only one header. Both lead to
// setIndividual(), and render() keeps them alike.
QCheckBox* PayrollListScreen::makeSwitch(QWidget* list)
{
    auto* toggle = new QCheckBox(list);
    toggle->setObjectName(QStringLiteral("payrollViewSwitch"));
    connect(toggle, &QCheckBox::toggled, this, [this](bool on) { setIndividual(on); });
    l10n::onLanguageChange(toggle, [this] { render(); });
    return toggle;
}

QCheckBox* PayrollListScreen::viewSwitch() const { return individual_ ? individualSwitch_ : groupSwitch_; }

void PayrollListScreen::setIndividual(bool on)
{
    // Setting the view already on show must not cause another read.
    if (on == individual_)
        return;
    individual_ = on;
    // The individual screen is made on the first switch and kept afterwards, so only later visits
    // need readAgain().
    if (on && !payrolls_) {
        payrolls_ = new OnlineListScreen<Payroll>(container_, individualPayrollList(container_), stack_);
        stack_->addWidget(payrolls_);
        individualSwitch_ = makeSwitch(payrolls_);
        payrolls_->addHeaderItem(individualSwitch_);
    } else if (on) {
        payrolls_->readAgain();
    } else {
        groups_->readAgain();
    }
    stack_->setCurrentWidget(on ? static_cast<QWidget*>(payrolls_) : groups_);
    // Runs last, when a newly made switch exists: that box starts unticked although individual_ is
    // already true.
    render();
}

void PayrollListScreen::render()
{
    const bool online = container_.read(isConnectedProvider).value();
    const S& s = S::of(this);
    // The individual switch is null until that view has first been opened.
    for (QCheckBox* toggle : {groupSwitch_, individualSwitch_}) {
        if (!toggle)
            continue;
        // individual_ decides and the boxes follow it. Blocking the signal keeps this update from
        // coming back through toggled as if the user had clicked. It matters for the hidden box
        // too: after a switch there and back, the group box would otherwise still be ticked from
        // the first click.
        const QSignalBlocker block(toggle);
        toggle->setChecked(individual_);
        toggle->setText(individual_ ? s.payrollList_viewToggle_individual() : s.payrollList_viewToggle_group());
        toggle->setToolTip(s.payrollList_viewToggle_tooltip());
        // The views switch only while the server can be reached.
        toggle->setVisible(online);
    }
}

void openPayrollGroupDetails(ProviderContainer& container, int groupId, std::function<void()> changed)
{
    auto* page = new PayrollGroupDetailsScreen(container, groupId);
    // An empty std::function must not be connected, as calling it throws. The details page is the
    // context here, so `changed` may run after the list has gone, and once for every signal;
    // callers guard what they capture.
    if (changed)
        QObject::connect(page, &PayrollGroupDetailsScreen::paymentsRecorded, page, changed);
    container.read(appNavigatorProvider).pushWidget(page);
}

void openPayrollDetails(ProviderContainer& container, int payrollId)
{
    container.read(appNavigatorProvider).pushWidget(new PayrollDetailsScreen(container, payrollId));
}

void registerPayroll(FeatureRegistry& features)
{
    // The factory returns a new page on each call. The id must match the one in the pane entry
    // below.
    features.addScreen(QStringLiteral("ess_payrolls"), [](ProviderContainer& c) { return new PayrollListScreen(c); });
    // The permission named here is repeated in the warm-up rights below; change both together, or
    // the list is read ahead for a different set of users than can see the entry.
    features.addPaneEntry({PaneSection::essentials, 70, QStringLiteral("ess_payrolls"), &S::payrollList_paneTitle, u'\uF0A9',
                           {.anyPermission = {"essentials.view_all_payroll"}}});
    features.addOfflineReads({QStringLiteral("payrolls")});
    // Read ahead only for a user who may open the list.
    features.addWarmupRights({{QStringLiteral("/payrolls"), {QStringLiteral("essentials.view_all_payroll")}}});
}
