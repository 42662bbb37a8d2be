// The sign-in screen's user name takes what is typed from the moment the
// program's window appears, as a cashier types their name, and the window
// maps at the size it keeps (the whole screen, maximised): on a real X
// display, under a window manager (openbox) and without one, the pointer
// away from the window. Keys are typed as a keyboard would (XTest) every
// 40 ms from the window's appearance on; the program says which field the
// first one reached ("KEY_TAKEN <name>", MORQUENT_REPORT_TYPED=1).
#include "program_run.h"
#include "test_support/x_keycode.h"

#include <QElapsedTimer>
#include <QSize>
#include <QStandardPaths>
#include <QThread>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

constexpr int kTypeEveryMs = 40;
// Bounds only, on a busy machine; every wait ends as soon as its event comes.
constexpr qint64 kServerBoundMs = 20000;
constexpr qint64 kKeyBoundMs = 60000;
const QSize kScreen(1366, 768);

struct XDisplay {
    QProcess xvfb;
    QProcess wm;
    QString name;
    xcb_connection_t* x = nullptr;
    xcb_window_t root = 0;
    xcb_keycode_t keyA = 0;

    ~XDisplay()
    {
        if (x)
            xcb_disconnect(x);
        for (QProcess* p : {&wm, &xvfb})
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                p->waitForFinished(5000);
            }
    }

    // An Xvfb of its own; false with `why` when it cannot be had.
    bool start(QString* why)
    {
        xvfb.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                            QStringLiteral("0"), QStringLiteral("1366x768x24"), QStringLiteral("-nolisten"),
                                            QStringLiteral("tcp")});
        QElapsedTimer clock;
        clock.start();
        QByteArray said;
        while (!said.contains('\n') && clock.elapsed() < kServerBoundMs && xvfb.waitForReadyRead(1000))
            said += xvfb.readAllStandardOutput();
        if (!said.contains('\n')) {
            *why = QStringLiteral("Xvfb did not start");
            return false;
        }
        name = QLatin1Char(':') + QString::fromLatin1(said).trimmed();
        x = xcb_connect(name.toLocal8Bit().constData(), nullptr);
        if (xcb_connection_has_error(x)) {
            *why = QStringLiteral("no connection to ") + name;
            return false;
        }
        root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
        keyA = x_keycode::of(x, x_keycode::kLetterA);
        if (!keyA) {
            *why = QStringLiteral("the keyboard map types no \"a\"");
            return false;
        }
        return true;
    }

    // Openbox on it, once it has taken the screen (it names itself on the root).
    bool startWindowManager()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), name);
        wm.setProcessEnvironment(env);
        wm.start(QStringLiteral("openbox"), {});
        if (!wm.waitForStarted(10000))
            return false;
        const xcb_atom_t check = atom("_NET_SUPPORTING_WM_CHECK");
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < kServerBoundMs && wm.state() == QProcess::Running) {
            auto* reply = xcb_get_property_reply(x, xcb_get_property(x, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
            const bool managed = reply && xcb_get_property_value_length(reply) > 0;
            std::free(reply);
            if (managed)
                return true;
            wm.waitForFinished(20);
        }
        return false;
    }

    xcb_atom_t atom(const char* atomName)
    {
        auto* reply = xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, uint16_t(strlen(atomName)), atomName), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return a;
    }

    // The window the window manager made active, 0 for none.
    uint32_t activeWindow()
    {
        auto* reply = xcb_get_property_reply(
            x, xcb_get_property(x, 0, root, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 0, 1), nullptr);
        const uint32_t active = reply && xcb_get_property_value_length(reply) >= 4
                                    ? *static_cast<uint32_t*>(xcb_get_property_value(reply))
                                    : 0;
        std::free(reply);
        return active;
    }

    // The program's top-level window (its frame under a window manager) as
    // it was mapped, and whether its size changed after that.
    xcb_window_t mappedWindow = 0;
    QSize mappedSize;
    bool resizedAfterMap = false;
    bool mapped = false;

    void drainEvents()
    {
        while (xcb_generic_event_t* e = xcb_poll_for_event(x)) {
            const uint8_t type = e->response_type & 0x7f;
            if (type == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(e);
                if (map->event == root && !map->override_redirect) {
                    mapped = true;
                    if (!mappedWindow) {
                        mappedWindow = map->window;
                        auto* g = xcb_get_geometry_reply(x, xcb_get_geometry(x, map->window), nullptr);
                        if (g)
                            mappedSize = QSize(g->width, g->height);
                        std::free(g);
                    }
                }
            } else if (type == XCB_CONFIGURE_NOTIFY) {
                const auto* c = reinterpret_cast<xcb_configure_notify_event_t*>(e);
                if (mappedWindow && c->window == mappedWindow && QSize(c->width, c->height) != mappedSize)
                    resizedAfterMap = true;
            }
            std::free(e);
        }
    }

    // True once the program's window can be typed into: mapped on the root
    // without a window manager; made active by the window manager under one
    // (which keeps a window that opens while the user types from taking the
    // keyboard: the keys begin once it is active, as the user's would).
    bool windowShown()
    {
        drainEvents();
        if (wm.state() != QProcess::Running)
            return mapped;
        return activeWindow() != 0;
    }

    void type()
    {
        xcb_test_fake_input(x, XCB_KEY_PRESS, keyA, XCB_CURRENT_TIME, root, 0, 0, 0);
        xcb_test_fake_input(x, XCB_KEY_RELEASE, keyA, XCB_CURRENT_TIME, root, 0, 0, 0);
        xcb_flush(x);
    }

};

} // namespace

