#pragma once

// The pages a report view shows instead of its content: a centred progress
// ring while it loads, and its failure centred with an optional button under
// it (Retry). Added to the view's stack, ring first.

#include <QString>

class QLabel;
class QPushButton;
class QStackedWidget;
class QWidget;

struct ReportStatePages {
    QWidget* ring = nullptr;
    QWidget* error = nullptr;
    QLabel* errorText = nullptr;
    QPushButton* retry = nullptr; // none when asked without
};

// `name` prefixes the object names of the error text ("<name>Error") and the button ("<name>Retry").
ReportStatePages addReportStatePages(QStackedWidget* stack, const QString& name, bool withRetry);
