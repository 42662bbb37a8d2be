#pragma once

#include <QByteArray>
#include <QWidget>

class QBuffer;
class QLabel;
class QPdfDocument;
class QPdfView;
class QPushButton;
class QToolButton;

// A finished receipt or invoice PDF in Qt's PDF view: the pages one below
// the other in their own sizes, with print and save ("share" on the desktop
// is a save dialog). Callers put it into a dialog of their own; its back
// button closes that dialog.
class ReceiptPreviewScreenDesktop : public QWidget
{
    Q_OBJECT
public:
    ReceiptPreviewScreenDesktop(QByteArray pdf, QString fileName, QWidget* parent = nullptr);
    ~ReceiptPreviewScreenDesktop() override;

    QPdfDocument* document() const { return document_; }
    QPdfView* view() const { return view_; }
    QPushButton* printButton() const { return print_; }
    QPushButton* shareButton() const { return share_; }
    QToolButton* backButton() const { return back_; }
    const QString& fileName() const { return fileName_; }

    // Tests: the path the save dialog answers (empty: cancelled).
    void setSavePathForTests(std::optional<QString> path) { savePathForTests_ = std::move(path); }
    // The system print dialog with the job named after the file; false when cancelled.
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
    QBuffer* buffer_ = nullptr;
    QPdfDocument* document_ = nullptr;
    QPdfView* view_ = nullptr;
    QLabel* title_ = nullptr;
    QToolButton* back_ = nullptr;
    QPushButton* print_ = nullptr;
    QPushButton* share_ = nullptr;
    std::optional<QString> savePathForTests_;
};
