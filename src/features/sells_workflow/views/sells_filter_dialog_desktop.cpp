/*
 * Builds a dialog that edits a copy of a sells filter and hands back a new one. The constructor
 * lays out the controls and starts from the given filter; choices then go into optional members,
 * where an empty optional means no restriction. Two provider listeners fill the location and
 * customer controls whenever those lists change, without touching a choice that the list does not
 * hold. Apply stores result() as the answer before it accepts, and ask() reads that answer once
 * the dialog has been run.
 */
#include "features/sells_workflow/views/sells_filter_dialog_desktop.h"

#include "core/connectivity/connectivity_service.h"
#include "core/keyboard/force_virtual_keyboard_provider.h"
#include "core/keyboard/virtual_keyboard_util.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/virtual_keyboard_focus.h"
#include "features/business_locations/providers/business_location_providers.h"
#include "features/contacts/providers/contacts_providers.h"
#include "generated/l10n/s.h"

#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStringListModel>
#include <QVBoxLayout>

namespace {

// A date of the filter: "yyyy-MM-dd", or a date and time; none when unreadable.
std::optional<QDate> dateOf(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QString t = text->trimmed();
    // The formats are tried from the strictest to the loosest, and a time of day is dropped in the
    // end: "2024-03-05T14:30:00" gives 5 March 2024.
    QDateTime dt = QDateTime::fromString(t, Qt::ISODate);
    if (!dt.isValid())
        dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (dt.isValid())
        return dt.date();
    // Last resort: the first ten characters alone, so a readable date followed by an unreadable
    // time still counts.
    const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

// The pickers show an empty text for "no date" (their minimum).
const QDate kNoDate(1900, 1, 1);

// Makes a picker in which the minimum date stands for "no date". The dateChanged handlers and
// clearFilters() use the same kNoDate, so the three must stay in step.
QDateEdit* datePicker(QWidget* parent, const std::optional<QDate>& date)
{
    auto* box = new QDateEdit(parent);
    box->setCalendarPopup(true);
    box->setMinimumDate(kNoDate);
    // Qt shows this text in place of the minimum date. It has to be a space, since an empty
    // special value text turns the feature off and 1900-01-01 would show.
    box->setSpecialValueText(QStringLiteral(" "));
    box->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    box->setDate(date.value_or(kNoDate));
    return box;
}

// Starts hidden; fillLocations() and fillCustomers() show it when their read has failed.
QLabel* errorLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setStyleSheet(QStringLiteral("color: #DD4B39;"));
    label->setWordWrap(true);
    label->hide();
    return label;
}

} // namespace

QString SellsFilterDialogDesktop::labelOf(const Contact& contact, const S& s)
{
    // A missing name and an empty one are treated alike: both fall back to a label made from the
    // id, so the suggestion can still be told apart.
    const QString name = contact.name.value_or(QString());
    return name.isEmpty() ? s.sellsFilter_unknownContact(QString::number(contact.id)) : name;
}

// Gives texts such as "Ann (0555)". The completer hands back just this text, and its handler
// builds it again for each customer to find the one picked, so both places must use this method.
QString SellsFilterDialogDesktop::suggestionOf(const Contact& contact, const S& s)
{
    const QString mobile = contact.mobileText();
    return labelOf(contact, s) + QStringLiteral(" (") + (mobile.isEmpty() ? s.sellsFilter_noMobile() : mobile)
           + QLatin1Char(')');
}

