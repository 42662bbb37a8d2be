#pragma once

#include "core/providers/provider_container.h"

#include <QWidget>

#include <functional>

class QPropertyAnimation;
class ElidedLabel;

// The strip that says the server cannot be reached: no height while
// connected; an amber-to-orange strip with an offline icon and a one-line
// notice in the user's language while not. Appears and disappears over 250 ms.
class OfflineStrip : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kAnimationMs = 250;

    explicit OfflineStrip(QWidget* parent = nullptr);

    bool isConnected() const { return connected_; }
    void setConnected(bool connected);

    // Follows a provider of the connection state (isConnectedProvider) for as
    // long as the strip lives; `connected` reads the state from the instance.
    template <class T>
    void watch(ProviderContainer& container, const Provider<T>& provider, std::function<bool(T&)> connected)
    {
        container.listen<T>(provider, this, [this, connected](T& value) { setConnected(connected(value)); }, true);
    }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool connected_ = true;
    int fullHeight_ = 36;
    QPropertyAnimation* animation_ = nullptr;
    ElidedLabel* text_ = nullptr;
};
