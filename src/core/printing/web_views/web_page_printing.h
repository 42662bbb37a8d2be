#pragma once

#include <QCoroTask>

class QPrinter;
class WebDocumentView;

// Prints the page `view` shows on `printer`, which must stay alive until
// this completes. True once the web view reports that the printer took the
// page; false when it reports a failure or the view goes first.
QCoro::Task<bool> printWebPage(WebDocumentView* view, QPrinter* printer);
