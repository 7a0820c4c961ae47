/*
 * Builds a read-only chat transcript. Each message, line or picture opens its block through
 * newLine and ends through finish, which moves the caret to the end, clears its format and scrolls
 * it into view. A message is first split from its optional font prefix. One with link words is
 * inserted plain and then recoloured by range; any other gets a time stamp and emoticon images
 * from the shared EmoticonMovies. Mouse moves and presses find the link word under the pointer
 * through the document layout.
 */
#include "ordermgr/messenger/RichMessagePane.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTime>

#include "ordermgr/messenger/ChatText.h"
#include "ordermgr/messenger/EmoticonMovies.h"
#include "ordermgr/messenger/MessageFont.h"

namespace ordermgr {

namespace {

const QColor LinkColour = Qt::blue;

} // namespace

RichMessagePane::RichMessagePane(EmoticonMovies& movies, QWidget* parent)
    : QTextEdit(parent), movies_(movies) {
    setReadOnly(true);
    setAcceptRichText(false);
    // Tracking on the viewport makes mouseMoveEvent run with no button held, so the hand cursor
    // follows the links.
    viewport()->setMouseTracking(true);
}

QTextCursor RichMessagePane::newLine() {
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    // An empty document already has one block, so inserting another would leave a blank first
    // line.
    if (!document()->isEmpty())
        cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    return cursor;
}

void RichMessagePane::finish(QTextCursor& cursor) {
    cursor.movePosition(QTextCursor::End);
    // Resetting the char format keeps the last message's font or link style from carrying into
    // whatever is inserted at the caret later.
    cursor.setCharFormat(QTextCharFormat());
    setTextCursor(cursor);
    ensureCursorVisible();
}

void RichMessagePane::appendPlainLine(const QString& text) {
    QTextCursor cursor = newLine();
    cursor.insertText(text, QTextCharFormat());
    finish(cursor);
}

void RichMessagePane::AppendRichMessage(const QString& text) {
    const FontSplit split = SplitFontText(text);
    QTextCharFormat format;
    if (split.fontText) {
        // The font starts from the document's default font and black, and the prefix text is then
        // applied to it.
        MessageFont font{document()->defaultFont(), Qt::black};
        TextToFont(*split.fontText, font);
        format.setFont(font.font, QTextCharFormat::FontPropertiesSpecifiedOnly);
        // Each property is set explicitly so that it is part of the format even where the QFont
        // did not mark it as specified.
        format.setFontFamilies({font.font.family()});
        format.setFontPointSize(font.font.pointSizeF());
        format.setFontWeight(font.font.bold() ? QFont::Bold : QFont::Normal);
        format.setFontItalic(font.font.italic());
        format.setFontUnderline(font.font.underline());
        format.setFontStrikeOut(font.font.strikeOut());
        format.setForeground(font.colour);
    }

    const QList<ChatWord> links = LinkWords(split.text);
    if (!links.isEmpty()) {
        // A message with links stands as it is: no time, font or emoticons.
        QTextCursor cursor = newLine();
        // LinkWords gives offsets into split.text, so they are shifted by the block's start: a
        // link at 6 of length 10 on a line starting at 120 spans 126 to 136.
        const int start = cursor.position();
        cursor.insertText(split.text, QTextCharFormat());
        QTextCharFormat link;
        link.setForeground(LinkColour);
        link.setFontUnderline(true);
        for (const ChatWord& word : links) {
            cursor.setPosition(start + int(word.start));
            cursor.setPosition(start + int(word.start + word.length), QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(link);
        }
        finish(cursor);
        return;
    }

    // At 09:05:03 the message "hi [1.gif]" becomes "09:05:03 hi [1.gif]" before it is split.
    const QString line =
        QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) + QLatin1Char(' ') + split.text;
    QTextCursor cursor = newLine();
    // The text before the first '[' is the first piece; every later piece starts just after a '['
    // and may hold its ']'. For example, "a[1.gif]b[c" gives "a", "1.gif]b" and "c".
    const QStringList pieces = line.split(QLatin1Char('['));
    cursor.insertText(pieces.first(), format);
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QString& piece = pieces.at(i);
        const qsizetype close = piece.indexOf(QLatin1Char(']'));
        // A piece without ']' came from a bare '[', which is put back in front of it.
        if (close < 0) {
            cursor.insertText(QLatin1Char('[') + piece, format);
            continue;
        }
        // Only the office's own emoticons are pictures; any other bracketed name is dropped
        // like a missing one and never taken as a path.
        if (const std::optional<int> number = EmoticonNumber(piece.left(close))) {
            const QUrl picture = movies_.emoticon(*number, document());
            // An empty URL means no picture for that number, and the code then vanishes from the
            // line.
            if (!picture.isEmpty()) {
                QTextImageFormat image;
                image.setName(picture.toString());
                image.setVerticalAlignment(QTextCharFormat::AlignBaseline);
                cursor.insertImage(image);
            }
        }
        // The text after the first ']' continues in the message format; any later ']' stays as
        // text.
        cursor.insertText(piece.mid(close + 1), format);
    }
    finish(cursor);
    viewport()->update();
}

