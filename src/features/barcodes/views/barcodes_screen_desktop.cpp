/*
 * Shows the server's barcode settings a page at a time and runs the add, edit, delete and
 * set-default commands on them. The page number sits in barcodeFilterProvider and the rows in
 * paginatedBarcodesProvider; listeners on these, on the connection and on the user's profile call
 * render(), which picks what to show from their current state. A command that succeeds therefore
 * doesn't touch the table but reloads the page provider. Commands are coroutines started on
 * calls_, and after a wait they test a QPointer before using the screen, which may have been
 * closed meanwhile.
 */
#include "features/barcodes/views/barcodes_screen_desktop.h"

#include "core/connectivity/connectivity_service.h"
#include "core/forms/form_submission.h"
#include "core/l10n/retranslate.h"
#include "core/logging/logger.h"
#include "core/navigation/navigation_screens.h"
#include "core/widgets/app_utils.h"
#include "core/widgets/bidi_text.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/pill_badge.h"
#include "core/widgets/widget_icons.h"
#include "features/barcodes/providers/barcode_providers.h"
#include "features/barcodes/views/barcode_form_screen_desktop.h"
#include "features/permissions_profile/models/user_auth_profile.h"
#include "features/permissions_profile/providers/user_auth_profile_provider.h"
#include "generated/l10n/s.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>

namespace {

constexpr char16_t kAddGlyph = 0xe145;
const QColor kDefaultGreen(0x10, 0x7C, 0x10);
const QColor kDeleteRed(0xC4, 0x2B, 0x1C);
const QColor kOfflineOrange(0xF7, 0x63, 0x0C);

// The page requester has to return a task, but the rows arrive through the page listener, so there
// is nothing to wait for.
QCoro::Task<void> nothingMore() { co_return; }

} // namespace

// The buttons and online_ must be set before retranslate() at the end, which writes the button
// texts and finishes in render().
BarcodesScreenDesktop::BarcodesScreenDesktop(ProviderContainer& container, QWidget* parent)
    : ListShell<Barcode>(QStringLiteral("Manage Barcode Settings"),
                         {QStringLiteral("barcode_settings"), QStringLiteral("barcode_settings_hidden_cols"),
                          kBarcodesPerPage},
                         parent),
      container_(container)
{
    setObjectName(QStringLiteral("BarcodesScreenDesktop"));
    setFixedPageSize(kBarcodesPerPage);
    searchBox()->hide();
    // The page's own Refresh stays in the header, offline too.
    refreshButton()->hide();
    add_ = new QPushButton(WidgetIcons::glyph(kAddGlyph), QString(), this);
    add_->setObjectName(QStringLiteral("addBarcodeCommand"));
    add_->setProperty("accent", true);
    refreshCommand_ = new QPushButton(WidgetIcons::glyph(glyphs::kRefresh), QString(), this);
    refreshCommand_->setObjectName(QStringLiteral("refreshBarcodesCommand"));
    addHeaderWidget(add_);
    addHeaderWidget(refreshCommand_);
    connect(add_, &QPushButton::clicked, this, [this] { calls_.start(showForm(std::nullopt)); });
    connect(refreshCommand_, &QPushButton::clicked, this, [this] { refreshPage(); });

    // The page lives in the filter, which outlives the screen; the pager only asks for it.
    setPageRequester([this](ListRequest request) {
        // A fresh request reads the same page again. A move to another page only writes its number
        // to the filter, and a request for the page already there does nothing.
        if (request.fresh)
            refreshPage();
        else if (request.page != container_.read(barcodeFilterProvider).state().page)
            container_.read(barcodeFilterProvider).setPage(request.page);
        return nothingMore();
    });
    setOnRowDoubleTap([this](const Barcode& b) {
        if (mayManage())
            calls_.start(showForm(b));
    });

    online_ = container_.read(isConnectedProvider).value();
    container_.listen<IsConnectedNotifier>(isConnectedProvider, this, [this](IsConnectedNotifier& n) {
        if (online_ == n.value())
            return;
        online_ = n.value();
        render();
        // Back online: the page is read again, not the copy from before.
        if (online_ && mayManage())
            calls_.start(container_.read(paginatedBarcodesProvider).reload());
    });
    container_.listen<UserAuthProfileNotifier>(userAuthProfileProvider, this, [this](UserAuthProfileNotifier&) {
        // The cells choose their buttons by mayManage(), so a changed profile needs new columns
        // and not just another render().
        rebuildColumns();
        render();
    });
    container_.listen<BarcodeFilterNotifier>(barcodeFilterProvider, this, [this](BarcodeFilterNotifier&) { render(); });
    container_.listen<BarcodePageNotifier>(paginatedBarcodesProvider, this, [this](BarcodePageNotifier&) { render(); });
    retranslate();
    l10n::onLanguageChange(this, [this] { retranslate(); });
}

