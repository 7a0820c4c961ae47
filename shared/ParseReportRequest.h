#pragma once

#include "ReportRequestFields.h"

#include <QStringList>
#include <Qt>

// The items of a request text: an item ends at ";", CR or LF; a stretch from a single or double
// quote to the next quote of the same kind is never split (the quotes stay); empty items are
// dropped and nothing is trimmed.
QStringList SplitRequestItems(const QString& text);

// A whole decimal number (optional sign); any other text, and the empty text, gives 0.
int RequestIntValue(const QString& text);

// The request as the host reads it (the reader of what ReportRequest writes): for each key the
// value after the first "=" of the first item named so (letter case ignored), cut to its byte
// limit. Ctrl held turns the request into a design request.
ReportRequestFields ParseReportRequest(const QString& text, Qt::KeyboardModifiers modifiers);
