/*
 * Does the work of a list page that does not depend on its row type: opening forms, deleting with
 * a confirmation, and making and reading filter inputs. It knows a page only as a widget and a
 * reload callback. openForm() turns a dialog's result into a reload, and confirmAndDelete() does
 * the same for a delete after telling the user how it went. filterInput() and filterValues()
 * belong together, as the second casts each widget to the type the first made for that kind of
 * filter. QPointer guards stand where a page or box may close during a wait.
 */
#include "core/online_resource/online_list_screen.h"

#include "core/l10n/interface_locale.h"
#include "core/l10n/language.h"
#include "generated/phrases.h"
#include "core/list_table/date_range_filter_box.h"
#include "core/logging/logger.h"
#include "core/widgets/confirm_dialog.h"
#include "core/widgets/form_frame.h"
#include "core/widgets/info_bar.h"

#include <QLocale>

namespace online_list {

std::pair<QString, QString> offlineTexts(const QWidget* place, const OnlineCopy& copy)
{
    const S& s = S::of(place);
    const QString time = copy.savedAt ? l10n::copyTimeText(*copy.savedAt, l10n::localeAt(place)) : QString();
    // The second text is empty unless the copy is only the closest match; a copy without a saved
    // time gets the sentence with an empty time.
    return {s.online_offlineCopy(time), copy.approximate ? s.online_offlineCopyApprox() : QString()};
}

QPushButton* addButton(QWidget* parent) { return listAddButton(parent); }

void sayLostAnswerOnceRead(QWidget* page)
{
    auto* list = qobject_cast<ListShellBase*>(page);
    if (!list)
        return;
    // The connection is known only after connect() returns, yet the lambda has to cut it. The
    // shared holder is filled afterwards and read when the signal comes.
    auto once = std::make_shared<QMetaObject::Connection>();
    *once = QObject::connect(list, &ListShellBase::loaded, list, [list, once] {
        // Without this, each later read of the list would show the warning again.
        QObject::disconnect(*once);
        const S& s = S::of(list);
        showInfoBar(list, s.infoBar_warning(), list->error() ? s.online_lostAnswerNotReadAgain() : s.online_lostAnswer(),
                    InfoBarSeverity::warning);
    });
}

void openForm(QWidget* page, OnlineFormDialog* dialog, std::function<void()> reload)
{
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(true);
    QPointer<QWidget> self(page);
    // With the page as context, the connection ends with the page. The dialog is the sender, so
    // its plain pointer is valid while finished is being emitted.
    QObject::connect(dialog, &QDialog::finished, page, [self, reload, dialog](int result) {
        if (!self)
            return;
        // A cancelled form has neither result, so the list is left as it is.
        if (result == QDialog::Accepted) {
            logger().info(QStringLiteral("[OnlineList] %1 saved; reading the list again.").arg(dialog->objectName()));
            reload();
        } else if (result == OnlineFormDialog::kMaybeSaved) {
            // Read what the server holds instead of sending the record again.
            sayLostAnswerOnceRead(self);
            reload();
        }
    });
    // A create whose outcome is unknown keeps its form open: the list behind
    // shows the record if the server has it.
    QObject::connect(dialog, &OnlineFormDialog::maybeSaved, page, [self, reload] {
        if (self)
            reload();
    });
    // open() returns at once, so the results arrive only through the connections made above.
    dialog->open();
}

QString deleteKey(const QString& phrase, const QString& row)
{
    // For example, phrase "Leave Types" and row "7" give "delete Leave Types 7". The same row must
    // give the same key again, or the next press would not find the delete noted as unknown.
    return QStringLiteral("delete %1 %2").arg(phrase, row);
}

QCoro::Task<void> nothingToDo()
{
    co_return;
}

QCoro::Task<void> confirmAndDelete(QWidget* page, OnlineDeleteTexts texts, std::function<QCoro::Task<void>()> remove,
                                   std::function<void()> reload, DeleteLookUp lookUp)
{
    QPointer<QWidget> self(page);
    const S& s = S::of(page);
    const bool confirmed = co_await showConfirmDialog(page, texts.title, texts.question,
                                                      texts.confirm.isEmpty() ? s.common_delete() : texts.confirm, true,
                                                      s.common_cancel());
    if (!self || !confirmed)
        co_return;
    std::optional<QString> failure;
    bool unknown = false;
    try {
        // Both parts are needed for a look-up; the default DeleteLookUp has neither, and remove()
        // is then simply awaited. A delete has no body, so the key is passed in its place too.
        if (lookUp.container && lookUp.gone) {
            QCoro::Task<OnlineWriteOutcome> running =
                online_write::run(*lookUp.container, lookUp.key, QJsonValue(lookUp.key), std::move(remove),
                                  std::move(lookUp.gone));
            unknown = !(co_await running).done();
        } else {
            co_await remove();
        }
    } catch (const OnlineLookUpError& e) {
        failure = s.online_lookUpFailed(e.message());
    } catch (const std::exception& e) {
        failure = onlineFailureText(e, page);
    }
    if (!self)
        co_return;
    // Returns before the success bar, so a delete with an unknown outcome is never reported as
    // done.
    if (unknown) {
        // It may have gone: the list read again shows, and the next press looks first.
        showInfoBar(self, s.infoBar_warning(), s.online_maybeDeletedLookFirst(), InfoBarSeverity::warning);
        reload();
        co_return;
    }
    // The list is not read again after a failure.
    if (failure) {
        showInfoBar(self, s.common_error(), texts.failure ? texts.failure(*failure) : *failure, InfoBarSeverity::error);
        co_return;
    }
    showInfoBar(self, s.common_success(), texts.success, InfoBarSeverity::success);
    reload();
}

QWidget* filterInput(ProviderContainer& container, const OnlineFilter& filter, QWidget* parent, TaskScope& calls,
                     std::function<void()> changed)
{
    if (filter.kind == OnlineFilter::Kind::dateRange) {
        auto* box = new DateRangeFilterBox(filter.datePreset, parent);
        QObject::connect(box, &DateRangeFilterBox::rangeChanged, parent, [changed] { changed(); });
        return box;
    }
    auto* box = new QComboBox(parent);
    box->setMinimumWidth(180);
    // The empty QVariant becomes a null JSON value in filterValues(), which stands for no filter.
    box->addItem(l10n::tr(parent, QStringLiteral("All")), QVariant());
    const S& s = S::of(parent);
    for (const OnlineChoice& c : filter.choices)
        box->addItem(c.label ? (s.*c.label)() : c.value.toVariant().toString(), c.value.toVariant());
    if (filter.load) {
        QPointer<QComboBox> guard(box);
        // The lambda captures nothing on purpose: it is a temporary, gone while its coroutine may
        // still be waiting. Parameters are copied into the coroutine's frame and last as long as
        // it does.
        calls.start([](QPointer<QComboBox> box, OnlineChoiceLoader load, ProviderContainer* c) -> QCoro::Task<void> {
            OnlineChoiceItems items;
            try {
                items = co_await load(*c);
            } catch (const std::exception& e) {
                // items stays empty, so the box keeps "All" and its declared choices.
                logger().warning(QStringLiteral("[OnlineList] A filter's choices could not be read: ")
                                 + QString::fromUtf8(e.what()));
            }
            if (!box)
                co_return;
            // Keeps the late filling of the box from running changed and so reading the list
            // again.
            const QSignalBlocker block(box);
            for (const auto& [value, text] : items)
                box->addItem(text, value.toVariant());
        }(guard, filter.load, &container));
    }
    // Connected after the first items are in: adding one to an empty box moves its index from -1
    // to 0, which would run changed while the list is still being built.
    QObject::connect(box, &QComboBox::currentIndexChanged, parent, [changed] { changed(); });
    return box;
}

void filterValues(const OnlineFilter& filter, QWidget* input, OnlineFilterValues& into)
{
    if (filter.kind == OnlineFilter::Kind::dateRange) {
        const auto* box = static_cast<DateRangeFilterBox*>(input);
        // Without a range both keys are still written, as null.
        const std::optional<date_range_preset::Range> range = box->range();
        // The range's end is exclusive: the last day is the one before it.
        into.insert(QStringLiteral("start_date"), range ? online_query::date(range->from.date()) : QJsonValue());
        // A range from 1 March 00:00 to 1 April 00:00 ends a millisecond earlier, on 31 March, so
        // end_date is 31 March.
        into.insert(QStringLiteral("end_date"), range ? online_query::date(range->to.addMSecs(-1).date()) : QJsonValue());
        return;
    }
    const auto* box = static_cast<QComboBox*>(input);
    into.insert(filter.key, QJsonValue::fromVariant(box->currentData()));
}

} // namespace online_list
