#pragma once

// A stand-in for where product pictures are served from: every GET is
// answered with the body its path names, "/photo.png" a 600-pixel wide
// picture, anything else text that is not a picture.

#include <QBuffer>
#include <QImage>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

class PictureServer : public QObject
{
public:
    PictureServer()
    {
        QImage image(600, 400, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        QBuffer buffer(&png_);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    const QByteArray request = socket->readAll();
                    ++requests;
                    const QByteArray body = request.startsWith("GET /photo.png") ? png_ : QByteArray("<html>not found</html>");
                    socket->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size())
                                  + "\r\nConnection: close\r\n\r\n" + body);
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
    QString url(const char* path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(QLatin1String(path)); }
    int requests = 0;

private:
    QTcpServer server_;
    QByteArray png_;
};
