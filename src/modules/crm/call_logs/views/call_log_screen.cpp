/*
 * Shows the form for logging one call, sends the call, and registers the screen with its pane
 * entry. Suggestions come from the contact list and from the leads read by loadLeads, joined by
 * fillContacts; a pick lands in chosen_, and render writes its name into the box. To save, saveLog
 * checks the form, locks it, settles the contact's server id, posts the entry through
 * online_write::run, then clears the form or shows the error bar. A coroutine here can resume
 * after the screen is gone, so it holds a QPointer to it.
 */
#include "modules/crm/call_logs/views/call_log_screen.h"

#include "core/connectivity/connectivity_service.h"
#include "core/keyboard/force_virtual_keyboard_provider.h"
#include "core/keyboard/virtual_keyboard_util.h"
#include "core/l10n/retranslate.h"
#include "core/logging/logger.h"
#include "core/online_resource/online_write.h"
#include "core/online_resource/suggest_box.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/virtual_keyboard_focus.h"
#include "core/widgets/widget_icons.h"
#include "core/widgets/text_lines.h"
#include "features/contacts/providers/contacts_providers.h"
#include "features/contacts/repositories/customer_repository.h"
#include "core/feature_registry/feature_registry.h"
#include "generated/l10n/s.h"
#include "modules/crm/call_logs/call_log.h"
#include "modules/crm/repositories/crm_repository.h"
#include "modules/crm/views/crm_view_support.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

namespace {
constexpr char16_t kCallSaveGlyph = 0xe161; // save

// What tells one call from another on a second press: the entry without the
// time it was pressed at.
QJsonObject callLogIdentity(QJsonObject entry)
{
    // The mobile number is dropped along with start_time. A call pressed at 10:00:00 and again at
    // 10:00:07 thus gives the same identity, while a changed subject gives a new one. The list
    // from keys() is separate from the object, so removing during the loop does not disturb it.
    for (const QString& key : entry.keys())
        if (key != QLatin1String("contact_id") && key != QLatin1String("call_type") && key != QLatin1String("subject")
            && key != QLatin1String("duration") && key != QLatin1String("description"))
            entry.remove(key);
    return entry;
}
} // namespace

