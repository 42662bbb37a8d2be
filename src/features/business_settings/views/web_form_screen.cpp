/*
 * Shows a settings form whose fields the server defines, behind a check of the user's rights. The
 * gate leads once to load(), which fetches the definition or else takes the copy stored on this
 * computer; without either it ends on an error page or in the widget made by fallback_. The
 * definition goes into model_, which holds the values; the controls are built from it and write
 * edits back to it. save() sends those values or has them queued, and loads the form anew after a
 * success. showBody() and renderHeader() draw from flags, so they must follow a change of these.
 */
#include "features/business_settings/views/web_form_screen.h"

#include "core/connectivity/connectivity_service.h"
#include "core/logging/logger.h"
#include "core/providers/provider_container.h"
#include "core/sync/sync_errors.h"
#include "core/utils/app_exception.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/font_scale.h"
#include "core/widgets/info_bar.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/text_lines.h"
#include "core/widgets/widget_icons.h"
#include "features/business_settings/providers/business_settings_providers.h"
#include "features/business_settings/providers/web_form_calls.h"
#include "features/business_settings/repositories/web_form_store.h"
#include "features/business_settings/views/settings_widgets.h"
#include "features/permissions_profile/models/user_auth_profile.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "features/sells_workflow/providers/sales_workflow_providers.h"
#include "generated/l10n/s.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>

#include <algorithm>
#include <QVBoxLayout>

namespace {

// Drawn in the palette's text colour each time it is painted: a picture made
// once keeps the colour of the theme it was made in (dark on dark after a
// switch).
QToolButton* infoIcon(const QString& help, QWidget* parent)
{
    auto* icon = new QToolButton(parent);
    icon->setIcon(WidgetIcons::glyph(glyphs::kInfo));
    icon->setIconSize(QSize(16, 16));
    icon->setAutoRaise(true);
    // Takes no focus, so the Tab key goes from field to field without stopping at the help icons.
    icon->setFocusPolicy(Qt::NoFocus);
    icon->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; background: transparent; }"));
    icon->setToolTip(help);
    icon->setObjectName(QStringLiteral("help"));
    return icon;
}

} // namespace

