#pragma once

#include "core/http/base_service.h"
#include "features/cash_register/models/cash_register.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>

#include <optional>

// A refusal or failure of a register call. The server's status stays with it
// so that callers can tell a refusal on the merits (409, 403, 404) apart
// from a lost connection.
class CashRegisterApiException : public AppException
{
public:
    CashRegisterApiException(const QString& message, std::optional<int> status)
        : AppException(message), status_(status)
    {
    }
    // A failure of the catalogue's words (l10n::failure) with the server's status.
    CashRegisterApiException(const AppException& text, std::optional<int> status)
        : AppException(text.message(), text.englishText()), status_(status)
    {
    }
    std::optional<int> statusCode() const { return status_; }
    bool isConflict() const { return status_ == 409; }

private:
    std::optional<int> status_;
};

// The server's register calls. Every register read from the server has its
// totals derived from its transactions.
class CashRegisterService : public BaseService
{
public:
    using BaseService::BaseService;
    virtual ~CashRegisterService() = default;

    // The signed-in user's open register at any location, or none.
    virtual QCoro::Task<std::optional<CashRegister>> checkMyOpenRegister();
    virtual QCoro::Task<CashRegister> openRegister(qint64 locationId, double initialAmount);
    virtual QCoro::Task<CashRegister> closeRegister(qint64 serverId, double closingAmount,
                                                    std::optional<qint64> totalCardSlips,
                                                    std::optional<qint64> totalCheques,
                                                    std::optional<QString> closingNote);
    virtual QCoro::Task<CashRegisterPage> getCashRegisters(int page, int perPage, std::optional<QString> status = {},
                                                           std::optional<QList<qint64>> userIds = {},
                                                           std::optional<QString> startDate = {},
                                                           std::optional<QString> endDate = {});

    // The server's HTML page of one register ("html" of the answer, empty when missing).
    virtual QCoro::Task<QString> getRegisterDetailsHtml(qint64 id);

    // The PUT body of a close, keys in order, nulls left out.
    static QByteArray closeBody(double closingAmount, std::optional<qint64> totalCardSlips,
                                std::optional<qint64> totalCheques, const std::optional<QString>& closingNote);
    // The shortest text that reads back to the same number, with ".0" for
    // whole numbers (100 -> "100.0", 12.5 -> "12.5").
    static QString decimalText(double value);
    // The query of a list call, in order, empty values left out.
    static ApiQuery listQuery(int page, int perPage, const std::optional<QString>& status,
                              const std::optional<QList<qint64>>& userIds, const std::optional<QString>& startDate,
                              const std::optional<QString>& endDate);
};
