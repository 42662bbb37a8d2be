#pragma once

#include <QByteArray>
#include <QWidget>

class PdfDocumentView;
class QLabel;
class QPushButton;
class QToolButton;

// A finished receipt or invoice PDF in the PDF module's viewer: the pages one
// below the other in their own sizes, with print and save ("share" on the
// desktop is a save dialog). Without the module a message stands in place of
// the pages; saving still works. Callers put it into a dialog of their own;
// its back button closes that dialog.
class ReceiptPreviewScreenDesktop : public QWidget
{
    Q_OBJECT
public:
    ReceiptPreviewScreenDesktop(QByteArray pdf, QString fileName, QWidget* parent = nullptr);
    ~ReceiptPreviewScreenDesktop() override;

    // The viewer (nullptr without the PDF module) and whether it shows the document.
    PdfDocumentView* view() const { return view_; }
    bool isDocumentShown() const { return shown_; }
    // The message in place of the pages, empty when they show.
    QString noticeText() const;
    QPushButton* printButton() const { return print_; }
    QPushButton* shareButton() const { return share_; }
    QToolButton* backButton() const { return back_; }
    const QString& fileName() const { return fileName_; }

    // Tests: the path the save dialog answers (empty: cancelled).
    void setSavePathForTests(std::optional<QString> path) { savePathForTests_ = std::move(path); }
    // The system print dialog with the job named after the file; false when
    // cancelled or failed (the failure is shown over the window).
    bool print();
    // Saves the bytes where the user chooses; the path, or empty when cancelled.
    QString share();
    // Where the save dialog starts: the documents folder and the file name
    // made safe (it may hold the server's invoice number).
    QString suggestedSavePath() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QByteArray pdf_;
    QString fileName_;
    PdfDocumentView* view_ = nullptr;
    bool shown_ = false;
    QLabel* notice_ = nullptr;
    QLabel* title_ = nullptr;
    QToolButton* back_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* share_ = nullptr;
    std::optional<QString> savePathForTests_;
};