// Order matters here: retranslate and fillContacts use the widgets without null checks, so they
// run once all of them exist.
CallLogScreen::CallLogScreen(ProviderContainer& container, QWidget* parent) : QWidget(parent), container_(container)
{
    setObjectName(QStringLiteral("CallLogScreen"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(24, 16, 24, 16);
    v->setSpacing(10);
    QHBoxLayout* header = crm_view::pageHeader(this, title_);
    headerSave_ = crm_view::commandButton(this, kCallSaveGlyph);
    headerSave_->setObjectName(QStringLiteral("headerSave"));
    header->addWidget(headerSave_);
    v->addLayout(header);

    errorBar_ = new QFrame(this);
    errorBar_->setObjectName(QStringLiteral("callLogError"));
    errorBar_->setAutoFillBackground(true);
    QPalette ep = errorBar_->palette();
    ep.setColor(QPalette::Window, QColor(0xFD, 0xE7, 0xE9));
    ep.setColor(QPalette::WindowText, QColor(0x8B, 0x1A, 0x10));
    errorBar_->setPalette(ep);
    auto* eh = new QHBoxLayout(errorBar_);
    auto* ev = new QVBoxLayout;
    errorTitle_ = new QLabel(errorBar_);
    QFont bold = errorTitle_->font();
    bold.setBold(true);
    errorTitle_->setFont(bold);
    errorMessage_ = new QLabel(errorBar_);
    errorMessage_->setWordWrap(true);
    ev->addWidget(errorTitle_);
    ev->addWidget(errorMessage_);
    eh->addLayout(ev, 1);
    errorClose_ = new QToolButton(errorBar_);
    errorClose_->setIcon(WidgetIcons::glyph(glyphs::kClose, QColor(0x8B, 0x1A, 0x10)));
    errorClose_->setAutoRaise(true);
    eh->addWidget(errorClose_, 0, Qt::AlignTop);
    errorBar_->hide();
    v->addWidget(errorBar_);

    // Takes the member pointer by reference, so one call both creates the label and stores it for
    // retranslate, which sets its text. Labels enter the layout in call order, so each call stands
    // just before the box it names.
    const auto label = [this, v](QLabel*& l) {
        l = new QLabel(this);
        v->addWidget(l);
    };
    label(contactLabel_);
    contact_ = new SuggestBox(this);
    contact_->setObjectName(QStringLiteral("callContact"));
    contactStack_ = crm_view::loadStack(this, contact_, contactProblem_);
    v->addWidget(contactStack_);
    label(typeLabel_);
    type_ = new QComboBox(this);
    type_->setObjectName(QStringLiteral("callType"));
    v->addWidget(type_);
    label(subjectLabel_);
    subject_ = new QLineEdit(this);
    subject_->setObjectName(QStringLiteral("callSubject"));
    v->addWidget(subject_);
    label(durationLabel_);
    duration_ = new QLineEdit(this);
    duration_->setObjectName(QStringLiteral("callDuration"));
    // A sign or decimal point cannot be typed, but the box may stay empty. Text set from code
    // bypasses the validator, so minutesOf does its own checks.
    duration_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), duration_));
    duration_->setInputMethodHints(Qt::ImhDigitsOnly);
    v->addWidget(duration_);
    label(descriptionLabel_);
    description_ = new QPlainTextEdit(this);
    description_->setObjectName(QStringLiteral("callDescription"));
    setTextLines(description_, 3);
    v->addWidget(description_);
    auto* saveRow = new QHBoxLayout;
    save_ = new QPushButton(this);
    save_->setObjectName(QStringLiteral("saveLog"));
    save_->setDefault(true);
    saveRing_ = new ProgressRing(this, 16);
    saveRing_->hide();
    saveRow->addWidget(save_);
    saveRow->addWidget(saveRing_);
    saveRow->addStretch(1);
    v->addLayout(saveRow);
    v->addStretch(1);

    // The box reports a position that indexes contacts_ directly, so the suggestions and contacts_
    // must keep the same order.
    connect(contact_, &SuggestBox::chosen, this, [this](int i) { chooseContact(contacts_.at(i)); });
    connect(contact_, &SuggestBox::cleared, this, [this] {
        chosen_.reset();
        leadSearch_->start();
    });
    leadSearch_ = new QTimer(this);
    leadSearch_->setSingleShot(true);
    // Starting a running timer restarts it, so a burst of keys ends in one request: keys at 0, 150
    // and 300 ms ask for the leads at 700 ms.
    leadSearch_->setInterval(400);
    connect(contact_, &SuggestBox::edited, leadSearch_, qOverload<>(&QTimer::start));
    connect(leadSearch_, &QTimer::timeout, this, [this] { calls_.start(loadLeads(contact_->text().trimmed())); });
    // Typing the text away keeps the chosen contact; any redraw names it again.
    connect(type_, &QComboBox::currentIndexChanged, this, [this](int) { render(); });
    connect(save_, &QPushButton::clicked, this, [this] { calls_.start(saveLog()); });
    connect(headerSave_, &QPushButton::clicked, this, [this] { calls_.start(saveLog()); });
    connect(errorClose_, &QToolButton::clicked, this, [this] { setError(std::nullopt); });
    container_.listen<ContactListNotifier>(contactListProvider, this, [this](ContactListNotifier&) { fillContacts(); });
    ProviderContainer* c = &container_;
    new VirtualKeyboardFocus(this, [c] {
        return keyboardWanted(c->read(isTouchModeProvider).state(), c->read(forceVirtualKeyboardProvider).state());
    });
    retranslate();
    l10n::onLanguageChange(this, [this] { retranslate(); });
    fillContacts();
    calls_.start(loadLeads(QString()));
}

void CallLogScreen::retranslate()
{
    const S& s = S::of(this);
    title_->setText(s.callLog_title());
    headerSave_->setText(s.callLog_saveButton());
    save_->setText(s.callLog_saveButton());
    errorTitle_->setText(s.common_error());
    contactLabel_->setText(s.callLog_contactLabel());
    typeLabel_->setText(s.callLog_callTypeLabel());
    subjectLabel_->setText(s.callLog_subjectLabel());
    durationLabel_->setText(s.callLog_durationLabel());
    descriptionLabel_->setText(s.callLog_descriptionLabel());
    contact_->setPlaceholderText(s.crmScreens_searchOrSelectContact());
    contact_->setNoResultsText(s.crmScreens_noResultsFound());
    contactProblem_->setText(s.crmScreens_errorLoadingContacts2());
    const QVariant chosenType = type_->currentData();
    // Refilling the list can change the index several times; unblocked, each change would run
    // render and overwrite the text in the contact box.
    type_->blockSignals(true);
    type_->clear();
    type_->addItem(s.callLog_callType_outgoing(), QStringLiteral("outgoing"));
    type_->addItem(s.callLog_callType_incoming(), QStringLiteral("incoming"));
    type_->addItem(s.callLog_callType_missed(), QStringLiteral("missed"));
    type_->setPlaceholderText(s.callLog_callTypePlaceholder());
    // The choice is carried over by its data, since the texts change with the language. With no
    // earlier choice the index is -1, so saveLog asks for a type instead of taking "outgoing"
    // unasked.
    type_->setCurrentIndex(chosenType.isValid() ? type_->findData(chosenType) : -1);
    type_->blockSignals(false);
    fillContacts();
}

