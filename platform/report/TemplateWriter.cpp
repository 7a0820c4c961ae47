/*
 * Serialises a ReportTemplate tree back to XML text. write emits a UTF-8 declaration, then
 * writeNode walks the tree recursively, escaping attribute values and text through escape, and
 * writeFile stores the bytes through QSaveFile. Elements that hold text, or whose class keeps
 * white space, are written as one run so that no indentation slips into their content.
 */
#include "TemplateWriter.h"
#include "FailureText.h"

#include <QSaveFile>

namespace report {
namespace {

// The attribute flag decides how quotes, line feeds and tabs are written: inside attributes they
// become references so a reader keeps them, inside text they stay literal. A carriage return is
// written as a reference in both cases. Any other control character below 0x20 becomes a decimal
// reference, so 0x01 gives "&#1;".
QString escape(const QString& value, bool attribute) {
    QString out;
    out.reserve(value.size() + 8);
    for (const QChar c : value) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += attribute ? QLatin1String("&quot;") : QLatin1String("\"");
            break;
        case '\r':
            out += attribute ? QLatin1String("&#13;") : QLatin1String("&#13;");
            break;
        case '\n':
            out += attribute ? QLatin1String("&#10;") : QLatin1String("\n");
            break;
        case '\t':
            out += attribute ? QLatin1String("&#9;") : QLatin1String("\t");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("&#%1;").arg(c.unicode());
            else
                out += c;
        }
    }
    return out;
}

void writeNode(QString& out, const TemplateNode& node, int depth) {
    // Two spaces per level, so depth 3 gives six spaces.
    const QString indent(depth * 2, QLatin1Char(' '));
    out += indent + QLatin1Char('<') + node.className();
    for (const auto& attribute : node.attributes())
        out += QLatin1Char(' ') + attribute.first + QLatin1String("=\"") + escape(attribute.second, true) +
               QLatin1Char('"');
    // An element with neither children nor text is self-closed, even when its class keeps white
    // space.
    if (node.children().isEmpty() && node.text().isEmpty()) {
        out += QLatin1String("/>\n");
        return;
    }
    out += QLatin1Char('>');
    if (!node.text().isEmpty() || TemplateNode::keepsWhiteSpace(node.className())) {
        // Text beside elements is written without the indentation, which would become part of it.
        out += escape(node.text(), false);
        // Each child is written at depth zero and its trailing newline is chopped, so only the
        // child's own markup sits between the text and the closing tag.
        for (const auto& child : node.children()) {
            QString inner;
            writeNode(inner, child, 0);
            inner.chop(1);
            out += inner;
        }
        out += QLatin1String("</") + node.className() + QLatin1String(">\n");
        return;
    }
    if (!node.children().isEmpty()) {
        out += QLatin1Char('\n');
        for (const auto& child : node.children())
            writeNode(out, child, depth + 1);
        out += indent;
    }
    out += QLatin1String("</") + node.className() + QLatin1String(">\n");
}

} // namespace

QByteArray TemplateWriter::write(const ReportTemplate& report) {
    QString out = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n");
    writeNode(out, report.root(), 0);
    return out.toUtf8();
}

bool TemplateWriter::writeFile(const ReportTemplate& report, const QString& path, QString* error) {
    QSaveFile file(path);
    // The three steps stop at the first failure, and commit replaces the target only after all
    // bytes have been written.
    if (!file.open(QIODevice::WriteOnly) || file.write(write(report)) < 0 || !file.commit()) {
        if (error)
            *error = errortext::failure(QStringLiteral("无法保存报表模板“%1”").arg(path), file.errorString());
        return false;
    }
    return true;
}

} // namespace report
