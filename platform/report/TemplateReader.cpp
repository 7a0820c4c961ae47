/*
 * Turns template bytes into a ReportTemplate. decode strips a UTF-8 BOM and chooses GBK either
 * when the XML declaration names a GBK-family encoding or when the bytes are not valid UTF-8. It
 * then relabels the declaration as UTF-8. read parses that text with QXmlStreamReader, builds the
 * node tree through the recursive readElement, and refuses empty input, malformed XML and any root
 * other than TfrxReport. readFile opens the file and prefixes read's errors with the path.
 */
#include "TemplateReader.h"

#include "FailureText.h"
#include "Gbk.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

namespace report {
namespace {

const QRegularExpression& declarationPattern() {
    // Captures the encoding value of a declaration at the start of the text, in single or double
    // quotes.
    static const QRegularExpression pattern(
        QStringLiteral(R"(^\s*<\?xml[^>]*?encoding\s*=\s*["']([^"']*)["'])"));
    return pattern;
}

bool isGbkName(const QString& name) {
    const QString lower = name.trimmed().toLower();
    return lower == QLatin1String("gbk") || lower == QLatin1String("gb2312") ||
           lower == QLatin1String("gb18030") || lower == QLatin1String("cp936") ||
           lower == QLatin1String("windows-936") || lower == QLatin1String("x-gbk");
}

// Elements whose content is memo text keep their white space exactly.
bool keepsWhiteSpace(const QString& className) {
    return className.startsWith(QLatin1String("Memo"));
}

// Entered on a start element. It returns true at the matching end element and false if the input
// runs out first. Character data is collected across interleaved children.
bool readElement(QXmlStreamReader& xml, TemplateNode& node) {
    node.setClassName(xml.qualifiedName().toString());
    for (const QXmlStreamAttribute& attribute : xml.attributes())
        node.setAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
    QString text;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            TemplateNode child;
            if (!readElement(xml, child))
                return false;
            node.children().append(child);
        } else if (token == QXmlStreamReader::Characters) {
            text += xml.text();
        } else if (token == QXmlStreamReader::EndElement) {
            // Every Characters token is concatenated, including white space between children; the
            // result is trimmed unless the class name starts with "Memo".
            node.setText(TemplateNode::keepsWhiteSpace(node.className()) ? text : text.trimmed());
            return true;
        }
    }
    return false;
}

} // namespace

QString TemplateReader::decode(const QByteArray& data) {
    QByteArray bytes = data;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // The declaration is looked for in the first 200 bytes read as Latin-1, which is enough for an
    // ASCII declaration.
    const QString head = QString::fromLatin1(bytes.left(200));
    const auto match = declarationPattern().match(head);
    QString text;
    if (match.hasMatch() && isGbkName(match.captured(1))) {
        text = gbk::decode(bytes);
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8);
        text = utf8.decode(bytes);
        // Invalid UTF-8 falls back to GBK even when no declaration names it.
        if (utf8.hasError())
            text = gbk::decode(bytes);
    }
    // The text is handed to the XML reader as UTF-8, so a GBK label left in the declaration would
    // make the reader decode the bytes wrongly.
    const auto declared = declarationPattern().match(text);
    if (declared.hasMatch())
        text.replace(declared.capturedStart(1), declared.capturedLength(1), QStringLiteral("UTF-8"));
    return text;
}

std::optional<ReportTemplate> TemplateReader::read(const QByteArray& data, QString* error) {
    auto fail = [&](const QString& message) {
        if (error)
            *error = message;
        return std::optional<ReportTemplate>();
    };
    // Input that is only white space is refused before any parsing.
    if (data.trimmed().isEmpty())
        return fail(QStringLiteral("报表模板是空的。"));
    QXmlStreamReader xml(decode(data).toUtf8());
    // Names are kept as written, prefixes and all; templates do not use XML namespaces.
    xml.setNamespaceProcessing(false);
    // Skips prolog tokens such as the declaration and comments to reach the root start element.
    while (!xml.atEnd() && xml.readNext() != QXmlStreamReader::StartElement) {
    }
    TemplateNode root;
    if (!xml.hasError() && xml.isStartElement())
        readElement(xml, root);
    // Reading on past the root makes trailing content after it show up as an error.
    if (!xml.hasError()) {
        while (!xml.atEnd())
            xml.readNext();
    }
    if (xml.hasError())
        return fail(errortext::failure(QStringLiteral("报表模板格式有误（第 %1 行第 %2 列）")
                                           .arg(xml.lineNumber())
                                           .arg(xml.columnNumber()),
                                       xml.errorString()));
    // Well-formed XML with another root, or with no root element, is refused; an empty class name
    // is shown as a placeholder.
    if (root.className() != QLatin1String("TfrxReport"))
        return fail(QStringLiteral("不是报表模板：根元素是 <%1>，不是 <TfrxReport>")
                        .arg(root.className().isEmpty() ? QStringLiteral("（无）") : root.className()));
    return ReportTemplate(root);
}

std::optional<ReportTemplate> TemplateReader::readFile(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = errortext::failure(QStringLiteral("无法打开报表模板“%1”").arg(path), file.errorString());
        return std::nullopt;
    }
    QString message;
    auto result = read(file.readAll(), &message);
    // The path prefix is added only to failures from read; an open failure already names the path
    // in its own message.
    if (!result && error)
        *error = QStringLiteral("%1: %2").arg(path, message);
    return result;
}

} // namespace report
