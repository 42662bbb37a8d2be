#pragma once

// A drop-down in a row of an online list: a choice made on the row itself
// (approve or cancel a request), sent at once without a confirmation. The
// box shows its placeholder again after each choice; the list reads itself
// again when the change went through. Offered, like the list's other
// writes, only to a user holding one of its rights while the server can be
// reached, and only on the rows it applies to.

#include "core/online_resource/online_form.h"

#include <QCoroTask>
#include <QJsonValue>
#include <QStringList>

#include <functional>
#include <vector>

class QComboBox;
class QWidget;

template <class Row>
struct OnlineRowChoice {
    QString key = QStringLiteral("action");
    QString title = QStringLiteral("Action"); // an English phrase of the shared tables
    double width = 220;
    QString (S::*placeholder)() const = nullptr;
    std::vector<OnlineChoice> choices;
    QStringList rights; // any of them grants it; empty: nobody
    std::function<bool(const Row&)> applies = {};
    // Runs with the list page and the chosen value; `reload` reads the list again.
    std::function<QCoro::Task<void>(ProviderContainer&, QWidget* page, Row, QJsonValue value, std::function<void()> reload)> run;
};

namespace online_list {
// The box of one row: `chosen` runs with the value of each choice, after
// which the box shows its placeholder again.
QComboBox* rowChoiceBox(QWidget* parent, const QString& placeholder, const OnlineChoiceItems& items,
                        std::function<void(const QJsonValue&)> chosen);
} // namespace online_list
