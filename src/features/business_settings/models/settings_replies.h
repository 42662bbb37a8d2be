#pragma once

#include "features/business_settings/models/business_settings.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// The choice lists that come with the settings. Only timezones, months,
// accountingMethods and dateFormats are offered by a screen; the rest is carried.
struct BusinessSettingsOptions {
    QStringList currencies;
    QStringList timezones;
    QStringList taxRates;
    QStringList months;
    QMap<QString, QString> accountingMethods;
    QMap<QString, QString> commissionAgentOptions;
    QStringList units;
    QMap<QString, QString> dateFormats;
    QMap<QString, QString> themeColors;
    QMap<QString, QString> mailDrivers;
    QMap<QString, QString> paymentTypes;
    QJsonObject modules;
    bool allowSuperadminEmailSettings = false;

    static BusinessSettingsOptions fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const BusinessSettingsOptions& other) const;
};

// What a successful settings fetch carries.
struct BusinessSettingsResponseData {
    BusinessSettings settings;
    BusinessSettingsOptions options;

    static BusinessSettingsResponseData fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const BusinessSettingsResponseData&) const = default;
};

// The answer to the settings fetch and save, and what a save gives the screen.
struct BusinessSettingsApiResponse {
    bool success = false;
    std::optional<BusinessSettingsResponseData> data;
    std::optional<BusinessSettings> updatedSettings;
    std::optional<QString> message;

    static BusinessSettingsApiResponse fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const BusinessSettingsApiResponse&) const = default;

    static BusinessSettingsApiResponse failure(QString message) { return {false, std::nullopt, std::nullopt, std::move(message)}; }
    static BusinessSettingsApiResponse ok(QString message) { return {true, std::nullopt, std::nullopt, std::move(message)}; }
};

// The answer to the test e-mail and test SMS.
struct TestApiResponse {
    bool success = false;
    QString message;

    static TestApiResponse fromJson(const QJsonObject& json);
    QJsonObject toJson() const;
    QString toString() const;
    bool operator==(const TestApiResponse&) const = default;
};
