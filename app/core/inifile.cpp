// INI file access on top of SimpleIni, with the encoding and formatting the program's files need.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION // Debian's SimpleIni compiles its definitions only where this is set
#include <SimpleIni.h>

#include "inifile.h"
#include "outputfile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

bool IsValidUtf8(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(bytes); // the decoder works only when its result is taken
    return !utf8.hasError();
}

QString DecodeGb(const QByteArray& bytes) {
    QStringDecoder gb("GB18030");
    if (gb.isValid()) {
        return gb.decode(bytes);
    }
    return QString::fromLocal8Bit(bytes);
}

QByteArray EncodeGb(const QString& text) {
    QStringEncoder gb("GB18030");
    if (gb.isValid()) {
        return gb.encode(text);
    }
    return text.toLocal8Bit();
}

bool IsCommentOrBlank(const QByteArray& line) {
    const QByteArray t = line.trimmed();
    return t.isEmpty() || t.startsWith(';') || t.startsWith('#');
}

// SimpleIni reads a "[" line without its "]" as the start of a section whose name runs on into
// the next lines, and saves that as one more broken line each time; a line that is no entry (no
// "=", or nothing before it) it drops. Such lines are handed to it as comments behind this mark
// and given back as they were when the file is saved. A comment line that begins with the mark
// itself is marked too, so that no line of a file is ever changed.
const QByteArray HiddenMark = ";\xEF\xB7\x90"; // ";" and U+FDD0, a code point no text uses

bool IsBrokenLine(const QByteArray& line) {
    const QByteArray t = line.trimmed();
    if (t.isEmpty() || t.startsWith(';') || t.startsWith('#')) {
        return t.startsWith(HiddenMark);
    }
    if (t.startsWith('[')) {
        return !t.contains(']');
    }
    return t.indexOf('=') <= 0;
}

QByteArray HideBrokenLines(const QByteArray& text) {
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray& line : lines) {
        if (IsBrokenLine(line)) {
            line.prepend(HiddenMark);
        }
    }
    return lines.join('\n');
}

QByteArray ShowHiddenLines(const QByteArray& text) {
    QList<QByteArray> lines = text.split('\n');
    for (QByteArray& line : lines) {
        if (line.startsWith(HiddenMark)) {
            line.remove(0, HiddenMark.size());
        }
    }
    return lines.join('\n');
}

// A value, key or section name stays on its line: a line break in it would start a new entry.
QByteArray OneLine(const QString& text) {
    QByteArray bytes = text.toUtf8();
    for (char& c : bytes) {
        if (c == '\n' || c == '\r' || c == '\0') {
            c = ' ';
        }
    }
    return bytes;
}

} // namespace

QString DecodeIniText(const QByteArray& bytes) {
    return IsValidUtf8(bytes) ? QString::fromUtf8(bytes) : DecodeGb(bytes);
}

// SimpleIni holds the file as UTF-8 whatever its encoding on disk: the file is decoded as a whole
// when it is loaded and encoded as a whole again when it is saved.
struct IniFile::Data {
    CSimpleIniA Ini{false, false, false};
    bool Bom = false;
    bool Crlf = false;
    bool Gb = false;             // the file is not UTF-8: it is read and written as GB18030
    QByteArray TrailingComments; // comments after the last entry, which SimpleIni would drop too
};

IniFile::IniFile() : D(std::make_unique<Data>()) {
    D->Ini.SetSpaces(false);
}

IniFile::IniFile(const QString& path) : IniFile() {
    Load(path);
}

IniFile::~IniFile() = default;

void IniFile::Load(const QString& path) {
    FilePath = path;
    // Only a regular file is read: a FIFO would wait for a writer, a device might never end.
    QFile file(path);
    Found = QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly);
    QByteArray bytes = Found ? file.read(MaxFileSize + 1) : QByteArray();
    const bool oversized = bytes.size() > MaxFileSize;
    LoadBytes(oversized ? QByteArray() : bytes);
    Oversized = oversized;
}