// Members are initialised in the order the class declares them. input_ comes before the optionals
// that are read from it, and it must stay there, because current has already been moved from by
// then.
SellsFilterDialogDesktop::SellsFilterDialogDesktop(ProviderContainer& container, SellFilter current, QWidget* parent)
    : QDialog(parent),
      container_(container),
      input_(std::move(current)),
      locationId_(input_.locationId),
      paymentStatus_(input_.paymentStatus),
      contactId_(input_.contactId),
      startDate_(dateOf(input_.startDate)),
      endDate_(dateOf(input_.endDate))
{
    const S& s = S::of(this);
    setObjectName(QStringLiteral("sellsFilterDialog"));
    setWindowTitle(s.sellsFilter_title());
    setMaximumWidth(450);
    setMinimumWidth(400);
    auto* outer = new QVBoxLayout(this);
    auto* title = new QLabel(s.sellsFilter_title(), this);
    title->setProperty("role", "title");
    outer->addWidget(title);

    // The fields scroll while the title and the buttons stay outside the scroll area, so Apply
    // remains in reach on a low screen.
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    // Location.
    column->addWidget(new QLabel(s.salesScreens_locationLabel(), content));
    locationRing_ = new ProgressRing(content, 20);
    column->addWidget(locationRing_);
    locationError_ = errorLabel(content);
    column->addWidget(locationError_);
    locationBox_ = new QComboBox(content);
    locationBox_->setObjectName(QStringLiteral("locationBox"));
    locationBox_->setPlaceholderText(s.salesScreens_allLocations());
    column->addWidget(locationBox_);
    // activated comes from a choice by the user, not from setCurrentIndex() or clear(). That is
    // why fillLocations() can rebuild the box without losing locationId_.
    connect(locationBox_, &QComboBox::activated, this, [this](int i) {
        const QVariant v = locationBox_->itemData(i);
        // The "all locations" row is added without data, so its QVariant is invalid and the
        // restriction is dropped.
        locationId_ = v.isValid() ? std::optional<qint64>(v.toLongLong()) : std::nullopt;
    });

    // Payment status.
    column->addSpacing(12);
    column->addWidget(new QLabel(s.sellsFilter_paymentStatusLabel(), content));
    statusBox_ = new QComboBox(content);
    statusBox_->setObjectName(QStringLiteral("paymentStatusBox"));
    statusBox_->setPlaceholderText(s.sellsFilter_allStatuses());
    statusBox_->addItem(s.sellsFilter_allStatuses());
    // The text is translated, while the item data is the untranslated value that goes into the
    // filter.
    statusBox_->addItem(s.salesScreens_paid(), QStringLiteral("paid"));
    statusBox_->addItem(s.salesScreens_partial(), QStringLiteral("partial"));
    statusBox_->addItem(s.paymentStatus_due(), QStringLiteral("due"));
    statusBox_->addItem(s.paymentStatus_overdue(), QStringLiteral("overdue"));
    // A status that is not among the rows gives index -1: no row is selected, yet paymentStatus_
    // keeps the value and Apply still answers it until another row is picked.
    statusBox_->setCurrentIndex(paymentStatus_ ? statusBox_->findData(*paymentStatus_) : 0);
    column->addWidget(statusBox_);
    connect(statusBox_, &QComboBox::activated, this, [this](int i) {
        const QVariant v = statusBox_->itemData(i);
        paymentStatus_ = v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt;
    });

    // Customer.
    column->addSpacing(12);
    column->addWidget(new QLabel(s.sellsFilter_customerLabel(), content));
    customerRing_ = new ProgressRing(content, 20);
    column->addWidget(customerRing_);
    customerError_ = errorLabel(content);
    column->addWidget(customerError_);
    customerBox_ = new QLineEdit(content);
    customerBox_->setObjectName(QStringLiteral("customerBox"));
    customerBox_->setPlaceholderText(s.sellsFilter_searchCustomerPlaceholder());
    // Must come before the search for the clear action below: Qt creates that action in this call,
    // and without it the handler would not be connected.
    customerBox_->setClearButtonEnabled(true);
    column->addWidget(customerBox_);
    noMatch_ = new QLabel(s.sellsFilter_noMatchingCustomers(), content);
    noMatch_->setObjectName(QStringLiteral("noMatchingCustomers"));
    // Disabled just to be drawn in the muted colour.
    noMatch_->setEnabled(false);
    noMatch_->hide();
    column->addWidget(noMatch_);
    // The completer keeps this one model for the life of the dialog; fillCustomers() replaces the
    // strings in it.
    suggestions_ = new QStringListModel(this);
    auto* completer = new QCompleter(suggestions_, customerBox_);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    // Matches anywhere in the suggestion, which includes the mobile number: "555" finds "Ann
    // (0555)".
    completer->setFilterMode(Qt::MatchContains);
    completer->setMaxVisibleItems(8);
    customerBox_->setCompleter(completer);
    connect(completer, qOverload<const QString&>(&QCompleter::activated), this, [this](const QString& text) {
        const S& s = S::of(this);
        for (const Contact& c : customers_)
            if (suggestionOf(c, s) == text) {
                chooseCustomer(c);
                return;
            }
    });
    // textEdited comes from edits by the user and not from setText(), so showSelectedCustomer()
    // does not run this handler.
    connect(customerBox_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Typing by hand keeps the chosen customer; only the clear control drops it.
        const S& s = S::of(this);
        // An empty box counts as a match, so the hint goes away when the text is deleted.
        bool any = text.isEmpty();
        for (const Contact& c : customers_)
            if (labelOf(c, s).contains(text, Qt::CaseInsensitive))
                any = true;
        // With no customers held there is nothing to compare with, so the hint stays hidden while
        // the list loads.
        noMatch_->setVisible(!any && !customers_.isEmpty());
    });
    // Only the box's clear control drops the chosen customer (deleting the
    // text by hand keeps it).
    if (auto* clearAction = customerBox_->findChild<QAction*>(QStringLiteral("_q_qlineeditclearaction")))
        connect(clearAction, &QAction::triggered, this, [this] {
            // Both must go. With contact_ left behind, the next call of showSelectedCustomer()
            // would put the name back in the box.
            contactId_.reset();
            contact_.reset();
            noMatch_->hide();
        });

    // Dates.
    column->addSpacing(16);
    auto* dates = new QHBoxLayout();
    dates->setSpacing(10);
    auto* fromColumn = new QVBoxLayout();
    fromColumn->addWidget(new QLabel(s.sellsFilter_fromDateLabel(), content));
    fromBox_ = datePicker(content, startDate_);
    fromBox_->setObjectName(QStringLiteral("fromDateBox"));
    fromColumn->addWidget(fromBox_);
    auto* toColumn = new QVBoxLayout();
    toColumn->addWidget(new QLabel(s.sellsFilter_toDateLabel(), content));
    toBox_ = datePicker(content, endDate_);
    toBox_->setObjectName(QStringLiteral("toDateBox"));
    toColumn->addWidget(toBox_);
    dates->addLayout(fromColumn, 1);
    dates->addLayout(toColumn, 1);
    column->addLayout(dates);
    // dateChanged also comes from setDate() in code, so clearFilters() passes through here and
    // kNoDate becomes an empty optional again.
    connect(fromBox_, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        startDate_ = d == kNoDate ? std::nullopt : std::optional<QDate>(d);
    });
    connect(toBox_, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        endDate_ = d == kNoDate ? std::nullopt : std::optional<QDate>(d);
    });
    column->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout();
    apply_ = new QPushButton(s.salesScreens_apply(), this);
    apply_->setObjectName(QStringLiteral("applyButton"));
    // Enter in the dialog presses Apply.
    apply_->setDefault(true);
    cancel_ = new QPushButton(s.common_cancel(), this);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    clear_ = new QPushButton(s.sellsFilter_clearButton(), this);
    clear_->setObjectName(QStringLiteral("clearFiltersButton"));
    clear_->setStyleSheet(QStringLiteral("color: #DD4B39;"));
    buttons->addWidget(apply_);
    buttons->addWidget(cancel_);
    buttons->addWidget(clear_);
    buttons->addStretch(1);
    outer->addLayout(buttons);
    connect(apply_, &QPushButton::clicked, this, [this] {
        // Stored before accept(), so the answer is in place when ask() goes on. Cancel leaves
        // answer_ empty.
        answer_ = result();
        accept();
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    // Resets the controls but leaves the dialog open; the cleared filter takes effect once Apply
    // is pressed.
    connect(clear_, &QPushButton::clicked, this, &SellsFilterDialogDesktop::clearFilters);

    ProviderContainer* c = &container_;
    // The providers are read each time the predicate is called, so a change of touch mode counts
    // while the dialog is open.
    new VirtualKeyboardFocus(this, [c] {
        return keyboardWanted(c->read(isTouchModeProvider).state(), c->read(forceVirtualKeyboardProvider).state());
    });

    // The listeners are set up after the controls exist, because their callbacks write to the
    // rings, labels and boxes made above.
    container_.listen<BusinessLocationsNotifier>(businessLocationsProvider, this,
                                                 [this](BusinessLocationsNotifier&) { fillLocations(); }, true);
    container_.listen<ContactListNotifier>(customerListProvider, this, [this](ContactListNotifier&) { fillCustomers(); },
                                           true);
    showSelectedCustomer();
    resize(440, 460);
    fitToScreen(this);
}

SellsFilterDialogDesktop::~SellsFilterDialogDesktop() = default;

// Shows one of three things: the ring while there is neither list nor error, the message after an
// error, or the box. An error hides the box here even if an older list is still held.
void SellsFilterDialogDesktop::fillLocations()
{
    const S& s = S::of(this);
    const auto& state = container_.read(businessLocationsProvider).state();
    const auto* list = state.valueOrNull();
    const bool failed = state.hasError();
    locationRing_->setVisible(!list && !failed);
    locationError_->setVisible(failed);
    if (failed)
        locationError_->setText(s.sellsFilter_loadingError(state.error()));
    locationBox_->setVisible(list && !failed);
    locationBox_->clear();
    locationBox_->addItem(s.salesScreens_allLocations());
    if (list)
        for (const BusinessLocation& l : *list)
            locationBox_->addItem(l.name && !l.name->isEmpty() ? *l.name : S::of(this).holidayList_locationId(QString::number(l.id)), qint64(l.id));
    // A chosen location that is not in the box gives -1 and locationId_ stays as it is. With id 3
    // chosen, the box has no selection while loading, and the row for 3 is selected once the list
    // brings it.
    const int at = locationId_ ? locationBox_->findData(*locationId_) : 0;
    locationBox_->setCurrentIndex(at);
}

// Takes over the customer list, rebuilds the suggestions from it and looks up the contact behind
// an id that came with the input filter.
void SellsFilterDialogDesktop::fillCustomers()
{
    const S& s = S::of(this);
    const auto& state = container_.read(customerListProvider).state();
    const auto* list = state.valueOrNull();
    // Unlike for the locations, an error counts only when no list is held, so a failed reload
    // leaves the customers usable.
    const bool failed = state.hasError() && !list;
    customerRing_->setVisible(!list && !failed);
    customerError_->setVisible(failed);
    if (failed)
        customerError_->setText(s.sellsFilter_loadingCustomersError(state.error()));
    // The box is visible during loading too, next to the ring, so the chosen customer can be seen
    // at once.
    customerBox_->setVisible(!failed);
    customers_ = list ? *list : QList<Contact>();
    QStringList texts;
    for (const Contact& c : customers_)
        texts << suggestionOf(c, s);
    suggestions_->setStringList(texts);
    // The customer of the input filter, once the list holds it.
    if (contactId_ && !contact_)
        for (const Contact& c : customers_)
            if (QString::number(c.id) == *contactId_) {
                // The filter holds the id as text and the contact holds a number, hence the
                // comparison as strings: 42 matches "42".
                contact_ = c;
                break;
            }
    showSelectedCustomer();
}

// Writes the text of the customer box from contact_ and contactId_. The full contact comes first,
// then the bare id, then an empty box.
void SellsFilterDialogDesktop::showSelectedCustomer()
{
    if (contact_)
        customerBox_->setText(contact_->name.value_or(QString()));
    else if (contactId_)
        // Not among the customers held here (or not loaded yet): the filter keeps it by id.
        customerBox_->setText(S::of(this).sellsFilter_unknownContact(*contactId_));
    else
        customerBox_->clear();
}

void SellsFilterDialogDesktop::chooseCustomer(const Contact& contact)
{
    contact_ = contact;
    // contactId_ is what result() answers; contact_ serves the text in the box. They are set
    // together so that they name the same customer.
    contactId_ = QString::number(contact.id);
    showSelectedCustomer();
    noMatch_->hide();
}

// The optionals are reset by hand because setCurrentIndex() does not send activated, so the
// handlers of the two boxes do not run here.
void SellsFilterDialogDesktop::clearFilters()
{
    locationId_.reset();
    paymentStatus_.reset();
    contactId_.reset();
    contact_.reset();
    startDate_.reset();
    endDate_.reset();
    // An empty combo box has no row 0, so it gets -1.
    locationBox_->setCurrentIndex(locationBox_->count() > 0 ? 0 : -1);
    statusBox_->setCurrentIndex(0);
    showSelectedCustomer();
    fromBox_->setDate(kNoDate);
    toBox_->setDate(kNoDate);
}

// Builds the filter from scratch out of the dialog's members. Dates go out without a time: an
// input of "2024-03-05 14:30:00" comes back as "2024-03-05".
SellFilter SellsFilterDialogDesktop::result() const
{
    SellFilter f;
    f.locationId = locationId_;
    f.contactId = contactId_;
    f.paymentStatus = paymentStatus_;
    if (startDate_)
        f.startDate = startDate_->toString(QStringLiteral("yyyy-MM-dd"));
    if (endDate_)
        f.endDate = endDate_->toString(QStringLiteral("yyyy-MM-dd"));
    // The dialog has no control for the search term, so it is carried over; otherwise Apply would
    // wipe the search.
    f.searchTerm = input_.searchTerm;
    // Set to false whatever the input filter held.
    f.showOnlyUnsynced = false;
    return f;
}

// The filter is taken by value, so the coroutine has its own copy and does not depend on the
// caller's object.
QCoro::Task<std::optional<SellFilter>> SellsFilterDialogDesktop::ask(QWidget* parent, ProviderContainer& container,
                                                                     SellFilter current)
{
    auto* dialog = new SellsFilterDialogDesktop(container, std::move(current), parent);
    const DialogRun<SellsFilterDialogDesktop> run = co_await runDialog(dialog);
    // Without an answer the caller gets an empty optional, which is different from a filter with
    // no restrictions: the first means "change nothing", the second "show everything".
    if (SellsFilterDialogDesktop* answered = run.answered())
        co_return answered->answer();
    co_return std::nullopt;
}

#include "moc_sells_filter_dialog_desktop.cpp"
