#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <stdexcept>

class AppSettingsDao;
class ProviderContainer;

// The server's receipt page, rebuilt on this computer from a stored copy of
// the sale, the location's receipt profile and the page style sheet. Every
// value taken from the stored data is escaped; only the profile's own
// header markup (address, contact, footer) is written as the server wrote it.
class WebReceipt
{
public:
    WebReceipt(QJsonObject profile, QJsonObject snapshot, QString pageCss)
        : profile_(std::move(profile)), snapshot_(std::move(snapshot)), css_(std::move(pageCss))
    {
    }

    // Throws WebReceiptError on data of the wrong kind.
    QString render(const QDateTime& now = QDateTime::currentDateTime()) const;

    // Number formatting as the server writes it.
    static QString phpNumberFormat(int decimals, const QString& decimalSeparator, const QString& thousandsSeparator,
                                   double number);
    static QString phpFloatString(double number);
    static QString phpDate(const QDateTime& at, const QString& format);
    // The amount in words, Portuguese for "pt…", else English; no currency words.
    static QString spellOut(const QString& language, double amount);
    static QString escaped(const QString& text);

private:
    QJsonObject profile_;
    QJsonObject snapshot_;
    QString css_;
};

class WebReceiptError : public std::runtime_error
{
public:
    explicit WebReceiptError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Reads the stored copies: "receipt_snapshot_<invoice>", "receipt_profile_<location>", "receipt_page_css".
class WebReceiptStore
{
public:
    explicit WebReceiptStore(AppSettingsDao& settings) : settings_(settings) {}

    QCoro::Task<std::optional<QJsonObject>> snapshot(QString invoiceNo);
    QCoro::Task<std::optional<QJsonObject>> profile(qint64 locationId);
    // None without a snapshot or a profile; failures of the data are raised.
    QCoro::Task<std::optional<QString>> receiptHtml(QString invoiceNo, qint64 locationId);

    // The store over the running program's app settings.
    static WebReceiptStore of(ProviderContainer& container);

private:
    AppSettingsDao& settings_;
};
