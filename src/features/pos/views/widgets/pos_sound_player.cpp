/*
 * Plays one short sound per severity through a sound backend that is looked up when the first
 * unmuted sound is asked for. A muted call leaves no trace, and an exception while loading or
 * playing ends as a log line.
 */
#include "features/pos/views/widgets/pos_sound_player.h"

#include "core/logging/logger.h"
#include "core/plugins/plugin_loader.h"
#include "core/plugins/sound_backend.h"

#include <QUrl>

// Registers the compiled-in sounds by hand, since a linker may drop their automatic registration
// when they sit in a static library.
static void initPosSounds() { Q_INIT_RESOURCE(pos_sounds); }

PosSoundPlayer::PosSoundPlayer(std::function<bool()> muted, QObject* parent)
    : QObject(parent), muted_(std::move(muted))
{
    initPosSounds();
}

PosSoundPlayer::~PosSoundPlayer() = default;

QString PosSoundPlayer::fileFor(PosSeverity severity)
{
    switch (severity) {
    case PosSeverity::success: return QStringLiteral("sounds/success.wav");
    case PosSeverity::warning: return QStringLiteral("sounds/warning.wav");
    case PosSeverity::error: return QStringLiteral("sounds/error.wav");
    case PosSeverity::info: break;
    }
    return QStringLiteral("sounds/notify.wav");
}

void PosSoundPlayer::play(PosSeverity severity)
{
    if (muted_ && muted_())
        return;
    // Recorded before the backend is tried, so a call counts even where no sound can be heard.
    lastPlayed_ = severity;
    ++playCount_;
    try {
        // Made on first use: the audio stack is loaded with the first sound,
        // and never on a screen that stays silent.
        if (!effect_ && !unavailable_) {
            if (SoundBackend* backend = plugins::backend<SoundBackend>(kSoundModule))
                effect_.reset(backend->createPlayer());
            // A missing backend or player is remembered, so later sounds skip the lookup.
            unavailable_ = !effect_;
        }
        if (effect_)
            effect_->play(QUrl(QStringLiteral("qrc:/") + fileFor(severity)), 1.0);
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("Sound error: ") + QString::fromUtf8(e.what()));
    }
}

#include "moc_pos_sound_player.cpp"