// Two stacks are nested: root_ switches between the gate, the form page and, later, the fallback
// widget, while body_ switches between loading, error and fields under one shared header. The
// container is kept by reference and must outlive the screen.
WebFormScreen::WebFormScreen(ProviderContainer& container, QString pageKey, QString title, Fallback fallback, QWidget* parent)
    : QWidget(parent), container_(container), pageKey_(std::move(pageKey)), title_(std::move(title)), fallback_(std::move(fallback))
{
    setObjectName(QStringLiteral("WebFormScreen"));
    const S& s = S::of(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    root_ = new QStackedWidget(this);
    layout->addWidget(root_);

    gatePage_ = new QWidget(root_);
    auto* gate = new QVBoxLayout(gatePage_);
    gateRing_ = new ProgressRing(gatePage_, 32);
    gateText_ = new QLabel(gatePage_);
    gateText_->setAlignment(Qt::AlignCenter);
    gateText_->setWordWrap(true);
    gate->addStretch(1);
    gate->addWidget(gateRing_, 0, Qt::AlignCenter);
    gate->addWidget(gateText_);
    gate->addStretch(1);
    root_->addWidget(gatePage_);

    formPage_ = new QWidget(root_);
    auto* page = new QVBoxLayout(formPage_);
    page->setContentsMargins(24, 16, 24, 16);
    auto* header = new QHBoxLayout;
    titleLabel_ = new QLabel(title_, formPage_);
    QFont f = titleLabel_->font();
    f = scaledFont(f, 1.6);
    f.setBold(true);
    titleLabel_->setFont(f);
    header->addWidget(titleLabel_);
    header->addStretch(1);
    offline_ = new QLabel(s.webForm_offlineCopy(), formPage_);
    offline_->setObjectName(QStringLiteral("offlineCopy"));
    offline_->setStyleSheet(QStringLiteral("color: #E67E22;"));
    header->addWidget(offline_);
    reload_ = new QPushButton(WidgetIcons::glyph(glyphs::kRefresh), s.common_reload(), formPage_);
    reload_->setObjectName(QStringLiteral("reload"));
    header->addWidget(reload_);
    saveRing_ = new ProgressRing(formPage_, 16);
    header->addWidget(saveRing_);
    save_ = new QPushButton(WidgetIcons::glyph(0xe161), s.webForm_updateSettings(), formPage_);
    save_->setObjectName(QStringLiteral("updateSettings"));
    save_->setProperty("accent", true);
    header->addWidget(save_);
    page->addLayout(header);

    body_ = new QStackedWidget(formPage_);
    page->addWidget(body_, 1);
    loadingPage_ = new QWidget(body_);
    auto* loadingLayout = new QVBoxLayout(loadingPage_);
    loadingLayout->addWidget(new ProgressRing(loadingPage_, 32), 0, Qt::AlignCenter);
    body_->addWidget(loadingPage_);
    errorPage_ = new QWidget(body_);
    auto* errorLayout = new QVBoxLayout(errorPage_);
    errorLabel_ = new QLabel(errorPage_);
    errorLabel_->setObjectName(QStringLiteral("errorText"));
    errorLabel_->setAlignment(Qt::AlignCenter);
    errorLabel_->setWordWrap(true);
    auto* retry = new QPushButton(s.common_retry(), errorPage_);
    retry->setObjectName(QStringLiteral("retry"));
    errorLayout->addStretch(1);
    errorLayout->addWidget(errorLabel_);
    errorLayout->addWidget(retry, 0, Qt::AlignCenter);
    errorLayout->addStretch(1);
    body_->addWidget(errorPage_);

    fieldsPage_ = new QWidget(body_);
    auto* fieldsLayout = new QVBoxLayout(fieldsPage_);
    fieldsLayout->setContentsMargins(0, 0, 0, 0);
    search_ = new QLineEdit(fieldsPage_);
    search_->setObjectName(QStringLiteral("search"));
    search_->setPlaceholderText(s.common_search());
    search_->addAction(WidgetIcons::glyph(glyphs::kSearch), QLineEdit::LeadingPosition);
    search_->setClearButtonEnabled(true);
    fieldsLayout->addWidget(search_);
    auto* panel = new QFrame(fieldsPage_);
    panel->setFrameShape(QFrame::StyledPanel);
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    tabList_ = new QListWidget(panel);
    tabList_->setObjectName(QStringLiteral("tabList"));
    tabList_->setFixedWidth(220);
    tabList_->setFrameShape(QFrame::NoFrame);
    panelLayout->addWidget(tabList_);
    scroll_ = new QScrollArea(panel);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    // The viewport is watched rather than the screen, because its width also changes when the
    // vertical scroll bar comes or goes.
    scroll_->viewport()->installEventFilter(this);
    fieldsArea_ = new QWidget(scroll_);
    fieldsArea_->setObjectName(QStringLiteral("fieldsArea"));
    // fieldWidth() counts with the same gap of 20, and layoutWidths() takes off the left and right
    // margins below as 32. Change them together, or fields meant to share a row no longer fit it.
    flow_ = new FlowLayout(fieldsArea_, 20, 16);
    flow_->setContentsMargins(16, 16, 16, 16);
    scroll_->setWidget(fieldsArea_);
    panelLayout->addWidget(scroll_, 1);
    fieldsLayout->addWidget(panel, 1);
    body_->addWidget(fieldsPage_);
    root_->addWidget(formPage_);

    connect(reload_, &QPushButton::clicked, this, [this] { calls_.start(load()); });
    connect(retry, &QPushButton::clicked, this, [this] { calls_.start(load()); });
    connect(save_, &QPushButton::clicked, this, [this] { calls_.start(save()); });
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        model_.setQuery(text);
        refreshTabList();
        refreshShown();
    });
    connect(tabList_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        model_.selectTab(tabList_->row(item));
        {
            // Blocked so that clearing the box does not run the search handler; the two refreshes
            // below are done once for both changes.
            const QSignalBlocker block(search_);
            search_->clear();
        }
        refreshTabList();
        refreshShown();
    });

    container_.listen<UserAuthProfileNotifier>(userAuthProfileProvider, this, [this](auto&) { renderGate(); });
    container_.listen<IsConnectedNotifier>(isConnectedProvider, this, [this](auto&) { renderHeader(); });
    // Last, since a profile that is already there starts load() from here, and that draws into the
    // pages and buttons made above.
    renderGate();
}

