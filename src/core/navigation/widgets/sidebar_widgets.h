#pragma once

#include <QFrame>
#include <QList>
#include <QPixmap>
#include <QString>

#include <functional>
#include <utility>

class QCompleter;
class QLabel;
class QLineEdit;
class QStandardItemModel;
class QToolButton;
class ElidedLabel;
class ProgressRing;

namespace sidebar {
// The program's brand colour and the point-of-sale red (also the bar of the
// pane's selected entry).
inline constexpr QRgb kBrand = 0xFF5A49B8;
inline constexpr QRgb kPosRed = 0xFFC41E2E;
// The maker's mark: a brand-coloured disc with the initial, drawn at `size` pixels.
QPixmap brandMark(int size);
} // namespace sidebar

// The look of the navigation pane's entries (a style sheet for the pane).
QString sidebarPaneTheme(bool dark = false);

// The maker's logo on a rounded card across the pane's width, in the
// colours of the theme.
class SidebarLogoHeader : public QFrame
{
    Q_OBJECT
public:
    explicit SidebarLogoHeader(QWidget* parent = nullptr);
    void setDark(bool dark);
    bool isDark() const { return dark_; }

private:
    bool dark_ = false;
};

// Jumps to any pane entry by name: suggests the entries whose label contains
// the typed text (trimmed, any letter case; all of them for an empty text),
// in their order, and calls the choice action with the chosen entry's index.
class SidebarSearchBox : public QFrame
{
    Q_OBJECT
public:
    using Entries = QList<std::pair<int, QString>>;
    static constexpr int kMaxPopupHeight = 380;

    explicit SidebarSearchBox(QWidget* parent = nullptr);

    void setEntries(Entries entries);
    const Entries& entries() const { return entries_; }
    void setOnChoose(std::function<void(int)> choose) { choose_ = std::move(choose); }
    void setPlaceholder(const QString& text);

    static Entries suggestions(const Entries& entries, const QString& typed);
    // Chooses the entry with this index as if picked from the list.
    void choose(int index);

    QLineEdit* edit() const { return edit_; }
    QCompleter* completer() const { return completer_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void suggest(const QString& typed);

    Entries entries_;
    std::function<void(int)> choose_;
    QLineEdit* edit_ = nullptr;
    QCompleter* completer_ = nullptr;
    QStandardItemModel* model_ = nullptr;
};

// The signed-in user at the foot of the open pane: the maker's mark, the
// display name and a subtitle, a "more" button for the user menu and a
// log-out button. Takes no room while nobody is signed in.
class SidebarUserCard : public QFrame
{
    Q_OBJECT
public:
    explicit SidebarUserCard(QWidget* parent = nullptr);

    void setUser(bool signedIn, const QString& displayName);
    void setSubtitle(const QString& subtitle);
    void setLogoutTooltip(const QString& text);
    // While true the log-out button shows a ring and cannot be pressed.
    void setLoggingOut(bool loggingOut);
    // The card's colours follow the theme.
    void setDark(bool dark);
    bool isDark() const { return dark_; }

    bool signedIn() const { return signedIn_; }
    bool loggingOut() const { return loggingOut_; }
    QString displayName() const;
    QString subtitle() const;
    QToolButton* moreButton() const { return more_; }
    QToolButton* logoutButton() const { return logout_; }

Q_SIGNALS:
    void moreRequested(QWidget* anchor);
    void logoutRequested();

private:
    bool signedIn_ = false;
    bool loggingOut_ = false;
    bool dark_ = false;
    ElidedLabel* name_ = nullptr;
    ElidedLabel* subtitle_ = nullptr;
    QToolButton* more_ = nullptr;
    QToolButton* logout_ = nullptr;
    ProgressRing* ring_ = nullptr;
};
