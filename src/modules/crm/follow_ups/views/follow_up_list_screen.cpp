#include "modules/crm/follow_ups/views/follow_up_list_screen.h"

#include "core/l10n/retranslate.h"
#include "core/widgets/widget_icons.h"
#include "features/contacts/providers/contacts_providers.h"
#include "features/users/providers/user_providers.h"
#include "core/feature_registry/feature_registry.h"
#include "generated/l10n/s.h"
#include "modules/crm/views/crm_view_support.h"
#include "modules/crm/follow_ups/views/follow_up_filter_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

template class ScrollPagedList<Visit>;

namespace {
constexpr char16_t kFollowUpEmptyGlyph = 0xe878; // event
constexpr char16_t kGlyphScheduled = 0xe8b5;     // schedule
constexpr char16_t kGlyphOpen = 0xe8e5;          // trending_up
constexpr char16_t kGlyphCancelled = 0xe5c9;     // cancel
constexpr char16_t kGlyphCompleted = 0xe86c;     // check_circle
constexpr char16_t kGlyphMet = 0xe7fd;           // person
constexpr char16_t kGlyphNotMet = 0xe510;        // person_off
constexpr char16_t kGlyphOther = 0xe8fd;         // help
} // namespace

FollowUpListScreen::FollowUpListScreen(ProviderContainer& container, QWidget* parent) : QWidget(parent), container_(container)
{
    setObjectName(QStringLiteral("FollowUpListScreen"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(24, 16, 24, 16);
    v->setSpacing(12);
    QHBoxLayout* header = crm_view::pageHeader(this, title_);
    filter_ = crm_view::commandButton(this, glyphs::kFilter);
    filter_->setObjectName(QStringLiteral("filterFollowUps"));
    header->addWidget(filter_);
    refresh_ = crm_view::commandButton(this, glyphs::kRefresh);
    refresh_->setObjectName(QStringLiteral("refreshFollowUps"));
    header->addWidget(refresh_);
    v->addLayout(header);

    std::vector<ScrollColumn<Visit>> columns{
        {[this] { return S::of(this).followUps_gridHeader_title(); }, 3, Qt::AlignLeading,
         [this](const Visit& f) {
             return ScrollCell{.text = f.title && !f.title->isEmpty() ? *f.title : QStringLiteral("-"),
                               .caption = crm_view::dayTimeText(this, f.startDatetime ? f.startDatetime : f.visitOn),
                               .strong = true};
         }},
        {[this] { return S::of(this).crmScreens_contact(); }, 3, Qt::AlignLeading,
         [this](const Visit& f) { return ScrollCell{.text = contactLabel(f)}; }},
        {[this] { return S::of(this).followUps_gridHeader_type(); }, 2, Qt::AlignLeading,
         [](const Visit& f) {
             return ScrollCell{.text = f.scheduleType && !f.scheduleType->isEmpty() ? *f.scheduleType : QStringLiteral("-")};
         }},
        {[this] { return S::of(this).followUps_gridHeader_assignedTo(); }, 3, Qt::AlignLeading,
         [this](const Visit& f) { return ScrollCell{.text = assignedText(f, S::of(this).leadListItem_unassigned())}; }},
        {[this] { return S::of(this).crmScreens_status(); }, 2, Qt::AlignHCenter,
         [this](const Visit& f) {
             const FollowUpStatusDisplay d = statusDisplay(this, f.status);
             return ScrollCell{.glyph = d.glyph, .color = d.color, .tooltip = d.text};
         }},
    };
    list_ = new ScrollPagedList<Visit>(std::move(columns), this);
    v->addWidget(list_, 1);

    connect(filter_, &QPushButton::clicked, this, [this] { openFilter(); });
    connect(refresh_, &QPushButton::clicked, this, [this] { refresh(); });
    connect(list_, &ScrollPagedListBase::nearEnd, this, [this] { calls_.start(notifier().fetchMore()); });
    connect(list_, &ScrollPagedListBase::pulled, this, [this] { refresh(); });
    connect(list_, &ScrollPagedListBase::retried, this, [this] { refresh(); });
    readAgain_ = scroll_paged::readAgainWhenConnectionReturns<PaginatedFollowUpNotifier>(
        container_, this, [this]() -> PaginatedFollowUpNotifier& { return notifier(); }, [this] { refresh(); });

    container_.keepAlive(followUpFilterProvider, this);
    container_.listen<PaginatedFollowUpNotifier>(paginatedFollowUpProvider, this,
                                                 [this](PaginatedFollowUpNotifier&) { render(); });
    // The customers name the rows' contacts; the users stay loaded for the filter.
    container_.listen<ContactListNotifier>(customerListProvider, this, [this](ContactListNotifier& n) {
        contactNames_.clear();
        if (const QList<Contact>* contacts = n.state().valueOrNull())
            for (const Contact& c : *contacts)
                contactNames_.insert(c.id, c.name.value_or(QString()));
        list_->rebuild();
    }, true);
    container_.keepAlive(filteredUserListProvider, this);
    retranslate();
    l10n::onLanguageChange(this, [this] {
        retranslate();
        list_->rebuild();
        render();
    });
    render();
    QPointer<FollowUpListScreen> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->calls_.start(self->notifier().fetchInitial(self->container_.read(followUpFilterProvider).state()));
    });
}