WebFormScreen::~WebFormScreen() = default;

bool WebFormScreen::mayAccess(const QJsonObject& profile)
{
    return user_auth_profile::texts(profile, user_auth_profile::kRoles).contains(QStringLiteral("Admin"))
           || user_auth_profile::texts(profile, user_auth_profile::kPermissions).contains(QStringLiteral("business_settings.access"));
}

// Asks in the order in which the states hide one another. The fallback comes before the error
// because load() sets error_ in both cases.
QString WebFormScreen::stateName() const
{
    if (!gateState_.isEmpty())
        return gateState_;
    if (useFallback_)
        return QStringLiteral("fallback");
    if (loading_)
        return QStringLiteral("loading");
    if (!error_.isEmpty())
        return QStringLiteral("error");
    return QStringLiteral("form");
}

// Width in pixels of a field that takes `col` of 12 columns, with gaps of 20 between fields. For a
// width of 1000, six columns give 6 * 1020 / 12 - 20 = 490, and two such fields with their gap
// fill exactly 1000; four columns give 320, three to a row. The division rounds down, so a row
// does not grow too wide. Below 700 each field takes the full width, and a column count outside 1
// to 12 is pulled into that range.
int WebFormScreen::fieldWidth(int col, int width)
{
    if (width < 700)
        col = 12;
    col = std::clamp(col, 1, 12);
    return col * (width + 20) / 12 - 20;
}

// Runs at construction and on each change of the profile until the form has started. A profile
// that is loading again, or failed to, but still has its former value is judged by that value;
// only without one does the gate show the ring or the error. After these two tests a value is
// expected to be there for mayAccess().
void WebFormScreen::renderGate()
{
    if (started_)
        return; // once passed, the form stays for the screen's life
    const S& s = S::of(this);
    const AsyncValue<UserAuthProfile>& profile = container_.read(userAuthProfileProvider).state();
    root_->setCurrentWidget(gatePage_);
    if (profile.isLoading() && !profile.hasValue()) {
        gateState_ = QStringLiteral("profileLoading");
        gateRing_->show();
        gateText_->clear();
        return;
    }
    gateRing_->hide();
    if (profile.hasError() && !profile.hasValue()) {
        gateState_ = QStringLiteral("profileError");
        gateText_->setText(s.error_loading_permissions(profile.error()));
        return;
    }
    if (!mayAccess(profile.value())) {
        gateState_ = QStringLiteral("accessDenied");
        gateText_->setText(s.common_accessDenied());
        return;
    }
    // Cleared before the start, because stateName() reports the gate for as long as this holds a
    // text.
    gateState_.clear();
    startOnce();
}

void WebFormScreen::startOnce()
{
    if (started_)
        return;
    // Set before load() begins, so that a profile change arriving while it waits finds the gate
    // already passed and starts no second load.
    started_ = true;
    root_->setCurrentWidget(formPage_);
    calls_.start(load());
}

// Has to be called after a change of loading_, saving_, offlineCopy_ or the model, since nothing
// else brings the buttons and the label up to date. While saving, the ring takes the place of the
// save button, which also rules out a second click.
void WebFormScreen::renderHeader()
{
    const bool connected = container_.read(isConnectedProvider).value();
    // Shown in two cases: the form came from the store, or the connection is gone now even though
    // the form came from the server. Only the first has a reason to add to the text.
    offline_->setVisible(offlineCopy_ || !connected);
    // The stored form is on show because the server's could not be had: the
    // label says why (a server that answered badly is not "offline").
    const S& s = S::of(this);
    offline_->setText(offlineCopy_ && !copyReason_.isEmpty() ? s.webForm_offlineCopy() + QStringLiteral(": ") + copyReason_ : s.webForm_offlineCopy());
    offline_->setToolTip(offlineCopy_ ? copyReason_ : QString());
    reload_->setEnabled(!loading_);
    save_->setEnabled(!loading_ && !saving_ && model_.applied());
    save_->setVisible(!saving_);
    saveRing_->setVisible(saving_);
}

