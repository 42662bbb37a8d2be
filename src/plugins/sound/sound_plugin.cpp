/*
 * Plays one effect at a time per player: each play() cuts off the one before. The caller owns the
 * player from createPlayer().
 */
#include "plugins/sound/sound_plugin.h"

#include <QSoundEffect>

namespace {

class EffectPlayer : public SoundEffectPlayer
{
public:
    void play(const QUrl& source, double volume) override
    {
        effect_.stop();
        effect_.setVolume(volume);
        effect_.setSource(source);
        effect_.play();
    }

private:
    QSoundEffect effect_;
};

} // namespace

SoundEffectPlayer* SoundPlugin::createPlayer() { return new EffectPlayer; }

#include "moc_sound_plugin.cpp"
