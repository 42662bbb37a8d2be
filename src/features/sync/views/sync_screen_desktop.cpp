#include "features/sync/views/sync_screen_desktop.h"

#include "core/logging/logger.h"
#include "core/navigation/app_navigator.h"
#include "core/sync/sync_service.h"
#include "core/widgets/font_scale.h"
#include "features/sync/views/sync_step_messages.h"
#include "generated/l10n/s.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace {

const QColor kBlue(0x00, 0x78, 0xd4);
const QColor kGreen(0x10, 0x7c, 0x10);
const QColor kRed(0xc4, 0x2b, 0x1c);

bool isDark(const QWidget* w) { return w->palette().color(QPalette::Window).lightness() < 128; }

} // namespace

// The ring around the percentage: `value` out of 100.
class SyncProgressRing : public QWidget
{
public:
    explicit SyncProgressRing(QWidget* parent) : QWidget(parent) { setFixedSize(120, 120); }
    void set(double value, bool completed)
    {
        value_ = value;
        completed_ = completed;
        update();
    }
    double value() const { return value_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(8, 8, -8, -8);
        QPen track(palette().color(QPalette::Mid), 6);
        p.setPen(track);
        p.drawEllipse(r);
        QPen arc(completed_ ? kGreen : kBlue, 6, Qt::SolidLine, Qt::RoundCap);
        p.setPen(arc);
        p.drawArc(r, 90 * 16, -int(std::lround(360.0 * 16 * std::clamp(value_, 0.0, 100.0) / 100.0)));
    }

private:
    double value_ = 0;
    bool completed_ = false;
};

// The thin bar under the step message, filled from the left.
class SyncProgressBar : public QWidget
{
public:
    explicit SyncProgressBar(QWidget* parent) : QWidget(parent)
    {
        setFixedHeight(6);
        anim_ = new QVariantAnimation(this);
        anim_->setDuration(300);
        connect(anim_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            shown_ = v.toDouble();
            update();
        });
    }
    void set(double fraction, bool completed)
    {
        completed_ = completed;
        target_ = std::clamp(fraction, 0.0, 1.0);
        anim_->stop();
        anim_->setStartValue(shown_);
        anim_->setEndValue(target_);
        anim_->start();
    }
    double fraction() const { return target_; }
    bool completed() const { return completed_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(palette().color(QPalette::Mid));
        p.drawRoundedRect(rect(), 3, 3);
        QRectF fill(0, 0, width() * shown_, height());
        QLinearGradient g(fill.topLeft(), fill.topRight());
        const QColor base = completed_ ? kGreen : kBlue;
        g.setColorAt(0, base.lighter(130));
        g.setColorAt(1, base);
        p.setBrush(g);
        p.drawRoundedRect(fill, 3, 3);
    }

private:
    QVariantAnimation* anim_;
    double shown_ = 0;
    double target_ = 0;
    bool completed_ = false;
};

QPointF MinimalParticlePainter::dotPosition(int index, double t, const QSizeF& size)
{
    QRandomGenerator random(10);
    double u = 0, v = 0;
    for (int i = 0; i <= index; ++i) {
        u = random.generateDouble();
        v = random.generateDouble();
    }
    const double x = u * size.width() + std::sin(index + 0.3 * t) * 30;
    double y = std::fmod(v * size.height() - 9 * t, size.height());
    if (y < 0)
        y += size.height();
    return {x, y};
}

void MinimalParticlePainter::paint(QPainter& painter, const QSizeF& size) const
{
    if (size.isEmpty())
        return;
    QColor color = isDark_ ? Qt::white : Qt::black;
    color.setAlphaF(0.02);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    for (int i = 0; i < 8; ++i)
        painter.drawEllipse(dotPosition(i, animationValue_, size), 1.0, 1.0);
}

