#pragma once

#include "core/providers/task_scope.h"
#include "core/widgets/confirm_dialog.h"
#include "core/printing/models/pdf_page_type.h"

#include <QByteArray>
#include <QFrame>
#include <QPointer>
#include <QWidget>

#include <QList>

#include <array>
#include <atomic>
#include <memory>

class ErrorDisplayWidget;
class PdfDocumentView;
class ProviderContainer;
class QFutureWatcherBase;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace invoice_designer {
class ControlsPanel;
}

// The live preview card of the designer: a waiting ring, an error, the PDF,
// or "Could not generate preview". While a newer document is drawn the one
// on screen stays, under a small ring. Without the PDF module the document
// state says so in place of the pages; print and save stay.
class DesignerPreview : public QFrame
{
    Q_OBJECT
public:
    enum class State { Waiting, Failed, Document, Empty };
    explicit DesignerPreview(QWidget* parent = nullptr);
    ~DesignerPreview() override;

    void showRendering();
    void showFailure(const QString& message);
    void showDocument(const QByteArray& pdf, PdfPageType pageType);

    State state() const { return state_; }
    bool isRendering() const;
    const QByteArray& pdf() const { return pdf_; }
    QString errorText() const;
    // The viewer; nullptr without the PDF module.
    PdfDocumentView* view() const { return view_; }
    // The message in place of the pages when the document cannot be shown.
    QString noticeText() const;
    QPushButton* printButton() const { return print_; }
    QPushButton* saveButton() const { return save_; }
    void retranslate();

private:
    void setState(State state);

    State state_ = State::Waiting;
    QByteArray pdf_;
    QStackedWidget* pages_ = nullptr;
    QLabel* waitingText_ = nullptr;
    QWidget* errorPage_ = nullptr;
    ErrorDisplayWidget* error_ = nullptr;
    QLabel* emptyText_ = nullptr;
    PdfDocumentView* view_ = nullptr;
    QLabel* missingViewer_ = nullptr;
    QWidget* busy_ = nullptr;
    QLabel* busyText_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* save_ = nullptr;
};

// The invoice template designer: the template of one page type at a time in
// the controls panel, and beside it a live PDF preview of a sample receipt
// drawn with the stored templates. Everything is local, so it works with or
// without a connection.
class InvoiceTemplateScreen : public QWidget
{
    Q_OBJECT
public:
    explicit InvoiceTemplateScreen(ProviderContainer& container, QWidget* parent = nullptr);
    ~InvoiceTemplateScreen() override;

    PdfPageType previewPageType() const { return pageType_; }
    void setPreviewPageType(PdfPageType type);

    invoice_designer::ControlsPanel* controlsPanel() const { return panel_; }
    QPushButton* pageTypeButton(PdfPageType type) const;
    QPushButton* resetButton() const { return reset_; }
    ConfirmDialog* resetDialog() const { return resetDialog_; }
    DesignerPreview* preview() const { return preview_; }
    // Renders started so far, and the one whose result is on screen.
    quint64 renderCount() const { return generation_; }
    quint64 shownRender() const { return shownGeneration_; }
    // Whether the screen has stopped drawing previews (closing, or the application quitting).
    bool isClosing() const { return closing_; }
    // Renders still drawing on a worker thread.
    int runningRenders() const { return int(renders_.size()); }

protected:
    void changeEvent(QEvent* event) override;

private:
    void onSettingsChanged();
    void showPanel();
    void generatePreview();
    // Asks every running render to stop; with `wait`, until their workers are done.
    void stopRenders(bool wait);
    void showResetConfirmation();
    void retranslate();
    void applyLook();
    bool styling_ = false;

    ProviderContainer& container_;
    PdfPageType pageType_ = PdfPageType::a4;
    QString templateId_;
    bool loaded_ = false;

    QLabel* titleIcon_ = nullptr;
    QLabel* title_ = nullptr;
    QPushButton* reset_ = nullptr;
    QWidget* panelHost_ = nullptr;
    QWidget* loading_ = nullptr;
    invoice_designer::ControlsPanel* panel_ = nullptr;
    QLabel* previewTypeLabel_ = nullptr;
    std::array<QPushButton*, 2> pageButtons_{};
    DesignerPreview* preview_ = nullptr;
    QPointer<ConfirmDialog> resetDialog_;
    quint64 generation_ = 0;
    quint64 shownGeneration_ = 0;
    struct Render {
        QFutureWatcherBase* watcher;
        std::shared_ptr<std::atomic_bool> stop;
    };
    QList<Render> renders_;
    bool closing_ = false;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