TEST(FirstKey, TheUserNameTakesWhatIsTypedFromTheWindowsFirstFrame)
{
    const QString program = programPath();
    if (program.isEmpty())
        GTEST_SKIP() << "the program is not built";
    for (const bool windowManager : {false, true}) {
        SCOPED_TRACE(windowManager ? "under openbox" : "without a window manager");
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
            || (windowManager && QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty()))
            GTEST_SKIP() << "Xvfb and openbox are needed (scripts/setup installs them)";
        XDisplay d;
        QString why;
        ASSERT_TRUE(d.start(&why)) << why.toStdString();
        if (windowManager) {
            ASSERT_TRUE(d.startWindowManager()) << "openbox did not take the screen";
        }
        // The pointer in a corner the window does not cover: without a
        // window manager the keys would go there unless the program takes
        // the keyboard itself.
        xcb_warp_pointer(d.x, XCB_NONE, d.root, 0, 0, 0, 0, 2, 2);
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(d.x, d.root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(d.x);
        d.windowShown();
        // Only what maps from here on is the program's.
        d.mapped = false;
        d.mappedWindow = 0;
        d.resizedAfterMap = false;

        ProgramRun run;
        QProcessEnvironment extra;
        extra.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        extra.insert(QStringLiteral("DISPLAY"), d.name);
        extra.insert(QStringLiteral("MORQUENT_EXIT_AFTER_SHOWN"), QStringLiteral("0"));
        extra.insert(QStringLiteral("MORQUENT_REPORT_TYPED"), QStringLiteral("1"));
        run.start(program, extra);
        ASSERT_TRUE(run.process.waitForStarted(10000));

        // Typed from the window's appearance on.
        QElapsedTimer clock;
        clock.start();
        bool shown = false;
        QByteArray said;
        while (!said.contains("KEY_TAKEN") && clock.elapsed() < kKeyBoundMs
               && run.process.state() == QProcess::Running) {
            d.drainEvents();
            shown = shown || d.windowShown();
            if (shown)
                d.type();
            run.process.waitForReadyRead(kTypeEveryMs);
            said += run.process.readAllStandardOutput();
        }
        EXPECT_TRUE(shown) << "the window never came up";
        EXPECT_TRUE(said.contains("KEY_TAKEN usernameField"))
            << said.toStdString() << (run.process.state() == QProcess::Running ? " (still running)" : " (ended)")
            << " after " << clock.elapsed() << " ms";
        // The window maps at the size it keeps, the whole screen: nothing is
        // drawn at a size that is thrown away, with or without a window manager.
        d.drainEvents();
        EXPECT_GE(d.mappedSize.width(), kScreen.width() - 4) << "mapped at " << d.mappedSize.width() << "x" << d.mappedSize.height();
        EXPECT_GE(d.mappedSize.height(), kScreen.height() - 4) << "mapped at " << d.mappedSize.width() << "x" << d.mappedSize.height();
        EXPECT_FALSE(d.resizedAfterMap) << "the window was resized after it mapped";
        run.process.terminate();
        if (!run.process.waitForFinished(10000)) {
            run.process.kill();
            run.process.waitForFinished(5000);
        }
    }
}