bool RichMessagePane::insertPicture(const QImage& image) {
    if (image.isNull())
        return false;
    QImage shown = image;
    // The width is the viewport less the margin on both sides and 4 pixels. A 600-pixel viewport
    // with margin 4 leaves 588, so a 1000-pixel image is scaled to 588 wide, keeping its
    // proportions. At 16 or less the image keeps its size.
    const int width = viewport()->width() - 2 * int(document()->documentMargin()) - 4;
    if (width > 16 && shown.width() > width)
        shown = shown.scaledToWidth(width, Qt::SmoothTransformation);
    // The counter names the pictures picture:1, picture:2 and so on, so a later image never
    // replaces an earlier resource.
    const QUrl name(QStringLiteral("picture:%1").arg(++pictures_));
    document()->addResource(QTextDocument::ImageResource, name, shown);
    QTextCursor cursor = newLine();
    QTextImageFormat format;
    format.setName(name.toString());
    // A fixed width and height make the layout reserve exactly the scaled size.
    format.setWidth(shown.width());
    format.setHeight(shown.height());
    cursor.insertImage(format);
    finish(cursor);
    return true;
}

QString RichMessagePane::linkAt(const QPoint& viewportPoint) const {
    // Adding the scroll offsets turns the viewport point into document coordinates for hitTest.
    const QPointF documentPoint(viewportPoint.x() + horizontalScrollBar()->value(),
                                viewportPoint.y() + verticalScrollBar()->value());
    // ExactHit gives -1 when the point is over no text, for example past the end of a line.
    const int position = document()->documentLayout()->hitTest(documentPoint, Qt::ExactHit);
    if (position < 0)
        return {};
    const QTextBlock block = document()->findBlock(position);
    if (!block.isValid())
        return {};
    // The position is the boundary nearest the point: the character under it lies on one side.
    const int index = position - block.position();
    std::optional<ChatWord> word = WordAt(block.text(), index);
    // When nothing is found at the boundary, the character before it is tried.
    if (!word && index > 0)
        word = WordAt(block.text(), index - 1);
    if (!word || word->strayStart || !IsLinkWord(word->text))
        return {};
    return word->text;
}

void RichMessagePane::mouseMoveEvent(QMouseEvent* event) {
    QTextEdit::mouseMoveEvent(event);
    const QString link = linkAt(event->position().toPoint());
    // Only a change of link touches the cursor, so moves within one word or over plain text do
    // nothing more.
    if (link == currentLink_)
        return;
    currentLink_ = link;
    if (link.isEmpty())
        viewport()->unsetCursor();
    else
        viewport()->setCursor(Qt::PointingHandCursor);
}

void RichMessagePane::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // The link under the press, also when the mouse did not move onto it first.
        currentLink_ = linkAt(event->position().toPoint());
        if (!currentLink_.isEmpty()) {
            // A press on a link is consumed: the base class never sees it, so no selection starts.
            event->accept();
            emit linkPressed(currentLink_);
            return;
        }
    }
    // Other buttons, and presses off a link, select text as usual.
    QTextEdit::mousePressEvent(event);
}

} // namespace ordermgr