QString BarcodesScreenDesktop::titleText() const { return S::of(this).barcodes_manageTitle(); }

// Headers and cells carry translated text, so a language change makes the columns anew; render()
// then fills them from the state already held.
void BarcodesScreenDesktop::retranslate()
{
    const S& s = S::of(this);
    setTitle(QStringLiteral("Manage Barcode Settings")); // shown as titleText() gives it
    add_->setText(s.barcodes_addBarcodeButton());
    refreshCommand_->setText(s.common_refresh());
    tableWidget()->setEmptyText(s.barcodes_noBarcodesFound());
    using Column = ListColumn<Barcode>;
    Column name = listColumn<Barcode>(QStringLiteral("name"), s.barcodes_gridHeader_name(), 220,
                                      [](const Barcode& b) { return b.name; });
    name.hideable = false;
    Column description = listColumn<Barcode>(QStringLiteral("description"), s.barcodes_gridHeader_description(), 300,
                                             [](const Barcode& b) {
                                                 const QString d = b.description.value_or(QString());
                                                 return d.isEmpty() ? QStringLiteral("-") : d;
                                             });
    Column status = listColumn<Barcode>(QStringLiteral("status"), s.barcodes_gridHeader_status(), 150,
                                        [this](const Barcode& b) { return b.isDefault ? S::of(this).barcodes_default() : QString(); });
    status.cell = [this](const Barcode& b, QWidget* parent) { return statusCell(b, parent); };
    Column actions = listColumn<Barcode>(QStringLiteral("actions"), s.barcodes_gridHeader_actions(), 150, nullptr);
    actions.cell = [this](const Barcode& b, QWidget* parent) { return actionsCell(b, parent); };
    actions.hideable = false;
    setColumns({name, description, status, actions});
    render();
}

bool BarcodesScreenDesktop::mayManage() const
{
    // The pointer can be null while no profile has loaded, which is why render() asks hasValue()
    // as well and shows loading instead of a denial.
    const UserAuthProfile* profile = container_.read(userAuthProfileProvider).state().valueOrNull();
    return user_auth_profile::grants(profile, QStringLiteral("barcode_settings.access"));
}

// The first check that applies ends the method: no profile, no right, no connection, then the
// state of the page itself. A user without the right who is also offline thus reads that access is
// denied, not that the connection is gone.
void BarcodesScreenDesktop::render()
{
    const S& s = S::of(this);
    const auto& profile = container_.read(userAuthProfileProvider).state();
    const bool allowed = profile.hasValue() && mayManage();
    // Adding needs the server, so its button goes away offline. Refresh stays, and refreshPage()
    // ignores the click until the connection is back.
    add_->setVisible(allowed && online_);
    refreshCommand_->setVisible(allowed);
    // Only an error without a profile stops here. If a later read fails while an earlier profile
    // is still held, the rights in that profile go on counting.
    if (profile.hasError() && !profile.hasValue()) {
        showNotice(S::of(this).error_loading_permissions(profile.error()));
        return;
    }
    if (!profile.hasValue()) {
        clearNotice();
        showState(AsyncValue<ListPage<Barcode>>::loading());
        return;
    }
    if (!allowed) {
        showNotice(s.common_accessDenied());
        return;
    }
    if (!online_) {
        // The notice is rich text, so the translated title and body are escaped: a "<" or "&" in
        // them would otherwise be read as markup.
        const QString icon = QStringLiteral("<span style=\"font-family:'%1'; font-size:48px; color:%2\">%3</span>")
                                 .arg(WidgetIcons::fontFamily(), kOfflineOrange.name(), WidgetIcons::text(glyphs::kCloudOff));
        showNotice(icon + QStringLiteral("<br><b>") + s.productStock_offline_message_title().toHtmlEscaped()
                       + QStringLiteral("</b><br>") + s.productStock_offline_message_body().toHtmlEscaped(),
                   Qt::RichText);
        return;
    }
    clearNotice();
    const BarcodeFilter filter = container_.read(barcodeFilterProvider).state();
    const auto& page = container_.read(paginatedBarcodesProvider).state();
    // Unlike with the profile, an error here wins over rows still held from an earlier read.
    if (page.hasError()) {
        showState(AsyncValue<ListPage<Barcode>>::error(page.error()));
        return;
    }
    const PaginatedResponse<Barcode>* answer = page.valueOrNull();
    if (!answer) {
        showState(AsyncValue<ListPage<Barcode>>::loading());
        return;
    }
    // The page number in the answer counts, and the one asked for stands in if there is none. The
    // last page is at least 1, even if 0 is reported.
    const int current = answer->meta.currentPage.value_or(filter.page);
    const int last = std::max(1, answer->meta.lastPage.value_or(1));
    // A deletion that emptied the last page: back to the last page with rows,
    // so the list is never left on an empty page without its pager.
    if (answer->data.isEmpty() && filter.page > 1 && !page.isLoading()) {
        // With page 4 empty and 3 reported as the last, this goes to 3; if 4 is still reported as
        // the last, 4 - 1 gives 3 as well. Drawing is left to the render() that follows the
        // filter's change. The isLoading() test keeps an empty answer, if still held during the
        // next read, from moving the page back once more.
        container_.read(barcodeFilterProvider).setPage(last < filter.page ? last : filter.page - 1);
        return;
    }
    setCurrentPage(current);
    ListPage<Barcode> shown;
    shown.rows.assign(answer->data.cbegin(), answer->data.cend());
    shown.total = answer->meta.total.value_or(int(answer->data.size()));
    shown.lastPage = last;
    showPage(std::move(shown));
}

