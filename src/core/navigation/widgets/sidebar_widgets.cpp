#include "core/widgets/clear_button.h"

#include "generated/l10n/s.h"
#include "core/navigation/widgets/sidebar_widgets.h"

#include "generated/phrases.h"
#include "core/theme/app_fonts.h"
#include "core/theme/glyphs.h"
#include "core/widgets/bidi_text.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/progress_ring.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kSidebarIndexRole = Qt::UserRole + 1;
}

QPixmap sidebar::brandMark(int size)
{
    const qreal ratio = 2.0;
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromRgba(kBrand));
    p.drawEllipse(QRectF(0, 0, size, size));
    QFont font = AppFonts::font(AppFonts::TextStyle::BodyStrong);
    font.setPixelSize(qMax(8, size / 2));
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, QStringLiteral("M"));
    return pixmap;
}

// The selected entry's bar is not part of the sheet: a border of "::item" is
// drawn at its left whatever the reading direction, and an indented entry's
// item starts after the indentation, so the tree paints the bar itself at the
// row's edge on the reading side (NavigationPaneView).
QString sidebarPaneTheme(bool dark)
{
    if (dark) {
        return QStringLiteral(
            "QTreeWidget#navigationTree { background: transparent; border: none; outline: 0; show-decoration-selected: 1; }"
            "QTreeWidget#navigationTree::item { padding: 6px 7px; }"
            "QTreeWidget#navigationTree::item:hover { background: rgba(255,255,255,0.06); }"
            "QTreeWidget#navigationTree::item:selected { background: rgba(90,73,184,0.35); color: #FFFFFF; }");
    }
    return QStringLiteral(
        "#navigationPane { background: #FFFFFF; }"
        "QTreeWidget#navigationTree { background: #FFFFFF; border: none; outline: 0; color: #374151;"
        " show-decoration-selected: 1; }"
        "QTreeWidget#navigationTree::item { padding: 6px 7px; }"
        "QTreeWidget#navigationTree::item:hover { background: #DCE7FB; }"
        "QTreeWidget#navigationTree::item:pressed { background: #C9DAF8; }"
        "QTreeWidget#navigationTree::item:selected { background: #DCE7FB; color: #5A49B8; font-weight: bold; }"
        "QLabel[role=\"paneSection\"] { color: #6B7280; font-weight: bold; letter-spacing: 0.5px; }");
}

// ---- SidebarLogoHeader ------------------------------------------------------

SidebarLogoHeader::SidebarLogoHeader(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("sidebarLogoHeader"));
    setDark(false);
    setFixedHeight(66);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(8);
    auto* mark = new QLabel(this);
    mark->setPixmap(sidebar::brandMark(40));
    auto* name = new QLabel(QStringLiteral("Morquent"), this);
    QFont font = AppFonts::font(AppFonts::TextStyle::Title);
    font.setBold(true);
    name->setFont(font);
    row->addStretch();
    row->addWidget(mark);
    row->addWidget(name);
    row->addStretch();
}

void SidebarLogoHeader::setDark(bool dark)
{
    dark_ = dark;
    setStyleSheet(dark ? QStringLiteral("#sidebarLogoHeader { background: #2B2B2B; border: 1px solid #3F3F46;"
                                        " border-radius: 10px; }"
                                        "#sidebarLogoHeader QLabel { color: #C4B5FD; background: transparent; }")
                       : QStringLiteral("#sidebarLogoHeader { background: #FFFFFF; border: 1px solid #E5E7EB;"
                                        " border-radius: 10px; }"
                                        "#sidebarLogoHeader QLabel { color: #5A49B8; background: transparent; }"));
}

// ---- SidebarSearchBox -------------------------------------------------------

SidebarSearchBox::SidebarSearchBox(QWidget* parent)
    : QFrame(parent), edit_(new QLineEdit(this)), completer_(new QCompleter(this)), model_(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("sidebarSearchBox"));
    setStyleSheet(QStringLiteral("#sidebarSearchBox QLineEdit { border: 1px solid #D1D5DB; border-radius: 6px;"
                                 " padding: 4px 6px; }"
                                 "#sidebarSearchBox QLineEdit:focus { border: 1px solid #5A49B8; }"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    edit_->setObjectName(QStringLiteral("sidebarSearchEdit"));
    bidi::setPlaceholder(edit_, l10n::tr(this, QStringLiteral("Search menu...")));
    edit_->addAction(glyphs::icon(u'\uE721', QColor(0x6B, 0x72, 0x80), 16), QLineEdit::LeadingPosition);
    edit_->setClearButtonEnabled(true);
    layout->addWidget(edit_);

    completer_->setModel(model_);
    completer_->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer_->setCaseSensitivity(Qt::CaseInsensitive);
    completer_->setWidget(edit_);
    completer_->popup()->setMaximumHeight(kMaxPopupHeight);
    clear_button::reachThroughCompleter(edit_, completer_);
    connect(edit_, &QLineEdit::textEdited, this, &SidebarSearchBox::suggest);
    connect(completer_, qOverload<const QModelIndex&>(&QCompleter::activated), this, [this](const QModelIndex& index) {
        const QVariant value = index.data(kSidebarIndexRole);
        if (value.isValid())
            choose(value.toInt());
    });
    edit_->installEventFilter(this);
}

void SidebarSearchBox::setEntries(Entries entries) { entries_ = std::move(entries); }

void SidebarSearchBox::setPlaceholder(const QString& text) { bidi::setPlaceholder(edit_, text); }

SidebarSearchBox::Entries SidebarSearchBox::suggestions(const Entries& entries, const QString& typed)
{
    const QString needle = typed.trimmed().toLower();
    if (needle.isEmpty())
        return entries;
    Entries out;
    for (const auto& e : entries) {
        if (e.second.toLower().contains(needle))
            out.append(e);
    }
    return out;
}

void SidebarSearchBox::suggest(const QString& typed)
{
    model_->clear();
    for (const auto& [index, label] : suggestions(entries_, typed)) {
        auto* item = new QStandardItem(label);
        item->setData(index, kSidebarIndexRole);
        item->setEditable(false);
        model_->appendRow(item);
    }
    if (model_->rowCount() > 0)
        completer_->complete();
    else
        completer_->popup()->hide();
}

void SidebarSearchBox::choose(int index)
{
    if (choose_)
        choose_(index);
    // The typed text has done its job; the focus goes back to the window.
    QMetaObject::invokeMethod(this, [this] {
        edit_->clear();
        edit_->clearFocus();
    }, Qt::QueuedConnection);
}

bool SidebarSearchBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edit_ && event->type() == QEvent::MouseButtonPress && edit_->text().trimmed().isEmpty())
        suggest(edit_->text());
    return QFrame::eventFilter(watched, event);
}

