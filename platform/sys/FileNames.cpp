#include "platform/sys/FileNames.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <QCryptographicHash>
#include <unistd.h>

namespace sys {
namespace {

// The lone surrogates that stand for bytes that are no UTF-8: U+DC80 to U+DCFF.
constexpr char16_t ByteMark = 0xDC00;

bool standsForByte(char16_t unit) {
    return unit >= ByteMark + 0x80 && unit <= ByteMark + 0xFF;
}

// The length of the well-formed UTF-8 sequence at `at` (its first byte 0x80 or above), 0 when the
// bytes there are none: a stray or missing continuation byte, an overlong form, a surrogate, a code
// point above U+10FFFF.
int sequenceAt(const QByteArray& bytes, qsizetype at) {
    const auto byte = [&](qsizetype i) {
        return static_cast<unsigned char>(bytes[i]);
    };
    const unsigned char first = byte(at);
    int length = 0;
    unsigned char low = 0x80, high = 0xBF; // the bounds of the second byte
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        if (first == 0xE0)
            low = 0xA0; // no overlong form
        else if (first == 0xED)
            high = 0x9F; // no surrogate
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        if (first == 0xF0)
            low = 0x90;
        else if (first == 0xF4)
            high = 0x8F; // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (at + length > bytes.size() || byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (int i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF)
            return 0;
    return length;
}

} // namespace

QString decodeName(const QByteArray& bytes) {
    QString name;
    name.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte < 0x80) {
            name += QLatin1Char(static_cast<char>(byte));
            ++at;
        } else if (const int length = sequenceAt(bytes, at)) {
            name += QString::fromUtf8(bytes.constData() + at, length);
            at += length;
        } else {
            name += QChar(static_cast<char16_t>(ByteMark + byte));
            ++at;
        }
    }
    return name;
}

QByteArray encodeName(const QString& path) {
    QByteArray bytes;
    bytes.reserve(path.size());
    qsizetype from = 0; // the start of the letters not written yet
    for (qsizetype at = 0; at < path.size(); ++at) {
        const char16_t unit = path[at].unicode();
        if (!standsForByte(unit) || (at > 0 && path[at - 1].isHighSurrogate()))
            continue;
        bytes += QStringView(path).mid(from, at - from).toUtf8();
        bytes += static_cast<char>(unit - ByteMark);
        from = at + 1;
    }
    bytes += QStringView(path).mid(from).toUtf8();
    return bytes;
}

QString shownName(const QString& name) {
    QString shown;
    shown.reserve(name.size());
    for (qsizetype at = 0; at < name.size(); ++at) {
        const QChar c = name[at];
        if (c.isHighSurrogate() && at + 1 < name.size() && name[at + 1].isLowSurrogate()) {
            shown += c;
            shown += name[++at];
        } else if (c.isSurrogate()) {
            shown += QChar::ReplacementCharacter;
        } else if (c.unicode() < 0x20) {
            shown += QChar(static_cast<char16_t>(0x2400 + c.unicode())); // its control picture
        } else if (c.unicode() == 0x7F) {
            shown += QChar(static_cast<char16_t>(0x2421));
        } else {
            shown += c;
        }
    }
    return shown;
}

QString fittedName(const QString& name, int room) {
    const QByteArray bytes = encodeName(name);
    if (bytes.size() <= room)
        return name;
    constexpr int HashDigits = 8;
    qsizetype cut = std::max(room - HashDigits - 1, 1);
    // Not inside a letter: back to the first byte of the sequence the cut would split.
    for (qsizetype at = cut - 1; at > 0 && at > cut - 4; --at) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (byte < 0x80)
            break;
        if (const int length = sequenceAt(bytes, at)) {
            if (at + length > cut)
                cut = at;
            break;
        }
    }
    const QByteArray hash =
        QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(HashDigits);
    return decodeName(bytes.left(cut) + '~' + hash);
}

int longestName(int dirFd) {
    const long longest = dirFd >= 0 ? ::fpathconf(dirFd, _PC_NAME_MAX) : -1;
    return longest > 0 && longest < NAME_MAX ? static_cast<int>(longest) : NAME_MAX;
}

QString realPath(const QString& path) {
    char* real = ::realpath(encodeName(path).constData(), nullptr);
    if (!real)
        return {};
    const QString resolved = decodeName(QByteArray(real));
    std::free(real);
    return resolved;
}

} // namespace sys
