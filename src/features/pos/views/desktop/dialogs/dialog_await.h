#pragma once

#include <QCoroTask>
#include <QDialog>

// Opens `dialog` window-modal and completes with its result once it is
// finished, or with QDialog::Rejected when it is destroyed unanswered (its
// parent closed). The caller keeps ownership.
QCoro::Task<int> awaitDialog(QDialog* dialog);
