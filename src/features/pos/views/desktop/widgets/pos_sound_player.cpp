/*
 * Plays the bundled sound that belongs to a severity. One effect object is reused, so a new sound
 * cuts off the one still playing.
 */
#include "features/pos/views/desktop/widgets/pos_sound_player.h"

#include "core/logging/logger.h"

#include <QSoundEffect>
#include <QUrl>

// Registers the bundled sounds so that the qrc: addresses built in play() resolve, even when the
// resource is linked from a static library.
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
    // Without a muted_ function nothing is muted. A muted call returns before lastPlayed_ and
    // playCount_ change, whereas a sound that fails later is still counted.
    if (muted_ && muted_())
        return;
    lastPlayed_ = severity;
    ++playCount_;
    try {
        // Made on first use: a machine without sound never opens the audio stack.
        if (!effect_)
            effect_ = std::make_unique<QSoundEffect>();
        effect_->stop();
        effect_->setVolume(1.0);
        effect_->setSource(QUrl(QStringLiteral("qrc:/") + fileFor(severity)));
        effect_->play();
    } catch (const std::exception& e) {
        logger().warning(QStringLiteral("Sound error: ") + QString::fromUtf8(e.what()));
    }
}