void WebFormScreen::showBody()
{
    renderHeader();
    if (useFallback_) {
        // Made at first need and kept. It goes into root_, not body_, so it replaces the whole
        // form page with its header and buttons.
        if (!fallbackWidget_ && fallback_) {
            fallbackWidget_ = fallback_(container_, root_);
            root_->addWidget(fallbackWidget_);
        }
        if (fallbackWidget_)
            root_->setCurrentWidget(fallbackWidget_);
        return;
    }
    if (loading_) {
        body_->setCurrentWidget(loadingPage_);
        return;
    }
    if (!error_.isEmpty()) {
        errorLabel_->setText(error_);
        body_->setCurrentWidget(errorPage_);
        return;
    }
    body_->setCurrentWidget(fieldsPage_);
}

// Fetches the definition and shows it. A form from the server is stored and shown; if the fetch
// fails, the stored copy is shown with the reason in the header. With no copy either, a passing
// failure leads to the error page, where retry calls this again, and any other failure leads to
// the fallback.
QCoro::Task<void> WebFormScreen::load()
{
    if (useFallback_)
        co_return;
    // The screen may be closed during any co_await. What is needed in between is therefore copied
    // here, and members are not touched again until `self` has been tested.
    QPointer<WebFormScreen> self(this);
    ProviderContainer* c = &container_;
    const QString page = pageKey_;
    loading_ = true;
    error_.clear();
    showBody();

    std::optional<QJsonObject> definition;
    bool fromStore = false;
    bool failed = false;
    bool transient = false;
    QString failure;
    try {
        const QJsonObject reply = co_await web_form_calls::fetchDefinition(*c);
        const QJsonValue data = reply.value(QStringLiteral("data"));
        // Thrown into the catch below, so a reply without a form is handled like a failed fetch,
        // stored copy included. S::of() gets no widget here because the screen may be gone by now.
        if (!data.isObject())
            throw AppException(S::of(nullptr).webForm_noDefinition());
        definition = data.toObject();
    } catch (const std::exception& e) {
        failed = true;
        transient = isTransientSyncError(e);
        failure = withoutExceptionPrefix(messageOf(e));
    }
    if (definition) {
        try {
            co_await c->read(webFormStoreProvider).storeDefinition(page, *definition);
        } catch (const std::exception& e) {
            // The form from the server is shown all the same.
            logger().warning(QStringLiteral("[WebForm] The form could not be kept on this computer"), e);
        }
    } else if (failed) {
        try {
            definition = co_await c->read(webFormStoreProvider).storedDefinition(page);
            fromStore = definition.has_value();
        } catch (const std::exception& e) {
            logger().warning(QStringLiteral("[WebForm] The stored form cannot be read"), e);
        }
    }
    // The steps since the first co_await used only local values; from here on the members are
    // written, so the screen has to exist still.
    if (!self)
        co_return;
    if (!definition) {
        // This is not taken back: from now on load() returns at its first test, and the fallback
        // stays for the life of the screen. A passing failure leaves the flag alone, so that a
        // retry can still bring the form.
        if (!transient)
            useFallback_ = true;
        error_ = failure;
        loading_ = false;
        showBody();
        co_return;
    }
    try {
        // rebuildFields() has to follow with no co_await in between: placed_ points at entries
        // inside the model, and a resize handled before the rebuild would read the old ones.
        model_.apply(*definition);
        offlineCopy_ = fromStore;
        // Cut to 200 characters because it stands in the header line, beside the title and the
        // buttons. A form from the server clears an earlier reason.
        copyReason_ = fromStore ? failure.left(200) : QString();
        rebuildFields();
    } catch (const std::exception& e) {
        // A definition that cannot be applied or built ends on the error page with retry, not in
        // the fallback.
        error_ = messageOf(e);
    }
    loading_ = false;
    showBody();
}

