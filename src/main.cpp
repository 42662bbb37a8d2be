// The program file: it places the first window, then loads the program's
// module (core/plugins/app_backend.h) and hands it that window, which the
// module shows once its first page is whole. Only the toolkit's widgets are
// linked here; the customer display's process loads the module alone.
#include "core/plugins/app_backend.h"
#include "core/plugins/first_frame_stand_in.h"
#include "core/utils/first_frame_picture.h"
#include "core/utils/session_bus.h"
#include "core/utils/typed_glyph_box.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPluginLoader>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>
#include <utility>

#if __has_include(<xcb/xcb.h>) && QT_CONFIG(xcb)
#include <QGuiApplication>
#include <xcb/xcb.h>
#endif

#ifdef Q_OS_UNIX
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The first window: placed and maximised before the module loads, shown by
// the module once its first page (the sign-in card, or a kept session's main
// window) can be drawn in it, so that its first frame is that page at its
// final size.
class FirstWindow : public QWidget
{
public:
    FirstWindow()
    {
        setObjectName(QStringLiteral("firstWindow"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }

protected:
    // Keys nothing in the window took: kept for the first page while it is
    // being made (see kTypedAheadProperty).
    void keyPressEvent(QKeyEvent* event) override
    {
        if (property(kTypedAheadTakenProperty).toBool() || property(kTypedAheadClosedProperty).toBool()) {
            QWidget::keyPressEvent(event);
            return;
        }
        QString typed = property(kTypedAheadProperty).toString();
        const QString text = event->text();
        const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (event->key() == Qt::Key_Backspace) {
            typed.chop(1);
        } else if (!command && !text.isEmpty() && text.at(0).isPrint() && typed.size() < kTypedAheadLimit) {
            typed += text;
        } else {
            // Tab, Enter and the like: what follows (a password, say) is not
            // the user name's, and nothing is kept after it.
            setProperty(kTypedAheadClosedProperty, true);
        }
        setProperty(kTypedAheadProperty, typed);
        event->accept();
    }
};

// For the start-up benchmark and the tests (MORQUENT_EXIT_AFTER_SHOWN=1):
// report the first shown window, on both outputs so that it stands in order
// among the dynamic loader's report; the program quits once it is shown.
class FirstShowProbe : public QObject
{
public:
    explicit FirstShowProbe(QElapsedTimer* clock) : clock_(clock) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->isWindow()) {
            const auto ms = static_cast<long long>(clock_->elapsed());
            std::printf("FIRST_WINDOW_SHOWN %lld\n", ms);
            std::fflush(stdout);
            std::fprintf(stderr, "FIRST_WINDOW_SHOWN %lld\n", ms);
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, qApp, &QApplication::quit);
        }
        return false;
    }

private:
    QElapsedTimer* clock_;
};

// For the start-up benchmark (MORQUENT_REPORT_TYPED=1): "KEY_TAKEN" and the
// field's name on the output once a typed key has reached a text field, and
// where the user name draws its first glyph (core/utils/typed_glyph_box.h),
// which the benchmark watches from outside.
class TypedKeyProbe : public QObject
{
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Where the sign-in's user name draws its first glyph, once it is
        // first drawn (or the line edit over its picture, in the same place).
        if (event->type() == QEvent::Paint && !boxReported_
            && (watched->objectName() == QLatin1String("usernameField")
                || (watched->objectName() == QLatin1String("firstFrameField")
                    && watched->property(FirstFrameStandIn::kPlacedProperty).toBool()))) {
            if (auto* field = qobject_cast<QLineEdit*>(watched)) {
                boxReported_ = true;
                QWidget* top = field->window();
                const QRect at = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
                const QRect cursor(field->mapTo(top, at.topLeft()), at.size());
                printTypedGlyphBox(static_cast<unsigned long long>(top->winId()), cursor, field->fontMetrics(),
                                   field->placeholderText());
            }
        }
        // A key the first window's catcher keeps (no field is there yet)
        // is taken as soon as it arrives.
        if (event->type() == QEvent::KeyPress && !reported_ && watched->objectName() == QLatin1String("firstWindow")
            && !watched->property(kTypedAheadTakenProperty).toBool()
            && !watched->property(kTypedAheadClosedProperty).toBool()) {
            const QString text = static_cast<QKeyEvent*>(event)->text();
            if (!text.isEmpty() && text.at(0).isPrint()) {
                reported_ = true;
                std::printf("KEY_TAKEN %s\n", "firstWindow");
                std::fflush(stdout);
            }
        }
        // A key on its way to a field: the field's edit of it is heard.
        // (An inactive window's focus field takes keys without a focus-in.)
        if (event->type() == QEvent::KeyPress && !reported_) {
            if (auto* field = qobject_cast<QLineEdit*>(watched); field && !field->property(kWatched).toBool()) {
                field->setProperty(kWatched, true);
                connect(field, &QLineEdit::textEdited, this, [this, field] {
                    if (reported_)
                        return;
                    reported_ = true;
                    std::printf("KEY_TAKEN %s\n", qPrintable(field->objectName()));
                    std::fflush(stdout);
                });
            }
        }
        return false;
    }

