#pragma once

#include "core/providers/provider_container.h"
#include "core/providers/task_scope.h"
#include "features/barcodes/models/barcode.h"
#include "features/barcodes/providers/barcode_form.h"

#include <QCoroTask>
#include <QDialog>

#include <optional>

class CustomTextFormBox;
class FormFooter;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

// Adds a barcode label setting or edits one, on the server. Every number is
// checked here when Save is pressed; the dialog closes with Accepted after a
// save and keeps everything typed after a failure, which shows at its top.
class BarcodeFormScreenDesktop : public QDialog
{
    Q_OBJECT
public:
    BarcodeFormScreenDesktop(ProviderContainer& container, std::optional<Barcode> barcode, QWidget* parent = nullptr);
    ~BarcodeFormScreenDesktop() override;

    QCoro::Task<void> submitForm();
    bool isEditing() const { return barcode_.has_value(); }
    bool isSaving() const;
    // The failure of the last save on show at the top, if any.
    std::optional<QString> errorText() const;
    BarcodeFormValues values() const;

    CustomTextFormBox* nameBox() const { return name_; }
    CustomTextFormBox* descriptionBox() const { return description_; }
    CustomTextFormBox* widthBox() const { return width_; }
    CustomTextFormBox* heightBox() const { return height_; }
    CustomTextFormBox* paperWidthBox() const { return paperWidth_; }
    CustomTextFormBox* paperHeightBox() const { return paperHeight_; }
    CustomTextFormBox* topMarginBox() const { return topMargin_; }
    CustomTextFormBox* leftMarginBox() const { return leftMargin_; }
    CustomTextFormBox* rowDistanceBox() const { return rowDistance_; }
    CustomTextFormBox* colDistanceBox() const { return colDistance_; }
    CustomTextFormBox* stickersInOneRowBox() const { return stickersInOneRow_; }
    CustomTextFormBox* stickersInOneSheetBox() const { return stickersInOneSheet_; }
    QCheckBox* continuousBox() const { return continuous_; }
    QCheckBox* defaultBox() const { return default_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }
    QFrame* errorBar() const { return errorBar_; }
    QPushButton* errorCloseButton() const { return errorClose_; }

private:
    CustomTextFormBox* numberBox(const QString& label, BarcodeForm::Rule rule, const QString& placeholder,
                                 bool optionalWhenContinuous = false);
    void showFeed();
    void showSaving(bool on);
    void showError(const std::optional<QString>& text);

    ProviderContainer& container_;
    std::optional<Barcode> barcode_;
    BarcodeForm* form_ = nullptr;
    QFrame* errorBar_ = nullptr;
    QLabel* errorMessage_ = nullptr;
    QPushButton* errorClose_ = nullptr;
    CustomTextFormBox* name_ = nullptr;
    CustomTextFormBox* description_ = nullptr;
    CustomTextFormBox* width_ = nullptr;
    CustomTextFormBox* height_ = nullptr;
    CustomTextFormBox* paperWidth_ = nullptr;
    CustomTextFormBox* paperHeight_ = nullptr;
    CustomTextFormBox* topMargin_ = nullptr;
    CustomTextFormBox* leftMargin_ = nullptr;
    CustomTextFormBox* rowDistance_ = nullptr;
    CustomTextFormBox* colDistance_ = nullptr;
    CustomTextFormBox* stickersInOneRow_ = nullptr;
    CustomTextFormBox* stickersInOneSheet_ = nullptr;
    QLabel* stickersInOneSheetLabel_ = nullptr;
    QCheckBox* continuous_ = nullptr;
    QCheckBox* default_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* save_ = nullptr;
    FormFooter* footer_ = nullptr;
    // The reads and calls this object starts and does not await; they end with it.
    TaskScope calls_;
};