PaginatedFollowUpNotifier& FollowUpListScreen::notifier() const { return container_.read(paginatedFollowUpProvider); }

void FollowUpListScreen::retranslate()
{
    const S& s = S::of(this);
    title_->setText(s.followUpList_title());
    filter_->setText(s.followUpList_filterButton());
    refresh_->setText(s.common_refresh());
}

void FollowUpListScreen::render()
{
    list_->show(notifier().state(), [this] { return S::of(this).followUpList_empty(); }, kFollowUpEmptyGlyph);
    list_->showCopy(notifier().copy());
    if (readAgain_)
        readAgain_->readEnded();
}

FollowUpStatusDisplay FollowUpListScreen::statusDisplay(const QWidget* place, const std::optional<QString>& status)
{
    const S& s = S::of(place);
    const QColor shadow = place ? place->palette().color(QPalette::Shadow) : QColor(Qt::darkGray);
    if (!status)
        return {s.common_unknown(), shadow, kGlyphOther};
    const QString key = status->toLower();
    if (key == QLatin1String("scheduled")) {
        // The light grey reads on a dark list only; on a light one it is drawn darker.
        const bool darkList = place && place->palette().color(QPalette::Base).lightness() < 128;
        return {s.followUpStatus_scheduled(), darkList ? QColor(0xF5, 0xF5, 0xF5) : QColor(0x9E, 0x9E, 0x9E), kGlyphScheduled};
    }
    if (key == QLatin1String("open"))
        return {s.followUpStatus_open(), QColor(0xFF, 0x98, 0x00), kGlyphOpen};
    if (key == QLatin1String("canceled") || key == QLatin1String("cancelled"))
        return {s.followUpStatus_cancelled(), QColor(0xF4, 0x43, 0x36), kGlyphCancelled};
    if (key == QLatin1String("completed") || key == QLatin1String("finished"))
        return {s.followUpStatus_completed(), QColor(0x4C, 0xAF, 0x50), kGlyphCompleted};
    if (key == QLatin1String("met_contact"))
        return {s.followUpStatus_metContact(), place ? place->palette().color(QPalette::Highlight) : QColor(Qt::blue),
                kGlyphMet};
    if (key == QLatin1String("did_not_meet_contact"))
        return {s.followUpStatus_didNotMeetContact(), QColor(0xF4, 0x43, 0x36), kGlyphNotMet};
    return {*status, shadow, kGlyphOther};
}

QString FollowUpListScreen::contactLabel(const Visit& v) const
{
    if (!v.contactId)
        return v.visitTo && !v.visitTo->isEmpty() ? *v.visitTo : QStringLiteral("-");
    const auto it = contactNames_.constFind(*v.contactId);
    if (it != contactNames_.cend())
        return *it;
    // The local customers hold no leads, whom most follow-ups are with: the
    // contact the server sent with the follow-up names them.
    if (v.contact && v.contact->name && !v.contact->name->trimmed().isEmpty())
        return *v.contact->name;
    return S::of(this).userForm_contactDefaultName(QString::number(*v.contactId));
}

QString FollowUpListScreen::assignedText(const Visit& v, const QString& unassigned)
{
    if (v.users.isEmpty())
        return unassigned;
    QStringList names;
    for (const User& u : v.users) {
        if (u.firstName && !u.firstName->isEmpty())
            names.append(*u.firstName);
        else if (u.username && !u.username->isEmpty())
            names.append(*u.username);
        else
            names.append(S::of(nullptr).messageScreen_unknownUser(QString::number(u.id)));
    }
    return names.join(QStringLiteral(", "));
}

void FollowUpListScreen::openFilter()
{
    auto* dialog = new FollowUpFilterDialog(container_, container_.read(followUpFilterProvider).state(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog_ = dialog;
    QPointer<FollowUpListScreen> self(this);
    connect(dialog, &FollowUpFilterDialog::applied, this, [self](const FollowUpFilter& f) {
        if (self)
            self->applyFilter(f);
    });
    dialog->open();
}

void FollowUpListScreen::applyFilter(const FollowUpFilter& filter)
{
    ValueNotifier<FollowUpFilter>& current = container_.read(followUpFilterProvider);
    if (filter == current.state())
        return;
    current.set(filter);
    calls_.start(notifier().fetchInitial(filter));
}

void FollowUpListScreen::refresh() { calls_.start(notifier().refreshCurrentList()); }

void registerFollowUps(FeatureRegistry& features)
{
    features.addScreen(QStringLiteral("crm_followups"), [](ProviderContainer& c) { return new FollowUpListScreen(c); });
    features.addPaneEntry({PaneSection::crm, 20, QStringLiteral("crm_followups"), &S::home_pane_followUps, u'\uEE87',
                           {.anyPermission = {"crm.view_follow_ups"}, .module = QStringLiteral("crm")}});
    features.addOfflineReads({QStringLiteral("crm/follow-up")});
    // Read ahead only for a user who may open the list.
    features.addWarmupRights({{QStringLiteral("/crm/follow-ups"), {QStringLiteral("crm.view_follow_ups")}}});
}

#include "moc_follow_up_list_screen.cpp"
