#pragma once

#include "core/online_resource/online_screen_frame.h"
#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "core/session/user.h"
#include "modules/essentials/sales_targets/sales_target.h"

#include <QPointer>

class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class ProgressRing;
class RangeRows;
class QFrame;
class QToolButton;

// A manager picks a user, sees how far the user's sales of this month have
// come against the user's ranges, and edits the ranges: rows of a start, an
// end and a commission, added, removed and saved together. The edits live
// here until saved; a save sends every row as it stands.
class SalesTargetScreen : public OnlineScreenFrame
{
public:
    explicit SalesTargetScreen(ProviderContainer& container, QWidget* parent = nullptr);

    // What the screen holds: the chosen user, the ranges being edited, the
    // saving flag and the error above the ranges.
    std::optional<User> selectedUser() const;
    QList<SalesTargetRange> ranges() const;
    bool saving() const;
    std::optional<QString> error() const;

    QComboBox* userBox() const { return users_; }
    RangeRows* rows() const { return rows_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* saveButton() const { return save_; }
    QWidget* achievementCard() const { return card_; }
    QLabel* achievementState() const { return achievementState_; }
    // The card's values in order (total, current, next, percent, commission).
    QList<QLabel*> achievementValues() const { return values_; }
    QLabel* noRanges() const { return noRanges_; }
    OnlineStateView* page() const { return page_; }

    void onUserSelected(std::optional<User> user);
    void addRangeRow();
    void removeRangeRow(int index);
    void updateRange(int index, SalesTargetRange range);
    QCoro::Task<void> saveTargets();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    void retranslate();
    void render();
    void renderUsers();
    void renderAchievement();
    void renderRanges();
    void followUser(std::optional<int> userId);

    ProviderContainer& container_;
    OnlineStateView* page_ = nullptr;
    QLabel* selectLabel_ = nullptr;
    QComboBox* users_ = nullptr;
    ProgressRing* usersRing_ = nullptr;
    QLabel* usersError_ = nullptr;
    QWidget* userPart_ = nullptr;
    QLabel* achievementTitle_ = nullptr;
    ProgressRing* achievementRing_ = nullptr;
    QLabel* achievementState_ = nullptr;
    QFrame* card_ = nullptr;
    QList<QLabel*> labels_;
    QList<QLabel*> values_;
    QLabel* editTitle_ = nullptr;
    QFrame* errorBar_ = nullptr;
    QLabel* errorText_ = nullptr;
    QToolButton* errorClose_ = nullptr;
    QLabel* headers_[3] = {};
    RangeRows* rows_ = nullptr;
    QLabel* noRanges_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* save_ = nullptr;
    ProgressRing* saveRing_ = nullptr;
    ProviderSubscription targets_;
    ProviderSubscription achievement_;
    QList<User> userList_;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
