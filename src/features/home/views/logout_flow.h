#pragma once

#include <QCoroTask>

#include <chrono>

class ProviderContainer;
class QWidget;

struct LogoutFlowOptions {
    // How long the queue gets after the forced sync before it is read again.
    std::chrono::milliseconds settleTime{2000};
};

// What the logout commands run. Work that has not reached the server yet is
// never left behind: with unsent operations and a connection it forces a sync
// and signs out only when the queue is empty afterwards; offline it refuses.
// Notices appear on `context` while it lives; the sign-out is skipped when
// `context` is gone. Never throws.
QCoro::Task<void> runLogoutFlow(QWidget* context, ProviderContainer& container, LogoutFlowOptions options = {});
