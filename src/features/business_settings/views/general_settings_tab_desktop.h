#pragma once

#include "features/business_settings/models/settings_replies.h"
#include "features/business_settings/views/settings_widgets.h"

#include <QPointer>

class CustomDatePicker;
class QComboBox;
class QLabel;
class QPushButton;

// The business's name, logo, start date, financial year, currency,
// margins, accounting method, date and time formats, time zone and
// transaction edit days. A picked logo is held apart (selectedLogoProvider)
// and uploaded by the screen's save.
class GeneralSettingsTabDesktop : public SettingsTabBase
{
    Q_OBJECT
public:
    GeneralSettingsTabDesktop(ProviderContainer& container, BusinessSettingsOptions options, QWidget* parent = nullptr);
    void refresh(const BusinessSettings& edited) override;

    // The image picker (the platform's open dialog for images); tests replace it.
    static inline std::function<QString(QWidget*)> imagePicker;
    void pickLogo();

    QLineEdit* nameBox() const { return name_; }
    CustomDatePicker* startDatePicker() const { return startDate_; }
    SettingsNumberBox* profitMarginBox() const { return profit_; }
    SettingsNumberBox* transactionEditDaysBox() const { return editDays_; }
    QComboBox* monthBox() const { return month_; }
    QLabel* logoPreview() const { return preview_; }
    QPushButton* clearLogoButton() const { return clearLogo_; }

    // The entries of the month box: "Month i" beyond the names given.
    static QStringList monthTexts(const QStringList& months);

private:
    void buildLogoImage(const std::optional<QString>& logo, const std::optional<QString>& picked);

    BusinessSettingsOptions options_;
    QLineEdit* name_ = nullptr;
    QLabel* preview_ = nullptr;
    QPushButton* changeLogo_ = nullptr;
    QPushButton* clearLogo_ = nullptr;
    CustomDatePicker* startDate_ = nullptr;
    QComboBox* month_ = nullptr;
    QComboBox* currency_ = nullptr;
    QComboBox* placement_ = nullptr;
    SettingsNumberBox* profit_ = nullptr;
    QComboBox* accounting_ = nullptr;
    QComboBox* dateFormat_ = nullptr;
    QComboBox* timeFormat_ = nullptr;
    QComboBox* timeZone_ = nullptr;
    SettingsNumberBox* editDays_ = nullptr;
    QString shownLogoKey_;
};
