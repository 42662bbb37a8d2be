#pragma once

// What the report screens share: the page title, the body that shows a
// report's loading, failure, empty and content states with the offline-copy
// notice, cards, amount colours and the location choice.

#include "core/online_resource/online_service.h"
#include "features/business_locations/models/business_location.h"

#include <QColor>
#include "core/providers/async_value.h"

#include <QFrame>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class CustomDatePicker;
class ProviderContainer;
class QComboBox;
class QLabel;
class QStackedLayout;
class QVBoxLayout;

namespace report_ui {

inline const QColor kGreen{0x10, 0xB9, 0x81};
inline const QColor kRed{0xEF, 0x44, 0x44};
inline const QColor kPurple{0x8B, 0x5C, 0xF6};
inline const QColor kGrey{0x6B, 0x72, 0x80};
inline const QColor kBlue{0x3B, 0x82, 0xF6};

bool isDark(const QWidget* w);

// The colour of an amount: green above 0, red below 0 or when not a number,
// none (the normal text colour) for an absent or zero amount.
std::optional<QColor> amountColour(std::optional<double> amount);

// The trend of an amount: 1 up, -1 down, 0 neutral (0 or not a number).
int trendOf(double amount);

// An icon in a tinted square, then the title.
QWidget* pageTitle(QWidget* parent, char16_t materialGlyph, const QString& title, QLabel** titleLabel = nullptr);

// A rounded card in the theme's card colour.
QFrame* card(QWidget* parent, const QString& objectName = QStringLiteral("reportCard"));

// The caption above a date picker, in the language of now.
void setCaption(CustomDatePicker* picker, const QString& caption);

// Fills a location choice: `allText` first (no location), then each location
// by name (`unnamed` for one without). Selects `selected`; signals blocked.
void fillLocations(QComboBox* box, const QString& allText, const QList<BusinessLocation>& locations,
                   std::optional<int> selected, const QString& unnamed);

// Calls `again` each time `screen` is shown after having been hidden: the
// pane keeps a screen once it is made, and a report seen again reads the
// server again instead of showing the figures of its first visit. A window
// minimised and restored does not count.
void fetchOnReturn(QWidget* screen, std::function<void()> again);

class ReportBody;
// Calls `again` when the connection comes back while `body` shows an offline
// copy or a failure: the live figures take their place without a press of
// Refresh.
void fetchWhenBackOnline(ProviderContainer& container, QWidget* screen, const ReportBody* body, std::function<void()> again);

// The body of a report: one of loading, error, empty and content, with the
// offline-copy notice above the content when the answer came from the cache.
class ReportBody : public QWidget
{
    Q_OBJECT
public:
    explicit ReportBody(QWidget* parent = nullptr);

    void showLoading(const QString& text);
    void showError(const QString& title, const QString& message, std::function<void()> retry);
    void showEmpty(const QString& message);
    // Shows a value still loading, or its failure with `retry` (run while
    // `owner` lives); false when the value is there to be shown.
    template <class T>
    bool showPending(const AsyncValue<T>& value, QObject* owner, const QString& loadingText, const QString& errorTitle,
                     std::function<void()> retry)
    {
        if (value.isLoading()) {
            showLoading(loadingText);
            return true;
        }
        if (value.hasError()) {
            QPointer<QObject> alive(owner);
            showError(errorTitle, value.error(), [alive, retry] {
                if (alive && retry)
                    retry();
            });
            return true;
        }
        return false;
    }

    // Takes `content` over; the previous content goes, unless it is the
    // content kept (see keepContent).
    void showContent(QWidget* content, const OnlineCopy& copy);
    // A content the body owns and keeps while it shows loading, an error or
    // an empty page, shown again by showContent: a screen that fills one
    // table page after page builds and polishes it once.
    void keepContent(QWidget* content);

    // Draws the content again when the theme changes.
    void setRebuild(std::function<void()> rebuild) { rebuild_ = std::move(rebuild); }

    // "loading", "error", "empty" or "content".
    QString stateName() const { return state_; }
    // The content on show came from the offline copy.
    bool showsCopy() const { return showsCopy_; }
    QWidget* current() const { return current_; }
    QLabel* offlineNotice() const { return notice_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void replace(QWidget* w, const QString& state);

    QVBoxLayout* layout_ = nullptr;
    QLabel* notice_ = nullptr;
    QWidget* current_ = nullptr;
    QWidget* loading_ = nullptr;
    QLabel* loadingText_ = nullptr;
    QWidget* kept_ = nullptr;
    QString state_;
    bool showsCopy_ = false;
    std::function<void()> rebuild_;
};

} // namespace report_ui