// Sends the values to the server or has them queued, then tells the user which of the two
// happened, or why neither did. After a success the form is loaded again; after the other outcomes
// the fields and the chosen files stay as they are, so the user can try once more.
QCoro::Task<void> WebFormScreen::save()
{
    QPointer<WebFormScreen> self(this);
    ProviderContainer* c = &container_;
    const QString page = pageKey_;
    saving_ = true;
    renderHeader();
    // Values, password names and files are copied before the wait, so typing during the save does
    // not change what is being sent.
    const WebFormPairs pairs = model_.pairs();
    const QStringList secretNames = model_.passwordNames();
    const QList<std::pair<QString, QString>> files = model_.fileList();

    const web_form_calls::SaveOutcome outcome = co_await web_form_calls::saveOrQueue(*c, page, pairs, secretNames, files);
    if (!self)
        co_return;
    const S& s = S::of(self);
    using Result = web_form_calls::SaveOutcome::Result;
    if (outcome.result == Result::Saved) {
        // No reply gives a null value and a reply without "msg" an undefined one, so both are
        // tested below before the standard text is used.
        const QJsonValue msg = outcome.reply ? outcome.reply->value(QStringLiteral("msg")) : QJsonValue();
        const QString text = outcome.foundAfterLostAnswer ? s.webForm_savedAnswerLost()
                             : msg.isUndefined() || msg.isNull() ? s.webForm_saved()
                                                                 : webValueText(msg);
        showInfoBar(self, s.common_success(), text, InfoBarSeverity::success);
        // The files have arrived, so the next save must not send them again.
        model_.forgetFiles();
        // No renderHeader() is needed here: load() below draws the header anew through showBody(),
        // and needs this flag cleared to bring the button back.
        saving_ = false;
        // The other screens read the new settings from the business profile.
        if (const auto& hooks = c->read(businessSettingsHooksProvider); hooks.settingsSaved)
            hooks.settingsSaved(*c);
        calls_.start(load());
        co_return;
    }
    if (outcome.result == Result::Queued) {
        // A message on a queued outcome means that the queueing itself failed, so it is tested
        // first. After that, chosen files turn the success into a warning, since the queue takes
        // the values but not the files.
        if (!outcome.message.isEmpty()) {
            showInfoBar(self, s.common_error(), s.webForm_queueFailed(outcome.message), InfoBarSeverity::error);
        } else if (!files.isEmpty()) {
            showInfoBar(self, s.common_success(), s.common_savedForLater() + QLatin1Char(' ') + s.webForm_filesNotQueued(),
                        InfoBarSeverity::warning);
        } else {
            showInfoBar(self, s.common_success(), s.common_savedForLater(), InfoBarSeverity::success);
        }
    } else {
        const QString text = outcome.lostAndNotHeld ? s.webForm_notSavedAnswerLost() : withoutExceptionPrefix(outcome.message);
        showInfoBar(self, s.common_error(), text, InfoBarSeverity::error);
    }
    saving_ = false;
    renderHeader();
}

bool WebFormScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize)
        layoutWidths();
    return QWidget::eventFilter(watched, event);
}

// Items are made anew only when the number of tabs changes; the captions are set each time, as
// they can change with the query.
void WebFormScreen::refreshTabList()
{
    const QSignalBlocker block(tabList_);
    if (tabList_->count() != model_.tabs().size()) {
        tabList_->clear();
        for (int i = 0; i < model_.tabs().size(); ++i)
            tabList_->addItem(QString());
    }
    for (int i = 0; i < model_.tabs().size(); ++i)
        tabList_->item(i)->setText(model_.tabCaption(i));
    // Search hits come from all tabs, so no tab is marked while there is a query.
    tabList_->setCurrentRow(model_.query().isEmpty() ? model_.selectedTab() : -1);
    if (!model_.query().isEmpty())
        tabList_->clearSelection();
}

