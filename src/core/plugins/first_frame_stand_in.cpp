#include "core/plugins/first_frame_stand_in.h"

#include "core/plugins/app_backend.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <utility>

namespace {
// What is typed into the stand-in is on the screen before anything else the
// event loop holds runs: the module builds its pages meanwhile, in steps that
// would otherwise come before the line edit's paint, and the display would
// get the frame only once the loop next waits.
class StandInField : public QLineEdit
{
public:
    StandInField(QWidget* parent, std::function<void()> send) : QLineEdit(parent), send_(std::move(send)) {}

    void paintNow()
    {
        repaint();
        if (send_)
            send_();
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        QLineEdit::keyPressEvent(event);
        paintNow();
    }
    void inputMethodEvent(QInputMethodEvent* event) override
    {
        QLineEdit::inputMethodEvent(event);
        paintNow();
    }

private:
    std::function<void()> send_;
};
} // namespace

FirstFrameStandIn::FirstFrameStandIn(QWidget* window, FirstFramePicture picture, std::function<void()> painted,
                                     std::function<void()> send)
    : QWidget(window), picture_(std::move(picture)), painted_(std::move(painted)), send_(std::move(send))
{
    setObjectName(QStringLiteral("firstFrameStandIn"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(window->rect());
    window->installEventFilter(this);
    window->setProperty(kFirstFrameStandInProperty, QVariant::fromValue<QObject*>(this));
}

void FirstFrameStandIn::makeField()
{
    auto* field = new StandInField(this, send_);
    field_ = field;
    field_->setObjectName(QStringLiteral("firstFrameField"));
    field_->setFrame(false);
    field_->setMaxLength(kTypedAheadLimit);
    field_->setLayoutDirection(picture_.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    QFont font;
    font.fromString(picture_.font);
    const int face = QFontDatabase::addApplicationFontFromData(picture_.face);
    if (face >= 0)
        font.setFamilies(QFontDatabase::applicationFontFamilies(face));
    field_->setFont(font);
    // The module sets the application's style and sheet while this is on the
    // screen; its sheet's rules for line edits (a frame, padding, a height,
    // the theme's colours and face) would change this one under the typed
    // text. A widget's own sheet comes before the application's, whatever
    // the rules' selectors: this one keeps the picture's field.
    field_->setStyleSheet(
        QStringLiteral("QLineEdit, QLineEdit:hover, QLineEdit:focus { border: none; border-radius: 0px;"
                       " padding: 0px; margin: 0px; min-height: 0px; background: %1; color: %2;"
                       " font-family: \"%3\"; }")
            .arg(picture_.base.name(), picture_.text.name(), font.family()));
    QPalette palette = field_->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Text, picture_.text);
        palette.setColor(group, QPalette::Base, picture_.base);
        palette.setColor(group, QPalette::PlaceholderText, picture_.placeholderColour);
    }
    field_->setPalette(palette);
    // Opaque over the picture's own placeholder and cursor.
    field_->setBackgroundRole(QPalette::Base);
    field_->setAutoFillBackground(true);
    field_->setPlaceholderText(picture_.placeholder);
    // Where the real field puts its text: over its text area, the cursors of
    // both lined up. A line edit places its text as it paints: drawn once,
    // shown and focused as it stays, its cursor is where it stays.
    const QRect& at = picture_.cursor;
    field_->setGeometry(picture_.field.left(), at.top() - 1, qMax(picture_.field.width(), 40), at.height() + 2);
    field_->show();
    field_->setFocus(Qt::OtherFocusReason);
    field_->grab();
    const QRect own = field_->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    field_->move(at.topLeft() - own.topLeft());
    field_->setProperty(kPlacedProperty, true);
    field_->installEventFilter(this);
    // What the window took while there was no field yet (its catcher of
    // typed-ahead keys) is the field's text, and after a Tab there it takes
    // nothing more.
    QWidget* window = parentWidget();
    field_->setText(window->property(kTypedAheadProperty).toString());
    if (window->property(kTypedAheadClosedProperty).toBool())
        field_->setReadOnly(true);
    if (!field_->text().isEmpty())
        field->paintNow();
    const auto keep = [this, window] {
        window->setProperty(kTypedAheadProperty, field_->text());
        window->setProperty(kTypedAheadCursorProperty, field_->cursorPosition());
    };
    connect(field_, &QLineEdit::textChanged, this, keep);
    connect(field_, &QLineEdit::cursorPositionChanged, this, keep);
}

bool FirstFrameStandIn::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    if (watched == field_ && event->type() == QEvent::KeyPress) {
        // Tab, Enter and the like: what follows (a password, say) is not the
        // user name's, and the field takes nothing more.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return || key == Qt::Key_Enter
            || key == Qt::Key_Escape)
            field_->setReadOnly(true);
        if (field_->isReadOnly())
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void FirstFrameStandIn::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A window larger than the picture (a screen that changed): the rest in
    // the picture's own background.
    if (picture_.image.deviceIndependentSize().toSize() != size())
        painter.fillRect(rect(), picture_.image.pixelColor(0, 0));
    painter.drawImage(QPoint(0, 0), picture_.image);
    parentWidget()->setProperty(kFirstFramePaintedProperty, true);
    if (std::exchange(firstPainted_, true))
        return;
    // The field is made once this frame is on its way: a line edit's first
    // font reads the system's font list, which the picture need not wait
    // for. Keys typed meanwhile are the window's (kTypedAheadProperty).
    QTimer::singleShot(0, this, [this] {
        QPointer<FirstFrameStandIn> self(this);
        if (painted_)
            std::exchange(painted_, {})();
        if (self)
            makeField();
    });
}
