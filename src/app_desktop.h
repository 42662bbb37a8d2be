#pragma once

#include <QWidget>

class ProviderContainer;
class QStackedWidget;

// The root view: one top-level window whose page follows the sign-in state
// (sign-in, initial sync, main window).
class MyAppDesktop : public QWidget
{
    Q_OBJECT
public:
    explicit MyAppDesktop(ProviderContainer& container, QWidget* parent = nullptr);

    ProviderContainer& container() { return container_; }
    QWidget* currentPage() const;

private:
    ProviderContainer& container_;
    QStackedWidget* pages_;
};
