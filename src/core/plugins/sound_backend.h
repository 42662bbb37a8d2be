#pragma once

#include <QObject>
#include <QUrl>
#include <QtPlugin>

// Short sound effects, from the module "pos_sound" (it links the multimedia
// stack, which only a sound needs).
class SoundEffectPlayer
{
public:
    virtual ~SoundEffectPlayer() = default;
    // Stops what plays and plays `source` (a "qrc:" or file URL) at `volume` (0..1).
    virtual void play(const QUrl& source, double volume) = 0;
};

class SoundBackend
{
public:
    virtual ~SoundBackend() = default;
    // A player owned by the caller.
    virtual SoundEffectPlayer* createPlayer() = 0;
};

#define PosSoundBackend_iid "com.morquent.pos.SoundBackend/1.0"
Q_DECLARE_INTERFACE(SoundBackend, PosSoundBackend_iid)

inline const QString kSoundModule = QStringLiteral("pos_sound");
