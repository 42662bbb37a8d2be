#pragma once

// What the module's pages share: the rights and the connection of a write,
// the page header, the dates as the lists show them, the contact suggestions.

#include "core/online_resource/suggest_box.h"
#include "core/providers/provider_container.h"
#include "features/contacts/models/contact.h"

#include <QDateTime>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace crm_view {

// The signed-in user holds one of `anyOf` (the role "Admin" holds all).
bool holds(ProviderContainer& c, const QStringList& anyOf);
// The server can be reached now.
bool online(ProviderContainer& c);
// A write is offered: one of the rights, and a connection.
inline bool mayWrite(ProviderContainer& c, const QStringList& anyOf) { return online(c) && holds(c, anyOf); }
// Calls `changed` whenever the rights or the connection change, while `owner` lives.
void onAccessChange(ProviderContainer& c, QObject* owner, std::function<void()> changed);

// The page's title row: the title and, at its end, the command bar it returns.
QHBoxLayout* pageHeader(QWidget* page, QLabel*& title);
// A command of the bar: glyph and text.
QPushButton* commandButton(QWidget* parent, char16_t glyph);

// "dd/MM/yyyy" in the interface language's locale; "--" for none.
QString dayText(const QWidget* place, const std::optional<QDateTime>& at);
// "dd/MM/yyyy hh:mm a" in the interface language's locale; "--" for none.
QString dayTimeText(const QWidget* place, const std::optional<QDateTime>& at);

// The suggestions of the contacts: "name (mobile)", "N/A" for a contact without a name.
QList<SuggestBox::Entry> contactEntries(const QList<Contact>& contacts, const QString& noName);

// A control, a progress ring while its data loads and its failure text in
// red, one at a time (pages 0, 1 and 2); without `ring` the loading page is empty.
QStackedWidget* loadStack(QWidget* parent, QWidget* control, QLabel*& problem, bool ring = true);
// The contact box over the local customers: their suggestions once they are
// there (kept in `contacts`), else the ring or the failure. True when filled.
bool fillContacts(ProviderContainer& c, QStackedWidget* stack, SuggestBox* box, QList<Contact>& contacts);
// The same over every stored customer, however many (no first hundred
// only), followed by `leads` (asked of the server, where leads are kept; a
// call is logged with a lead as often as with a customer). No suppliers.
bool fillCallContacts(ProviderContainer& c, QStackedWidget* stack, SuggestBox* box, QList<Contact>& contacts,
                      const QList<Contact>& leads);

// Shows a success or error bar over `place`, if it is still there.
void success(QWidget* place, const QString& message);
void failure(QWidget* place, const QString& message);

} // namespace crm_view
