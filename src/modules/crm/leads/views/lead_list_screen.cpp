/*
 * Shows the leads as a paged table with search, add, edit and delete. The notifier holds the
 * loaded pages and the filter provider the searched name; a change of the notifier comes back
 * through render(), which refills the table and moves a pending reveal one step on. Reads, edits
 * and deletes run as coroutines started in calls_, so code after a co_await first checks that the
 * screen still exists. The constructor builds the widgets, then connects them and the listeners,
 * and leaves the first read to a zero timer.
 */
#include "modules/crm/leads/views/lead_list_screen.h"

#include "core/connectivity/connectivity_service.h"
#include "core/keyboard/force_virtual_keyboard_provider.h"
#include "core/keyboard/virtual_keyboard_util.h"
#include "core/l10n/retranslate.h"
#include "core/logging/logger.h"
#include "core/navigation/app_navigator.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/info_bar.h"
#include "core/widgets/dialog_fit.h"
#include "core/widgets/virtual_keyboard_focus.h"
#include "core/widgets/widget_icons.h"
#include "features/contacts/providers/contacts_providers.h"
#include "features/contacts/views/contact_form_screen_desktop.h"
#include "features/contacts/views/contact_form_content_desktop.h"
#include "core/feature_registry/feature_registry.h"
#include "generated/l10n/s.h"
#include "modules/crm/views/crm_view_support.h"

#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Explicit instantiation: the table's members for Lead are compiled in this translation unit.
template class ScrollPagedList<Lead>;

namespace {
constexpr int kLeadSearchDelayMs = 400;
constexpr char16_t kLeadEmptyGlyph = 0xe7fe; // person_add
constexpr char16_t kLeadAddGlyph = 0xe145;   // add
} // namespace

// Leaves out "crm.view_leads", which registerLeads() accepts for opening the list but which is no
// write right.
const QStringList& LeadListScreen::writeRights()
{
    static const QStringList rights{QStringLiteral("crm.access_all_leads"), QStringLiteral("crm.access_own_leads")};
    return rights;
}