void BarcodesScreenDesktop::refreshPage()
{
    if (!online_ || !mayManage())
        return;
    calls_.start(container_.read(paginatedBarcodesProvider).reload());
}

void BarcodesScreenDesktop::showAccessDenied()
{
    const S& s = S::of(this);
    AppUtils::showInfoBar(this, s.common_accessDenied(), InfoBarSeverity::error, s.common_accessDeniedTitle());
}

// Gives one of three cells: the badge on the default, the button on other rows for users with the
// right, or an empty box.
QWidget* BarcodesScreenDesktop::statusCell(const Barcode& b, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(4, 0, 4, 0);
    row->addStretch(1);
    const S& s = S::of(this);
    if (b.isDefault) {
        auto* badge = new PillBadge(s.barcodes_default(), true, box);
        badge->setObjectName(QStringLiteral("defaultBadge"));
        QPalette pal = badge->palette();
        pal.setColor(QPalette::Highlight, kDefaultGreen);
        badge->setPalette(pal);
        row->addWidget(badge);
    } else if (mayManage()) {
        auto* button = new QPushButton(s.barcodes_setAsDefault(), box);
        button->setObjectName(QStringLiteral("setDefaultButton"));
        QPointer<BarcodesScreenDesktop> self(this);
        // The box is the context object, so the connection ends with the cell. The lambda keeps
        // its own copy of the barcode, since a reload may replace the row it came from.
        connect(button, &QPushButton::clicked, box, [self, b] {
            if (self)
                self->calls_.start(self->setDefaultBarcode(b));
        });
        row->addWidget(button);
    }
    row->addStretch(1);
    return box;
}

QWidget* BarcodesScreenDesktop::actionsCell(const Barcode& b, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(4);
    row->addStretch(1);
    if (!mayManage())
        return box;
    const S& s = S::of(this);
    QPointer<BarcodesScreenDesktop> self(this);
    auto* edit = new QToolButton(box);
    edit->setObjectName(QStringLiteral("editBarcodeButton"));
    edit->setIcon(WidgetIcons::glyph(glyphs::kEdit));
    edit->setToolTip(s.common_edit());
    edit->setAutoRaise(true);
    connect(edit, &QToolButton::clicked, box, [self, b] {
        if (self)
            self->calls_.start(self->showForm(b));
    });
    auto* remove = new QToolButton(box);
    remove->setObjectName(QStringLiteral("deleteBarcodeButton"));
    remove->setIcon(WidgetIcons::glyph(glyphs::kDelete, kDeleteRed));
    remove->setToolTip(s.common_delete());
    remove->setAutoRaise(true);
    // The server keeps its default: choose another one first.
    remove->setEnabled(!b.isDefault);
    connect(remove, &QToolButton::clicked, box, [self, b] {
        if (self)
            self->calls_.start(self->deleteBarcode(b));
    });
    row->addWidget(edit);
    row->addWidget(remove);
    return box;
}

