#pragma once

#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "features/products/providers/variation_template_provider.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

// The variation templates of this computer and their values: counted,
// searched, added and removed. Nothing here reaches the server; the product
// form's list of templates follows every change.
class VariationTemplatesScreenDesktop : public QWidget
{
    Q_OBJECT
public:
    explicit VariationTemplatesScreenDesktop(ProviderContainer& container, QWidget* parent = nullptr);

    // "loading", "error", "empty", "noResults", "list".
    QString stateName() const;
    QLineEdit* nameBox() const { return name_; }
    QPushButton* addButton() const { return add_; }
    QLineEdit* searchBox() const { return search_; }
    QLabel* templateCount() const { return templates_; }
    QLabel* valueCount() const { return values_; }
    QPushButton* backButton() const { return back_; }
    // The display names of the cards on show, in order.
    QStringList shownTemplates() const;
    // The value box, Add button, delete button and value chips of a shown template.
    QLineEdit* valueBox(qint64 templateId) const;
    QPushButton* addValueButton(qint64 templateId) const;
    QPushButton* deleteButton(qint64 templateId) const;
    QPushButton* removeValueButton(qint64 valueId) const;

    QCoro::Task<void> addTemplate();
    QCoro::Task<void> addValue(qint64 templateId);
    QCoro::Task<void> removeValue(qint64 valueId);
    QCoro::Task<void> removeTemplate(qint64 templateId);

    // The templates a search keeps: by display name or any value, case ignored.
    static QList<TemplateWithValues> filterTemplates(const QList<TemplateWithValues>& all, const QString& search);

Q_SIGNALS:
    // A write finished (its list or bar is on show).
    void written();
    void closed();

private:
    void render();
    QWidget* card(const TemplateWithValues& t, QWidget* parent);

    ProviderContainer& container_;
    bool adding_ = false;
    QPushButton* back_ = nullptr;
    QWidget* stats_ = nullptr;
    QLabel* templates_ = nullptr;
    QLabel* values_ = nullptr;
    QLineEdit* search_ = nullptr;
    QLineEdit* name_ = nullptr;
    QPushButton* add_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    QLabel* errorText_ = nullptr;
    QWidget* listArea_ = nullptr;
    QVBoxLayout* list_ = nullptr;
    QHash<qint64, QPointer<QLineEdit>> valueBoxes_;
    QHash<qint64, QPointer<QPushButton>> addValueButtons_;
    QHash<qint64, QPointer<QPushButton>> deleteButtons_;
    QHash<qint64, QPointer<QPushButton>> removeValueButtons_;
    QStringList shown_;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