LeadListScreen::LeadListScreen(ProviderContainer& container, QWidget* parent) : QWidget(parent), container_(container)
{
    setObjectName(QStringLiteral("LeadListScreen"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(24, 16, 24, 16);
    v->setSpacing(12);
    QHBoxLayout* header = crm_view::pageHeader(this, title_);
    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("leadSearch"));
    search_->setFixedWidth(240);
    search_->setClearButtonEnabled(true);
    search_->addAction(WidgetIcons::glyph(glyphs::kSearch), QLineEdit::LeadingPosition);
    header->addWidget(search_);
    add_ = crm_view::commandButton(this, kLeadAddGlyph);
    add_->setObjectName(QStringLiteral("addLead"));
    header->addWidget(add_);
    refresh_ = crm_view::commandButton(this, glyphs::kRefresh);
    refresh_->setObjectName(QStringLiteral("refreshLeads"));
    header->addWidget(refresh_);
    v->addLayout(header);

    // Wraps a getter so that its result becomes an optional string; a missing value and an empty
    // one both show "-".
    const auto cellText = [](auto get, bool strong = false) {
        return [get, strong](const Lead& l) {
            const std::optional<QString> t = get(l);
            return ScrollCell{.text = t && !t->isEmpty() ? *t : QStringLiteral("-"), .strong = strong};
        };
    };
    // A lead without a category gives no text, which cellText then turns into "-".
    const auto categoryName = [](const std::optional<Category>& c) -> std::optional<QString> {
        return c ? c->name : std::nullopt;
    };
    // Headers are functions rather than strings, so calling them after a language change gives the
    // new text.
    std::vector<ScrollColumn<Lead>> columns{
        {[this] { return S::of(this).leads_gridHeader_name(); }, 3, Qt::AlignLeading,
         cellText([](const Lead& l) { return l.name; }, true)},
        {[this] { return S::of(this).leads_gridHeader_contact(); }, 2, Qt::AlignLeading,
         cellText([](const Lead& l) { return l.mobile; })},
        {[this] { return S::of(this).leads_gridHeader_source(); }, 2, Qt::AlignLeading,
         cellText([categoryName](const Lead& l) { return categoryName(l.source); })},
        {[this] { return S::of(this).leads_gridHeader_stage(); }, 2, Qt::AlignLeading,
         cellText([categoryName](const Lead& l) { return categoryName(l.lifeStage); })},
        {[this] { return S::of(this).leads_gridHeader_followUp(); }, 3, Qt::AlignLeading,
         [this](const Lead& l) {
             const S& s = S::of(this);
             return ScrollCell{.text = s.leads_followUpLast(crm_view::dayText(this, l.lastFollowUp)),
                               .caption = s.leads_followUpNext(crm_view::dayText(this, l.upcomingFollowUp)),
                               .captionOnly = true};
         }},
        {[this] { return S::of(this).crmScreens_actions(); }, 2, Qt::AlignTrailing,
         [this](const Lead&) {
             // The rights are looked up as the cell is made, so a row keeps its old buttons until
             // the table is rebuilt; the access listener below does that.
             const bool write = mayWrite();
             return ScrollCell{.edit = write, .remove = write, .editTip = S::of(this).common_edit(),
                               .removeTip = S::of(this).common_delete()};
         }},
    };
    list_ = new ScrollPagedList<Lead>(std::move(columns), this);
    // The row's lead arrives by reference and openEdit() takes it by value, so the coroutine has
    // its own copy if the rows change while it waits.
    list_->setOnRowClicked([this](const Lead& l) { calls_.start(openEdit(l)); });
    list_->setOnAction([this](const Lead& l, bool edit) {
        if (edit)
            calls_.start(openEdit(l));
        else
            calls_.start(deleteLead(l));
    });
    v->addWidget(list_, 1);

    // Each start() begins the wait anew: keystrokes at 0 and 300 ms lead to one search, at 700 ms.
    searchDelay_.setSingleShot(true);
    searchDelay_.setInterval(kLeadSearchDelayMs);
    connect(&searchDelay_, &QTimer::timeout, this, [this] { searchNow(); });
    connect(search_, &QLineEdit::textChanged, this, [this] { searchDelay_.start(); });
    // Moving the cursor restarts the wait too. If the text is unchanged, searchNow() finds the
    // same name in the filter and sends nothing.
    connect(search_, &QLineEdit::cursorPositionChanged, this, [this] { searchDelay_.start(); });
    connect(add_, &QPushButton::clicked, this, [this] { openAdd(); });
    connect(refresh_, &QPushButton::clicked, this, [this] { refresh(); });
    connect(list_, &ScrollPagedListBase::nearEnd, this, [this] { calls_.start(notifier().fetchMore()); });
    connect(list_, &ScrollPagedListBase::pulled, this, [this] { refresh(); });
    connect(list_, &ScrollPagedListBase::retried, this, [this] { refresh(); });
    readAgain_ = scroll_paged::readAgainWhenConnectionReturns<PaginatedLeadNotifier>(
        container_, this, [this]() -> PaginatedLeadNotifier& { return notifier(); }, [this] { refresh(); });

    // The filter and the list live while the page does.
    container_.keepAlive(leadFilterProvider, this);
    // Set up after list_ and readAgain_, because render() uses both.
    container_.listen<PaginatedLeadNotifier>(paginatedLeadsProvider, this, [this](PaginatedLeadNotifier&) { render(); });
    crm_view::onAccessChange(container_, this, [this] {
        add_->setVisible(mayWrite());
        list_->rebuild();
    });
    ProviderContainer* c = &container_;
    new VirtualKeyboardFocus(this, [c] {
        return keyboardWanted(c->read(isTouchModeProvider).state(), c->read(forceVirtualKeyboardProvider).state());
    });
    retranslate();
    // Text lives in three places: retranslate() renews the title, search box and buttons,
    // rebuild() is for the table, whose headers and cells ask S for theirs, and render() passes
    // the empty-list text on again.
    l10n::onLanguageChange(this, [this] {
        retranslate();
        list_->rebuild();
        render();
    });
    add_->setVisible(mayWrite());
    render();
    // The first page once the page is drawn.
    QPointer<LeadListScreen> self(this);
    // A zero timer fires once control is back in the event loop. With the screen as its context,
    // Qt drops the call if the screen is destroyed before that.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->calls_.start(self->notifier().fetchInitial(self->container_.read(leadFilterProvider).state()));
    });
}

PaginatedLeadNotifier& LeadListScreen::notifier() const { return container_.read(paginatedLeadsProvider); }

// Asked again when an add, edit or delete starts, not only when the buttons are drawn, so a button
// left from earlier rights starts nothing.
bool LeadListScreen::mayWrite() const { return crm_view::mayWrite(container_, writeRights()); }

void LeadListScreen::retranslate()
{
    const S& s = S::of(this);
    title_->setText(s.leadList_title());
    search_->setPlaceholderText(s.leadList_searchPlaceholder());
    search_->setToolTip(s.leadList_searchPlaceholder());
    add_->setText(s.leadList_addButton());
    refresh_->setText(s.common_refresh());
}

