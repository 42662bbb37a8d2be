/*
 * Supplies what the report screens share: colours and trends of amounts, title and card widgets,
 * the location box, and a body that shows one view at a time. ReportBody passes each change of
 * view through replace, which also records the state's name; theme redraws and the fetch after a
 * lost connection are decided by that name. Two helpers run a screen's fetch again, one when the
 * screen is shown after being hidden and one when the connection returns.
 */
#include "features/reports/views/report_widgets.h"

#include "core/connectivity/connectivity_service.h"
#include "core/online_resource/online_list_screen.h"
#include "core/widgets/font_scale.h"
#include "core/widgets/custom_date_picker.h"
#include "core/widgets/empty_state_widget.h"
#include "core/widgets/error_display_widget.h"
#include "core/widgets/progress_ring.h"
#include "core/widgets/widget_icons.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace report_ui {

// Lightness runs from 0 to 255, so a window colour in the lower half counts as dark.
bool isDark(const QWidget* w) { return w->palette().color(QPalette::Window).lightness() < 128; }

std::optional<QColor> amountColour(std::optional<double> amount)
{
    if (!amount || *amount == 0)
        return std::nullopt;
    // NaN is neither equal to zero nor below it, so without its own test it would fall through to
    // green.
    if (std::isnan(*amount) || *amount < 0)
        return kRed;
    return kGreen;
}

// Gives 1, 0 or -1, so -3.5 becomes -1. NaN counts as flat here, while amountColour shows it in
// red.
int trendOf(double amount)
{
    if (std::isnan(amount) || amount == 0)
        return 0;
    return amount > 0 ? 1 : -1;
}

QWidget* pageTitle(QWidget* parent, char16_t materialGlyph, const QString& title, QLabel** titleLabel)
{
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    const QColor accent = parent->palette().color(QPalette::Highlight);
    auto* tile = new QLabel(box);
    tile->setObjectName(QStringLiteral("reportTitleTile"));
    tile->setFixedSize(36, 36);
    tile->setAlignment(Qt::AlignCenter);
    tile->setPixmap(WidgetIcons::glyph(materialGlyph, QColor(Qt::white)).pixmap(20, 20));
    tile->setStyleSheet(QStringLiteral("QLabel#reportTitleTile { background: %1; border-radius: 8px; }").arg(accent.name()));
    auto* label = new QLabel(title, box);
    label->setObjectName(QStringLiteral("reportTitle"));
    QFont f = label->font();
    f = scaledFont(f, 1.5);
    f.setBold(true);
    label->setFont(f);
    row->addWidget(tile);
    row->addWidget(label);
    row->addStretch(1);
    // Callers that set or translate the title later ask for the label; the others may pass null.
    if (titleLabel)
        *titleLabel = label;
    return box;
}

QFrame* card(QWidget* parent, const QString& objectName)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(objectName);
    // The theme's card look, which follows a change of theme.
    frame->setProperty("card", true);
    return frame;
}

void setCaption(CustomDatePicker* picker, const QString& caption)
{
    if (auto* label = picker->findChild<QLabel*>(QStringLiteral("fieldLabel")))
        label->setText(caption);
}

void fillLocations(QComboBox* box, const QString& allText, const QList<BusinessLocation>& locations,
                   std::optional<int> selected, const QString& unnamed)
{
    // A refill is not a choice by the user: with signals on, clearing and filling would reach the
    // screen's handler and change its filter.
    const QSignalBlocker block(box);
    box->clear();
    // The first entry carries an invalid variant, which is how a reader of the box tells "all"
    // from a location's id.
    box->addItem(allText, QVariant());
    for (const BusinessLocation& l : locations)
        box->addItem(l.name.value_or(QString()).isEmpty() ? unnamed : *l.name, l.id);
    int index = 0;
    // An id that is not in the list leaves the index at 0, the entry for all locations.
    if (selected) {
        const int found = box->findData(*selected);
        if (found >= 0)
            index = found;
    }
    box->setCurrentIndex(index);
}

