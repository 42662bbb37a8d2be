#pragma once

// Product labels for the goods of a purchase, opened from the purchase
// details screen.

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>

class ProviderContainer;
class QWidget;
struct PurchaseDetails;

// Opens the label dialog for the purchase (the business profile is read from
// the container) and prints its labels through the system print dialog when
// the user presses Print. The call ends when the dialog closes; the dialog
// goes with `parent`, so a caller holding the call in `parent`'s scope sees
// it end with that widget.
QCoro::Task<void> openPurchaseLabels(QWidget* parent, ProviderContainer& container, const PurchaseDetails& purchase);

// "Purchase_<id>_labels.pdf": the print job of a purchase's labels.
QString purchaseLabelsJobName(qint64 purchaseId);

// How a finished labels document reaches a printer: by default the system
// print dialog over `owner` (its pages keep their own size). Tests put a
// recorder here; an empty function brings the default back.
using LabelPrintRunner = std::function<QCoro::Task<void>(QWidget* owner, QByteArray pdf, QString jobName)>;
void setLabelPrintRunner(LabelPrintRunner runner);
QCoro::Task<void> printLabelsDocument(QWidget* owner, QByteArray pdf, QString jobName);