// The barcode is taken by value, so it lives in the coroutine and not in the row or button that
// started it. An empty optional opens the form for a new setting.
QCoro::Task<void> BarcodesScreenDesktop::showForm(std::optional<Barcode> barcode)
{
    if (!mayManage()) {
        showAccessDenied();
        co_return;
    }
    QPointer<BarcodesScreenDesktop> self(this);
    auto* dialog = new BarcodeFormScreenDesktop(container_, std::move(barcode), this);
    const DialogRun<BarcodeFormScreenDesktop> run = co_await runDialog(dialog);
    // The form does the saving, so what remains is to read the page again, and only after
    // Accepted. The pointer is tested first because calls_ and container_ belong to the screen.
    if (self && run.accepted())
        calls_.start(container_.read(paginatedBarcodesProvider).reload());
}

QCoro::Task<void> BarcodesScreenDesktop::deleteBarcode(Barcode barcode)
{
    if (!mayManage()) {
        showAccessDenied();
        co_return;
    }
    QPointer<BarcodesScreenDesktop> self(this);
    const S& s = S::of(this);
    const QString title = s.barcodes_deleteConfirmTitle();
    const QString content = s.barcodes_deleteConfirmContent(bidi::embed(barcode.name, this));
    const QString confirm = s.common_delete();
    const QString cancel = s.common_cancel();
    const bool confirmed = co_await showConfirmDialog(this, title, content, confirm, true, cancel);
    // If the screen is gone when the answer comes, not even a confirmed deletion is sent.
    if (!self || !confirmed)
        co_return;
    ProviderContainer* c = &container_;
    // Carries the outcome out of the try block: while it is empty, the server call counts as a
    // success.
    QString failure;
    try {
        co_await c->read(barcodeRepositoryProvider).deleteBarcode(barcode.id);
    } catch (const std::exception& e) {
        failure = FormSubmission::errorTextForm(e);
        // Logged even if the screen has closed and no bar can show it. The id is filled in first
        // and the failure last, so a "%1" or "%2" inside the failure text is not replaced.
        logger().error(QStringLiteral("[BarcodesScreen] Error deleting barcode setting %1: %2").arg(barcode.id).arg(failure));
    }
    if (!failure.isEmpty()) {
        if (self)
            AppUtils::showInfoBar(self, failure, InfoBarSeverity::error);
        co_return;
    }
    if (self)
        AppUtils::showInfoBar(self, S::of(self).barcodes_deletedSuccess(bidi::embed(barcode.name, self)),
                              InfoBarSeverity::success);
    // The deleted row leaves the table only through this reload. If it was the last row of the
    // last page, render() then steps back a page.
    if (self)
        calls_.start(c->read(paginatedBarcodesProvider).reload());
}

// Works like deleteBarcode() but asks no question first.
QCoro::Task<void> BarcodesScreenDesktop::setDefaultBarcode(Barcode barcode)
{
    if (!mayManage()) {
        showAccessDenied();
        co_return;
    }
    QPointer<BarcodesScreenDesktop> self(this);
    ProviderContainer* c = &container_;
    QString failure;
    try {
        co_await c->read(barcodeRepositoryProvider).setDefaultBarcode(barcode.id);
    } catch (const std::exception& e) {
        failure = FormSubmission::errorTextForm(e);
        logger().error(QStringLiteral("[BarcodesScreen] Error setting barcode setting %1 as default: %2").arg(barcode.id).arg(failure));
    }
    if (!failure.isEmpty()) {
        if (self)
            AppUtils::showInfoBar(self, failure, InfoBarSeverity::error);
        co_return;
    }
    if (self)
        AppUtils::showInfoBar(self, S::of(self).barcodes_defaultSetSuccess(bidi::embed(barcode.name, self)),
                              InfoBarSeverity::success);
    // The whole page is read again because more than this row can change: the former default loses
    // its badge and gets the button back.
    if (self)
        calls_.start(c->read(paginatedBarcodesProvider).reload());
}

void registerBarcodeScreens(NavigationScreens& screens)
{
    screens.registerScreen(QStringLiteral("barcode_settings_main"),
                           [](ProviderContainer& c) { return new BarcodesScreenDesktop(c); });
}

#include "moc_barcodes_screen_desktop.cpp"
