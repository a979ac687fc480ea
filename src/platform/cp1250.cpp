#include "cp1250.h"

#include <QList>
#include <array>

namespace xo::cp1250 {
namespace {

// Bytes 0x80..0xFF; 0 marks the five undefined bytes.
constexpr char16_t kHigh[128] = {
    0x20AC, 0,      0x201A, 0,      0x201E, 0x2026, 0x2020, 0x2021, // 80
    0,      0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179, // 88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90
    0,      0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, // 98
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7, // A0
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B, // A8
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, // B0
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C, // B8
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7, // C0
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, // C8
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7, // D0
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF, // D8
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, // E0
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, // E8
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, // F0
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9, // F8
};

struct Reverse {
    std::array<unsigned char, 0x10000> byBmp{}; // 0 = no code (NUL handled apart)
    Reverse() {
        for (int b = 1; b < 0x80; ++b) byBmp[b] = static_cast<unsigned char>(b);
        for (int b = 0x80; b < 0x100; ++b) byBmp[toUnicode(static_cast<unsigned char>(b))] = static_cast<unsigned char>(b);
    }
};

const Reverse &reverse() {
    static const Reverse table;
    return table;
}

} // namespace

char16_t toUnicode(unsigned char byte) {
    if (byte < 0x80) return byte;
    const char16_t u = kHigh[byte - 0x80];
    return u ? u : char16_t(byte);
}

int fromUnicode(char32_t ch) {
    if (ch == 0) return 0;
    if (ch > 0xFFFF) return -1;
    const unsigned char b = reverse().byBmp[ch];
    return b ? b : -1;
}

QString decode(std::string_view bytes) {
    QString out(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar *d = out.data();
    for (unsigned char c : bytes) *d++ = QChar(toUnicode(c));
    return out;
}

std::string encode(const QString &text) {
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    const auto ucs4 = text.toUcs4(); // a surrogate pair is one character, one '?'
    for (char32_t ch : ucs4) {
        const int b = fromUnicode(ch);
        out.push_back(b < 0 ? '?' : static_cast<char>(b));
    }
    return out;
}

std::string encodeLossless(const QString &text) {
    std::string bytes = encode(text);
    return decode(bytes) == text ? bytes : std::string();
}

std::string fromUtf8(std::string_view utf8) {
    return encode(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

} // namespace xo::cp1250
