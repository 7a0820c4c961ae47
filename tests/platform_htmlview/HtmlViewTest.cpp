/*
 * Tests HtmlView, a widget around a LocalBrowser that displays local HTML pages, with loading,
 * saving, following links, design mode and printing. Each test uses a temporary base folder, and
 * write puts files into it. Pictures are checked by calling the browser's loadResource directly,
 * and saving and opening by reading the bytes on disk. Printing is checked by sending output to a
 * PDF, either through an environment variable or when the workstation has no default printer, and
 * then inspecting the PDF with external command-line tools.
 */
#include "HtmlView.h"
#include "LocalBrowser.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageSetupDialog>
#include <QPrintPreviewDialog>
#include <QPrinterInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>
#include <gtest/gtest.h>

#include "Gbk.h"

namespace {

QByteArray png(Qt::GlobalColor colour) {
    // A 20x20 single-colour PNG, so the tests can compare a loaded picture's bytes with the ones
    // written.
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class HtmlViewTest : public ::testing::Test {
protected:
    void SetUp() override { view.setBaseFolder(folder.path()); }

    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = folder.filePath(name);
        // Creates any subfolders in the name, such as Pics.
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QVariant resource(const QString& address) {
        // Calls the browser's image loader directly, so no page needs to be rendered. It returns
        // the file's bytes, or an invalid QVariant when nothing is loaded.
        return static_cast<htmlview::LocalBrowser*>(view.browser())
            ->loadResource(QTextDocument::ImageResource, QUrl(address));
    }

    QTemporaryDir folder;
    htmlview::HtmlView view;
};

// Pictures come from local files only: relative to the base folder (any letter case, "\" as
// written on Windows) or absolute; nothing from a network address.
TEST_F(HtmlViewTest, PicturesAreLocalFilesOnly) {
    const QByteArray picture = png(Qt::red);
    const QString path = write("Pics/Logo.png", picture);
    // The file is Pics/Logo.png, yet a lower-case path and a backslash path both find it.
    EXPECT_EQ(resource("pics/logo.png").toByteArray(), picture);
    EXPECT_EQ(resource("PICS\\Logo.png").toByteArray(), picture);
    EXPECT_EQ(resource(path).toByteArray(), picture);
    EXPECT_EQ(resource(QUrl::fromLocalFile(path).toString()).toByteArray(), picture);
    EXPECT_FALSE(resource("http://127.0.0.1/logo.png").isValid());
    EXPECT_FALSE(resource("ftp://host/logo.png").isValid());
    EXPECT_FALSE(resource("pics/none.png").isValid());
}

// Saved pages are GBK and say so; characters GBK lacks survive as character references.
TEST_F(HtmlViewTest, SavesGbkAndOpensBothEncodings) {
    view.setHtml(QString::fromUtf8("<p>订单 \xF0\x9F\x98\x80 end</p>"));
    const QString saved = folder.filePath("saved.htm");
    ASSERT_TRUE(view.saveAs(saved));
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The saved page states GBK and contains no UTF-8 declaration.
    EXPECT_TRUE(bytes.contains("charset=gbk"));
    EXPECT_FALSE(bytes.toLower().contains("utf-8"));
    EXPECT_TRUE(bytes.contains(gbk::encode("订单")));
    // The character that GBK cannot encode is written as a decimal character reference.
    EXPECT_TRUE(bytes.contains("&#128512;"));

    htmlview::HtmlView other;
    ASSERT_TRUE(other.openFile(saved));
    // Reopening the saved page restores that character from its reference.
    EXPECT_EQ(other.toPlainText().trimmed(), QString::fromUtf8("订单 \xF0\x9F\x98\x80 end"));
    EXPECT_EQ(other.filePath(), saved);

    const QString utf8 = write("u.htm", "<html><head><meta charset=\"utf-8\"></head><body>" +
                                            QString("价格").toUtf8() + "</body></html>");
    ASSERT_TRUE(other.openFile(utf8));
    EXPECT_EQ(other.toPlainText().trimmed(), "价格");
    QString error;
    // A missing file fails, and the error message names that file.
    EXPECT_FALSE(other.openFile(folder.filePath("none.htm"), &error));
    EXPECT_TRUE(error.contains("none.htm"));
}

// The filter decides first; local pages open in the view, other addresses are not followed.
TEST_F(HtmlViewTest, LinksPassTheFilter) {
    const QString page = write("next.htm", gbk::encode("<p>下一页</p>"));
    QList<QUrl> asked;
    bool allow = false;
    view.setLinkFilter([&](const QUrl& url) {
        asked << url;
        return allow;
    });
    EXPECT_FALSE(view.followLink(QUrl("next.htm")));
    EXPECT_TRUE(view.filePath().isEmpty());
    allow = true;
    EXPECT_TRUE(view.followLink(QUrl("next.htm")));
    EXPECT_EQ(view.filePath(), page);
    EXPECT_EQ(view.toPlainText().trimmed(), "下一页");
    EXPECT_FALSE(view.followLink(QUrl("http://127.0.0.1/x.htm")));
    EXPECT_FALSE(view.followLink(QUrl("logo.png")));
    // The filter is asked about all four links, including the network address and the picture,
    // before the view decides whether to follow them.
    EXPECT_EQ(asked.size(), 4);
}

TEST_F(HtmlViewTest, DesignModeMakesThePageEditable) {
    view.setHtml("<p>x</p>");
    EXPECT_TRUE(view.browser()->isReadOnly());
    view.setDesignMode(true);
    EXPECT_TRUE(view.designMode());
    EXPECT_FALSE(view.browser()->isReadOnly());
    view.setDesignMode(false);
    EXPECT_TRUE(view.browser()->isReadOnly());
}

// Without a printer (or with OMRANE_PRINT_TO_PDF) the page goes to a PDF with its pictures.
TEST_F(HtmlViewTest, PrintsToPdfWithPictures) {
    write("a.png", png(Qt::red));
    write("b.png", png(Qt::blue));
    view.setHtml("<h1>Invoice 42</h1><table border=1><tr><td><img src=\"a.png\"></td><td><img src=\"b.png\">"
                 "</td></tr></table>");
    const QString pdf = folder.filePath("out.pdf");
    // Setting this environment variable sends the print to that PDF path, whether or not there is
    // a printer.
    qputenv("OMRANE_PRINT_TO_PDF", pdf.toUtf8());
    QString printedTo;
    EXPECT_TRUE(view.print(&printedTo));
    qunsetenv("OMRANE_PRINT_TO_PDF");
    EXPECT_EQ(printedTo, pdf);

    QProcess text;
    text.start("pdftotext", {pdf, "-"});
    text.waitForFinished();
    EXPECT_TRUE(text.readAllStandardOutput().contains("Invoice 42"));
    QProcess images;
    images.start("pdfimages", {"-list", pdf});
    images.waitForFinished();
    // The listing has two heading lines and an empty piece after its final newline, so subtracting
    // 3 counts the images; both pictures must be there.
    EXPECT_GE(images.readAllStandardOutput().split('\n').size() - 3, 2);

    QString error;
    EXPECT_FALSE(view.printToPdf(folder.filePath("no/such/folder/out.pdf"), &error));
    EXPECT_FALSE(error.isEmpty());
}

// On a workstation without a printer the page goes to a new file of the office's pdf folder,
// named after the document, and the caller learns that there was no printer; so does a print
// from the preview.
TEST_F(HtmlViewTest, WithoutAPrinterThePageGoesToTheOfficesPdfFolder) {
    // This test only runs where there is no default printer.
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "this workstation has a printer";
    QTemporaryDir office;
    // The office folder comes from this variable, and prints go to its pdf subfolder.
    qputenv("OMRANE_HOME", office.path().toUtf8());
    view.setHtml("<p>Invoice 43</p>");
    QString printedTo, error;
    bool noPrinter = false;
    EXPECT_TRUE(view.print(&printedTo, &error, "订单.htm", &noPrinter)) << error.toStdString();
    EXPECT_TRUE(noPrinter);
    EXPECT_EQ(QFileInfo(printedTo).absolutePath(), QDir(office.filePath("pdf")).absolutePath());
    // The file name begins with the document's name without its extension, followed by a hyphen.
    EXPECT_TRUE(QFileInfo(printedTo).fileName().startsWith("订单-")) << printedTo.toStdString();
    EXPECT_GT(QFileInfo(printedTo).size(), 0);

    QPrintPreviewDialog* preview = view.printPreview();
    // The preview's printer also writes into the office's pdf folder.
    EXPECT_EQ(QFileInfo(preview->printer()->outputFileName()).absolutePath(),
              QDir(office.filePath("pdf")).absolutePath());
    preview->close();
    qunsetenv("OMRANE_HOME");
}

TEST_F(HtmlViewTest, PreviewAndPageSetupOpenOverTheView) {
    view.setHtml("<p>page</p>");
    QPrintPreviewDialog* preview = view.printPreview();
    EXPECT_TRUE(preview->isVisible());
    preview->close();
    QPageSetupDialog* setup = view.pageSetup();
    EXPECT_TRUE(setup->isVisible());
    setup->close();
}

} // namespace
