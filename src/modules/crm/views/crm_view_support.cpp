/*
 * Gives the module's pages their access checks, header widgets, date texts and contact
 * suggestions. loadStack builds a stack whose page order is fixed, and fillFrom switches it by
 * index according to the state of a contact list: 0 the control, 1 loading, 2 the failure. The two
 * public fill functions differ only in the list they read, the filter and the rows they add. The
 * caller owns the `contacts` list, which is kept in step with the box's entries.
 */
#include "modules/crm/views/crm_view_support.h"

#include "core/connectivity/connectivity_service.h"
#include "core/l10n/language.h"
#include "core/widgets/app_utils.h"
#include "core/widgets/font_scale.h"
#include "core/widgets/progress_ring.h"
#include "features/contacts/providers/contacts_providers.h"
#include "core/widgets/widget_icons.h"
#include "features/permissions_profile/providers/profile_user_rights.h"
#include "generated/l10n/s.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

namespace crm_view {

bool holds(ProviderContainer& c, const QStringList& anyOf) { return profileUserRights().holds(c, anyOf); }

bool online(ProviderContainer& c) { return c.read(isConnectedProvider).value(); }

// Rights and connection are two separate subscriptions calling the same function, so `changed`
// should work out the state anew with mayWrite or its parts and not assume which of them moved.
void onAccessChange(ProviderContainer& c, QObject* owner, std::function<void()> changed)
{
    profileUserRights().onChange(c, owner, changed);
    c.listen<IsConnectedNotifier>(isConnectedProvider, owner, [changed](IsConnectedNotifier&) { changed(); });
}

// The title is handed back without text for the caller to set. The stretch after it pushes
// whatever the caller adds to the far end of the row.
QHBoxLayout* pageHeader(QWidget* page, QLabel*& title)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    title = new QLabel(page);
    title->setProperty("role", "title");
    QFont f = title->font();
    f = scaledFont(f, 1.5);
    f.setBold(true);
    title->setFont(f);
    row->addWidget(title);
    row->addStretch(1);
    return row;
}

QPushButton* commandButton(QWidget* parent, char16_t glyph)
{
    auto* b = new QPushButton(parent);
    b->setIcon(WidgetIcons::glyph(glyph));
    return b;
}

namespace {
QString crmDateText(const QWidget* place, const std::optional<QDateTime>& at, const QString& pattern)
{
    if (!at || !at->isValid())
        return QStringLiteral("--");
    // Converted to local time before formatting, so the day is the user's own: 23:30 UTC shows as
    // 01:30 on the next day two hours further east.
    return l10n::localeAt(place).toString(at->toLocalTime(), pattern);
}
} // namespace

QString dayText(const QWidget* place, const std::optional<QDateTime>& at)
{
    return crmDateText(place, at, QStringLiteral("dd/MM/yyyy"));
}

// With AP in the pattern, hh counts to twelve: 14:05 reads 02:05 with the afternoon mark.
QString dayTimeText(const QWidget* place, const std::optional<QDateTime>& at)
{
    return crmDateText(place, at, QStringLiteral("dd/MM/yyyy hh:mm AP"));
}

// One entry for each contact, in the same order, so a position in the entries is also the position
// in `contacts`. "Ann" with mobile 555 gives the texts "Ann" and "Ann (555)"; an empty name is
// replaced just like a missing one.
QList<SuggestBox::Entry> contactEntries(const QList<Contact>& contacts, const QString& noName)
{
    QList<SuggestBox::Entry> out;
    out.reserve(contacts.size());
    for (const Contact& c : contacts) {
        const QString label = c.name && !c.name->isEmpty() ? *c.name : noName;
        out.append({label, label + QStringLiteral(" (") + c.mobileText() + QLatin1Char(')')});
    }
    return out;
}

QStackedWidget* loadStack(QWidget* parent, QWidget* control, QLabel*& problem, bool ring)
{
    auto* stack = new QStackedWidget(parent);
    // The order of the three addWidget calls sets the indexes that fillFrom uses; a page put in
    // between would show the wrong state.
    stack->addWidget(control);
    auto* loading = new QWidget(stack);
    auto* h = new QHBoxLayout(loading);
    h->setContentsMargins(0, 0, 0, 0);
    if (ring)
        h->addWidget(new ProgressRing(loading, 20), 0, Qt::AlignLeading);
    h->addStretch(1);
    stack->addWidget(loading);
    problem = new QLabel(stack);
    QPalette p = problem->palette();
    p.setColor(QPalette::WindowText, QColor(0xF4, 0x43, 0x36));
    problem->setPalette(p);
    stack->addWidget(problem);
    // Fixed in height so that the stack keeps to its size hint and does not take spare room in the
    // page's layout.
    stack->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return stack;
}

namespace {
bool fillFrom(const ContactListNotifier& list, QStackedWidget* stack, SuggestBox* box, QList<Contact>& contacts,
              bool (*wanted)(const Contact&), const QList<Contact>& more = {})
{
    const auto& state = list.state();
    const QList<Contact>* loaded = state.valueOrNull();
    // The value is asked for before the error, so a list that has one is shown even if the state
    // also holds an error. Without a value, `contacts` and the box keep what they had.
    if (!loaded) {
        stack->setCurrentIndex(state.hasError() ? 2 : 1);
        return false;
    }
    contacts.clear();
    for (const Contact& contact : *loaded)
        if (!wanted || wanted(contact))
            contacts.append(contact);
    // The added rows come after the filter and are not tested by `wanted`. They must be in before
    // the entries are built, or the positions would no longer match.
    contacts += more;
    box->setEntries(contactEntries(contacts, S::of(box).common_notApplicable()));
    stack->setCurrentIndex(0);
    return true;
}
} // namespace

bool fillContacts(ProviderContainer& c, QStackedWidget* stack, SuggestBox* box, QList<Contact>& contacts)
{
    return fillFrom(c.read(customerListProvider), stack, box, contacts, nullptr);
}

bool fillCallContacts(ProviderContainer& c, QStackedWidget* stack, SuggestBox* box, QList<Contact>& contacts,
                      const QList<Contact>& leads)
{
    // Contacts of type "both" are kept along with the customers; other types are dropped. The
    // lambda captures nothing, which lets it pass as the plain function pointer fillFrom takes.
    return fillFrom(
        c.read(contactListProvider), stack, box, contacts,
        [](const Contact& contact) { return contact.type == QLatin1String("customer") || contact.type == QLatin1String("both"); },
        leads);
}

// A null `place` shows nothing, so a QPointer to a page closed during a request can be passed as
// it is.
void success(QWidget* place, const QString& message)
{
    if (place)
        AppUtils::showInfoBar(place, message, InfoBarSeverity::success, S::of(place).common_success());
}

void failure(QWidget* place, const QString& message)
{
    if (place)
        AppUtils::showInfoBar(place, message, InfoBarSeverity::error, S::of(place).common_error());
}

} // namespace crm_view
