// The picture viewer's batch over 100 lines of 1,024 × 768 pictures (each picture read, its two
// texts drawn, one of them the line's product code, saved as JPEG and the editor told to reload it,
// with the window's events handled between pictures) against a bare loop that reads, draws and
// saves the same files.
// Run: build/bench/bench_picbatch (QT_QPA_PLATFORM=offscreen)
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QTemporaryDir>

#include "../support/BenchRatio.h"
#include "Responder.h"
#include "TextOnPicture.h"
#include "WindowMessages.h"
#include "ordermgr/picview/BatchLetteringDialog.h"
#include "ordermgr/picview/PictureAnnotation.h"
#include "ordermgr/picview/PictureViewer.h"

using namespace ordermgr;

namespace {

const int Lines = benchratio::sized(100, 3);

QString code(int line) {
    return QStringLiteral("AB-%1").arg(line, 12, 10, QChar('0'));
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchratio::ratioOnly(argc, argv);
    QTemporaryDir folder;
    ui::Responder responder;
    responder.onMessage(QStringLiteral("您选择了覆盖原文件"), ui::Button::Yes);

    QImage original(1024, 768, QImage::Format_RGB32);
    original.fill(QColor(235, 235, 225));
    QMap<QPair<int, int>, QString> cells;
    QStringList files;
    for (int line = 1; line <= Lines; ++line) {
        const int row = 5 * (line - 1) + 1;
        cells[{2, row}] = code(line);
        cells[{3, row}] = QStringLiteral("GP");
        files << folder.filePath(code(line) + ".jpg");
        if (!picview::saveJpeg(original, files.last()))
            qFatal("cannot write %s", qPrintable(files.last()));
    }

    // The editor's part: a reload reads the picture back, as the grid does.
    QObject editor;
    qint64 reloaded = 0;
    ui::setMessageHandler(&editor, ui::WM_RELOAD_LINE_PICTURE, [&](qintptr, const QVariant& lParam) {
        reloaded += QImage(lParam.toMap().value("file").toString()).width();
        return qintptr(1);
    });
    EditorLines lines;
    lines.editor = &editor;
    lines.cell = [&](int column, int row) { return cells.value({column, row}); };
    lines.lineCount = [] { return Lines; };
    lines.pictureFile = [&](const QString& code) { return folder.filePath(code + ".jpg"); };

    PictureViewer view;
    view.setPicture(original);
    view.setFileName(files.first());
    view.setLine(1);
    view.setEditor(lines);
    view.SetTextToolsEnabled(true);
    view.show();
    QCoreApplication::processEvents();
    auto* box = view.findChild<QLineEdit*>("Edit1");
    view.openTextBox(view.findChild<QLabel*>("Image1")->pos() + QPoint(40, 40));
    box->setText(QStringLiteral("新款"));
    view.closeTextBox();
    view.openTextBox(view.findChild<QLabel*>("Image1")->pos() + QPoint(40, 600));
    box->setText(QStringLiteral("{当前编号}"));
    view.closeTextBox();
    const QStringList entries = view.texts();

    BatchLetteringDialog batch(view, &view);
    const auto subject = [&] {
        batch.prepare(entries, Lines);
        batch.startRun();
    };
    const auto limit = [&] {
        for (int line = 1; line <= Lines; ++line) {
            QImage picture(files[line - 1]);
            textonpicture::drawText(picture, QPoint(40, 40), QStringLiteral("新款"), view.textFont());
            textonpicture::drawText(picture, QPoint(40, 600), code(line), view.textFont());
            picview::saveJpeg(picture, files[line - 1]);
        }
    };
    benchratio::compare("batch of 100 pictures of 1024x768 against load, draw and save", subject, limit,
                        "bench_picbatch batch", benchratio::runsOf(3));
    if (reloaded != qint64(benchratio::runsOf(3)) * Lines * 1024)
        qFatal("the editor was told of %lld pixels of width, not every picture", reloaded);
    return 0;
}
