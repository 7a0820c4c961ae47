/*
 * Wraps a LocalBrowser in a widget that loads, edits, saves and prints an HTML page. openFile
 * decodes the bytes as UTF-8 or GBK after a charset scan of the head. saveAs replaces whatever
 * charset meta Qt writes with a GBK one and encodes with character references. One QPrinter member
 * carries the layout chosen in page setup into the preview, the print dialog and PDF copies.
 * Clicked links reach followLink, which opens only existing local .htm/.html files in this same
 * view.
 */
#include "HtmlView.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QVBoxLayout>

#include "AppFolder.h"
#include "Gbk.h"
#include "LocalBrowser.h"

namespace htmlview {

namespace {

bool saysUtf8(const QByteArray& bytes) {
    // Only the first 2048 bytes are searched, lowercased, for the two exact spellings; "charset =
    // utf-8" or a later declaration is missed and the file is read as GBK.
    const QByteArray head = bytes.left(2048).toLower();
    return head.contains("charset=utf-8") || head.contains("charset=\"utf-8\"");
}

// Characters GBK cannot hold become character references, so nothing typed is lost.
QByteArray encodeHtmlGbk(const QString& html) {
    const QByteArray whole = gbk::encode(html);
    // Fast path: when the whole text survives a GBK round trip, no character needs a reference.
    if (gbk::decode(whole) == html)
        return whole;
    QByteArray bytes;
    bytes.reserve(whole.size());
    for (qsizetype i = 0; i < html.size(); ++i) {
        // A surrogate pair is joined into one code point so it becomes a single reference, e.g.
        // U+1F600 gives "&#128512;".
        const char32_t codePoint = html.at(i).isHighSurrogate() && i + 1 < html.size()
                                       ? QChar::surrogateToUcs4(html.at(i), html.at(i + 1))
                                       : html.at(i).unicode();
        const QString character = QString::fromUcs4(&codePoint, 1);
        // character.size() is 2 for a joined pair, which skips its low half.
        i += character.size() - 1;
        const QByteArray encoded = gbk::encode(character);
        // Each character is tested by its own round trip rather than by a table of what GBK holds.
        if (gbk::decode(encoded) == character)
            bytes += encoded;
        else
            bytes += "&#" + QByteArray::number(uint(codePoint)) + ';';
    }
    return bytes;
}

} // namespace

HtmlView::HtmlView(QWidget* parent) : QWidget(parent), browser_(new LocalBrowser(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    // LocalBrowser does not open links itself, so this connection is the only path a click takes.
    connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) { followLink(url); });
    // The view starts read-only with browser-style interaction.
    setDesignMode(false);
}

HtmlView::~HtmlView() = default;

void HtmlView::setBaseFolder(const QString& folder) {
    // The trailing slash lets relative names be joined directly after the folder.
    browser_->setBaseFolder(folder.endsWith('/') ? folder : folder + '/');
}

QString HtmlView::baseFolder() const {
    return browser_->baseFolder();
}

void HtmlView::setHtml(const QString& html) {
    // Text set directly has no file, so filePath() reads empty afterwards.
    filePath_.clear();
    browser_->setHtml(html);
}

QString HtmlView::toHtml() const {
    return browser_->toHtml();
}

QString HtmlView::toPlainText() const {
    return browser_->toPlainText();
}

bool HtmlView::openFile(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    // filePath_ changes only after a successful read; on failure the old page and path remain.
    browser_->setHtml(saysUtf8(bytes) ? QString::fromUtf8(bytes) : gbk::decode(bytes));
    filePath_ = path;
    return true;
}

void HtmlView::setDesignMode(bool on) {
    designMode_ = on;
    browser_->setReadOnly(!on);
    browser_->setTextInteractionFlags(on ? Qt::TextEditorInteraction : Qt::TextBrowserInteraction);
}

