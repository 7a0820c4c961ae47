#pragma once

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include "../core/OrdersOffice.h"
#include "Gbk.h"

// A test office of the report window: the order program's databases, the template folder with
// list.txt and default.jpg, and helpers for pictures and templates.
struct ReportOffice : OrdersOffice {
    ReportOffice() {
        QDir(office.home()).mkpath("打印模板/中文");
        QDir(office.home()).mkpath("打印模板/英文");
        writeFile("打印模板/default.jpg", jpeg(Qt::gray));
        writeText("打印模板/list.txt", "");
    }

    QString path(const QString& name) const { return office.path(name); }

    void writeFile(const QString& name, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(office.path(name)).path());
        QFile file(office.path(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    void writeText(const QString& name, const QString& text) { writeFile(name, gbk::encode(text)); }
    QByteArray readFile(const QString& name) const {
        QFile file(office.path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A small JPEG of one colour (well over 100 bytes).
    static QByteArray jpeg(const QColor& colour, int size = 40) {
        QImage image(size, size, QImage::Format_RGB32);
        image.fill(colour);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
        return bytes;
    }

    // Stores a picture in tupianb of the picture database.
    bool storePicture(const QString& code, const QByteArray& bytes) {
        if (!data.UsePictureDatabase())
            return false;
        db::Statement insert(data.IBTransaction1,
                             "insert into tupianb (bianh, tupian) values (:code, :bytes)");
        insert.setParam("code", code);
        insert.setParam("bytes", bytes);
        insert.execute();
        data.IBTransaction1.commitRetaining();
        return true;
    }

    // Points the picture connection at a database that does not exist.
    void losePictureDatabase() {
        data.ClosePictureDatabase(1);
        writeOrdersInfIni(office.path("inf.ini"), office.path("main.fdb"), office.path("gone/none.fdb"));
    }
};
