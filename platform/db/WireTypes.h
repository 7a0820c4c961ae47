#pragma once

// Type and character-set numbers of the client API's column descriptions that its header does not
// name on every version.

namespace db {

#ifndef SQL_BOOLEAN
constexpr short SQL_BOOLEAN = 32764;
#endif
// The character set of binary texts: a column of it holds bytes, not text.
constexpr short kCharsetOctets = 1;
// The attachment's character set, and the databases'.
constexpr short kCharsetGbk = 67;

} // namespace db
