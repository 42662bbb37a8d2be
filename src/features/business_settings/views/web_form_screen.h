#pragma once

#include "core/providers/task_scope.h"
#include "features/business_settings/models/web_form.h"

#include <QCoroTask>
#include <QMap>
#include <QWidget>

#include <functional>

class ProviderContainer;
class ProgressRing;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class FlowLayout;

// A settings form that the server describes: tabs of fields in a 12-column
// grid, searchable, sent back with "Update Settings". The last definition is
// kept on this computer, so the form also opens without a connection; a save
// that fails for want of a connection is queued and replayed by the sync.
// When the server gives no form (other than for want of a connection) and no
// stored copy exists, the fallback screen takes its place. The screen checks
// the right to the settings itself.
class WebFormScreen : public QWidget
{
    Q_OBJECT
public:
    using Fallback = std::function<QWidget*(ProviderContainer&, QWidget* parent)>;

    WebFormScreen(ProviderContainer& container, QString pageKey, QString title, Fallback fallback, QWidget* parent = nullptr);
    ~WebFormScreen() override;

    static bool mayAccess(const QJsonObject& profile);

    // "profileLoading", "profileError", "accessDenied", "loading", "error", "form" or "fallback".
    QString stateName() const;
    const WebFormModel& model() const { return model_; }
    bool isLoading() const { return loading_; }
    bool isSaving() const { return saving_; }
    bool offlineCopy() const { return offlineCopy_; }
    QLabel* offlineLabel() const { return offline_; }
    QLineEdit* searchBox() const { return search_; }
    QListWidget* tabList() const { return tabList_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* reloadButton() const { return reload_; }
    QWidget* fallbackScreen() const { return fallbackWidget_; }
    QString errorText() const { return error_; }
    // The widget of a field (by number), or null.
    QWidget* fieldWidget(int number) const { return fieldWidgets_.value(number); }
    // The editing control inside a field's widget.
    template <class T>
    T* control(int number) const
    {
        QWidget* w = fieldWidget(number);
        return w ? w->findChild<T*>(QStringLiteral("control")) : nullptr;
    }
    // The width a field takes in a fields area `width` wide.
    static int fieldWidth(int col, int width);

    // The open-file dialog of file fields; tests replace it.
    static inline std::function<QString(QWidget*)> filePicker;

    QCoro::Task<void> load();
    QCoro::Task<void> save();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void renderGate();
    void startOnce();
    void renderHeader();
    void showBody();
    void rebuildFields();
    void refreshShown();
    void layoutWidths();
    void refreshTabList();
    QWidget* makeField(const WebFormModel::Entry& entry, QWidget* parent);
    void refreshRadios(const QString& name);

    ProviderContainer& container_;
    QString pageKey_;
    QString title_;
    Fallback fallback_;
    WebFormModel model_;
    bool started_ = false;
    bool loading_ = true;
    bool saving_ = false;
    bool offlineCopy_ = false;
    QString copyReason_; // why the stored form is shown, when it is
    bool useFallback_ = false;
    QString error_;
    QString gateState_;

    QStackedWidget* root_ = nullptr;
    QWidget* gatePage_ = nullptr;
    QLabel* gateText_ = nullptr;
    ProgressRing* gateRing_ = nullptr;
    QWidget* formPage_ = nullptr;
    QLabel* titleLabel_ = nullptr;
    QLabel* offline_ = nullptr;
    QPushButton* reload_ = nullptr;
    QPushButton* save_ = nullptr;
    ProgressRing* saveRing_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QWidget* loadingPage_ = nullptr;
    QWidget* errorPage_ = nullptr;
    QLabel* errorLabel_ = nullptr;
    QWidget* fieldsPage_ = nullptr;
    QLineEdit* search_ = nullptr;
    QListWidget* tabList_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* fieldsArea_ = nullptr;
    FlowLayout* flow_ = nullptr;
    QWidget* fallbackWidget_ = nullptr;
    QMap<int, QWidget*> fieldWidgets_;
    QList<std::pair<int, QWidget*>> headingWidgets_; // (tab, widget)
    QList<std::pair<const WebFormModel::Entry*, QWidget*>> placed_;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