void CallLogScreen::fillContacts(bool redraw)
{
    // The fill stands first in the condition because it must happen even when redraw is false.
    if (crm_view::fillCallContacts(container_, contactStack_, contact_, contacts_, leads_) && redraw)
        render();
}

QCoro::Task<void> CallLogScreen::loadLeads(QString name)
{
    // Numbers the request so that a late answer can be recognised: if "an" is ask 2 and "ann" is
    // ask 3, an answer to 2 arriving last finds leadAsk_ at 3 and is dropped without leadsLoaded.
    const int ask = ++leadAsk_;
    QPointer<CallLogScreen> self(this);
    QList<Contact> found;
    try {
        QCoro::Task<OnlinePage<CallLead>> reading = call_log_endpoints::leads(container_.read(crmRepositoryProvider), name);
        const OnlinePage<CallLead> page = co_await std::move(reading);
        for (const CallLead& lead : page.data) {
            Contact c;
            c.id = lead.id;
            c.type = QStringLiteral("lead");
            c.name = lead.name;
            if (lead.mobile)
                c.mobile = *lead.mobile;
            found.append(c);
        }
    } catch (const std::exception& e) {
        // The customers are offered still; the leads come with the next ask.
        logger().warning(QStringLiteral("[CallLogScreen] The leads could not be loaded: ") + QString::fromUtf8(e.what()));
        // The pointer is tested first because leadAsk_ is a member. After a failure leads_ keeps
        // its former content, and the signal still tells listeners that this ask has ended.
        if (self && ask == leadAsk_)
            Q_EMIT leadsLoaded();
        co_return;
    }
    if (!self || ask != leadAsk_)
        co_return; // a later ask is under way
    leads_ = found;
    // The typed text stays: the suggestions follow it with the leads it found.
    fillContacts(false);
    // The load started by the constructor finds the box empty and so does not pop the list open.
    if (contact_->lineEdit()->hasFocus() && !contact_->text().isEmpty())
        contact_->showSuggestions();
    Q_EMIT leadsLoaded();
}

void CallLogScreen::chooseContact(const Contact& c)
{
    chosen_ = c;
    render();
}

void CallLogScreen::render()
{
    // With nothing chosen this empties the box, typed text included, which is why loadLeads
    // refills the suggestions without a redraw.
    contact_->setText(chosen_ ? chosen_->name.value_or(QString()) : QString());
}

QString CallLogScreen::errorText() const { return error_.value_or(QString()); }

void CallLogScreen::setError(const std::optional<QString>& error)
{
    error_ = error;
    errorMessage_->setText(error.value_or(QString()));
    errorBar_->setVisible(error.has_value());
}

void CallLogScreen::setSaving(bool saving)
{
    // The boxes are locked because saveLog reads subject, duration and description after it may
    // have waited for the stored contact.
    saving_ = saving;
    save_->setEnabled(!saving);
    headerSave_->setEnabled(!saving);
    save_->setText(saving ? QString() : S::of(this).callLog_saveButton());
    saveRing_->setVisible(saving);
    type_->setEnabled(!saving);
    subject_->setReadOnly(saving);
    duration_->setReadOnly(saving);
    description_->setReadOnly(saving);
}

std::optional<qint64> CallLogScreen::minutesOf(const QString& text)
{
    bool ok = false;
    const qint64 minutes = text.trimmed().toLongLong(&ok);
    // The upper bound keeps the multiplication by 60 in entryOf within qint64: 153722867280912930
    // minutes give 9223372036854775800 seconds, and one minute more would overflow.
    if (!ok || minutes < 0 || minutes > std::numeric_limits<qint64>::max() / 60)
        return std::nullopt;
    return minutes;
}

QJsonObject CallLogScreen::entryOf(const Contact& contact, const QString& callType, const QString& subject,
                                   std::optional<qint64> minutes, const QString& description, const QDateTime& at)
{
    const auto textOrNull = [](const QString& t) { return t.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(t); };
    // Five minutes go out as 300 and zero minutes as 0; only a missing value becomes null. The
    // start time is written as the clock time of "at", with milliseconds and no zone.
    return {
        {QStringLiteral("contact_id"), double(contact.id)},
        {QStringLiteral("mobile_number"), contact.mobileText()},
        {QStringLiteral("start_time"), at.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))},
        {QStringLiteral("duration"), minutes ? QJsonValue(double(*minutes * 60)) : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("call_type"), callType},
        {QStringLiteral("subject"), textOrNull(subject)},
        {QStringLiteral("description"), textOrNull(description)},
    };
}

