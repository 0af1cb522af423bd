#pragma once
// Text files from outside, as bytes: UTF-8 (with or without its byte-order mark), UTF-16 with its
// mark, or one of the two legacy Windows code pages met in Moroccan offices, Arabic (1256) and
// Western (1252). The two legacy pages share ASCII and most lower-case French letters but not
// the capitals: the choice between them is made from the bytes, so that "Élodie" stays "Élodie"
// in a Western file and Arabic stays Arabic in an Arabic one.
#include <QByteArray>
#include <QString>

namespace darsova::io::text_encoding {

enum class Encoding { utf8, utf16, windows_1252, windows_1256 };

struct Decoded {
    QString text;
    Encoding encoding = Encoding::utf8;
};

// The text of the bytes. Never fails: Windows-1256 maps every byte.
Decoded decode(const QByteArray& bytes);

// For bytes that are not UTF-8: Windows-1252 when accented letters sit inside Latin words (and
// the bytes are all defined in 1252), else Windows-1256.
Encoding guess_legacy(const QByteArray& bytes);

// The bytes decoded from a single-byte Windows code page through iconv ("CP1252", "CP1256");
// std::runtime_error when a byte is not defined in that page.
QString decode_codepage(const QByteArray& bytes, const char* codepage);

}  // namespace darsova::io::text_encoding