// ---- SidebarUserCard --------------------------------------------------------

SidebarUserCard::SidebarUserCard(QWidget* parent)
    : QFrame(parent), name_(new ElidedLabel(QString(), this)), subtitle_(new ElidedLabel(QString(), this)),
      more_(new QToolButton(this)), logout_(new QToolButton(this)), ring_(new ProgressRing(this, 16))
{
    setObjectName(QStringLiteral("sidebarUserCard"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 8, 8, 8);
    row->setSpacing(8);

    auto* mark = new QLabel(this);
    mark->setFixedSize(36, 36);
    mark->setAlignment(Qt::AlignCenter);
    mark->setObjectName(QStringLiteral("userCardMark"));
    mark->setPixmap(sidebar::brandMark(26));
    row->addWidget(mark);

    auto* text = new QVBoxLayout();
    text->setSpacing(0);
    name_->setObjectName(QStringLiteral("userCardName"));
    name_->setMaxLines(1);
    subtitle_->setObjectName(QStringLiteral("userCardSubtitle"));
    subtitle_->setMaxLines(1);
    text->addWidget(name_);
    text->addWidget(subtitle_);
    row->addLayout(text, 1);

    more_->setObjectName(QStringLiteral("userCardMore"));
    logout_->setObjectName(QStringLiteral("userCardLogout"));
    logout_->setToolTip(S::of(this).appBar_logout());
    ring_->hide();
    row->addWidget(more_);
    row->addWidget(logout_);
    row->addWidget(ring_);

    connect(more_, &QToolButton::clicked, this, [this] { Q_EMIT moreRequested(more_); });
    connect(logout_, &QToolButton::clicked, this, [this] {
        if (!loggingOut_)
            Q_EMIT logoutRequested();
    });
    setDark(false);
    setUser(false, QString());
}

void SidebarUserCard::setDark(bool dark)
{
    dark_ = dark;
    setStyleSheet(dark ? QStringLiteral("#sidebarUserCard { background: #2B2B2B; border-radius: 10px; }"
                                        "#sidebarUserCard QToolButton { border: none; background: transparent; }"
                                        "#sidebarUserCard QToolButton:hover { background: #3F3F46; border-radius: 6px; }"
                                        "#userCardMark { background: #3F3F46; border-radius: 18px; }"
                                        "#userCardName { color: #C4B5FD; font-weight: bold; background: transparent; }"
                                        "#userCardSubtitle { color: #9CA3AF; background: transparent; }")
                       : QStringLiteral("#sidebarUserCard { background: #F3F4F6; border-radius: 10px; }"
                                        "#sidebarUserCard QToolButton { border: none; background: transparent; }"
                                        "#sidebarUserCard QToolButton:hover { background: #E5E7EB; border-radius: 6px; }"
                                        "#userCardMark { background: #FFFFFF; border-radius: 18px; }"
                                        "#userCardName { color: #5A49B8; font-weight: bold; background: transparent; }"
                                        "#userCardSubtitle { color: #6B7280; background: transparent; }"));
    more_->setIcon(glyphs::icon(u'\uE77B', dark ? QColor(0xE5, 0xE7, 0xEB) : QColor(0x37, 0x41, 0x51), 18));
    logout_->setIcon(glyphs::icon(u'\uF3B1', dark ? QColor(0xF8, 0x71, 0x71) : QColor(0x99, 0x1B, 0x1B), 18));
}

void SidebarUserCard::setUser(bool signedIn, const QString& displayName)
{
    signedIn_ = signedIn;
    name_->setText(displayName);
    setVisible(signedIn);
}

void SidebarUserCard::setSubtitle(const QString& subtitle) { subtitle_->setText(subtitle); }

void SidebarUserCard::setLogoutTooltip(const QString& text) { logout_->setToolTip(text); }

void SidebarUserCard::setLoggingOut(bool loggingOut)
{
    loggingOut_ = loggingOut;
    logout_->setVisible(!loggingOut);
    logout_->setEnabled(!loggingOut);
    ring_->setVisible(loggingOut);
}

QString SidebarUserCard::displayName() const { return name_->text(); }
QString SidebarUserCard::subtitle() const { return subtitle_->text(); }

#include "moc_sidebar_widgets.cpp"
