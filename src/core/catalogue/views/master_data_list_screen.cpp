/*
 * Carries out the steps of a catalogue list that do not depend on its row type, so that the
 * template in the header has little more to do than forward to them. The rights and connection
 * helpers read their providers at the moment of the call and keep no state here. Deleting,
 * refusing and refreshing are coroutines that wait for a dialog or a download, so the ones that go
 * on to use the page hold it by QPointer and stop when it is gone. A std::exception from the
 * awaited work ends as an error bar over the page.
 */
#include "core/catalogue/views/master_data_list_screen.h"

#include "core/connectivity/connectivity_service.h"
#include "core/forms/form_submission.h"
#include "core/session/user_rights.h"
#include "core/widgets/app_utils.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/dialog_run.h"
#include "core/widgets/form_frame.h"
#include "generated/l10n/s.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>

namespace master_data {

bool allowed(ProviderContainer& container, const QString& permission)
{
    return allowedAny(container, QStringList{permission});
}

bool allowedAny(ProviderContainer& container, const QStringList& permissions)
{
    return container.read(userRightsProvider).holds(container, permissions);
}

std::optional<QString> profileProblem(ProviderContainer& container, bool* loading)
{
    return container.read(userRightsProvider).problem(container, loading);
}

void onProfileChange(ProviderContainer& container, QObject* owner, std::function<void()> changed)
{
    container.read(userRightsProvider).onChange(container, owner, std::move(changed));
}

QString accessDeniedText(const QWidget* page) { return S::of(page).common_accessDenied(); }

QString permissionsProblemText(const QWidget* page, const QString& problem)
{
    return S::of(page).error_loading_permissions(problem);
}

QString stateName(const QString& shellState, bool denied)
{
    // The shell shows a notice both for a refused page and for a profile that could not be read;
    // `denied` tells them apart. "notice" with true gives "denied", with false "error".
    if (shellState == QLatin1String("notice"))
        return denied ? QStringLiteral("denied") : QStringLiteral("error");
    if (shellState == QLatin1String("loading") || shellState == QLatin1String("error"))
        return shellState;
    return QStringLiteral("table");
}

QPushButton* addButton(QWidget* parent) { return listAddButton(parent); }

bool connected(ProviderContainer& container) { return container.read(isConnectedProvider).value(); }

void onConnectionChange(ProviderContainer& container, QObject* owner, std::function<void(bool online)> changed)
{
    container.listen<IsConnectedNotifier>(isConnectedProvider, owner, [changed](IsConnectedNotifier& n) { changed(n.value()); });
}

void openForm(QWidget* page, QDialog* dialog, std::function<void()> saved)
{
    // setParent() without flags would clear the window flags and embed the dialog in the page as a
    // plain child. Passing them with Qt::Dialog keeps it a window of its own that the page owns.
    dialog->setParent(page, dialog->windowFlags() | Qt::Dialog);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    QPointer<QWidget> self(page);
    // With the page as context the connection ends with it. The raw `dialog` is valid inside the
    // handler because it is the sender of the running signal.
    QObject::connect(dialog, &QDialog::accepted, page, [self, saved, dialog] {
        if (!self)
            return;
        logger().info(QStringLiteral("[MasterData] %1 saved; reloading the list.").arg(dialog->objectName()));
        saved();
    });
    // open() returns at once, so the result arrives through the signal connected above.
    dialog->open();
}

QCoro::Task<void> confirmAndDelete(QWidget* page, MasterDataDeleteTexts texts, std::function<QCoro::Task<void>()> remove,
                                   std::function<void()> removed)
{
    QPointer<QWidget> self(page);
    const S& s = S::of(page);
    const QString deleteLabel = texts.confirmLabel.isEmpty() ? s.common_delete() : texts.confirmLabel;
    const QString cancelLabel = s.common_cancel();
    const bool confirmed = co_await showConfirmDialog(page, texts.title, texts.question, deleteLabel, true, cancelLabel);
    if (!self || !confirmed)
        co_return;
    // The outcome is carried out of the try block so that one check of the page covers both
    // endings, and so that an exception from `removed` is not reported as a failed delete.
    QString failure;
    bool done = false;
    try {
        co_await remove();
        done = true;
    } catch (const std::exception& e) {
        failure = texts.failureTextForm ? FormSubmission::errorTextForm(e) : QString::fromUtf8(e.what());
        logger().error(QStringLiteral("[MasterData] Error deleting \"%1\": %2").arg(texts.title, failure));
    }
    if (!self)
        co_return;
    if (done) {
        removed();
        AppUtils::showInfoBar(page, texts.success, InfoBarSeverity::success);
        co_return;
    }
    // "Exception: in use" becomes "in use", unless the caller asked for the text form.
    if (!texts.failureTextForm)
        failure.remove(QStringLiteral("Exception: "));
    AppUtils::showInfoBar(page, texts.failure(failure), InfoBarSeverity::error,
                          texts.failureTitle.isEmpty() ? std::nullopt : std::optional<QString>(texts.failureTitle));
}

QCoro::Task<void> refuseDelete(QWidget* page, QString title, QString reason)
{
    if (!page || !page->isVisible())
        co_return;
    auto* text = new QLabel(reason);
    text->setObjectName(QStringLiteral("dialogMessage"));
    text->setWordWrap(true);
    const S& s = S::of(page);
    auto* dialog = new ConfirmDialog(title, text, QString(), s.common_close(), page->window());
    dialog->confirmButton()->hide();
    // With the confirm button hidden, Enter has to land on the one button left.
    dialog->cancelButton()->setDefault(true);
    co_await runDialog(dialog);
}

QCoro::Task<void> nothingToDo()
{
    co_return;
}

QCoro::Task<void> refresh(QWidget* page, std::function<QCoro::Task<void>()> download, std::function<void()> done)
{
    QPointer<QWidget> self(page);
    AppUtils::showInfoBar(page, S::of(page).sync_label_syncing(), InfoBarSeverity::info);
    QString failure;
    // A flag tells the outcome, not an empty `failure`: an exception may carry an empty message.
    bool ok = false;
    try {
        co_await download();
        ok = true;
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    if (!ok) {
        // The rows of this computer stay on show.
        failure.remove(QStringLiteral("Exception: "));
        AppUtils::showInfoBar(page, failure, InfoBarSeverity::error);
        co_return;
    }
    done();
    AppUtils::showInfoBar(page, S::of(page).sync_label_success(), InfoBarSeverity::success);
}

} // namespace master_data
