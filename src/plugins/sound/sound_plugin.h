#pragma once

#include "core/plugins/sound_backend.h"

#include <QObject>

// Plays the effects with Qt Multimedia.
class SoundPlugin : public QObject, public SoundBackend
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PosSoundBackend_iid)
    Q_INTERFACES(SoundBackend)
public:
    SoundEffectPlayer* createPlayer() override;
};
