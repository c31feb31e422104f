// The stored form of passwords and reply lines.
#include <gtest/gtest.h>

#include "records/passwords.h"

using namespace dravenmoor;

namespace {

std::string LettersDigitsAndBlanks() {
    std::string text;
    for (char c = 'A'; c <= 'Z'; ++c) text += c;
    text += ' ';
    for (char c = 'a'; c <= 'z'; ++c) text += c;
    text += "  ";
    for (char c = '0'; c <= '9'; ++c) text += c;
    return text;
}

bool SameClass(char a, char b) {
    auto kind = [](char c) {
        if (c >= 'A' && c <= 'Z') return 1;
        if (c >= 'a' && c <= 'z') return 2;
        if (c >= '0' && c <= '9') return 3;
        return c == ' ' ? 4 : 0;
    };
    return kind(a) != 0 && kind(a) == kind(b);
}

}  // namespace

// The password list and the reply files hold this form: a change of the
// rotation would lock every player out of an existing game.
TEST(PasswordEncoding, StoredFormOfTheDefaultPassword) {
    EXPECT_EQ(EncodePassword("COMMONS"), "XJHHJIN");
    EXPECT_EQ(DecodePassword("XJHHJIN"), "COMMONS");
}

TEST(PasswordEncoding, LettersDigitsAndBlanksComeBackInTheirClass) {
    const std::string text = LettersDigitsAndBlanks();
    const std::string encoded = EncodePassword(text);
    const std::string decoded = DecodePassword(text);
    ASSERT_EQ(encoded.size(), text.size());
    ASSERT_EQ(decoded.size(), text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "character " << text[i]);
        EXPECT_TRUE(SameClass(text[i], encoded[i]));
        EXPECT_TRUE(SameClass(text[i], decoded[i]));
        if (text[i] == ' ')
            EXPECT_EQ(encoded[i], ' ');
        else
            EXPECT_NE(encoded[i], text[i]);
    }
    EXPECT_EQ(DecodePassword(encoded), text);
    EXPECT_EQ(EncodePassword(decoded), text);
    EXPECT_EQ(EncodePassword(""), "");
    EXPECT_EQ(DecodePassword(""), "");
}

TEST(PasswordEncoding, AlphabetEndsWrapAround) {
    char a = EncodePassword("A")[0];
    EXPECT_GE(a, 'Q');
    EXPECT_LE(a, 'Z');
    char z = DecodePassword("Z")[0];
    EXPECT_GE(z, 'A');
    EXPECT_LE(z, 'J');
    EXPECT_EQ(EncodePassword("FROSTIER CAMPANULA")[8], ' ');
}

// Other characters move without a wrap, so they come back only while their
// moved form is not itself a letter, a digit or a blank.
TEST(PasswordEncoding, MarksThatComeBackAndMarksThatDoNot) {
    for (std::string mark : {"!", ".", ",", "'", "?", "-", "("}) {
        SCOPED_TRACE(mark);
        EXPECT_EQ(DecodePassword(EncodePassword(mark)), mark);
        EXPECT_NE(EncodePassword(mark), mark);
    }
    for (std::string mark : {":", "[", "|", "{", "%"}) {
        SCOPED_TRACE(mark);
        EXPECT_NE(DecodePassword(EncodePassword(mark)), mark);
    }
}

// An encoded line of printable text never holds a line end or the
// end-of-file mark, so reply lines stay one line each.
TEST(PasswordEncoding, EncodedPrintableTextHoldsNoControlBreaks) {
    std::string printable;
    for (int c = 32; c < 127; ++c) printable += static_cast<char>(c);
    for (char c : EncodePassword(printable)) {
        EXPECT_NE(c, '\n');
        EXPECT_NE(c, '\r');
        EXPECT_NE(c, '\x1a');
    }
}

// A byte that would move below 0 or above 255 stays as it is; the rest of
// the text is handled as usual.
TEST(PasswordEncoding, BytesAtTheEdgesStay) {
    const std::string low = std::string("\x02") + "B";
    EXPECT_EQ(EncodePassword(low)[0], '\x02');
    EXPECT_EQ(EncodePassword(low)[1], EncodePassword("B")[0]);
    const std::string high = std::string("\xFE") + "B";
    EXPECT_EQ(DecodePassword(high)[0], '\xFE');
    EXPECT_EQ(DecodePassword(high)[1], DecodePassword("B")[0]);
    EXPECT_EQ(DecodePassword(EncodePassword("\xC8")), "\xC8");
}