SyncScreenDesktop::SyncScreenDesktop(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), container_(container)
{
    setObjectName(QStringLiteral("syncScreen"));
    const S& s = S::of(this);

    auto* outer = new QVBoxLayout(this);
    outer->setAlignment(Qt::AlignCenter);
    content_ = new QWidget(this);
    content_->setMaximumWidth(480);
    content_->setMinimumWidth(360);
    outer->addWidget(content_, 0, Qt::AlignCenter);
    auto* contentLayout = new QVBoxLayout(content_);
    views_ = new QStackedWidget(content_);
    contentLayout->addWidget(views_);

    // Syncing view.
    auto* syncing = new QFrame(views_);
    syncing->setObjectName(QStringLiteral("syncingView"));
    syncing->setStyleSheet(QStringLiteral("#syncingView { border: 1px solid palette(mid); border-radius: 8px; }"));
    auto* sl = new QVBoxLayout(syncing);
    sl->setContentsMargins(32, 32, 32, 32);
    sl->setSpacing(16);
    ring_ = new SyncProgressRing(syncing);
    auto* ringLayout = new QVBoxLayout(ring_);
    percentLabel_ = new QLabel(ring_);
    percentLabel_->setObjectName(QStringLiteral("percentLabel"));
    percentLabel_->setAlignment(Qt::AlignCenter);
    QFont big = percentLabel_->font();
    big = scaledFont(big, 1.6);
    big.setBold(true);
    percentLabel_->setFont(big);
    checkLabel_ = new QLabel(QStringLiteral("\u2714"), ring_);
    checkLabel_->setObjectName(QStringLiteral("checkMark"));
    checkLabel_->setAlignment(Qt::AlignCenter);
    checkLabel_->setFont(big);
    checkLabel_->setStyleSheet(QStringLiteral("color: %1;").arg(kGreen.name()));
    ringLayout->addWidget(percentLabel_);
    ringLayout->addWidget(checkLabel_);
    sl->addWidget(ring_, 0, Qt::AlignHCenter);
    title_ = new QLabel(syncing);
    title_->setObjectName(QStringLiteral("syncTitle"));
    title_->setAlignment(Qt::AlignCenter);
    QFont titleFont = title_->font();
    titleFont = scaledFont(titleFont, 1.3);
    titleFont.setBold(true);
    title_->setFont(titleFont);
    sl->addWidget(title_);
    message_ = new QLabel(syncing);
    message_->setObjectName(QStringLiteral("stepMessage"));
    message_->setAlignment(Qt::AlignCenter);
    message_->setWordWrap(true);
    sl->addWidget(message_);
    bar_ = new SyncProgressBar(syncing);
    bar_->setObjectName(QStringLiteral("progressBar"));
    sl->addWidget(bar_);
    views_->addWidget(syncing);

    // Error view.
    auto* error = new QFrame(views_);
    error->setObjectName(QStringLiteral("errorView"));
    error->setStyleSheet(QStringLiteral("#errorView { border: 1px solid %1; border-radius: 8px; }").arg(kRed.name()));
    auto* el = new QVBoxLayout(error);
    el->setContentsMargins(32, 32, 32, 32);
    el->setSpacing(16);
    auto* badge = new QLabel(QStringLiteral("!"), error);
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(64, 64);
    badge->setFont(big);
    badge->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 32px;").arg(kRed.name()));
    el->addWidget(badge, 0, Qt::AlignHCenter);
    errorTitle_ = new QLabel(s.sync_failedTitle(), error);
    errorTitle_->setObjectName(QStringLiteral("errorTitle"));
    errorTitle_->setAlignment(Qt::AlignCenter);
    errorTitle_->setFont(titleFont);
    el->addWidget(errorTitle_);
    errorMessage_ = new QLabel(error);
    errorMessage_->setObjectName(QStringLiteral("errorMessage"));
    errorMessage_->setAlignment(Qt::AlignCenter);
    errorMessage_->setWordWrap(true);
    errorMessage_->setStyleSheet(
        QStringLiteral("background: rgba(196, 43, 28, 0.08); border-radius: 6px; padding: 12px;"));
    el->addWidget(errorMessage_);
    // The downloads that failed even on their retry, one a line.
    failedSteps_ = new QLabel(error);
    failedSteps_->setObjectName(QStringLiteral("failedSteps"));
    failedSteps_->setAlignment(Qt::AlignCenter);
    failedSteps_->setWordWrap(true);
    failedSteps_->setTextFormat(Qt::PlainText);
    failedSteps_->hide();
    el->addWidget(failedSteps_);
    retry_ = new QPushButton(s.sync_retryButton(), error);
    retry_->setObjectName(QStringLiteral("retryButton"));
    retry_->setDefault(true);
    el->addWidget(retry_);
    continueAnyway_ = new QPushButton(s.sync_continueAnywayButton(), error);
    continueAnyway_->setObjectName(QStringLiteral("continueAnywayButton"));
    continueAnyway_->setFlat(true);
    continueAnyway_->setCursor(Qt::PointingHandCursor);
    el->addWidget(continueAnyway_, 0, Qt::AlignHCenter);
    views_->addWidget(error);

    connect(retry_, &QPushButton::clicked, this, [this] { calls_.start(startSync()); });
    connect(continueAnyway_, &QPushButton::clicked, this, [this] { goToMainWindow(); });

    // Animations: the whole content fades in, the ring grows in on the first
    // run, the dots drift over a 40 s cycle.
    auto* opacity = new QGraphicsOpacityEffect(content_);
    opacity->setOpacity(0.0);
    content_->setGraphicsEffect(opacity);
    fade_ = new QVariantAnimation(this);
    fade_->setDuration(1200);
    fade_->setStartValue(0.0);
    fade_->setEndValue(1.0);
    fade_->setEasingCurve(QEasingCurve::OutCubic);
    connect(fade_, &QVariantAnimation::valueChanged, opacity, [opacity](const QVariant& v) { opacity->setOpacity(v.toDouble()); });
    progressGrow_ = new QVariantAnimation(this);
    progressGrow_->setDuration(800);
    progressGrow_->setStartValue(0.0);
    progressGrow_->setEndValue(1.0);
    progressGrow_->setEasingCurve(QEasingCurve::InOutCubic);
    connect(progressGrow_, &QVariantAnimation::valueChanged, this,
            [this] { render(container_.read(syncProgressProvider).state()); });
    particles_ = new QVariantAnimation(this);
    particles_->setDuration(40000);
    particles_->setStartValue(0.0);
    particles_->setEndValue(1.0);
    particles_->setLoopCount(-1);
    connect(particles_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        particleValue_ = v.toDouble();
        update();
    });
    particles_->start();

    container_.listen<SyncProgressNotifier>(
        syncProgressProvider, this, [this](SyncProgressNotifier& n) { render(n.state()); }, true);
}

