#pragma once

#include "features/pos/views/widgets/pos_info_bar.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class SoundEffectPlayer;

// The short feedback sounds of the selling screen, one per severity. Without
// an audio device (or without the sound module) nothing is heard; nothing is
// ever shown for a sound.
class PosSoundPlayer : public QObject
{
    Q_OBJECT
public:
    explicit PosSoundPlayer(std::function<bool()> muted, QObject* parent = nullptr);
    ~PosSoundPlayer() override;

    static QString fileFor(PosSeverity severity);
    void play(PosSeverity severity);
    // What the last call played (none while muted): what tests listen for.
    std::optional<PosSeverity> lastPlayed() const { return lastPlayed_; }
    int playCount() const { return playCount_; }

private:
    std::function<bool()> muted_;
    std::unique_ptr<SoundEffectPlayer> effect_;
    bool unavailable_ = false;
    std::optional<PosSeverity> lastPlayed_;
    int playCount_ = 0;
};