// Replaces the field widgets after model_.apply(). Painting is held back so that the half-built
// form is not seen. Deleting a widget also takes it out of the flow layout, so only the lists need
// clearing.
void WebFormScreen::rebuildFields()
{
    fieldsArea_->setUpdatesEnabled(false);
    for (QWidget* w : std::as_const(fieldWidgets_))
        delete w;
    for (const auto& [tab, w] : std::as_const(headingWidgets_))
        delete w;
    fieldWidgets_.clear();
    headingWidgets_.clear();
    placed_.clear();
    const auto& tabs = model_.tabs();
    for (int t = 0; t < tabs.size(); ++t) {
        for (const WebFormModel::Entry& entry : tabs[t].entries) {
            // A hidden field gets no widget and no place in placed_, but its entry stays in the
            // model. refreshShown() has to skip the same entries.
            if (entry.number >= 0 && entry.field.type() == QStringLiteral("hidden"))
                continue;
            QWidget* w = makeField(entry, fieldsArea_);
            // An explicit hide() is needed: a child that was merely never shown would appear
            // together with its parent, and refreshShown() does not touch widgets that are already
            // hidden as wanted.
            w->hide();
            flow_->addWidget(w);
            // Keeps the address of the entry inside the model's tabs, so it is valid only until
            // the next model_.apply().
            placed_.append({&entry, w});
            if (entry.number >= 0)
                fieldWidgets_.insert(entry.number, w);
            else
                headingWidgets_.append({t, w});
        }
    }
    refreshTabList();
    refreshShown();
    fieldsArea_->setUpdatesEnabled(true);
}

// Decides which widgets are seen: without a query those of the selected tab, with its headings;
// with a query the matching fields of all tabs, without headings. It then sets the widths, because
// layoutWidths() passes over hidden widgets and so has not sized those shown just now.
void WebFormScreen::refreshShown()
{
    fieldsArea_->setUpdatesEnabled(false);
    const bool searching = !model_.query().isEmpty();
    const int selected = model_.selectedTab();
    int t = 0;
    int index = 0;
    const auto& tabs = model_.tabs();
    // placed_ follows the tabs in order; walk them side by side.
    for (int ti = 0; ti < tabs.size(); ++ti) {
        for (const WebFormModel::Entry& entry : tabs[ti].entries) {
            // Must be the same test as in rebuildFields(), or `index` slips. With a heading, a
            // text, a hidden field and a select in the first tab, these take places 0, 1 and 2,
            // and the second tab starts at 3.
            if (entry.number >= 0 && entry.field.type() == QStringLiteral("hidden"))
                continue;
            QWidget* w = placed_.at(index++).second;
            bool show = false;
            if (searching)
                show = entry.number >= 0 && model_.matches(entry.field);
            else
                show = ti == selected;
            // isHidden() is asked and not isVisible(), which is false for each widget while the
            // loading page covers them, as it does during the rebuild in load().
            if (w->isHidden() == show)
                w->setVisible(show);
        }
        ++t;
    }
    layoutWidths();
    fieldsArea_->setUpdatesEnabled(true);
}

// Gives each shown widget a fixed width from the room in the viewport: 1032 pixels leave 1000, so
// a field of six columns gets 490. A heading takes the full width and thereby a row of its own. On
// a very narrow screen the result could fall to nothing or below, hence the floor of 40.
void WebFormScreen::layoutWidths()
{
    const int width = scroll_->viewport()->width() - 32;
    for (const auto& [entry, w] : std::as_const(placed_)) {
        if (w->isHidden())
            continue;
        const int wanted = entry->number < 0 ? width : fieldWidth(entry->field.col(), width);
        if (w->width() != wanted || w->minimumWidth() != wanted)
            w->setFixedWidth(std::max(wanted, 40));
    }
    // Makes the layout compute its rows again for the new widths.
    flow_->invalidate();
}

