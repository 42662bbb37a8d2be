#pragma once

#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "features/contacts/models/contact.h"

#include <QJsonObject>
#include <QWidget>

class InfoBar;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTimer;
class QToolButton;
class SuggestBox;

// Logs one call with a customer on the server: the contact (auto-suggest
// over the local customers and the server's leads of the typed name), the
// call type, and an optional subject,
// duration in minutes and description. Nothing is kept here; a call is
// logged only while the server can be reached, and only for a contact the
// server knows.
class CallLogScreen : public QWidget
{
    Q_OBJECT
public:
    explicit CallLogScreen(ProviderContainer& container, QWidget* parent = nullptr);

    // The entry the server is sent: minutes as seconds, empty texts as null.
    static QJsonObject entryOf(const Contact& contact, const QString& callType, const QString& subject,
                               std::optional<qint64> minutes, const QString& description, const QDateTime& at);
    // The duration box read as whole minutes; none when empty, unreadable or too long to count in seconds.
    static std::optional<qint64> minutesOf(const QString& text);

    SuggestBox* contactBox() const { return contact_; }
    QComboBox* typeBox() const { return type_; }
    QLineEdit* subjectBox() const { return subject_; }
    QLineEdit* durationBox() const { return duration_; }
    QPlainTextEdit* descriptionBox() const { return description_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* headerSaveButton() const { return headerSave_; }
    QString errorText() const;
    const std::optional<Contact>& chosenContact() const { return chosen_; }
    void chooseContact(const Contact& c);
    bool isSaving() const { return saving_; }
    // The leads last asked of the server for the typed name; and the ask
    // itself, which the box's typing starts 400 ms after the last key.
    const QList<Contact>& leads() const { return leads_; }
    QCoro::Task<void> loadLeads(QString name);

    QCoro::Task<void> saveLog();

Q_SIGNALS:
    void saveEnded(bool saved);
    void leadsLoaded();

private:
    // The box's suggestions from the stored customers and the leads; a
    // redraw also names the chosen contact in the box again.
    void fillContacts(bool redraw = true);
    void setError(const std::optional<QString>& error);
    void setSaving(bool saving);
    void retranslate();
    void render();

    ProviderContainer& container_;
    QList<Contact> contacts_;
    QList<Contact> leads_;
    QTimer* leadSearch_ = nullptr;
    int leadAsk_ = 0;
    std::optional<Contact> chosen_;
    std::optional<QString> error_;
    bool saving_ = false;
    QLabel* title_ = nullptr;
    QPushButton* headerSave_ = nullptr;
    QWidget* errorBar_ = nullptr;
    QLabel* errorTitle_ = nullptr;
    QLabel* errorMessage_ = nullptr;
    QToolButton* errorClose_ = nullptr;
    QLabel* contactLabel_ = nullptr;
    QLabel* typeLabel_ = nullptr;
    QLabel* subjectLabel_ = nullptr;
    QLabel* durationLabel_ = nullptr;
    QLabel* descriptionLabel_ = nullptr;
    QStackedWidget* contactStack_ = nullptr;
    QLabel* contactProblem_ = nullptr;
    SuggestBox* contact_ = nullptr;
    QComboBox* type_ = nullptr;
    QLineEdit* subject_ = nullptr;
    QLineEdit* duration_ = nullptr;
    QPlainTextEdit* description_ = nullptr;
    QPushButton* save_ = nullptr;
    QWidget* saveRing_ = nullptr;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};

class FeatureRegistry;
// The call log (pane "crm_calllogs").
void registerCallLogs(FeatureRegistry& features);
