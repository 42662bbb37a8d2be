// The HTML report in its dialog: the page runs no script (one that would
// change the title or post a request does neither), loads images only from
// the configured server, and the report's button opens it with the stored
// page style. Qt WebEngine runs here without its sandbox, which headless
// test machines lack.

#include "core/database/app_settings_dao.h"
#include "core/database/core_dao_providers.h"
#include "core/plugins/web_view_backend.h"
#include "core/printing/web_views/receipt_html_dialog.h"
#include "features/schema/app_schema.h"
#include "features/web_reports/views/web_report_screen.h"
#include "test_support/await_task.h"
#include "test_support/sandbox_fixture.h"
#include "test_support/wait.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

// Qt WebEngine's own engine frees some of its objects with a size other than
// the one they were made with; that is inside the library.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
// Chromium keeps allocations of its own threads to the end of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libQt6WebEngineCore.so\nleak:libudev.so\n"; }

namespace {

const bool kWebEngineForReports = [] {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return true;
}();

// Answers every request with 404 and keeps the paths it was asked for.
class PathRecorder : public QTcpServer
{
public:
    PathRecorder()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QList<QByteArray> line = socket->readLine().split(' ');
                    if (line.size() > 1)
                        paths.append(QString::fromLatin1(line.at(1)));
                    socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        listen(QHostAddress::LocalHost);
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()); }
    QStringList paths;
};

TEST(WebReportHtml, OnlyTheServersResources)
{
    struct Case {
        const char* url;
        const char* base;
        bool fetched;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8000/img/logo.png", "http://127.0.0.1:8000", true},
        {"HTTP://127.0.0.1:8000/a.css", "http://127.0.0.1:8000/", true},
        {"https://shop.example/a.png", "https://shop.example", true},
        {"https://shop.example:443/a.png", "https://shop.example", true},
        {"data:image/png;base64,AAAA", "http://127.0.0.1:8000", true},
        {"http://127.0.0.1:8001/a.png", "http://127.0.0.1:8000", false},
        {"http://tracker.example/pixel.gif", "http://127.0.0.1:8000", false},
        {"http://shop.example/a.png", "https://shop.example", false},
        {"file:///etc/passwd", "http://127.0.0.1:8000", false},
        {"http://127.0.0.1:8000/a.png", "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReceiptHtmlDialog::isServerResource(QUrl(QString::fromLatin1(c.url)), QString::fromLatin1(c.base)), c.fetched)
            << c.url << " on " << c.base;
}

TEST(WebReportHtml, ScriptsDoNotRunAndOtherSitesAreNotAsked)
{
    PathRecorder server, other;
    const QString html = QStringLiteral(
        "<p>Report</p><img src=\"img/ok.png\"><img src=\"%1/pixel.gif\">"
        "<script>document.title='ran';var r=new XMLHttpRequest();r.open('POST','%1/beacon');r.send('x');</script>")
                             .arg(other.base());
    ReceiptHtmlDialog dialog(QStringLiteral("Tax Report"), html, server.base());
    dialog.show();
    ASSERT_TRUE(waitUntil([&] { return dialog.isReady(); }, 30000)) << dialog.errorText().toStdString();
    ASSERT_TRUE(waitUntil([&] { return server.paths.contains(QStringLiteral("/img/ok.png")); }, 10000))
        << "an image of the server's is loaded";
    waitUntil([] { return false; }, 300);
    EXPECT_NE(dialog.view()->title(), QStringLiteral("ran"));
    EXPECT_TRUE(other.paths.isEmpty()) << other.paths.join(", ").toStdString();
}

class WebReportHtmlScreenTest : public SandboxTest
{
protected:
    WebReportHtmlScreenTest()
    {
        setup_.schema = app_schema::schema();
        setup_.signIn = true;
    }
};

TEST_F(WebReportHtmlScreenTest, OpenReportShowsTheServersHtml)
{
    setConnected(true);
    awaitTask(container().read(appSettingsDaoProvider).setValue(QStringLiteral("receipt_page_css"), QStringLiteral("p{color:red}")));
    WebReportScreen screen(container(), WebReportDef{"tax", "Tax Report", "/reports/tax-report", {}});
    screen.resize(1366, 768);
    screen.show();
    ASSERT_TRUE(waitUntil([&] { return !screen.isLoading(); }, 8000));
    ASSERT_FALSE(screen.error()) << screen.error()->toStdString();
    ASSERT_NE(screen.openReportButton(), nullptr);
    screen.openReportButton()->click();
    ASSERT_TRUE(waitUntil([&] { return screen.htmlDialog() && screen.htmlDialog()->isReady(); }, 30000));
    EXPECT_EQ(screen.htmlDialog()->windowTitle(), QStringLiteral("Tax Report"));
    screen.htmlDialog()->close();
}

} // namespace