QCoro::Task<void> CallLogScreen::saveLog()
{
    // Both save buttons lead here, so a second press during a save ends at this check, without a
    // saveEnded signal.
    if (saving_)
        co_return;
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    setError(std::nullopt);
    const S& s = S::of(this);
    if (!chosen_) {
        setError(s.callLog_validation_contactRequired());
        Q_EMIT saveEnded(false);
        co_return;
    }
    const QVariant type = type_->currentData();
    if (!type.isValid()) {
        setError(s.callLog_validation_callTypeRequired());
        Q_EMIT saveEnded(false);
        co_return;
    }
    QPointer<CallLogScreen> self(this);
    setSaving(true);
    // The copy ties the save to this contact even if another is chosen during the wait. Settling
    // the server id changes the copy, not chosen_.
    Contact contact = *chosen_;
    QString failure;
    try {
        // A customer made on this computer is known to the server only once it
        // is sent: its server id by now, or no call logged for it.
        if (contact.id < 0) {
            // A contact with id -3 that is by now stored as 512 goes out as 512. If none is found,
            // or its id is still not above zero, the throw comes before anything is posted.
            const std::optional<Contact> stored = co_await container_.read(customerRepositoryProvider).storedContact(contact.id);
            if (!self)
                co_return;
            if (stored && stored->id > 0)
                contact.id = stored->id;
            else
                throw AppException(S::of(this).callLog_validation_contactNotSynced());
        }
        // Built once, with the time taken here, so that sending, looking up and the identity all
        // work from the same values.
        const QJsonObject entry = entryOf(contact, type.toString(), subject_->text(), minutesOf(duration_->text()),
                                          description_->toPlainText(), QDateTime::currentDateTime());
        // The lambdas below capture this pointer and the entry, not the screen, so the repository
        // must outlive the write.
        const CrmRepository* repository = &container_.read(crmRepositoryProvider);
        std::function<QCoro::Task<void>()> send = [repository, entry] { return call_log_endpoints::save(*repository, {entry}); };
        // Booked, the call stands among the contact's calls with its type, subject and length.
        OnlineBooked booked = [repository, entry]() -> QCoro::Task<bool> {
            const qint64 contactId = qint64(entry.value(QStringLiteral("contact_id")).toDouble());
            std::function<QCoro::Task<OnlinePage<CallLog>>(int)> read = [repository, contactId](int page) {
                return call_log_endpoints::list(*repository, page, contactId);
            };
            std::function<bool(const CallLog&)> matches = [entry](const CallLog& l) {
                // Seconds are compared with seconds: 5 minutes typed stand as 300 in the entry and
                // match a record holding 300. A null duration matches only a record without one.
                const QJsonValue duration = entry.value(QStringLiteral("duration"));
                return l.callType.value_or(QString()) == entry.value(QStringLiteral("call_type")).toString()
                       && online_write::sameText(l.subject, entry.value(QStringLiteral("subject")))
                       && (duration.isDouble() ? l.duration == int(duration.toDouble()) : !l.duration.has_value());
            };
            // By this wait the captures have been copied into read and matches, so the lambda's
            // own are not needed afterwards.
            co_return co_await online_write::anyOnPages(std::move(read), std::move(matches));
        };
        QCoro::Task<OnlineWriteOutcome> running =
            online_write::run(container_, QStringLiteral("saveCallLogs"), callLogIdentity(entry), std::move(send),
                              std::move(booked));
        const OnlineWriteOutcome outcome = co_await running;
        if (!outcome.done())
            failure = S::of(this).online_maybeSavedLookFirst();
    } catch (const OnlineLookUpError& e) {
        failure = S::of(this).online_lookUpFailed(e.message());
    } catch (const std::exception& e) {
        failure = withoutExceptionPrefix(exceptionMessage(e));
    }
    if (!self)
        co_return;
    // Unlocked before saveEnded goes out, so a listener can start the next save at once instead of
    // being turned away by saving_.
    setSaving(false);
    if (failure.isEmpty()) {
        crm_view::success(this, S::of(this).callLog_successMessage());
        // Ready for the next call.
        chosen_.reset();
        // This change runs render through its signal, so chosen_ has to be reset by now or the old
        // name would be written back.
        type_->setCurrentIndex(-1);
        subject_->clear();
        duration_->clear();
        description_->clear();
        render();
    } else {
        setError(failure);
    }
    Q_EMIT saveEnded(failure.isEmpty());
}

void registerCallLogs(FeatureRegistry& features)
{
    // The screen is created without a parent, so the caller of this factory must take ownership of
    // it. The pane entry below uses the same "crm_calllogs" key.
    features.addScreen(QStringLiteral("crm_calllogs"), [](ProviderContainer& c) { return new CallLogScreen(c); });
    features.addPaneEntry({PaneSection::crm, 30, QStringLiteral("crm_calllogs"), &S::home_pane_callLogs, u'\uEA4D',
                           {.anyPermission = {"crm.view_call_logs"}, .module = QStringLiteral("crm")}});
}

#include "moc_call_log_screen.cpp"