private:
    static constexpr const char* kWatched = "typedKeyProbe";
    bool reported_ = false;
    bool boxReported_ = false;
};

// For the start-up benchmark (MORQUENT_REPORT_PAINTED=<object name>):
// "PAINTED" and the name on the output when a widget of that name is first
// painted (the dashboard's body, made once its figures have arrived).
class FirstPaintProbe : public QObject
{
public:
    explicit FirstPaintProbe(QString name) : name_(std::move(name)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !reported_ && watched->objectName() == name_) {
            reported_ = true;
            // Once this paint is done: the frame that shows it follows.
            QTimer::singleShot(0, this, [this] {
                std::printf("PAINTED %s\n", qPrintable(name_));
                std::fflush(stdout);
            });
        }
        return false;
    }

private:
    QString name_;
    bool reported_ = false;
};

// Where the module may be: $MORQUENT_APP_MODULE alone when set (a file),
// else the folders the program's other modules are looked for in.
QStringList appModuleCandidates()
{
    const QString explicitFile = qEnvironmentVariable("MORQUENT_APP_MODULE");
    if (!explicitFile.isEmpty())
        return {explicitFile};
    QStringList dirs = qEnvironmentVariable("MORQUENT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
    dirs.append(QCoreApplication::applicationDirPath() + QStringLiteral("/plugins"));
#ifdef POS_BUILD_PLUGIN_DIR
    dirs.append(QStringLiteral(POS_BUILD_PLUGIN_DIR));
#endif
    QStringList files;
    for (const QString& dir : dirs)
        files.append(QDir(dir).filePath(QStringLiteral("lib") + kAppModule + QStringLiteral(".so")));
    return files;
}

// Maps and relocates the module's file, as loading it would (its code is
// then there when it is loaded); on a thread of its own, while the first
// window takes keys. Nothing of the module runs but its static data's set-up.
void mapAppModule()
{
#ifdef Q_OS_UNIX
    for (const QString& file : appModuleCandidates()) {
        if (QFileInfo::exists(file)) {
            // Never closed: the module stays for the process.
            dlopen(QFile::encodeName(file).constData(), RTLD_LAZY | RTLD_LOCAL);
            return;
        }
    }
#endif
}

// The module's backend, kept loaded for the process; nullptr with `error`
// saying why.
AppBackend* loadAppModule(QString* error)
{
    QStringList tried;
    for (const QString& file : appModuleCandidates()) {
        if (!QFileInfo::exists(file)) {
            tried.append(file + QStringLiteral(": not found"));
            continue;
        }
        auto* loader = new QPluginLoader(file, qApp);
        if (auto* backend = qobject_cast<AppBackend*>(loader->instance()))
            return backend;
        tried.append(file + QStringLiteral(": ") + loader->errorString());
        delete loader;
    }
    *error = QStringLiteral("The program is not installed completely: its module ") + kAppModule
             + QStringLiteral(" could not be loaded (") + tried.join(QStringLiteral("; ")) + QLatin1Char(')');
    return nullptr;
}

// Whether a window manager places this program's windows. Without one (a
// kiosk's bare X session) no one honours the request to maximise: the window
// would map at its normal size and have to be resized by the program later,
// after its first frame. X names a running window manager on the root window
// (_NET_SUPPORTING_WM_CHECK, a window that names itself the same way); on
// other window systems windows are always placed for us.
bool windowManagerPlacesWindows()
{
#if __has_include(<xcb/xcb.h>) && QT_CONFIG(xcb)
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return true;
    xcb_connection_t* c = x11->connection();
    static const char kCheck[] = "_NET_SUPPORTING_WM_CHECK";
    auto* atom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, sizeof kCheck - 1, kCheck), nullptr);
    const xcb_atom_t check = atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(atom);
    if (check == XCB_ATOM_NONE)
        return false;
    const auto supportingWindow = [c, check](xcb_window_t on) -> xcb_window_t {
        auto* reply = xcb_get_property_reply(c, xcb_get_property(c, 0, on, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
        const xcb_window_t w = reply && xcb_get_property_value_length(reply) >= 4
                                   ? *static_cast<xcb_window_t*>(xcb_get_property_value(reply))
                                   : xcb_window_t(XCB_WINDOW_NONE);
        std::free(reply);
        return w;
    };
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_window_t named = supportingWindow(root);
    // A window manager that ended leaves the root's name behind: its own
    // window is gone then.
    return named != XCB_WINDOW_NONE && supportingWindow(named) == named;
#else
    return true;
#endif
}

// Sends the window system what the toolkit holds for it (a frame painted,
// a window mapped) before the program goes on with a long step.
void flushWindowSystem()
{
#if __has_include(<xcb/xcb.h>) && QT_CONFIG(xcb)
    if (auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>(); x11 && x11->connection())
        xcb_flush(x11->connection());
#endif
}

// The window opens maximised and maps at the geometry it keeps. Under a
// window manager its normal place is well inside the screen (where it goes
// when the user restores it), and the manager maps it maximised. Without one
// it is given the whole of the screen's area before it maps, so that its
// first frame is drawn at its final size. Placed only: whoever shows it
// shows it maximised. (What setUpDesktopWindow does for a root view of its
// own: the program file links none of the program's widgets.) Says whether
// a window manager places it.
bool placeMaximised(QWidget& window)
{
    const bool placed = windowManagerPlacesWindows();
    if (QScreen* screen = window.screen()) {
        const QRect area = screen->availableGeometry();
        QRect normal(QPoint(0, 0), area.size() * 0.8);
        normal.moveCenter(area.center());
        window.setGeometry(placed ? normal : area);
    }
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    return placed;
}

// The picture of the sign-in card kept for this build of the module and this
// screen, if any. None on a screen no one looks at (the tests' offscreen one).
std::optional<FirstFramePicture> firstFramePicture(QWidget& window, bool windowManager)
{
    const QString platform = QGuiApplication::platformName();
    QScreen* screen = window.screen();
    if (!screen || platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return std::nullopt;
    QString key;
    for (const QString& file : appModuleCandidates()) {
        key = firstFrameKey(file, screen->availableGeometry().size(), screen->devicePixelRatio(), windowManager);
        if (!key.isEmpty())
            break;
    }
    if (key.isEmpty())
        return std::nullopt;
    // The sign-in card keeps a picture of itself under this name.
    window.setProperty(kFirstFrameKeyProperty, key);
    return FirstFramePicture::load(FirstFramePicture::defaultFile(), key);
}

// A stand-in's window that is never drawn still gets its module by then.
constexpr int kModuleAtTheLatestMs = 300;

} // namespace

int main(int argc, char** argv)
{
    QElapsedTimer clock;
    clock.start();

    // The web engine's sandbox cannot run for root, and the engine then ends
    // the whole process the first time an invoice page opens. Run as root
    // (containers, kiosk images), the pages open without that sandbox.
#ifdef Q_OS_UNIX
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Everything the program writes (its database and journals, the log, the
    // preferences, the picture cache, the documents it saves) holds the shop's
    // sales, customers or staff: on a machine several people sign in to, it is
    // made for this user alone (files 0600, folders 0700).
    ::umask(077);
#endif
    // The web engine's shared OpenGL context is made by its module before the
    // first page (plugins/web_view), not here: asking for it before the
    // application is built loads the OpenGL driver at every start.

    session_bus::preventAutolaunch();

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("MorquentPOS"));
    QApplication::setOrganizationName(QStringLiteral("Morquent"));

    const bool exitAfterShown = qEnvironmentVariable("MORQUENT_EXIT_AFTER_SHOWN") == QLatin1String("1");
    FirstShowProbe probe(&clock);
    if (exitAfterShown)
        app.installEventFilter(&probe);
    TypedKeyProbe typedProbe;
    if (qEnvironmentVariable("MORQUENT_REPORT_TYPED") == QLatin1String("1"))
        app.installEventFilter(&typedProbe);
    FirstPaintProbe paintProbe(qEnvironmentVariable("MORQUENT_REPORT_PAINTED"));
    if (qEnvironmentVariableIsSet("MORQUENT_REPORT_PAINTED"))
        app.installEventFilter(&paintProbe);

    // The system's font list is read on a thread while the first frame is
    // made (or the module loads): the first text anything draws needs it, and
    // reading it takes about as long as either. Joined before any text is.
    std::jthread fontList([] { QFontDatabase::families(); });

    QString error;
    const QStringList arguments = QApplication::arguments().mid(1);
    if (arguments.value(0) == QLatin1String("multi_window")) {
        AppBackend* backend = loadAppModule(&error);
        if (!backend) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        fontList.join();
        backend->startCustomerDisplay(arguments);
        if (exitAfterShown)
            QTimer::singleShot(0, qApp, &QApplication::quit);
        const int code = app.exec();
        backend->finish();
        return code;
    }

    AppBackend* backend = nullptr;
    bool failed = false;
    // The module deletes every window when it finishes, this one with them.
    QPointer<FirstWindow> window;
    window = new FirstWindow;
    const bool windowManager = placeMaximised(*window);
    QPointer<FirstFrameStandIn> standIn;
    bool loading = false;
    const auto start = [&] {
        if (backend) {
            backend->startMain(window);
            return;
        }
        failed = true;
        delete standIn.data();
        std::fprintf(stderr, "%s\n", qPrintable(error));
        auto* message = new QLabel(error, window);
        message->setObjectName(QStringLiteral("moduleError"));
        message->setAlignment(Qt::AlignCenter);
        message->setWordWrap(true);
        message->setMargin(24);
        message->setTextInteractionFlags(Qt::TextSelectableByMouse);
        window->layout()->addWidget(message);
        window->setWindowTitle(QStringLiteral("MorquentPOS"));
        window->showMaximized();
    };
    const auto load = [&] {
        if (std::exchange(loading, true))
            return;
        if (standIn) {
            // The stand-in's frame goes to the display now, not once the
            // module has loaded and the event loop next sends what it holds;
            // the module's file is mapped and relocated on a thread meanwhile,
            // while the stand-in's field takes and paints the keys.
            flushWindowSystem();
            auto* mapping = new std::thread([&] {
                mapAppModule();
                QMetaObject::invokeMethod(
                    qApp,
                    [&] {
                        backend = loadAppModule(&error);
                        start();
                    },
                    Qt::QueuedConnection);
            });
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, [mapping] {
                mapping->join();
                delete mapping;
            });
            // The stand-in makes its line edit once this returns.
            fontList.join();
            return;
        }
        backend = loadAppModule(&error);
        fontList.join();
        start();
    };
    if (std::optional<FirstFramePicture> picture = firstFramePicture(*window, windowManager)) {
        // The card of the last start is the first frame, the keys typed into
        // it painted at once; the module loads once that frame is drawn (or
        // soon, should the window not be drawn: started minimised).
        standIn = new FirstFrameStandIn(window, std::move(*picture), load, flushWindowSystem);
        window->setWindowTitle(standIn->title());
        window->showMaximized();
        // Without a window manager no one gives the window the keyboard.
        if (!windowManager)
            window->activateWindow();
        QTimer::singleShot(kModuleAtTheLatestMs, window, load);
    } else {
        QTimer::singleShot(0, window, load);
    }
    const int code = app.exec();
    if (backend)
        backend->finish();
    delete window.data();
    return failed ? 1 : code;
}