SyncScreenDesktop::~SyncScreenDesktop() = default;

void SyncScreenDesktop::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (started_)
        return;
    started_ = true;
    QPointer<SyncScreenDesktop> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->fade_->start();
        self->calls_.start(self->startSync());
    });
}

void SyncScreenDesktop::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(rect().topLeft(), rect().bottomRight());
    if (isDark(this)) {
        g.setColorAt(0, QColor(0x1a, 0x1d, 0x24));
        g.setColorAt(0.5, QColor(0x20, 0x24, 0x2c));
        g.setColorAt(1, QColor(0x16, 0x18, 0x1e));
    } else {
        g.setColorAt(0, QColor(0xf7, 0xf9, 0xfc));
        g.setColorAt(0.5, QColor(0xee, 0xf2, 0xf8));
        g.setColorAt(1, QColor(0xe6, 0xec, 0xf4));
    }
    p.fillRect(rect(), g);
    MinimalParticlePainter(particleValue_, isDark(this)).paint(p, size());
}

void SyncScreenDesktop::render(const SyncProgress& progress)
{
    const S& s = S::of(this);
    // The keys the registered steps and the engine publish are translated;
    // anything else shows as it came.
    const QStringList known = container_.read(syncRegistryProvider).messageKeys();
    views_->setCurrentIndex(progress.hasError ? 1 : 0);
    if (progress.hasError) {
        errorMessage_->setText(syncStepMessage(s, known, progress.errorMessageKey, s.sync_unknownError()));
        QStringList steps;
        for (const QString& key : progress.failedSteps)
            steps << QStringLiteral("\u2022 ") + syncStepMessage(s, known, key, key);
        failedSteps_->setText(steps.join(QLatin1Char('\n')));
        failedSteps_->setVisible(!steps.isEmpty());
        return;
    }
    const bool completed = progress.percentage >= 1.0;
    const double grow = progressGrow_->state() == QAbstractAnimation::Running ? progressGrow_->currentValue().toDouble()
                                                                               : 1.0;
    ring_->set(progress.percentage * 100.0 * grow, completed);
    percentLabel_->setText(QString::number(int(progress.percentage * 100.0)) + QLatin1Char('%'));
    percentLabel_->setVisible(!completed);
    checkLabel_->setVisible(completed);
    title_->setText(completed ? s.sync_completed() : s.sync_inProgressTitle());
    message_->setText(syncStepMessage(s, known, progress.messageKey, s.sync_preparing()));
    bar_->set(progress.percentage, completed);
}

QCoro::Task<void> SyncScreenDesktop::startSync()
{
    if (running_ || leaving_)
        co_return;
    running_ = true;
    QPointer<SyncScreenDesktop> self(this);
    container_.read(syncProgressProvider).reset();
    if (progressGrow_->state() != QAbstractAnimation::Running && progressGrow_->currentTime() == 0)
        progressGrow_->start();
    SyncService& service = container_.read(syncServiceProvider);
    co_await service.performInitialSync();
    if (!self)
        co_return;
    running_ = false;
    if (container_.read(syncProgressProvider).state().hasError) {
        logger().warning(QStringLiteral("[SyncScreen] Initial sync failed; showing the error view."));
        co_return;
    }
    logger().info(QStringLiteral("[SyncScreen] Initial sync completed; opening the main window."));
    QTimer::singleShot(continueDelayMs_, this, [this] { goToMainWindow(); });
}

void SyncScreenDesktop::goToMainWindow()
{
    if (leaving_)
        return;
    leaving_ = true;
    Q_EMIT mainWindowRequested();
    AppNavigator& navigator = container_.read(appNavigatorProvider);
    if (navigator.host() && navigator.hasRoute(routes::kHome))
        navigator.replaceAll(routes::kHome);
}

#include "moc_sync_screen_desktop.cpp"
