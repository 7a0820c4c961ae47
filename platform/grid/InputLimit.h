#pragma once

#include <QString>
#include <optional>

namespace grid {

// What a column lets a user type: a number of characters, a number of GBK bytes (a Chinese
// character takes two), letters forced to upper case, or digits and "." only.
struct InputLimit {
    int maxCharacters = 0; // 0: no limit
    int maxGbkBytes = 0;   // 0: no limit
    bool upperCase = false;
    bool digitsAndDotOnly = false;

    static InputLimit characters(int count, bool upperCase = false) { return {count, 0, upperCase, false}; }
    static InputLimit gbkBytes(int count) { return {0, count, false, false}; }
    static InputLimit number() { return {0, 0, false, true}; }

    bool isUnlimited() const {
        return maxCharacters <= 0 && maxGbkBytes <= 0 && !upperCase && !digitsAndDotOnly;
    }
    // The text as the column takes it (upper-cased when asked), or nullopt when it passes a limit.
    std::optional<QString> admit(const QString& text) const;
};

} // namespace grid
