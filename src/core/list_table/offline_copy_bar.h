#pragma once

class QFrame;
class QLabel;
class QWidget;

// The amber bar over rows answered from the copy saved on this computer: a
// warning icon, a bold title and its detail under it, both across the bar.
// Hidden until the page shows it.
struct OfflineCopyBar {
    QFrame* bar = nullptr;
    QLabel* title = nullptr;
    QLabel* detail = nullptr;
};
OfflineCopyBar makeOfflineCopyBar(QWidget* parent);
