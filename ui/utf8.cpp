#include "ui/utf8.h"

#include <cstring>

std::string ToUtf8(QStringView text)
{
    if (text.isValidUtf16()) {
        const QByteArray utf8 = text.toUtf8();
        return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    }

    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()) * 3);
    const auto put = [&bytes](unsigned value) { bytes += static_cast<char>(value); };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char32_t unit = text[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            const char32_t code = QChar::surrogateToUcs4(text[i], text[i + 1]);
            ++i;
            put(0xF0 | code >> 18);
            put(0x80 | (code >> 12 & 0x3F));
            put(0x80 | (code >> 6 & 0x3F));
            put(0x80 | (code & 0x3F));
        } else if (unit < 0x80) {
            put(unit);
        } else if (unit < 0x800) {
            put(0xC0 | unit >> 6);
            put(0x80 | (unit & 0x3F));
        } else {
            put(0xE0 | unit >> 12);
            put(0x80 | (unit >> 6 & 0x3F));
            put(0x80 | (unit & 0x3F));
        }
    }
    return bytes;
}

QString FromUtf8(std::string_view bytes)
{
    // In valid UTF-8, 0xED only ever leads a three-byte sequence, and one
    // followed by 0xA0-0xBF is a surrogate.
    QString text;
    std::size_t copied = 0;
    for (std::size_t pos = 0; pos + 2 < bytes.size(); ++pos) {
        const auto *lead = static_cast<const char *>(std::memchr(bytes.data() + pos, '\xED', bytes.size() - 2 - pos));
        if (lead == nullptr)
            break;
        pos = static_cast<std::size_t>(lead - bytes.data());
        const auto second = static_cast<unsigned char>(bytes[pos + 1]);
        const auto third = static_cast<unsigned char>(bytes[pos + 2]);
        if ((second & 0xE0) != 0xA0 || (third & 0xC0) != 0x80)
            continue;
        text += QString::fromUtf8(bytes.data() + copied, static_cast<qsizetype>(pos - copied));
        text += QChar(static_cast<char16_t>(0xD000 | (second & 0x3F) << 6 | (third & 0x3F)));
        pos += 2;
        copied = pos + 1;
    }
    if (copied == 0)
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    text += QString::fromUtf8(bytes.data() + copied, static_cast<qsizetype>(bytes.size() - copied));
    return text;
}