// Radio fields are drawn as check boxes, which Qt does not make exclusive. After one is switched
// on, this copies the model's state into the boxes with the same field name.
void WebFormScreen::refreshRadios(const QString& name)
{
    for (auto it = fieldWidgets_.begin(); it != fieldWidgets_.end(); ++it) {
        const WebField& f = model_.field(it.key());
        if (f.type() != QStringLiteral("radio") || f.name() != name)
            continue;
        if (auto* box = it.value()->findChild<QCheckBox*>(QStringLiteral("control"))) {
            // Otherwise the toggled handler would write the state back into the model and come
            // here again.
            const QSignalBlocker block(box);
            box->setChecked(model_.held(it.key()).checked);
        }
    }
}

// Builds the widget of one entry: a heading, or a caption with its control. Each control is filled
// from the model before its signal is connected, so that building the form is not taken for an
// edit. The slots keep the number or name of the field and not a reference to it, because the
// entry is replaced with the next definition. refreshRadios() finds a box by the object name
// "control".
QWidget* WebFormScreen::makeField(const WebFormModel::Entry& entry, QWidget* parent)
{
    const S& s = S::of(this);
    const WebField& field = entry.field;
    auto* w = new QWidget(parent);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    // A negative number marks a heading: it holds no value and has no control to connect.
    if (entry.number < 0) {
        auto* heading = new QLabel(field.label(), w);
        QFont f = heading->font();
        f.setBold(true);
        f = scaledFont(f, 1.2);
        heading->setFont(f);
        v->addWidget(heading);
        auto* line = new QFrame(w);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        v->addWidget(line);
        return w;
    }
    const int number = entry.number;
    const QString type = field.type();
    if (type == QStringLiteral("checkbox") || type == QStringLiteral("radio")) {
        auto* row = new QHBoxLayout;
        auto* box = new QCheckBox(settings_widgets::captionText(field.label()), w);
        box->setObjectName(QStringLiteral("control"));
        box->setChecked(model_.held(number).checked);
        box->setEnabled(!field.readonly());
        row->addWidget(box);
        if (!field.help().isEmpty())
            row->addWidget(infoIcon(field.help(), w));
        row->addStretch(1);
        v->addLayout(row);
        const bool radio = type == QStringLiteral("radio");
        connect(box, &QCheckBox::toggled, this, [this, number, radio](bool on) {
            // The model has to know the new state before refreshRadios() reads it. Switching off
            // needs no refresh, since no other box of the group changes with it.
            model_.setChecked(number, on);
            if (radio && on)
                refreshRadios(model_.field(number).name());
        });
        return w;
    }
    auto* labelRow = new QHBoxLayout;
    // The server's words, shown as they are: never read as markup.
    auto* label = new QLabel(field.labelLine(), w);
    label->setTextFormat(Qt::PlainText);
    labelRow->addWidget(label);
    if (!field.help().isEmpty())
        labelRow->addWidget(infoIcon(field.help(), w));
    labelRow->addStretch(1);
    v->addLayout(labelRow);

    if (type == QStringLiteral("select") && field.multiple()) {
        auto* button = new QToolButton(w);
        button->setObjectName(QStringLiteral("control"));
        button->setPopupMode(QToolButton::InstantPopup);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto* menu = new QMenu(button);
        const auto options = field.options();
        const QString placeholder = field.placeholder();
        // Lists the chosen labels in the order of the options, not of the clicks, for example
        // "Cash, Card". With none chosen it shows the field's placeholder, or else the word for
        // none. It reads the model, so it must run after the toggle.
        auto caption = [this, number, options, placeholder, button] {
            QStringList shown;
            for (const auto& [l, value] : options)
                if (model_.held(number).multiple.contains(value))
                    shown.append(l);
            button->setText(settings_widgets::captionText(!shown.isEmpty() ? shown.join(QStringLiteral(", "))
                                                                            : (placeholder.isEmpty() ? S::of(this).common_none()
                                                                                                     : placeholder)));
        };
        for (const auto& [l, value] : options) {
            QAction* action = menu->addAction(settings_widgets::captionText(l));
            action->setCheckable(true);
            action->setChecked(model_.held(number).multiple.contains(value));
            const QString optionValue = value;
            // Qt flips the tick of the action by itself and this flips the value in the model.
            // Both start out equal, so they stay in step; triggered is not raised by the
            // setChecked() above.
            connect(action, &QAction::triggered, this, [this, number, optionValue, caption] {
                model_.toggleMultiple(number, optionValue);
                caption();
            });
        }
        button->setMenu(menu);
        caption();
        v->addWidget(button);
        return w;
    }
    if (type == QStringLiteral("select")) {
        auto* box = new QComboBox(w);
        box->setObjectName(QStringLiteral("control"));
        box->setPlaceholderText(field.placeholder().isEmpty() ? s.webForm_pleaseSelect() : field.placeholder());
        for (const auto& [l, value] : field.options())
            box->addItem(l, value);
        const std::optional<QString>& held = model_.held(number).single;
        // A held value that none of the options has also gives -1, which shows the placeholder.
        // The model keeps that value until the user picks an item.
        box->setCurrentIndex(held ? box->findData(*held) : -1);
        box->setEnabled(!field.readonly());
        connect(box, &QComboBox::activated, this, [this, number, box](int index) {
            model_.setSingle(number, box->itemData(index).toString());
        });
        v->addWidget(box);
        return w;
    }
    if (type == QStringLiteral("file")) {
        auto* row = new QHBoxLayout;
        auto* name = new QLabel(w);
        name->setObjectName(QStringLiteral("fileName"));
        auto* browse = new QPushButton(s.webForm_browse(), w);
        browse->setObjectName(QStringLiteral("control"));
        const QString fieldName = field.name();
        auto shown = [this, name, fieldName] {
            const QString path = model_.chosenFiles().value(fieldName);
            // Shows only the part after the last separator of either kind: in "C:\docs\logo.png"
            // the last one is at 7, so the text starts at 8 with "logo.png". A path without
            // separators gives -1 + 1 = 0 and is shown whole.
            name->setText(path.isEmpty() ? S::of(this).webForm_noFileChosen()
                                         : path.mid(std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1));
        };
        shown();
        connect(browse, &QPushButton::clicked, this, [this, fieldName, shown] {
            // filePicker, when set, stands in for the file dialog. An empty path means that
            // nothing was picked, and the file chosen before is kept.
            const QString path = filePicker ? filePicker(this) : QFileDialog::getOpenFileName(this);
            if (path.isEmpty())
                return;
            model_.chooseFile(fieldName, path);
            shown();
        });
        row->addWidget(browse);
        row->addWidget(name, 1);
        v->addLayout(row);
        return w;
    }
    if (type == QStringLiteral("textarea")) {
        auto* edit = new QPlainTextEdit(w);
        edit->setObjectName(QStringLiteral("control"));
        edit->setPlainText(model_.editorText(number));
        edit->setPlaceholderText(field.placeholder());
        edit->setReadOnly(field.readonly());
        setTextLines(edit, 4);
        connect(edit, &QPlainTextEdit::textChanged, this, [this, number, edit] { model_.setEditorText(number, edit->toPlainText()); });
        v->addWidget(edit);
        return w;
    }
    // Each type not handled above ends here as a single line of text, so a type this screen does
    // not know can still be edited. A password differs only in how it is displayed; its text goes
    // to the model like any other.
    auto* edit = new QLineEdit(w);
    edit->setObjectName(QStringLiteral("control"));
    edit->setText(model_.editorText(number));
    edit->setPlaceholderText(field.placeholder());
    edit->setReadOnly(field.readonly());
    if (type == QStringLiteral("password")) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setStyleSheet(QStringLiteral("lineedit-password-character: 8226;"));
    }
    connect(edit, &QLineEdit::textChanged, this, [this, number](const QString& text) { model_.setEditorText(number, text); });
    v->addWidget(edit);
    return w;
}

#include "moc_web_form_screen.cpp"
