/*
 * Joins the trimmed failure sentence and the trimmed system text on a labelled second line; a
 * full-width stop is added unless the sentence already ends in punctuation.
 */
#include "FailureText.h"

namespace errortext {

QString failure(const QString& whatFailed, const QString& systemText) {
    QString sentence = whatFailed.trimmed();
    if (!sentence.isEmpty() && !QStringLiteral("。！？.!?").contains(sentence.back()))
        sentence += QChar(0x3002);
    const QString detail = systemText.trimmed();
    if (detail.isEmpty())
        return sentence;
    return sentence + '\n' + SystemTextLabel + detail;
}

} // namespace errortext
