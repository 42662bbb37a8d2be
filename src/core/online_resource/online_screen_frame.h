#pragma once

// The frame of a server-only page that is not a list (a board, an editor, a
// record's details): the title with the header's commands, the bar of an
// answer from the offline read cache (the same as a list's), a closable
// error bar, and the body below. OnlineStateView shows one state of a read
// in the body: a progress ring for a first load, a centred message, or the
// content; a read that runs again keeps what is on show.

#include "core/online_resource/online_service.h"

#include <QStackedWidget>
#include <QWidget>

#include <functional>

class ProviderContainer;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QHBoxLayout;
class QToolButton;
class QFrame;

namespace online_keyboard {
// The on-screen keyboard opens while a text field of `form` has the focus, in
// touch mode or when forced, and closes when the focus leaves them.
void follow(QWidget* form, ProviderContainer& container);
} // namespace online_keyboard

class OnlineScreenFrame : public QWidget
{
public:
    explicit OnlineScreenFrame(QWidget* parent = nullptr);

    QLabel* titleLabel() const { return title_; }
    // A command at the end of the header.
    void addHeaderWidget(QWidget* widget);
    // A widget before the title (a back button).
    void addLeadingHeaderWidget(QWidget* widget);
    // A header button with the refresh glyph.
    QPushButton* addRefreshButton();
    QVBoxLayout* body() const { return body_; }

    // Shows when `copy` came from the offline read cache; hides the bar for a live answer.
    void showCopy(const OnlineCopy& copy);
    bool showsCopy() const;

    // The error bar above the body; closing it clears the text and calls `closed`.
    void showError(const QString& text);
    // The same with a Retry button in the bar that clears it and calls `retry`.
    void showError(const QString& text, std::function<void()> retry);
    QPushButton* errorRetryButton() const { return errorRetry_; }
    void clearError();
    QString errorText() const;
    QToolButton* errorCloseButton() const { return errorClose_; }
    void onErrorClosed(std::function<void()> closed) { errorClosed_ = std::move(closed); }

    // The page reads again (`read`) when the connection comes back while it
    // shows an offline copy, its error bar, or a failure of its own
    // (`failed`); `busy` says a read runs. The page calls readEnded() as it
    // shows each state of its read.
    void readAgainWhenConnectionReturns(ProviderContainer& container, std::function<bool()> busy,
                                        std::function<void()> read, std::function<bool()> failed = {});
    void readEnded();

private:
    QLabel* title_ = nullptr;
    QHBoxLayout* header_ = nullptr;
    QFrame* copyBar_ = nullptr;
    QLabel* copyTitle_ = nullptr;
    QLabel* copyDetail_ = nullptr;
    QFrame* errorBar_ = nullptr;
    QLabel* error_ = nullptr;
    QToolButton* errorClose_ = nullptr;
    QPushButton* errorRetry_ = nullptr;
    QVBoxLayout* body_ = nullptr;
    std::function<void()> errorClosed_;
    std::function<void()> retry_;
    class ReadAgainOnReturn* readAgain_ = nullptr;
};

class OnlineStateView : public QStackedWidget
{
public:
    OnlineStateView(QWidget* content, QWidget* parent = nullptr);
    void showLoading();
    void showMessage(const QString& text);
    void showContent();
    bool showsContent() const;
    QString message() const;

private:
    QWidget* ring_ = nullptr;
    QLabel* message_ = nullptr;
    QWidget* content_ = nullptr;
};