// Runs on each notifier change and after a language change. Whether a name is searched comes from
// the filter, not from the search box, whose text may be up to 400 ms ahead of the list.
void LeadListScreen::render()
{
    const PaginatedLeadState& s = notifier().state();
    const bool searched = container_.read(leadFilterProvider).state().name.has_value();
    list_->show(s, [this, searched] { return searched ? S::of(this).leadList_emptySearch() : S::of(this).leadList_empty(); },
                kLeadEmptyGlyph);
    list_->showCopy(notifier().copy());
    if (readAgain_)
        readAgain_->readEnded();
    // Last, because it looks for the lead among the rows that show() has just been given.
    revealIfLoaded();
}

void LeadListScreen::searchNow()
{
    // Outer spaces don't count: " Ann " searches for "Ann", and spaces alone become nullopt, the
    // same as an empty box.
    const QString typed = search_->text().trimmed();
    const std::optional<QString> name = typed.isEmpty() ? std::nullopt : std::optional<QString>(typed);
    ValueNotifier<LeadFilter>& filter = container_.read(leadFilterProvider);
    if (filter.state().name == name)
        return;
    // The filter is set before the read starts, because render() picks the empty-list text from it
    // while the read changes the state.
    filter.set(filter.state().withName(name));
    calls_.start(notifier().fetchInitial(filter.state()));
}

void LeadListScreen::refresh() { calls_.start(notifier().refreshCurrentList()); }

void LeadListScreen::revealAfterRefresh(qint64 id)
{
    // Set before refresh(), whose state changes reach revealIfLoaded() through render(). A second
    // call replaces the awaited lead and starts the page count again.
    reveal_ = id;
    revealPages_ = 0;
    refresh();
}

// One step of the search for the awaited lead, taken at each render: wait, mark it, ask for one
// more page, or give up. No loop is needed, since the page asked for leads to the next render.
void LeadListScreen::revealIfLoaded()
{
    if (!reveal_)
        return;
    const PaginatedLeadState& s = notifier().state();
    // While a read runs the rows aren't final; the render at its end comes back here.
    if (s.isLoadingInitial || s.isLoadingMore)
        return;
    const qint64 id = *reveal_;
    // The wish is cleared once met, or each later render would bring the same lead into view
    // again.
    if (list_->reveal([id](const Lead& l) { return l.id == id; })) {
        reveal_.reset();
        return;
    }
    // Further pages while the list has them, within reason.
    if (s.hasMore && !s.error && revealPages_ < kRevealPages) {
        // Counted before the call, since a state change inside fetchMore() can come back here
        // through render(). With 20 further pages of 15 rows, the search covers at most 300 more
        // leads.
        ++revealPages_;
        calls_.start(notifier().fetchMore());
        return;
    }
    // Reached when the list has no more pages, a read failed or the page limit is used up; the
    // wish is dropped so that later renders don't take it up again.
    logger().info(QStringLiteral("[LeadList] Lead %1 is not among the leads read; it stays unmarked.").arg(id));
    reveal_.reset();
}

void LeadListScreen::openAdd()
{
    VirtualKeyboardService::hide();
    if (!mayWrite())
        return;
    auto* dialog = new QDialog(this);
    dialog->setObjectName(QStringLiteral("addLeadDialog"));
    // The dialog deletes itself when closed; addDialog_ is a QPointer and turns null then.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(S::of(this).leadList_addDialogTitle());
    dialog->setMaximumWidth(600);
    dialog->resize(600, 560);
    fitToScreen(dialog);
    auto* layout = new QVBoxLayout(dialog);
    auto* title = new QLabel(dialog->windowTitle(), dialog);
    title->setProperty("role", "title");
    layout->addWidget(title);
    QPointer<LeadListScreen> self(this);
    // The save callback needs the form, but is itself an argument of the form's constructor. The
    // shared holder is captured while still empty and filled by the assignment, long before a save
    // reads it.
    auto form = std::make_shared<QPointer<ContactFormContentDesktop>>();
    *form = new ContactFormContentDesktop(
        container_, std::nullopt, QStringLiteral("lead"), [dialog] { dialog->reject(); },
        [self, dialog, form](const Contact& saved) {
            if (self) {
                const bool found = *form && (*form)->savedFoundOnServer();
                if (found)
                    showInfoBar(self, S::of(self).common_success(), S::of(self).online_savedFoundOnServer(),
                                InfoBarSeverity::success);
                // Read again and brought into sight: a name-sorted list may hold it pages down.
                self->revealAfterRefresh(saved.id);
            }
            dialog->accept();
        },
        dialog);
    layout->addWidget(*form, 1);
    addDialog_ = dialog;
    // open() returns at once, so the result arrives through the two callbacks and not here.
    dialog->open();
}

