#pragma once

#include <QJsonObject>
#include <QList>

#include <optional>

class ProviderContainer;
struct PosScreenHooks;
struct SellDetailsModel;

// The selling screen's dialogs, as its hooks (the point of sale registers them).
void addPosDialogs(PosScreenHooks& hooks, ProviderContainer& container);
// Its yes/no questions and the hold label.
void addPosQuestions(PosScreenHooks& hooks, ProviderContainer& container);

namespace pos_dialogs {

// What the payment dialog of a sale must still collect: the total less what
// an edited sale already holds, never below 0.
double amountStillDue(double total, double originallyPaid);

// The payments handed to the sale: for an edited sale its recorded payments
// (kept as they are) followed by the new ones, else only the new ones.
QList<QJsonObject> withEarlierPayments(const std::optional<SellDetailsModel>& editing, QList<QJsonObject> added);

} // namespace pos_dialogs