bool HtmlView::saveAs(const QString& path, QString* error) const {
    QString html = toHtml();
    // Qt writes its pages as UTF-8; the office's pages are GBK and say so.
    static const QRegularExpression charset(QStringLiteral("<meta[^>]*charset[^>]*>"),
                                            QRegularExpression::CaseInsensitiveOption);
    // Every charset meta is removed, including one carried over from the opened file, so exactly
    // one declaration is written.
    html.remove(charset);
    const QString meta =
        QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gbk\" />");
    const qsizetype head = html.indexOf(QStringLiteral("<head>"), 0, Qt::CaseInsensitive);
    // 6 is the length of "<head>"; a head tag carrying attributes is not matched and the meta goes
    // at the very front.
    if (head >= 0)
        html.insert(head + 6, meta);
    else
        html.prepend(meta);
    // QSaveFile writes aside and replaces the target only on commit(), so a failed save leaves the
    // previous file intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    file.write(encodeHtmlGbk(html));
    // A failed write() is reported here, by commit().
    if (!file.commit()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

QPrintPreviewDialog* HtmlView::printPreview() {
    // Printed from the preview on a workstation without a printer, the page is offered as a file
    // of the office's pdf folder, not as one the print dialog would choose.
    if (QPrinterInfo::defaultPrinter().isNull()) {
        // Without a default printer, the preview's print button writes to this PDF path under the
        // office folder.
        const QString pdf = AppFolder::pdfPathFor(QStringLiteral("print"));
        QDir().mkpath(QFileInfo(pdf).absolutePath());
        printer_.setOutputFileName(pdf);
    }
    auto* dialog = new QPrintPreviewDialog(&printer_, this);
    // open() returns at once; the dialog deletes itself on close, so the returned pointer is valid
    // only while it is shown.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QPrintPreviewDialog::paintRequested, this,
            [this](QPrinter* printer) { browser_->document()->print(printer); });
    dialog->open();
    return dialog;
}

QPageSetupDialog* HtmlView::pageSetup() {
    auto* dialog = new QPageSetupDialog(&printer_, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

bool HtmlView::print(QString* printedTo, QString* error, const QString& documentName, bool* noPrinter) {
    // The environment variable wins even when a printer exists.
    const QString forced = qEnvironmentVariable("OMRANE_PRINT_TO_PDF");
    if (noPrinter)
        *noPrinter = false;
    if (!forced.isEmpty() || QPrinterInfo::defaultPrinter().isNull()) {
        const QString path =
            QFileInfo(!forced.isEmpty() ? forced : AppFolder::pdfPathFor(documentName)).absoluteFilePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (printedTo)
            *printedTo = path;
        // True only for the no-printer fallback; a file forced by the variable leaves it false.
        if (noPrinter)
            *noPrinter = forced.isEmpty();
        return printToPdf(path, error);
    }
    // printPreview may have given printer_ a PDF file name; the native format is restored so the
    // dialog prints to a device.
    printer_.setOutputFormat(QPrinter::NativeFormat);
    QPrintDialog dialog(&printer_, this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (printedTo)
        *printedTo = printer_.printerName();
    browser_->document()->print(&printer_);
    return true;
}

bool HtmlView::printToPdf(const QString& path, QString* error) {
    // A separate printer keeps printer_'s device settings; only its page layout is copied.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageLayout(printer_.pageLayout());
    // Removing the old file first makes the check below reflect this print and not an earlier file
    // at the same path.
    QFile::remove(path);
    browser_->document()->print(&printer);
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() == 0) {
        if (error)
            *error = QStringLiteral("无法写入文件“%1”。").arg(path);
        return false;
    }
    return true;
}

bool HtmlView::followLink(const QUrl& url) {
    // With no filter set, every link goes on to the local-file checks.
    if (linkFilter_ && !linkFilter_(url))
        return false;
    const QString path = browser_->localPath(url);
    // Addresses with another scheme or a host map to an empty path and are refused.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return false;
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix != QLatin1String("htm") && suffix != QLatin1String("html"))
        return false;
    // Opening replaces the page and filePath_; any read error is dropped.
    return openFile(path);
}

QTextDocument* HtmlView::document() const {
    return browser_->document();
}

QTextBrowser* HtmlView::browser() const {
    return browser_;
}

} // namespace htmlview