// Opens the edit page in steps: check the right, look for the stored contact, merge it with the
// lead and push the form. The lead is taken by value because the coroutine outlives the caller's
// reference.
QCoro::Task<void> LeadListScreen::openEdit(Lead lead)
{
    VirtualKeyboardService::hide();
    if (!mayWrite())
        co_return;
    QPointer<LeadListScreen> self(this);
    // The whole contact when this computer holds it: the lead list carries
    // only part of it, and the form sends back every box it shows.
    std::optional<Contact> stored;
    // A failed read of the stored copy is only logged; the form then opens with what the lead
    // itself carries.
    try {
        stored = co_await container_.read(customerRepositoryProvider).storedContact(lead.id);
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("[LeadList] Stored contact %1 not read: %2").arg(lead.id).arg(exceptionMessage(e)));
    }
    // The screen may have been destroyed during the wait. Up to here only the coroutine's own
    // lead, stored and self are used; container_ and the other members may be touched only after
    // this check.
    if (!self)
        co_return;
    logger().info(QStringLiteral("[LeadList] Editing lead %1 (%2 stored copy).").arg(lead.id).arg(stored ? "with its" : "without a"));
    auto* page = new ContactFormScreenDesktop(container_, lead.asContact(stored));
    AppNavigator& nav = container_.read(appNavigatorProvider);
    // The page is popped on every close, but the list is read again only after a save. The
    // navigator is captured by reference and has to outlive this connection.
    connect(page, &ContactFormScreenDesktop::closed, this, [self, &nav](bool saved) {
        nav.pop();
        if (self && saved)
            self->refresh();
    });
    nav.pushWidget(page);
    Q_EMIT editOpened(page);
}

// Asks for confirmation, deletes on the server and only then takes the row off the list, so a
// failed delete leaves the list as it was. deleteEnded follows a refusal, a success or a failure,
// but not a missing right or a screen destroyed while waiting.
QCoro::Task<void> LeadListScreen::deleteLead(Lead lead)
{
    VirtualKeyboardService::hide();
    if (!mayWrite())
        co_return;
    QPointer<LeadListScreen> self(this);
    const S& s = S::of(this);
    const QString name = lead.nameOrId();
    const bool confirmed = co_await showConfirmDialog(this, s.common_confirmDeletion(), s.leadList_deleteConfirmation(name),
                                                      s.common_yesDelete(), true, s.common_cancel());
    if (!self)
        co_return;
    if (!confirmed) {
        Q_EMIT deleteEnded(false);
        co_return;
    }
    // Empty means success from here on; the handler below fills it.
    QString failure;
    try {
        co_await container_.read(customerRepositoryProvider).deleteContact(lead.id);
    } catch (const std::exception& e) {
        failure = withoutExceptionPrefix(QString::fromUtf8(e.what()));
        // An error whose text is nothing but the prefix would be left empty and pass for a
        // success, so it falls back to exceptionMessage().
        if (failure.isEmpty())
            failure = exceptionMessage(e);
    }
    if (!self)
        co_return;
    if (failure.isEmpty()) {
        // Takes out the one row without reading the list again, so the pages already loaded stay.
        notifier().removeLeadLocally(lead.id);
        // The texts are looked up again rather than through s, so a language change during the
        // waits is followed.
        crm_view::success(this, S::of(this).leadList_deleteSuccess(name));
    } else {
        crm_view::failure(this, S::of(this).leadList_deleteError(failure));
    }
    Q_EMIT deleteEnded(failure.isEmpty());
}

// The pane entry and the read ahead name the same three rights. A right added to one belongs in
// the other too, and in writeRights() if it allows changes.
void registerLeads(FeatureRegistry& features)
{
    features.addScreen(QStringLiteral("crm_leads"), [](ProviderContainer& c) { return new LeadListScreen(c); });
    features.addPaneEntry({PaneSection::crm, 10, QStringLiteral("crm_leads"), &S::home_pane_leads, u'\uEE7F',
                           {.anyPermission = {"crm.view_leads", "crm.access_all_leads", "crm.access_own_leads"},
                            .module = QStringLiteral("crm")}});
    features.addOfflineReads({QStringLiteral("crm/leads")});
    // Read ahead only for a user who may open the list.
    features.addWarmupRights({{QStringLiteral("/crm/leads"), {QStringLiteral("crm.view_leads"), QStringLiteral("crm.access_all_leads"), QStringLiteral("crm.access_own_leads")}}});
}

#include "moc_lead_list_screen.cpp"