void IniFile::LoadBytes(const QByteArray& input) {
    QByteArray bytes = input;
    Oversized = false;
    D->Ini.Reset();
    D->Bom = bytes.startsWith("\xEF\xBB\xBF");
    if (D->Bom) {
        bytes.remove(0, 3);
    }
    // A NUL byte would end SimpleIni's parse early; nothing after it is kept, nor decides the
    // encoding of what is.
    const qsizetype nul = bytes.indexOf('\0');
    if (nul >= 0) {
        bytes.truncate(nul);
    }
    D->Crlf = bytes.contains("\r\n");
    // SimpleIni ends a line at a lone CR as well; so do the lines taken apart here.
    bytes.replace("\r\n", "\n");
    bytes.replace('\r', '\n');
    D->Gb = !IsValidUtf8(bytes);
    if (D->Gb) {
        bytes = DecodeGb(bytes).toUtf8();
    }
    bytes = HideBrokenLines(bytes);

    // Comments after the last entry, or in a file without entries, belong to no entry: SimpleIni
    // would drop them.
    D->TrailingComments.clear();
    const QList<QByteArray> lines = bytes.split('\n');
    qsizetype firstTrailing = lines.size();
    while (firstTrailing > 0 && IsCommentOrBlank(lines[firstTrailing - 1])) {
        --firstTrailing;
    }
    for (qsizetype i = firstTrailing; i < lines.size(); ++i) {
        if (!lines[i].trimmed().isEmpty()) {
            D->TrailingComments += lines[i] + '\n';
        }
    }
    // Behind a line break a first comment is the comment of the first entry, as every other comment
    // is: SimpleIni would take it for a file comment and put blank lines after it on every save.
    bytes.prepend('\n');
    D->Ini.LoadData(bytes.constData(), std::size_t(bytes.size()));
}

bool IniFile::HasKey(const QString& section, const QString& key) const {
    return D->Ini.GetValue(OneLine(section).constData(), OneLine(key).constData(), nullptr) != nullptr;
}

QString IniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const {
    const char* raw = D->Ini.GetValue(OneLine(section).constData(), OneLine(key).constData(), nullptr);
    if (!raw) {
        return defaultValue;
    }
    QByteArray value(raw);
    // Windows' profile functions drop one pair of quotes around a value; files written there rely on it.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.mid(1, value.size() - 2);
    }
    return QString::fromUtf8(value);
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    // Reading drops the blanks at both ends of a value and one pair of quotes around it: a value
    // that has either keeps them inside one more pair of quotes.
    QByteArray text = OneLine(value);
    const QByteArray bare = text.trimmed();
    if (bare != text ||
        (bare.size() >= 2 && (bare.front() == '"' || bare.front() == '\'') && bare.back() == bare.front())) {
        text = '"' + text + '"';
    }
    D->Ini.SetValue(OneLine(section).constData(), OneLine(key).constData(), text.constData());
}

QByteArray IniFile::ToBytes() const {
    std::string out;
    D->Ini.Save(out, false);
    QByteArray bytes = QByteArray::fromStdString(out);
    // SimpleIni separates sections by blank lines even after a section it writes nothing for
    // (an empty "[]"); at the start of the file they separate nothing.
    while (bytes.startsWith('\n')) {
        bytes.remove(0, 1);
    }
    if (!D->TrailingComments.isEmpty() && !bytes.endsWith(D->TrailingComments)) {
        if (!bytes.isEmpty() && !bytes.endsWith('\n')) {
            bytes += '\n';
        }
        bytes += D->TrailingComments;
    }
    bytes = ShowHiddenLines(bytes);
    if (D->Crlf) {
        bytes.replace("\n", "\r\n");
    }
    if (D->Gb) {
        bytes = EncodeGb(QString::fromUtf8(bytes));
    }
    // A file may begin with the bytes of a UTF-8 byte-order mark that are text: U+FEFF, or "锘"
    // in GB18030. A blank first line keeps them from reading as a mark.
    if (!D->Bom && bytes.startsWith("\xEF\xBB\xBF")) {
        bytes.prepend(D->Crlf ? "\r\n" : "\n");
    }
    if (D->Bom) {
        bytes.prepend("\xEF\xBB\xBF");
    }
    return bytes;
}

bool IniFile::Save(QString* error, const QString& path) const {
    const QString target = path.isEmpty() ? FilePath : path;
    if (Oversized && IsSameFile(target, FilePath)) {
        if (error) {
            *error = QStringLiteral("larger than %1 MiB, it was not read and is not written over")
                         .arg(MaxFileSize >> 20);
        }
        return false;
    }
    return WriteOutputFile(target, ToBytes(), error);
}
