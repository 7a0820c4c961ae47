/*
 * Checks pbkdf2Sha256 against fixed known vectors. It also checks how hash writes a stored value
 * and how matches reads one back. A stored hash begins with the scheme and iteration count
 * separated by $, gets a fresh salt each call, and fits in 255 characters. Any stored value not in
 * that form is compared as plain text.
 */
#include <gtest/gtest.h>

#include "PasswordHash.h"

namespace {

TEST(PasswordHashTest, Pbkdf2Sha256Vectors) {
    EXPECT_EQ(passwordhash::pbkdf2Sha256("passwd", "salt", 1, 64).toHex(),
              "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
              "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
    EXPECT_EQ(passwordhash::pbkdf2Sha256("Password", "NaCl", 80000, 64).toHex(),
              "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
              "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d");
}

TEST(PasswordHashTest, StoredValues) {
    const QString stored = passwordhash::hash("秘密 pw", 1000);
    EXPECT_TRUE(passwordhash::isHash(stored));
    EXPECT_TRUE(stored.startsWith("pbkdf2-sha256$1000$"));
    EXPECT_LE(stored.size(), 255);
    // Two hashes of the same password and count differ, which shows the salt is drawn anew each
    // time.
    EXPECT_NE(passwordhash::hash("秘密 pw", 1000), stored) << "each hash has its own salt";
    EXPECT_GE(passwordhash::DefaultIterations, 100000);

    struct Case {
        QString stored;
        QString typed;
        bool matches;
    };
    const Case cases[] = {
        {stored, "秘密 pw", true},
        {stored, "秘密 pw ", false},
        {stored, "秘密 PW", false},
        {"secret  ", "secret", true}, // plain text of an older version, compared trimmed
        {"  secret", "secret", true},
        {"secret", "secret ", false},
        {"secret", "Secret", false},
        {"pbkdf2-sha256$x$$", "pbkdf2-sha256$x$$", true}, // malformed: plain text
        {"", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(passwordhash::matches(c.stored, c.typed), c.matches)
            << c.stored.toStdString() << " / " << c.typed.toStdString();
}

} // namespace