namespace {
// Watches a screen through an event filter and calls again_ when it is shown after having been
// hidden. The screen is its parent, so the two end together.
class ReportReturnWatch : public QObject
{
public:
    ReportReturnWatch(QWidget* screen, std::function<void()> again) : QObject(screen), again_(std::move(again))
    {
        screen->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Spontaneous events come from the window system, as when the window is minimised and
        // restored. The user has not left the screen then, so nothing is fetched.
        if (event->spontaneous())
            return QObject::eventFilter(watched, event);
        if (event->type() == QEvent::Hide) {
            left_ = true;
        } else if (event->type() == QEvent::Show && left_) {
            left_ = false;
            again_();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> again_;
    // False until the first hide, so the very first show does not repeat the fetch a screen makes
    // when it is built.
    bool left_ = false;
};
} // namespace

void fetchOnReturn(QWidget* screen, std::function<void()> again) { new ReportReturnWatch(screen, std::move(again)); }

void fetchWhenBackOnline(ProviderContainer& container, QWidget* screen, const ReportBody* body, std::function<void()> again)
{
    // The check may run after the body is gone; the pointer is null by then and the answer is no.
    // A report that came fresh from the server is not read again: only an offline copy or an error
    // is.
    QPointer<const ReportBody> shown(body);
    readAgainWhenConnectionReturns(
        container, screen,
        [shown] { return shown && (shown->showsCopy() || shown->stateName() == QLatin1String("error")); }, {},
        std::move(again));
}

ReportBody::ReportBody(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("reportBody"));
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(8);
    notice_ = new QLabel(this);
    notice_->setObjectName(QStringLiteral("offlineCopyNotice"));
    notice_->setWordWrap(true);
    // Amber over either theme, the text in the theme's own colour (a fixed
    // light strip glared in the dark theme).
    notice_->setStyleSheet(QStringLiteral("QLabel#offlineCopyNotice { background: rgba(255, 185, 0, 0.18); border: 1px solid "
                                          "rgba(255, 185, 0, 0.55); border-radius: 6px; padding: 6px 10px; }"));
    notice_->hide();
    layout_->addWidget(notice_);
}

void ReportBody::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Colours chosen for the theme (ranks, tiles) and arrows chosen for the
    // direction (the pager) are drawn again in the new ones.
    const bool redraw = event->type() == QEvent::PaletteChange || event->type() == QEvent::LayoutDirectionChange;
    // Only content is redrawn, and only after this event has been handled, since a rebuild
    // replaces child widgets that may still be receiving the same change. With this as its
    // context, the timer is dropped if the body is destroyed first.
    if (redraw && rebuild_ && state_ == QStringLiteral("content"))
        QTimer::singleShot(0, this, [this] {
            if (rebuild_)
                rebuild_();
        });
}

void ReportBody::replace(QWidget* w, const QString& state)
{
    state_ = state;
    // The same view again, such as a second load in a row, only updates the state's name; hiding
    // or deleting it here would take away the view just asked for.
    if (current_ == w)
        return;
    // The old view goes by deleteLater because the call may come from inside it, for instance from
    // the retry of an error view.
    if (current_) {
        current_->hide();
        // The loading view and a kept content come back; the rest go.
        if (current_ != loading_ && current_ != kept_)
            current_->deleteLater();
    }
    current_ = w;
    // A view that comes back is still in the layout and must not be added a second time.
    if (layout_->indexOf(w) < 0)
        layout_->addWidget(w, 1);
    w->show();
}

// Marks a content that replace only hides, so a screen can show the same widget again after a
// load. It stays hidden until showContent, and the body becomes its owner.
void ReportBody::keepContent(QWidget* content)
{
    kept_ = content;
    content->hide();
    if (content->parentWidget() != this)
        content->setParent(this);
}

void ReportBody::showLoading(const QString& text)
{
    notice_->hide();
    // One loading view, made at the first load: a refresh polishes nothing new.
    if (!loading_) {
        loading_ = new QWidget(this);
        auto* v = new QVBoxLayout(loading_);
        v->addStretch(1);
        v->addWidget(new ProgressRing(loading_, 32), 0, Qt::AlignHCenter);
        loadingText_ = new QLabel(loading_);
        loadingText_->setAlignment(Qt::AlignCenter);
        v->addWidget(loadingText_);
        v->addStretch(1);
        loading_->hide();
    }
    loadingText_->setText(text);
    loadingText_->setVisible(!text.isEmpty());
    replace(loading_, QStringLiteral("loading"));
}

void ReportBody::showError(const QString& title, const QString& message, std::function<void()> retry)
{
    notice_->hide();
    replace(new ErrorDisplayWidget(message, std::move(retry), title, this), QStringLiteral("error"));
}

void ReportBody::showEmpty(const QString& message)
{
    notice_->hide();
    replace(new EmptyStateWidget(message, WidgetIcons::glyph(glyphs::kInbox, palette().color(QPalette::Highlight)), nullptr, this),
            QStringLiteral("empty"));
}

void ReportBody::showContent(QWidget* content, const OnlineCopy& copy)
{
    // Remembered for fetchWhenBackOnline, which reads the report again when a copy was on show.
    showsCopy_ = copy.offline();
    if (copy.offline()) {
        const auto [title, detail] = online_list::offlineTexts(this, copy);
        notice_->setText(detail.isEmpty() ? title : title + QStringLiteral("\n") + detail);
        notice_->show();
    } else {
        notice_->hide();
    }
    // The body takes ownership of the content. A change of parent hides a widget, so it must come
    // before replace, which shows it.
    if (content->parentWidget() != this)
        content->setParent(this);
    replace(content, QStringLiteral("content"));
}

} // namespace report_ui

#include "moc_report_widgets.cpp"
